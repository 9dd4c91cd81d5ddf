// vormel-skingen: draws the pictures of the skin libraries and the pictures kept with
// the program, at build time.
//
//   vormel-skingen skin <number> <output.c> [--without-2x]
//                                              C source of pskinbag<number>.dll; without
//                                              the sharp drawings as skins were before them
//   vormel-skingen pictures <directory>        the program's own pictures, as JPEG files
//   vormel-skingen png <number|pictures> <directory>
//                                              the same drawings as PNG files, to look at
//   vormel-skingen icon <directory>            the program's icon in an icon theme's
//                                              layout: <size>x<size>/apps/vormel.png
//
// Every picture is drawn twice: at its layout size and, for scaled screens, at twice
// that, stored under its sharp name (ScreenPictures::sharpName: "top@2x", "login@2x.jpg").

#include "appicon.h"
#include "draw.h"
#include "fonts.h"
#include "jpegencoder.h"
#include "programpictures.h"
#include "screenpictures.h"
#include "skinset.h"
#include "sourcewriter.h"
#include "theme.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <functional>

namespace {

// Written whole or not at all, so that an interrupted build never leaves half a file
// that looks up to date.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qFatal("vormel-skingen: cannot write %s: %s", qPrintable(path),
               qPrintable(file.errorString()));
}

int skinNumber(const QString& argument)
{
    bool ok = false;
    const int number = argument.toInt(&ok);
    if (!ok)
        qFatal("vormel-skingen: \"%s\" is not a skin number", qPrintable(argument));
    return number;
}

// A set of pictures drawn at 1x, followed, unless `withSharp` is false, by the same
// drawings at the sharp scale under their sharp names. `name` turns a picture's name into
// the one it is stored under ("login" into "login.jpg").
PictureSet atEveryScale(const std::function<PictureSet()>& draw, bool withSharp,
                        const std::function<QString(const QString&)>& name)
{
    PictureSet pictures;
    for (NamedPicture& picture : draw())
        pictures.push_back({name(picture.name), std::move(picture.image)});
    if (!withSharp)
        return pictures;
    const Draw::Scale sharp(ScreenPictures::SharpScale);
    for (NamedPicture& picture : draw())
        pictures.push_back(
            {ScreenPictures::sharpName(name(picture.name)), std::move(picture.image)});
    return pictures;
}

QString asIs(const QString& name)
{
    return name;
}

std::function<QString(const QString&)> withExtension(const char* extension)
{
    return [extension](const QString& name) { return name + u'.' + QLatin1String(extension); };
}

std::function<PictureSet()> skinDrawing(int number)
{
    const Theme theme = themeForSkin(number);
    return [theme] { return skinPictures(theme); };
}

// "pictures" for the program's own pictures, else a skin number.
std::function<PictureSet()> drawingOf(const QString& which)
{
    if (which == QStringLiteral("pictures"))
        return &programPictures;
    return skinDrawing(skinNumber(which));
}

void writeSkinSource(int number, const QString& path, bool withSharp)
{
    std::vector<EncodedPicture> encoded;
    for (const NamedPicture& picture : atEveryScale(skinDrawing(number), withSharp, &asIs))
        encoded.push_back({picture.name, encodeJpeg(picture.image)});
    writeFile(path,
              skinLibrarySource(encoded, QStringLiteral("The pictures of skin %1.").arg(number)));
}

QDir outputDirectory(const QString& path)
{
    QDir directory(path);
    if (!directory.mkpath(QStringLiteral(".")))
        qFatal("vormel-skingen: cannot create %s", qPrintable(path));
    return directory;
}

void writeProgramPictures(const QString& path)
{
    const QDir directory = outputDirectory(path);
    for (const NamedPicture& picture : atEveryScale(&programPictures, true, withExtension("jpg")))
        writeFile(directory.filePath(picture.name), encodeJpeg(picture.image));
}

void writePngs(const QString& which, const QString& path)
{
    const QDir directory = outputDirectory(path);
    for (const NamedPicture& picture : atEveryScale(drawingOf(which), true, withExtension("png"))) {
        const QString file = directory.filePath(picture.name);
        if (!picture.image.save(file, "PNG"))
            qFatal("vormel-skingen: cannot write %s", qPrintable(file));
    }
}

void writeAppIcons(const QString& path)
{
    for (int size : appIconSizes()) {
        const QDir directory = outputDirectory(QStringLiteral("%1/%2x%2/apps").arg(path).arg(size));
        const QString file = directory.filePath(QStringLiteral("vormel.png"));
        if (!appIcon(size).save(file, "PNG"))
            qFatal("vormel-skingen: cannot write %s", qPrintable(file));
    }
}

int usage()
{
    std::fputs("usage: vormel-skingen skin <number> <output.c> [--without-2x]\n"
               "       vormel-skingen pictures <directory>\n"
               "       vormel-skingen png <number|pictures> <directory>\n"
               "       vormel-skingen icon <directory>\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    requireCjkFonts();
    const QString command = arguments.value(1);
    const QString withoutSharp = QStringLiteral("--without-2x");
    if (command == QStringLiteral("skin") && arguments.size() == 4)
        writeSkinSource(skinNumber(arguments[2]), arguments[3], true);
    else if (command == QStringLiteral("skin") && arguments.size() == 5 &&
             arguments[4] == withoutSharp)
        writeSkinSource(skinNumber(arguments[2]), arguments[3], false);
    else if (command == QStringLiteral("pictures") && arguments.size() == 3)
        writeProgramPictures(arguments[2]);
    else if (command == QStringLiteral("png") && arguments.size() == 4)
        writePngs(arguments[2], arguments[3]);
    else if (command == QStringLiteral("icon") && arguments.size() == 3)
        writeAppIcons(arguments[2]);
    else
        return usage();
    return 0;
}
