// vormel-mkdb FILE: writes a new database file with the schema; refuses an existing file.
#include "schema.h"

#include "db/dberror.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vormel-mkdb FILE\n");
        return 2;
    }
    try {
        createDatabase(QString::fromLocal8Bit(argv[1]));
    } catch (const DbError& e) {
        std::fprintf(stderr, "vormel-mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
