#include "skinlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace {

// The export every skin library offers: the JPEG bytes of one picture, nullptr for a
// name it does not know.
using PictureExport = const unsigned char* (*)(const char* name, unsigned long* size);
constexpr char PictureExportName[] = "qtzget1";

// The loaded skin library; the main window keeps it from its creation until it closes.
void* g_library = nullptr;

// The skins lie beside the program, whatever the working directory (which holds the
// database). dlopen would look a bare name up in the system's library paths, so the
// name always goes with the program's folder; an absolute path stays as it is.
QByteArray dlopenPath(const QString& fileName)
{
    return QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath(fileName));
}

PictureExport pictureExport()
{
    if (!g_library)
        return nullptr;
    return reinterpret_cast<PictureExport>(dlsym(g_library, PictureExportName));
}

} // namespace

void SkinLibrary::load(const QString& fileName)
{
    unload();
    if (fileName.isEmpty())
        return;
    void* handle = dlopen(dlopenPath(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return;
    // A file without the export is no skin: the program runs without pictures.
    if (!dlsym(handle, PictureExportName)) {
        dlclose(handle);
        return;
    }
    g_library = handle;
}

void SkinLibrary::unload()
{
    if (g_library)
        dlclose(g_library);
    g_library = nullptr;
}

bool SkinLibrary::isLoaded()
{
    return g_library != nullptr;
}

QImage LoadSkinPicture(const QString& name)
{
    const PictureExport fetch = pictureExport();
    if (!fetch)
        return {};
    unsigned long size = 0;
    const unsigned char* data = fetch(name.toUtf8().constData(), &size);
    if (!data)
        return {};
    // The bytes stay in the library, which outlives this call; no copy is needed.
    return decodeJpeg(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}
