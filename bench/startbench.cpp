// vormel-startbench [--max N] [--explain]: times the program's start-up, from the start
// of the process until the login dialog is shown over the drawn home page and the
// process is idle, on demo books of 10,000 and 100,000 records (up to N).
//
// The driver makes each book in a folder of its own and starts this binary again in that
// folder as the program would be started there, several times per book. The started
// copy replays the program's start-up step by step (main's own order: application,
// fonts and translations, data module, main window, showing it, the home page and the
// login dialog in the event loop), notes when each step ends, and leaves at the first
// moment the event loop has nothing more to do after both the home page and the login
// dialog have been painted. Times count from just before the driver starts the process,
// so loading the program and its libraries is included; beside each step the started
// copy notes the CPU it has used, the figure to trust on a busy machine. The skins come
// from beside this binary, as the program's come from beside it.
//
// --explain adds the steps' medians and, in the driver's own process, the parts the
// steps are made of: the frame and home pictures fetched and decoded, the balance
// recomputation from stale figures, from unchanged ones, and without the disk sync, and
// the home page made.
#include "balances.h"
#include "benchcommon.h"
#include "datamodule.h"
#include "loginform.h"
#include "mainwindow.h"
#include "skinlibrary.h"
#include "startup.h"

#include "bookkeeping/tf_main.h"
#include "core/clock.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "ui/handlers.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace bench;

namespace {

// The started copy learns from this variable when its process was started.
constexpr char StartVariable[] = "VORMEL_STARTBENCH_T0";
constexpr int Runs = 9;

std::int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clk::now().time_since_epoch())
        .count();
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// ---- the started copy -----------------------------------------------------------------

// Notes the moments of the start-up, milliseconds after the process was started.
class StartProbe final : public QObject
{
public:
    explicit StartProbe(std::int64_t startNs) : m_startNs(startNs) {}

    void mark(const char* step)
    {
        std::printf("step\t%s\t%.3f\t%.3f\n", step, double(steadyNs() - m_startNs) / 1e6, cpuMs());
    }

    // The first moment the event loop would sleep after both pictures were painted.
    void onAboutToBlock()
    {
        if (!m_homePainted || !m_loginPainted)
            return;
        mark("idle");
        std::fflush(stdout);
        // What comes after (the modal loop, the teardown) is no part of the start-up.
        std::_Exit(0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Paint)
            note(watched, event->type() == QEvent::Show);
        return false;
    }

private:
    static bool within(QObject* object, const QMetaObject& kind)
    {
        for (; object; object = object->parent())
            if (object->metaObject()->inherits(&kind))
                return true;
        return false;
    }

    void note(QObject* watched, bool shown)
    {
        if (within(watched, Tf_main::staticMetaObject))
            once(shown ? m_homeShown : m_homePainted,
                 shown ? "home page shown" : "home page painted");
        else if (within(watched, Tf_login::staticMetaObject))
            once(shown ? m_loginShown : m_loginPainted,
                 shown ? "login dialog shown" : "login dialog painted");
    }

    void once(bool& seen, const char* step)
    {
        if (!seen)
            mark(step);
        seen = true;
    }

    std::int64_t m_startNs;
    bool m_homeShown = false;
    bool m_homePainted = false;
    bool m_loginShown = false;
    bool m_loginPainted = false;
};

// The program's start-up (runProgram), with a note after each step.
int replayStartUp(int argc, char* argv[], std::int64_t startNs)
{
    StartProbe probe(startNs);
    probe.mark("main entered");
    VormelApplication app(argc, argv);
    probe.mark("application created");
    app.installEventFilter(&probe);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &probe, &StartProbe::onAboutToBlock);
    prepareApplication(app);
    probe.mark("fonts and translations");
    TDataModule22 dataModule;
    runUnder(OnError::Show, [&] { dataModule.DataModuleCreate(); });
    probe.mark("data module");
    TForm1 window(dataModule.skinFile);
    probe.mark("main window created");
    window.show();
    probe.mark("main window shown");
    return app.exec();
}

// ---- the driver -----------------------------------------------------------------------

struct StartRun
{
    QMap<QString, double> steps; // ms after the process start, by step
    QMap<QString, double> cpu;   // ms of CPU the process had used by then
};

std::optional<StartRun> startOnce(const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(StartVariable), QString::number(steadyNs()));
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    StartRun run;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 4 && fields[0] == u"step") {
            run.steps.insert(fields[1], fields[2].toDouble());
            run.cpu.insert(fields[1], fields[3].toDouble());
        }
    }
    if (!run.steps.contains(QStringLiteral("idle")))
        return std::nullopt;
    return run;
}

double medianOf(const std::vector<StartRun>& runs, QMap<QString, double> StartRun::*what,
                const QString& step)
{
    std::vector<double> at;
    for (const StartRun& r : runs)
        at.push_back((r.*what).value(step));
    return median(at);
}

// The steps in the order they happen, each with its medians over the runs: when it
// ended and how much CPU the process had used by then. On a busy machine the CPU column
// is the one to trust.
void printSteps(const std::vector<StartRun>& runs)
{
    QMap<double, QString> order;
    for (auto it = runs.front().steps.begin(); it != runs.front().steps.end(); ++it)
        order.insert(it.value(), it.key());
    std::printf("\n## start-up steps (medians of %zu runs; ms after the process start, ms of "
                "CPU used by then, and each step's own share)\n",
                runs.size());
    double wallBefore = 0, cpuBefore = 0;
    for (const QString& step : order) {
        const double wall = medianOf(runs, &StartRun::steps, step);
        const double cpu = medianOf(runs, &StartRun::cpu, step);
        std::printf("%10.3f ms (+%7.3f)  cpu %8.3f ms (+%7.3f)  %s\n", wall, wall - wallBefore, cpu,
                    cpu - cpuBefore, step.toUtf8().constData());
        wallBefore = wall;
        cpuBefore = cpu;
    }
}

// The parts of the start-up, timed in this process on the book at `path`.
void explainParts(const QString& path)
{
    std::printf("\n## parts of the start-up, in one process (medians of %d runs)\n", Runs);
    SkinLibrary::load(QStringLiteral("pskinbag1.dll"));
    for (const char* name : {"top", "f_1", "bottom", "main_bg"})
        std::printf("%10.3f ms  skin picture \"%s\" fetched and decoded\n",
                    timeMedian(Runs, [&] { LoadSkinPicture(QString::fromLatin1(name)); }), name);
    Connection& connection = Connection::shared();
    connection.open(path);
    const auto stale = [&] { connection.execScript(staleFigures); };
    std::printf("%10.3f ms  RecomputeBalances from stale figures (after a new record), committed\n",
                timeMedian(
                    Runs, [&] { RecomputeBalances(connection, true); }, stale));
    std::printf("%10.3f ms  the same when no figure changed (as at most starts)\n",
                timeMedian(Runs, [&] { RecomputeBalances(connection, true); }));
    connection.execScript("PRAGMA synchronous=OFF");
    std::printf("%10.3f ms  the same without waiting for the disk (synchronous=OFF)\n",
                timeMedian(
                    Runs, [&] { RecomputeBalances(connection, true); }, stale));
    connection.execScript("PRAGMA synchronous=FULL");
    std::printf("%10.3f ms  the home page made (create(), no skin) and destroyed\n",
                timeMedian(
                    Runs,
                    [] {
                        Tf_main page;
                        page.create();
                    },
                    stale));
    connection.close();
    SkinLibrary::unload();
}

void benchSize(std::int64_t size, bool withExplain, std::vector<Row>& rows)
{
    QTemporaryDir dir;
    const QString path = generateBenchDatabase(dir, Connection::shared(), size);
    Connection::shared().close();
    std::vector<StartRun> runs;
    std::vector<double> idle, cpu;
    // One start ahead, untimed: the file and the libraries in the page cache, as when a
    // user starts the program a second time.
    startOnce(dir.path());
    for (int i = 0; i < Runs; ++i) {
        const std::optional<StartRun> run = startOnce(dir.path());
        if (!run)
            throw DbError(QStringLiteral("the started copy did not reach the login dialog"));
        runs.push_back(*run);
        idle.push_back(run->steps.value(QStringLiteral("idle")));
        cpu.push_back(run->cpu.value(QStringLiteral("idle")));
    }
    rows.push_back({size, "start-up to the idle login dialog", "ms", median(idle), -1});
    rows.push_back({size, "its CPU time", "ms", median(cpu), -1});
    if (withExplain) {
        printSteps(runs);
        explainParts(path);
        std::printf("\n");
    }
    std::fflush(stdout);
}

// The goal: 60 ms at 100,000 records.
void printTargets(const std::vector<Row>& rows)
{
    for (const Row& r : rows)
        if (r.size == 100000 && r.measurement.rfind("start-up", 0) == 0)
            std::printf("# target %lld start-up under 60 ms: %s\n", static_cast<long long>(r.size),
                        r.layer < 60.0 ? "met" : "MISSED");
}

int drive(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto options = parseOptions(argc, argv, "vormel-startbench");
    if (!options)
        return 2;
    Clock::setFixedDate(benchToday);
    std::printf("# today %s, seed %llu, %d runs per book, QT_QPA_PLATFORM=%s\n",
                benchToday.toString(Qt::ISODate).toUtf8().constData(),
                static_cast<unsigned long long>(benchSeed), Runs,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::vector<Row> rows;
    try {
        for (std::int64_t size : {std::int64_t(10000), std::int64_t(100000)})
            if (size <= options->max)
                benchSize(size, options->explain, rows);
    } catch (const DbError& e) {
        std::fprintf(stderr, "vormel-startbench: %s\n", e.what());
        return 1;
    }
    printTable(rows, "start-up");
    printTargets(rows);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const QByteArray start = qgetenv(StartVariable);
    if (!start.isEmpty())
        return replayStartUp(argc, argv, start.toLongLong());
    return drive(argc, argv);
}
