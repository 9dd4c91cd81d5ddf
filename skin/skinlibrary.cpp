#include "skinlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dlfcn.h>

namespace {

// The export every skin library offers: the JPEG bytes of one picture, nullptr for a
// name it does not know.
using PictureExport = const unsigned char* (*)(const char* name, unsigned long* size);
constexpr char PictureExportName[] = "qtzget1";

// The loaded skin library and its file; the main window keeps it from its creation until
// it closes.
void* g_library = nullptr;
QString g_file;

// The names the skin chooser writes, one per shipped skin.
bool isShippedSkinName(const QString& name)
{
    static const QRegularExpression shipped(
        QRegularExpression::anchoredPattern(QStringLiteral("pskinbag[1-6]\\.dll")));
    return shipped.match(name).hasMatch();
}

PictureExport pictureExport()
{
    if (!g_library)
        return nullptr;
    return reinterpret_cast<PictureExport>(dlsym(g_library, PictureExportName));
}

// The bytes of the picture `name` in the loaded library; null when no library is loaded
// or it has no such picture.
QByteArray libraryBytes(const QString& name)
{
    const PictureExport fetch = pictureExport();
    if (!fetch)
        return {};
    unsigned long size = 0;
    const unsigned char* data = fetch(name.toUtf8().constData(), &size);
    if (!data)
        return {};
    // The bytes stay in the library, which outlives their decoding; no copy is needed.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

} // namespace

QString SkinLibrary::libraryFile(const QString& skinSetting, const QString& programFolder)
{
    if (skinSetting.isEmpty())
        return {};
    const QString name =
        isShippedSkinName(skinSetting) ? skinSetting : QString::fromLatin1(DefaultSkin);
    // Always with the folder: dlopen would look a bare name up in the system's paths.
    return QDir(programFolder).filePath(name);
}

void SkinLibrary::load(const QString& skinSetting)
{
    load(skinSetting, QCoreApplication::applicationDirPath());
}

void SkinLibrary::load(const QString& skinSetting, const QString& programFolder)
{
    unload();
    const QString file = libraryFile(skinSetting, programFolder);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return;
    // A file without the export is no skin: the program runs without pictures.
    if (!dlsym(handle, PictureExportName)) {
        dlclose(handle);
        return;
    }
    g_library = handle;
    g_file = file;
}

void SkinLibrary::unload()
{
    if (g_library)
        dlclose(g_library);
    g_library = nullptr;
    g_file.clear();
}

bool SkinLibrary::isLoaded()
{
    return g_library != nullptr;
}

QString SkinLibrary::loadedFile()
{
    return g_file;
}

QImage LoadSkinPicture(const QString& name)
{
    const QByteArray bytes = libraryBytes(name);
    return bytes.isNull() ? QImage() : decodeJpeg(bytes);
}

QImage LoadSkinPictureForScreen(const QString& name, qreal devicePixelRatio)
{
    return ScreenPictures::forScreen(&libraryBytes, name, devicePixelRatio);
}
