/*
 * Decides whether the update server publishes a later version than this program. checkForUpdate
 * validates the address, fetches var1.asp through the network module's entry, and compares an
 * all-digit answer with ProgramVersion as a decimal string. updateServerAddress supplies the
 * address from the settings row.
 */
#include "updatecheck.h"

#include "updatefetch.h"

#include "db/connection.h"
#include "db/query.h"
#include "ui/handlers.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QUrl>

#include <algorithm>

namespace {
const char* const DefaultUpdateServer = "http://update.vormel.cn";

// The network module from the program's own folder, by its fixed name; it stays loaded.
// Without it no server can be reached.
UpdateFetchEntry updateFetch()
{
    // Resolved only on the first call. A missing module or entry leaves a null pointer, which
    // later checks reuse without trying again.
    static const UpdateFetchEntry entry =
        reinterpret_cast<UpdateFetchEntry>(QLibrary(QCoreApplication::applicationDirPath() + u'/' +
                                                    QLatin1StringView(VORMEL_UPDATE_FETCH_MODULE))
                                               .resolve(VORMEL_UPDATE_FETCH_ENTRY));
    return entry;
}
} // namespace

QByteArray publishedVersion(const QByteArray& answer)
{
    const QByteArray version = answer.trimmed();
    // " 32" followed by a line break gives "32"; "3.2" or an empty answer gives an empty result.
    const bool digits =
        !version.isEmpty() &&
        std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? version : QByteArray();
}

bool isNewerVersion(const QByteArray& published, const QByteArray& current)
{
    // Without leading zeros, a longer number is a larger one; numbers of one length
    // compare digit by digit. No conversion, so no length overflows.
    auto significant = [](const QByteArray& number) {
        qsizetype first = 0;
        // Stops one short of the end, so "000" keeps "0", and an empty number stays empty.
        while (first < number.size() - 1 && number[first] == '0')
            ++first;
        return number.mid(first);
    };
    const QByteArray a = significant(published);
    const QByteArray b = significant(current);
    // "0100" against "31" becomes "100" against "31"; the first is longer, so it is newer. "32"
    // against "31" compares byte by byte, which for digits of equal length is numeric order.
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

UpdateCheck checkForUpdate(const QString& serverAddress, int timeoutMs)
{
    QUrl url(serverAddress.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return UpdateCheck::Unreachable;
    url.setPath(url.path().section(u'/', 0, -2) + QStringLiteral("/var1.asp"));
    const UpdateFetchEntry fetch = updateFetch();
    QByteArray body;
    const bool failed = !fetch || !fetch(url, timeoutMs, &body);
    const QByteArray version = publishedVersion(body);
    if (failed || version.isEmpty())
        return UpdateCheck::Unreachable;
    return isNewerVersion(version) ? UpdateCheck::Newer : UpdateCheck::Current;
}

QString updaterPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("update.exe"));
}

QString updateServerAddress()
{
    QString address;
    runUnder(OnError::Drop, [&] {
        address = Query::scalar(Connection::shared(),
                                QStringLiteral("select updateurl from sys_sys where id=1"))
                      .toText();
    });
    // A failed read, dropped under OnError::Drop, or a blank value falls back to the default. A
    // non-blank value is returned untrimmed; checkForUpdate trims it.
    return address.trimmed().isEmpty() ? QString::fromLatin1(DefaultUpdateServer) : address;
}
