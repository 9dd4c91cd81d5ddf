#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of a program of the program folder (VORMEL_BIN_DIR), as a script would start it.
struct ToolRun
{
    int exitCode;
    QString out;
    QString err;
};

// today, when given, pins the tool's clock (VORMEL_TODAY).
inline ToolRun runTool(const char* tool, const QStringList& args, const QString& today = {},
                       const QString& workingDirectory = {}, int timeoutMs = 30000)
{
    QProcess p;
    p.setWorkingDirectory(workingDirectory);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!today.isEmpty())
        env.insert(QStringLiteral("VORMEL_TODAY"), today);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VORMEL_BIN_DIR "/") + QString::fromLatin1(tool), args);
    p.waitForFinished(timeoutMs);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
