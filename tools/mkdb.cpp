// vormel-mkdb [--empty] FILE|URL: writes a new book, ready to use (a household category
// tree, the expense budget rows, the account 现金 at 0), or with --empty the bare schema;
// refuses an existing file. A postgresql:// URL names an empty database on a server to
// create the book in; one that is not empty is refused.
#include "readybook.h"
#include "schema.h"

#include "db/dberror.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool empty = args.size() == 2 && args.first() == u"--empty";
    if (args.size() != 1 + (empty ? 1 : 0) || args.last().startsWith(u'-')) {
        std::fprintf(stderr, "usage: vormel-mkdb [--empty] FILE|postgresql://URL\n");
        return 2;
    }
    try {
        if (empty)
            createDatabase(args.last());
        else
            createReadyBook(args.last());
    } catch (const DbError& e) {
        std::fprintf(stderr, "vormel-mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
