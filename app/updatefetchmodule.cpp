// The update check's network module (updatefetch.h).
#include "updatefetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

extern "C" __attribute__((visibility("default"))) bool vormel_fetch(const QUrl& url, int timeoutMs,
                                                                    QByteArray* body)
{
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
    // Aborting on timeout makes the reply finish with an error, so the loop below also ends then
    // and the function returns false.
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timeout covers the whole request, from sending it to the last byte of the body.
    timeout.start(timeoutMs);
    // The window waits for the answer; its input is held back meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    *body = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    return !failed;
}
