// A book on a PostgreSQL server through libpq.

#include "pgbook.h"

#include "db/dberror.h"
#include "db/money.h"

#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>
// DbError's codes are SQLite's result codes, whatever the engine.
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace {

// Object identifiers of the server's built-in types (pg_type.oid), fixed since long.
enum : Oid
{
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    NumericOid = 1700,
};

// Lets a unique_ptr own a PGresult, so every exit frees it with PQclear, including a throw from
// failWith.
struct ResultClearer
{
    void operator()(PGresult* result) const noexcept { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

// The result code a book file gives for the same fault, from the server's SQLSTATE.
int codeOfState(const QByteArray& state)
{
    // Specific constraint states are tested before the class-wide prefix test below. A duplicate
    // key therefore maps to SQLITE_CONSTRAINT_UNIQUE rather than plain SQLITE_CONSTRAINT, and any
    // other state in class 23 falls to the plain code.
    if (state == "23505")
        return SQLITE_CONSTRAINT_UNIQUE;
    if (state == "23502")
        return SQLITE_CONSTRAINT_NOTNULL;
    if (state == "23514")
        return SQLITE_CONSTRAINT_CHECK;
    if (state == "23503")
        return SQLITE_CONSTRAINT_FOREIGNKEY;
    if (state.startsWith("23"))
        return SQLITE_CONSTRAINT;
    // Another computer changed what this transaction read, or the two wait on each other.
    if (state == "40001" || state == "40P01")
        return SQLITE_BUSY_SNAPSHOT;
    if (state == "53100")
        return SQLITE_FULL;
    if (state == "25006")
        return SQLITE_READONLY;
    if (state.startsWith("08") || state == "57P01" || state == "3D000" || state == "28000" ||
        state == "28P01")
        return SQLITE_CANTOPEN;
    return SQLITE_ERROR;
}

// Takes only the primary message of the result, without detail or hint. It falls back to the
// connection's last message when there is no result or the result has no primary message.
QString messageOf(const PGresult* result, PGconn* connection)
{
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(connection)).trimmed();
}

// The dropped-connection test comes before any SQLSTATE, so a lost session is always SQLITE_IOERR,
// whatever state the result carries.
[[noreturn]] void failWith(const PGresult* result, PGconn* connection)
{
    // The server went away (a restart, a network fault): said as such, and the next
    // statement connects again.
    if (PQstatus(connection) == CONNECTION_BAD)
        throw DbError(QStringLiteral("与数据库服务器的连接已断开，请重试（%1）")
                          .arg(messageOf(result, connection)),
                      SQLITE_IOERR);
    // A failure with no SQLSTATE, as when no result came back at all, is reported as
    // SQLITE_CANTOPEN.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const int code = state ? codeOfState(QByteArray(state)) : SQLITE_CANTOPEN;
    throw DbError::fromEngine(code, messageOf(result, connection));
}

// Takes ownership of the raw result before checking it, so it is freed both when returned and when
// failWith throws. A null result counts as failed, since libpq reports its status as a fatal
// error.
Result checked(PGresult* raw, PGconn* connection)
{
    Result result(raw);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        failWith(result.get(), connection);
    return result;
}

QString fieldText(const PGresult* result, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}

// Results come in text format, because run asks PQexecParams for format 0, so each type is parsed
// from its text. A SQL Null gives an empty Value before the type is looked at.
Value readField(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return {};
    const char* raw = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    case BoolOid:
        // A boolean arrives as "t" or "f" and becomes 1 or 0, which matches the INTEGER type
        // declaredType shows for it.
        return Value(std::int64_t(raw[0] == 't' ? 1 : 0));
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
        return Value(std::int64_t(std::strtoll(raw, nullptr, 10)));
    case Float4Oid:
    case Float8Oid:
        return Value(fieldText(result, row, column).toDouble());
    case NumericOid:
        // Exact: the digits as the server keeps them, never through a double.
        return Value(Money::fromText(fieldText(result, row, column)));
    case DateOid:
        // ISO parsing relies on the datestyle set in connect(); a text in another order would give
        // an invalid QDate.
        return Value(QDate::fromString(fieldText(result, row, column), Qt::ISODate));
    case ByteaOid: {
        size_t length = 0;
        // The text form of bytea is escaped. PQunescapeBytea allocates the decoded bytes, which
        // are copied into the QByteArray before PQfreemem releases them.
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &length);
        const QByteArray blob(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return Value(blob);
    }
    default:
        return Value(fieldText(result, row, column));
    }
}

// The type a result column is shown as, in the names a book file declares.
QString declaredType(Oid type)
{
    // Follows readField case by case, so a column's declared type names the kind of Value its
    // fields hold. For example, a boolean column is INTEGER because its fields are 0 or 1.
    switch (type) {
    case NumericOid:
        return QStringLiteral("CURRENCY");
    case DateOid:
        return QStringLiteral("DATE");
    case BoolOid:
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
        return QStringLiteral("INTEGER");
    case Float4Oid:
    case Float8Oid:
        return QStringLiteral("DOUBLE");
    case ByteaOid:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

// A parameter as the server reads it: its type (0 lets the server take the type of
// what it meets) and its text; bytes go as they are.
struct Parameter
{
    Oid type = 0;
    QByteArray data;
    bool null = false;
    // Only bytea goes in binary format, so its bytes arrive unescaped, zeros included; every other
    // kind goes as text.
    bool binary = false;
};

// Integers go as int8 and reals as float8 with 17 significant digits, enough to read back the same
// double (0.1 goes as 0.10000000000000001). Money goes as numeric text, so it never passes through
// a double.
Parameter parameterOf(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null:
        return {0, {}, true, false};
    case Value::Kind::Integer:
        return {Int8Oid, QByteArray::number(qlonglong(v.toInt())), false, false};
    case Value::Kind::Money:
        return {NumericOid, v.toMoney().toPlainText().toUtf8(), false, false};
    case Value::Kind::Real:
        return {Float8Oid, QByteArray::number(v.toDouble(), 'g', 17), false, false};
    case Value::Kind::Date:
        return {DateOid, v.toText().toUtf8(), false, false};
    case Value::Kind::Blob:
        return {ByteaOid, v.toBlob(), false, true};
    default:
        return {0, v.toText().toUtf8(), false, false};
    }
}

} // namespace

void PgBook::Closer::operator()(pg_conn* connection) const noexcept
{
    PQfinish(connection);
}

PgBook::PgBook(const QString& url, Expect expect) : m_url(url), m_expect(expect)
{
    connect();
}

PgBook::~PgBook() = default;

// Masks both a password in the user-info part and a password query item. The query item is removed
// and added again with "***", which moves it to the end of the query.
QString PgBook::withoutPassword(const QString& url)
{
    QUrl parsed(url);
    if (!parsed.password().isEmpty())
        parsed.setPassword(QStringLiteral("***"));
    QUrlQuery query(parsed);
    if (query.hasQueryItem(QStringLiteral("password"))) {
        query.removeAllQueryItems(QStringLiteral("password"));
        query.addQueryItem(QStringLiteral("password"), QStringLiteral("***"));
        parsed.setQuery(query);
    }
    return parsed.toString();
}

// Clears the transaction flag and the column-type cache first, since a new session has neither.
// Any old handle is finished when the new one replaces it.
void PgBook::connect()
{
    m_inTransaction = false;
    m_columnTypes.reset();
    m_connection.reset(PQconnectdb(m_url.toUtf8().constData()));
    if (!m_connection)
        throw DbError(QStringLiteral("无法连接数据库服务器：内存不足"), SQLITE_NOMEM);
    if (PQstatus(m_connection.get()) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(m_connection.get())).trimmed();
        // The failed handle is dropped so that a later ensureConnected() finds no connection and
        // tries again. The message shows the URL only with its password masked.
        m_connection.reset();
        throw DbError(
            QStringLiteral("无法连接数据库服务器：%1（%2）").arg(withoutPassword(m_url), why),
            SQLITE_CANTOPEN);
    }
    // Texts travel as UTF-8 and dates as YYYY-MM-DD, whatever the server's defaults; the
    // book's tables come first on the search path, the server's own never ahead of them.
    command("set client_encoding = 'UTF8'; set datestyle = 'ISO, YMD'; "
            "set intervalstyle = 'iso_8601'; set extra_float_digits = 3");
    if (m_expect == Expect::BookOfThisProgram)
        ensureDatabaseOfThisProgram();
}

void PgBook::ensureConnected()
{
    // A session the server dropped (a restart) is taken up again, but never in the
    // middle of a transaction: what it wrote is gone, and the caller must know.
    if (m_connection && PQstatus(m_connection.get()) == CONNECTION_OK)
        return;
    // The flag is cleared before throwing, so the caller's next call reconnects instead of
    // throwing again.
    if (m_inTransaction) {
        m_inTransaction = false;
        throw DbError(QStringLiteral("与数据库服务器的连接已断开，本次保存未完成"), SQLITE_IOERR);
    }
    connect();
}

void PgBook::ensureDatabaseOfThisProgram()
{
    const StatementResult found =
        run("select count(*) from information_schema.tables "
            "where table_schema = current_schema() and table_name = 'sys_sys'",
            {});
    // A count of 0, or no row at all, refuses the database. The connection is dropped so that
    // connect(), and with it the constructor or a reconnect, throws with no session left open.
    if (found.rows.empty() || found.rows[0][0].toInt() == 0) {
        const QString url = withoutPassword(m_url);
        m_connection.reset();
        throw DbError(QStringLiteral("数据库不是本程序的账本：%1（没有设置表 sys_sys）").arg(url),
                      SQLITE_NOTADB);
    }
}

void PgBook::begin()
{
    ensureConnected();
    // ensureConnected() runs first, so a dropped session is renewed before the transaction starts.
    // The flag is set only after begin succeeds.
    command("begin isolation level repeatable read");
    m_inTransaction = true;
}

void PgBook::commit()
{
    // The flag is cleared before the command. If commit throws, a following rollback() then does
    // nothing, and ensureConnected() does not report a lost session as an unfinished transaction.
    m_inTransaction = false;
    command("commit");
}

void PgBook::rollback()
{
    // Does nothing outside a transaction and sends no rollback over a session already lost; either
    // way the flag ends false.
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (m_connection && PQstatus(m_connection.get()) == CONNECTION_OK)
        command("rollback");
}

void PgBook::command(const char* sql)
{
    // Does not call ensureConnected(), so it needs a live connection. connect() calls it right
    // after connecting, and begin() ensures the connection first.
    checked(PQexec(m_connection.get(), sql), m_connection.get());
}

void PgBook::execScript(const QByteArray& sql)
{
    ensureConnected();
    const Result result = checked(PQexec(m_connection.get(), sql.constData()), m_connection.get());
    // The count is that of the script's last command. PQcmdTuples gives empty text for commands
    // that report none, which atoi reads as 0.
    m_changes = std::atoi(PQcmdTuples(result.get()));
    // A script may change the tables.
    m_columnTypes.reset();
}

StatementResult PgBook::run(const QByteArray& sql, const std::vector<Value>& parameters)
{
    ensureConnected();
    // All parameters are converted first, and only then are pointers into their byte arrays taken,
    // so params growing cannot leave a pointer dangling. params outlives the PQexecParams call.
    std::vector<Parameter> params;
    params.reserve(parameters.size());
    for (const Value& v : parameters)
        params.push_back(parameterOf(v));
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Parameter& p : params) {
        types.push_back(p.type);
        values.push_back(p.null ? nullptr : p.data.constData());
        lengths.push_back(int(p.data.size()));
        formats.push_back(p.binary ? 1 : 0);
    }
    const Result result =
        checked(PQexecParams(m_connection.get(), sql.constData(), int(params.size()), types.data(),
                             values.data(), lengths.data(), formats.data(), 0),
                m_connection.get());
    StatementResult out;
    // Every statement sets m_changes, whether or not it returns rows, so changes() reflects the
    // last call of run or execScript.
    out.changes = m_changes = std::atoi(PQcmdTuples(result.get()));
    const int columns = PQnfields(result.get());
    for (int c = 0; c < columns; ++c) {
        out.columns << QString::fromUtf8(PQfname(result.get(), c));
        out.types << declaredType(PQftype(result.get(), c));
    }
    const int rows = PQntuples(result.get());
    out.rows.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<Value> row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(readField(result.get(), r, c));
        out.rows.push_back(std::move(row));
    }
    return out;
}

long long PgBook::lastInsertId()
{
    // Selecting lastval() would overwrite m_changes with its own count, so the previous
    // statement's count is saved and put back. No row gives 0.
    const int changes = m_changes;
    const StatementResult r = run("select lastval()", {});
    m_changes = changes;
    return r.rows.empty() ? 0 : r.rows[0][0].toInt();
}

QStringList PgBook::columnsOf(const QString& table)
{
    // The name is lowercased to match how information_schema holds unquoted names: "Orders" is
    // looked up as "orders". An unknown table gives an empty list.
    const StatementResult r = run("select column_name from information_schema.columns "
                                  "where table_schema = current_schema() and table_name = $1 "
                                  "order by ordinal_position",
                                  {Value(table.toLower())});
    QStringList columns;
    for (const auto& row : r.rows)
        columns << row[0].toText();
    return columns;
}

const ColumnTypes& PgBook::columnTypes()
{
    // Filled on first use and emptied by connect(), execScript() and forgetColumnTypes(); the
    // returned reference is valid only until then. A throw from run leaves the cache empty for the
    // next call.
    if (!m_columnTypes) {
        // A type of an extension (citext, the names) by its own name, which tells its kind.
        const StatementResult r = run("select table_name, column_name, "
                                      "case when data_type = 'USER-DEFINED' then udt_name "
                                      "else data_type end "
                                      "from information_schema.columns "
                                      "where table_schema = current_schema()",
                                      {});
        ColumnTypes types;
        for (const auto& row : r.rows)
            types.add(row[0].toText(), row[1].toText(), row[2].toText());
        m_columnTypes = std::move(types);
    }
    return *m_columnTypes;
}
