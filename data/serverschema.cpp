/*
 * Creates and removes a book on a PostgreSQL server. createServerBook opens one transaction,
 * checks that the current schema holds no relation, installs the server functions and runs the
 * embedded schema script. dropServerBook drops every view and table of the current schema in one
 * transaction. Both roll back and rethrow on any exception, so a failure leaves the database as it
 * was.
 */
#include "serverschema.h"

#include "db/dberror.h"
#include "db/postgres/pgbook.h"
#include "db/postgres/pgfunctions.h"

#include <sqlite3.h>

extern const char* const vormelServerSchemaSql;

namespace {

// What a database of another use would already hold; the server's and the extensions'
// functions do not count.
bool holdsRelations(PgBook& book)
{
    // Counts ordinary and partitioned tables, views, materialized views, sequences and foreign
    // tables in the current schema; indexes and functions do not count.
    const StatementResult found = book.run("select count(*) from pg_class "
                                           "where relnamespace = current_schema()::regnamespace "
                                           "and relkind in ('r', 'p', 'v', 'm', 'S', 'f')",
                                           {});
    return !found.rows.empty() && found.rows[0][0].toInt() > 0;
}

} // namespace

QByteArray serverSchemaScript()
{
    return QByteArray(vormelServerSchemaSql);
}

void createServerBook(const QString& url)
{
    PgBook book(url, PgBook::Expect::DatabaseForANewBook);
    book.begin();
    try {
        // The check runs inside the transaction, so the refusal goes through the same rollback as
        // any other failure.
        if (holdsRelations(book))
            throw DbError(QStringLiteral("数据库不是空的，不会在其中新建账本：%1")
                              .arg(PgBook::withoutPassword(url)),
                          SQLITE_CONSTRAINT);
        installServerFunctions(book);
        book.execScript(serverSchemaScript());
        book.commit();
    } catch (...) {
        book.rollback();
        throw;
    }
}

void dropServerBook(const QString& url)
{
    PgBook book(url);
    book.begin();
    try {
        // Views first: they read the tables.
        book.execScript(R"sql(
do $$
declare
  relation record;
begin
  for relation in select c.relname, c.relkind from pg_class c
                  where c.relnamespace = current_schema()::regnamespace
                    and c.relkind in ('v', 'r')
                  order by c.relkind desc loop
    if relation.relkind = 'v' then
      execute format('drop view if exists %I cascade', relation.relname);
    else
      execute format('drop table if exists %I cascade', relation.relname);
    end if;
  end loop;
end $$;
)sql");
        book.commit();
    } catch (...) {
        book.rollback();
        throw;
    }
}
