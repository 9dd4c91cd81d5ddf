#include "booklocation.h"

#include "datamodule.h"
#include "db/dberror.h"
#include "readybook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Plain ASCII, so that the folder is easy to find, type and back up by hand.
const QString DataFolderName = QStringLiteral("vormel");

constexpr QFileDevice::Permissions PrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions PrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString bookFileName()
{
    return QString::fromLatin1(TDataModule22::DatabaseFileName);
}

// The user's data folder. A relative $XDG_DATA_HOME is to be ignored, as the base
// directory rules say, so the book never lands below whatever folder the program was
// started in.
QString userDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (QDir::isAbsolutePath(folder))
        return folder;
    return QDir::home().filePath(QStringLiteral(".local/share"));
}

// The book's folder, made private to the user when it is made here; its parents get the
// usual permissions.
void makeBookFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    const QFileInfo info(folder);
    if (!QDir().mkpath(info.absolutePath()) || !info.dir().mkdir(info.fileName(), PrivateFolder))
        throw DbError(
            QStringLiteral("无法创建存放账本的文件夹：%1").arg(QDir::toNativeSeparators(folder)));
}

// The ready book is written under a name of its own and only then given the book's name,
// which never replaces a file: a start that is cut short leaves no half-made book behind
// to be taken for the family's, and of two starts at once, one book wins whole.
void makeReadyBook(const QString& file)
{
    const QString draft = file + QStringLiteral(".%1.new").arg(QCoreApplication::applicationPid());
    QFile::remove(draft);
    createReadyBook(draft);
    const bool placed = QFile::setPermissions(draft, PrivateFile) && QFile::rename(draft, file);
    if (placed)
        return;
    QFile::remove(draft);
    if (!QFileInfo::exists(file))
        throw DbError(QStringLiteral("无法创建账本：%1").arg(QDir::toNativeSeparators(file)));
}

} // namespace

QString installedMarkerName()
{
    return QStringLiteral("vormel-installed");
}

QString userBookFolder()
{
    return QDir(userDataFolder()).filePath(DataFolderName);
}

BookLocation bookLocation(const QString& programFolder)
{
    if (!QFileInfo::exists(QDir(programFolder).filePath(installedMarkerName())))
        return {bookFileName(), false};
    return {QDir(userBookFolder()).filePath(bookFileName()), true};
}

void prepareBook(const BookLocation& location)
{
    if (!location.inDataFolder || QFileInfo::exists(location.file))
        return;
    makeBookFolder(QFileInfo(location.file).absolutePath());
    makeReadyBook(location.file);
}
