#pragma once

#include <QImage>
#include <QString>

#include <stdexcept>

// A picture that is not a valid JPEG; the decoder's message.
class SkinPictureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The skin library: a shared library beside the program, named by the skin file
// setting, exporting
//     extern "C" const unsigned char* qtzget1(const char* name, unsigned long* size);
// which hands out the JPEG bytes of one picture (nullptr for an unknown name).
class SkinLibrary final
{
public:
    // Loads the library (a relative name is looked up in the program's folder). A missing
    // file or export leaves no library loaded, without a message. Frees any earlier one.
    static void load(const QString& fileName);
    static void unload();
    static bool isLoaded();
};

// A new picture fetched by name from the loaded skin library: empty when no library is
// loaded, the export is missing or the name is unknown. Data that is not a valid JPEG
// throws SkinPictureError with the decoder's message. Nothing is cached.
QImage LoadSkinPicture(const QString& name);

// Decodes JPEG bytes with libjpeg; throws SkinPictureError on bad data.
QImage decodeJpeg(const QByteArray& bytes);
