#include "updatecheck.h"

#include "db/connection.h"
#include "db/query.h"
#include "ui/handlers.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {
const char* const DefaultUpdateServer = "http://update.vormel.cn";
}

bool isNewerVersion(const QByteArray& published, const QByteArray& current)
{
    return std::lexicographical_compare(current.begin(), current.end(), published.begin(),
                                        published.end(),
                                        [](char a, char b) { return uchar(a) < uchar(b); });
}

UpdateCheck checkForUpdate(const QString& serverAddress, int timeoutMs)
{
    QUrl url(serverAddress.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        return UpdateCheck::Unreachable;
    url.setPath(url.path().section(u'/', 0, -2) + QStringLiteral("/var1.asp"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/html"));
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    // The window waits for the answer; its input is held back meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray body = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    if (failed)
        return UpdateCheck::Unreachable;
    return isNewerVersion(body) ? UpdateCheck::Newer : UpdateCheck::Current;
}

QString updateServerAddress()
{
    QString address;
    dropErrors([&] {
        address = Query::scalar(Connection::shared(),
                                QStringLiteral("select updateurl from sys_sys where id=1"))
                      .toText();
    });
    return address.trimmed().isEmpty() ? QString::fromLatin1(DefaultUpdateServer) : address;
}
