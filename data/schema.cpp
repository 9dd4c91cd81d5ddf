#include "schema.h"
#include "serverschema.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/sqlite/sqliteowners.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

extern const char* const vormelSchemaSql;

QByteArray schemaScript()
{
    return QByteArray(vormelSchemaSql);
}

void createDatabase(const QString& fileName)
{
    if (Connection::isServerUrl(fileName)) {
        createServerBook(fileName);
        return;
    }
    if (QFileInfo::exists(fileName))
        throw DbError(QStringLiteral("文件已存在，不会覆盖: %1").arg(fileName));
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        fileName.toUtf8().constData(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
    // Taken into its owner before rc is checked, because sqlite3_open_v2 can return a handle even
    // when it fails.
    SqliteHandle db(raw);
    if (rc != SQLITE_OK)
        throw DbError(
            QStringLiteral("%1: %2").arg(QString::fromUtf8(sqlite3_errstr(rc)), fileName));
    const QByteArray script = "BEGIN;\n" + schemaScript() + "\nCOMMIT;";
    char* error = nullptr;
    if (sqlite3_exec(db.get(), script.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        db.reset();
        QFile::remove(fileName);
        throw DbError(message);
    }
}
