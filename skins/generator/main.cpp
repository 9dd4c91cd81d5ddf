// vormel-skingen: draws the pictures of the skin libraries and the pictures kept with
// the program, at build time.
//
//   vormel-skingen skin <number> <output.c>    C source of pskinbag<number>.dll
//   vormel-skingen pictures <directory>        the program's own pictures, as JPEG files
//   vormel-skingen png <number|pictures> <directory>
//                                              the same drawings as PNG files, to look at
//   vormel-skingen icon <directory>            the program's icon in an icon theme's
//                                              layout: <size>x<size>/apps/vormel.png

#include "appicon.h"
#include "fonts.h"
#include "jpegencoder.h"
#include "programpictures.h"
#include "skinset.h"
#include "sourcewriter.h"
#include "theme.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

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

void writeSkinSource(int number, const QString& path)
{
    std::vector<EncodedPicture> encoded;
    for (const NamedPicture& picture : skinPictures(themeForSkin(number)))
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
    for (const NamedPicture& picture : programPictures())
        writeFile(directory.filePath(picture.name + QStringLiteral(".jpg")),
                  encodeJpeg(picture.image));
}

void writePngs(const QString& which, const QString& path)
{
    const QDir directory = outputDirectory(path);
    const PictureSet pictures = which == QStringLiteral("pictures")
                                    ? programPictures()
                                    : skinPictures(themeForSkin(skinNumber(which)));
    for (const NamedPicture& picture : pictures) {
        const QString file = directory.filePath(picture.name + QStringLiteral(".png"));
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
    std::fputs("usage: vormel-skingen skin <number> <output.c>\n"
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
    if (command == QStringLiteral("skin") && arguments.size() == 4)
        writeSkinSource(skinNumber(arguments[2]), arguments[3]);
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
