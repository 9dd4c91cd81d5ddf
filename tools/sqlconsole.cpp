// vormel-sql FILE STATEMENT [NAME=VALUE ...]: runs one Jet-dialect statement through the
// database layer, the named parameters bound as text. Rows are printed tab-separated
// under a header line; any other statement prints the number of rows it changed.
#include "toolclock.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/jettranslator.h"
#include "db/query.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {
void printLine(const QStringList& fields)
{
    const QByteArray line = fields.join(u'\t').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

// Opens the file, binds every NAME=VALUE pair as text, then either executes and prints the
// changed-row count or opens the query and prints a header line followed by one tab-joined line
// per row.
int run(const QString& file, const QString& statement, const QStringList& assignments)
{
    Connection connection;
    connection.open(file);
    Query query(connection);
    query.setSql(statement);
    for (const QString& a : assignments) {
        const int eq = a.indexOf(u'=');
        // Rejects a missing '=' (index -1) and an empty name ("=x" gives 0); only the first '='
        // splits, so "a=b=c" binds a to "b=c".
        if (eq <= 0) {
            std::fprintf(stderr, "vormel-sql: parameter must be NAME=VALUE: %s\n",
                         a.toUtf8().constData());
            // Exits before anything runs, so a malformed parameter never executes the statement.
            return 2;
        }
        query.bind(a.left(eq), Value(a.mid(eq + 1)));
    }
    // The translated statement decides the output shape, not the leading keyword as typed.
    if (!translateJet(statement).returnsRows) {
        std::printf("%d\n", query.execute());
        return 0;
    }
    query.open();
    printLine(query.columnNames());
    for (int r = 0; r < query.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < query.columnCount(); ++c)
            fields << query.value(r, c).toText();
        printLine(fields);
    }
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: vormel-sql FILE STATEMENT [NAME=VALUE ...]\n");
        return 2;
    }
    // An invalid VORMEL_TODAY ends the run with the usage code, like a wrong call.
    if (!applyToolClock("vormel-sql"))
        return 2;
    QStringList assignments;
    for (int i = 3; i < argc; ++i)
        assignments << QString::fromLocal8Bit(argv[i]);
    try {
        return run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), assignments);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        // A DbError from opening, binding or running ends the run with code 1.
        return 1;
    }
}
