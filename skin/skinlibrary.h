#pragma once

#include "jpegdecoder.h"
#include "screenpictures.h"

#include <QImage>
#include <QString>

// The skin library: a shared library beside the program, named by the skin file
// setting, exporting
//     extern "C" const unsigned char* qtzget1(const char* name, unsigned long* size);
// which hands out the JPEG bytes of one picture (nullptr for an unknown name). A picture's
// sharp drawing for scaled screens, where the skin has one, is a picture of its own named
// as ScreenPictures::sharpName() says ("top@2x"): a skin without them still works.
//
// The setting comes from the book, and a book may come from anyone (a restored backup):
// loading a library runs its code. So only the file names the program ships are taken,
// and only from the program's folder.
class SkinLibrary final
{
public:
    // The skin the program falls back to when the setting names no skin of its own.
    static constexpr const char* DefaultSkin = "pskinbag1.dll";

    // The library file a skin setting stands for inside `programFolder`: one of the
    // shipped names "pskinbag1.dll" to "pskinbag6.dll", exactly as the skin chooser
    // writes them; any other non-empty setting (a path, "../x.so", another name) stands
    // for the default skin. Empty for an empty setting: the program then runs without
    // skin pictures.
    static QString libraryFile(const QString& skinSetting, const QString& programFolder);

    // Loads the library of the setting from the program's folder (or `programFolder`).
    // A missing file or export leaves no library loaded, without a message. Frees any
    // earlier one.
    static void load(const QString& skinSetting);
    static void load(const QString& skinSetting, const QString& programFolder);
    static void unload();
    static bool isLoaded();
    // The file of the loaded library; empty when none is loaded.
    static QString loadedFile();
};

// A new picture fetched by name from the loaded skin library: empty when no library is
// loaded, the export is missing or the name is unknown. Data that is not a valid JPEG
// throws SkinPictureError with the decoder's message. Nothing is cached.
QImage LoadSkinPicture(const QString& name);

// The same picture for a screen of `devicePixelRatio`, as ScreenPictures::forScreen
// hands it out: its sharp drawing on a scaled screen, its logical size the 1x size.
QImage LoadSkinPictureForScreen(const QString& name, qreal devicePixelRatio);
