// vormel-demo FILE [--records N] [--seed S]: fills a database made by vormel-mkdb --empty with
// the books of a family (N income and expense records, 20000 unless told, ending today
// or at VORMEL_TODAY). The same seed gives the same books. Refuses a missing file and
// a file that already holds data.
#include "demogenerator.h"
#include "toolclock.h"

#include "db/connection.h"
#include "db/dberror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {
int usage()
{
    std::fprintf(stderr, "usage: vormel-demo FILE [--records N] [--seed S]\n");
    return 2;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString file;
    DemoOptions options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--records" || arg == u"--seed") {
            if (i + 1 >= argc)
                return usage();
            bool ok = false;
            const QString value = QString::fromLocal8Bit(argv[++i]);
            if (arg == u"--records") {
                options.records = value.toLongLong(&ok);
                ok = ok && options.records >= 0;
            } else {
                options.seed = value.toULongLong(&ok);
            }
            if (!ok) {
                std::fprintf(stderr, "vormel-demo: %s needs a whole number, not %s\n", argv[i - 1],
                             argv[i]);
                return 2;
            }
        } else if (file.isEmpty() && !arg.startsWith(u"--")) {
            file = arg;
        } else {
            return usage();
        }
    }
    if (file.isEmpty())
        return usage();
    if (!applyToolClock("vormel-demo"))
        return 2;
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "vormel-demo: %s does not exist; make it with vormel-mkdb --empty first\n",
                     file.toLocal8Bit().constData());
        return 1;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        Connection connection;
        connection.open(file);
        const DemoSummary summary = fillDemoDatabase(connection, options);
        connection.close();
        const QByteArray line = (file + QStringLiteral(": ") + summary.toText() +
                                 QStringLiteral(", seed %1, %2 s")
                                     .arg(options.seed)
                                     .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2))
                                    .toUtf8();
        std::printf("%s\n", line.constData());
    } catch (const DbError& e) {
        std::fprintf(stderr, "vormel-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
