// vormel-screencheck X Y W H: grabs that part of the X screen (DISPLAY) and says whether
// it shows a drawn window: exit 0 when it holds many colours, 1 when it is blank.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: vormel-screencheck X Y W H\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), w = std::atoi(argv[3]),
              h = std::atoi(argv[4]);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, x, y, w, h).toImage();
    QSet<QRgb> colours;
    for (int j = 0; j < shot.height(); j += 3)
        for (int i = 0; i < shot.width(); i += 3)
            colours.insert(shot.pixel(i, j));
    std::printf("%lld colours in %dx%d at %d,%d\n", qint64(colours.size()), shot.width(),
                shot.height(), x, y);
    if (argc > 0 && qEnvironmentVariableIsSet("VORMEL_SHOT"))
        shot.save(qEnvironmentVariable("VORMEL_SHOT"));
    return colours.size() > 50 ? 0 : 1;
}
