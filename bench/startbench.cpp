// vormel-startbench [--max N] [--explain] [--x11]: times the program's start-up, from the
// start of the process until the login dialog is shown over the drawn home page and the
// process is idle, on demo books of 10,000 and 100,000 records (up to N).
//
// The program is started offscreen (QT_QPA_PLATFORM=offscreen unless set otherwise);
// --x11 times it also on an X server as a desktop would show it: the driver starts Xvfb
// on a free display for the purpose (and stops it at the end), and there the login
// dialog is idle only once the windows are mapped, exposed and painted.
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
// --explain adds the steps' medians, the shared libraries the started copy has loaded by
// then (what its start paid the dynamic linker for) and, in the driver's own process, the
// parts the steps are made of: the frame and home pictures fetched and decoded, the
// balance recomputation from stale figures, from unchanged ones, and without the disk
// sync, and the home page made.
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
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
        printLoadedLibraries();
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
    // The shared libraries mapped into this process, one line each: "library\tNAME".
    static void printLoadedLibraries()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return;
        static const QRegularExpression library(QStringLiteral("[^/ ]+\\.so[.0-9]*$"));
        QSet<QString> seen;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const QString name = library.match(QString::fromLocal8Bit(line.trimmed())).captured();
            if (!name.isEmpty() && !seen.contains(name)) {
                seen.insert(name);
                std::printf("library\t%s\n", name.toUtf8().constData());
            }
        }
    }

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
    QStringList libraries;       // the shared libraries loaded at idle
};

// Where the started copies show their windows: Qt's platform, and the X display for xcb.
struct Screen
{
    QString platform;
    QString display;
    const char* name;
};

std::optional<StartRun> startOnce(const QString& folder, const Screen& screen)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), screen.platform);
    if (!screen.display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), screen.display);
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
        } else if (fields.size() == 2 && fields[0] == u"library") {
            run.libraries << fields[1];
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
void printSteps(const std::vector<StartRun>& runs, const Screen& screen)
{
    QMap<double, QString> order;
    for (auto it = runs.front().steps.begin(); it != runs.front().steps.end(); ++it)
        order.insert(it.value(), it.key());
    std::printf("\n## start-up steps, %s (medians of %zu runs; ms after the process start, ms "
                "of CPU used by then, and each step's own share)\n",
                screen.name, runs.size());
    double wallBefore = 0, cpuBefore = 0;
    for (const QString& step : order) {
        const double wall = medianOf(runs, &StartRun::steps, step);
        const double cpu = medianOf(runs, &StartRun::cpu, step);
        std::printf("%10.3f ms (+%7.3f)  cpu %8.3f ms (+%7.3f)  %s\n", wall, wall - wallBefore, cpu,
                    cpu - cpuBefore, step.toUtf8().constData());
        wallBefore = wall;
        cpuBefore = cpu;
    }
    QStringList libraries = runs.front().libraries;
    libraries.sort();
    std::printf("%lld shared libraries loaded at idle: %s\n",
                static_cast<long long>(libraries.size()),
                libraries.join(QStringLiteral(" ")).toUtf8().constData());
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

// Starts the program Runs times in `folder` on `screen`; a row for the medians of the
// time to the idle login dialog and of the CPU used by then.
void benchStarts(std::int64_t size, const QString& folder, const Screen& screen, bool withExplain,
                 std::vector<Row>& rows)
{
    std::vector<StartRun> runs;
    std::vector<double> idle, cpu;
    // One start ahead, untimed: the file and the libraries in the page cache, as when a
    // user starts the program a second time.
    startOnce(folder, screen);
    for (int i = 0; i < Runs; ++i) {
        const std::optional<StartRun> run = startOnce(folder, screen);
        if (!run)
            throw DbError(QStringLiteral("the started copy did not reach the login dialog on ") +
                          QString::fromLatin1(screen.name));
        runs.push_back(*run);
        idle.push_back(run->steps.value(QStringLiteral("idle")));
        cpu.push_back(run->cpu.value(QStringLiteral("idle")));
    }
    const std::string on = std::string(", ") + screen.name;
    rows.push_back({size, "start-up to idle login" + on, "ms", median(idle), -1});
    rows.push_back({size, "its CPU time" + on, "ms", median(cpu), -1});
    if (withExplain)
        printSteps(runs, screen);
}

void benchSize(std::int64_t size, const std::vector<Screen>& screens, bool withExplain,
               std::vector<Row>& rows)
{
    QTemporaryDir dir;
    const QString path = generateBenchDatabase(dir, Connection::shared(), size);
    Connection::shared().close();
    for (const Screen& screen : screens)
        benchStarts(size, dir.path(), screen, withExplain, rows);
    if (withExplain) {
        explainParts(path);
        std::printf("\n");
    }
    std::fflush(stdout);
}

// An X server of the bench's own on a free display (Xvfb picks it and says which), for
// as long as the bench runs.
class OwnXServer
{
public:
    OwnXServer()
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start();
        if (!m_server.waitForStarted(10000))
            throw DbError(QStringLiteral("Xvfb could not be started (tools/install-deps.sh "
                                         "installs it)"));
        while (!m_server.canReadLine() && m_server.state() == QProcess::Running)
            m_server.waitForReadyRead(10000);
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            throw DbError(QStringLiteral("Xvfb did not name its display"));
        m_display = u':' + QString::fromLatin1(number);
    }
    ~OwnXServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

// The goal: 60 ms at 100,000 records.
void printTargets(const std::vector<Row>& rows)
{
    for (const Row& r : rows)
        if (r.size == 100000 && r.measurement.rfind("start-up", 0) == 0)
            std::printf("# target %lld %s under 60 ms: %s\n", static_cast<long long>(r.size),
                        r.measurement.c_str(), r.layer < 60.0 ? "met" : "MISSED");
}

// --x11 is this bench's own; the options all benchmarks share are read by parseOptions.
bool takeX11Option(int& argc, char* argv[])
{
    bool x11 = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--x11") == 0)
            x11 = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return x11;
}

int drive(int argc, char* argv[])
{
    const QString platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                 ? QStringLiteral("offscreen")
                                 : qEnvironmentVariable("QT_QPA_PLATFORM");
    // The driver itself never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool x11 = takeX11Option(argc, argv);
    QApplication app(argc, argv);
    const auto options = parseOptions(argc, argv, "vormel-startbench");
    if (!options)
        return 2;
    std::optional<OwnXServer> xServer;
    std::vector<Screen> screens{{platform, QString(), "offscreen"}};
    if (platform != u"offscreen")
        screens.front().name = "QT_QPA_PLATFORM";
    try {
        if (x11) {
            xServer.emplace();
            screens.push_back({QStringLiteral("xcb"), xServer->display(), "X11"});
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "vormel-startbench: %s\n", e.what());
        return 1;
    }
    Clock::setFixedDate(benchToday);
    std::printf("# today %s, seed %llu, %d runs per book, QT_QPA_PLATFORM=%s%s%s\n",
                benchToday.toString(Qt::ISODate).toUtf8().constData(),
                static_cast<unsigned long long>(benchSeed), Runs, platform.toUtf8().constData(),
                xServer ? ", and X11 on Xvfb " : "",
                xServer ? xServer->display().toUtf8().constData() : "");
    std::vector<Row> rows;
    try {
        for (std::int64_t size : {std::int64_t(10000), std::int64_t(100000)})
            if (size <= options->max)
                benchSize(size, screens, options->explain, rows);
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
