// vormel-tour OUT_DIR [--skin N] [--jpeg]: renders the login dialog and every page inside
// the main window to PNG files (JPEG with --jpeg, small enough to ship with the help), on a
// demo family's database, offscreen. For looking at the program as a user sees it. The file
// names stay the same from run to run ("00_login", "NN_<page class>"): the help refers to them.
#include "datamodule.h"
#include "demogenerator.h"
#include "loginform.h"
#include "mainwindow.h"
#include "pageidentity.h"
#include "schema.h"
#include "skinlibrary.h"
#include "startup.h"
#include "ui/handlers.h"
#include "ui/page.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The navigation bar picture that marks a page's group.
QString barPictureFor(int moduleNumber)
{
    if (moduleNumber >= 1 && moduleNumber <= 21)
        return QStringLiteral("f_%1").arg((moduleNumber - 1) / 3 + 2);
    if (moduleNumber == 22)
        return QStringLiteral("f_7");
    if (moduleNumber >= 23 && moduleNumber <= 25)
        return QStringLiteral("f_9");
    return QStringLiteral("f_1");
}

// The navigation bar as drawn for the window's screen.
void showBarPicture(TForm1& window, const QString& name)
{
    window.Image2->setPixmap(
        QPixmap::fromImage(LoadSkinPictureForScreen(name, window.Image2->devicePixelRatio())));
}

// The pictures' format, from the file name's suffix.
QString pictureSuffix = QStringLiteral(".png");

// JPEG at a quality that keeps the text sharp, at about a half of the PNG's size.
bool write(const QImage& picture, const QString& file)
{
    QImageWriter writer(file);
    if (pictureSuffix == QStringLiteral(".jpg")) {
        writer.setQuality(80);
        writer.setOptimizedWrite(true);
        writer.setProgressiveScanWrite(true);
    }
    return writer.write(picture);
}

bool save(QWidget& widget, const QString& fileWithoutSuffix)
{
    const QString file = fileWithoutSuffix + pictureSuffix;
    if (!write(widget.grab().toImage(), file)) {
        std::fprintf(stderr, "vormel-tour: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// A demo database in a fresh folder, made the working directory, naming the chosen skin
// (which the program loads from its own folder, beside this tool).
bool prepareProgramFolder(const QTemporaryDir& folder, int skin)
{
    const QString skinFile = QStringLiteral("pskinbag%1.dll").arg(skin);
    if (!QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath(skinFile))) {
        std::fprintf(stderr, "vormel-tour: no %s beside the tool\n", qPrintable(skinFile));
        return false;
    }
    QDir::setCurrent(folder.path());
    createDatabase(QStringLiteral("kdb.dll"));
    Connection::shared().open(QStringLiteral("kdb.dll"));
    fillDemoDatabase(Connection::shared(), DemoOptions{3000, 7});
    Query::exec(Connection::shared(), QStringLiteral("update sys_sys set skinx=:s where id=1"),
                {{QStringLiteral("s"), skinFile}});
    return true;
}

int tour(const QString& outDir, int skin)
{
    // Resolved before the working directory moves to the demo folder.
    const QString out = QDir(outDir).absolutePath();
    QTemporaryDir folder;
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "vormel-tour: cannot create %s\n", qPrintable(out));
        return 1;
    }
    if (!prepareProgramFolder(folder, skin))
        return 1;
    TDataModule22 dataModule;
    dataModule.DataModuleCreate();
    TForm1 window(dataModule.skinFile);
    window.Timer1Timer();
    {
        Tf_login login(&window);
        if (!save(login, out + QStringLiteral("/00_login")))
            return 1;
    }
    QList<int> modules{0};
    for (int n = 1; n <= 25; ++n)
        modules << n;
    for (int n : modules) {
        window.ShowPage(pageClassForModule(n));
        showBarPicture(window, barPictureFor(n));
        const QString name = QStringLiteral("%1_%2")
                                 .arg(n, 2, 10, QLatin1Char('0'))
                                 .arg(pageClassName(pageClassForModule(n)));
        if (!save(window, out + u'/' + name))
            return 1;
    }
    window.ShowPage(PageClass::Thzgy);
    showBarPicture(window, QStringLiteral("f_9"));
    return save(window, out + QStringLiteral("/99_Thzgy")) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VormelApplication app(argc, argv);
    prepareApplication(app);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vormel-tour OUT_DIR [--skin N] [--jpeg]\n");
        return 2;
    }
    int skin = 1;
    const int skinAt = int(args.indexOf(QStringLiteral("--skin")));
    if (skinAt > 0 && skinAt + 1 < args.size())
        skin = args[skinAt + 1].toInt();
    if (args.contains(QStringLiteral("--jpeg")))
        pictureSuffix = QStringLiteral(".jpg");
    try {
        return tour(args[1], skin);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vormel-tour: %s\n", e.what());
        return 1;
    }
}
