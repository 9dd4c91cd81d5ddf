#pragma once

#include <QString>

// The user's guide lives in the program folder's help/, one copy per skin beside the
// pictures of every page as that skin draws them ("help/pskinbag2/使用帮助.html"): the
// build makes them with the tour.
namespace HelpDocument {

// The guide's file name inside a skin's help folder.
inline constexpr char16_t FileName[] = u"使用帮助.html";

// The folder of the help for one skin library file: "help/pskinbag2" for ".../pskinbag2.dll".
QString folderFor(const QString& skinLibraryFile, const QString& programFolder);

// The guide for the skin setting in use: that skin's own guide, or the default skin's when
// the setting names no skin (empty) or a skin without a guide. The setting comes from the
// book, so it is read as SkinLibrary reads it: only the program's own skin names count.
QString pathFor(const QString& skinSetting, const QString& programFolder);

} // namespace HelpDocument
