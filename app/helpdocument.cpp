/*
 * Derives a skin's help folder from its library file name and picks the guide for a skin setting,
 * falling back to the default skin's guide.
 */
#include "helpdocument.h"

#include "skinlibrary.h"

#include <QDir>
#include <QFileInfo>

namespace HelpDocument {

// completeBaseName drops only the last suffix, so ".../pskinbag2.dll" gives "help/pskinbag2".
QString folderFor(const QString& skinLibraryFile, const QString& programFolder)
{
    return QDir(programFolder)
        .filePath(QStringLiteral("help/") + QFileInfo(skinLibraryFile).completeBaseName());
}

QString pathFor(const QString& skinSetting, const QString& programFolder)
{
    const QString fileName = QString::fromUtf16(FileName);
    const QString defaultGuide =
        QDir(folderFor(QString::fromLatin1(SkinLibrary::DefaultSkin), programFolder))
            .filePath(fileName);
    const QString library = SkinLibrary::libraryFile(skinSetting, programFolder);
    if (library.isEmpty())
        return defaultGuide;
    const QString guide = QDir(folderFor(library, programFolder)).filePath(fileName);
    // A library without a guide file falls back too.
    return QFileInfo::exists(guide) ? guide : defaultGuide;
}

} // namespace HelpDocument
