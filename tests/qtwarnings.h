#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <utility>

// Collects what Qt warns about while it lives, for a test that must draw without a
// warning. The offscreen platform's note on top-level windows says nothing about us.
class QtWarnings final
{
public:
    QtWarnings() { s_previous = qInstallMessageHandler(&record); }
    ~QtWarnings() { qInstallMessageHandler(s_previous); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    static QStringList take() { return std::exchange(s_messages, {}); }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
            return;
        s_messages << message;
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_messages;
};
