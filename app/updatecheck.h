#pragma once

#include <QByteArray>
#include <QString>

// The version text of this program, as the update server publishes versions.
inline constexpr const char* ProgramVersion = "31";

// The version number an answer of the update server carries: its digits, with blanks and
// line breaks around them dropped. Empty when the answer is anything else (an error page,
// a captive portal's login page, nothing at all): such an answer is no version.
QByteArray publishedVersion(const QByteArray& answer);

// Whether the version number `published` (digits only) is later than `current`, both
// compared as whole numbers of any length.
bool isNewerVersion(const QByteArray& published, const QByteArray& current = ProgramVersion);

enum class UpdateCheck
{
    Newer,
    Current,
    Unreachable
};

// Asks the update server (an address such as "http://host:port"; http or https only)
// for GET /var1.asp and compares the version number it answers with this version. Blocks
// until the answer or a failure. Another kind of address, an HTTP error status, a
// connection that fails, an answer that is no version number or no answer within
// `timeoutMs` is Unreachable.
UpdateCheck checkForUpdate(const QString& serverAddress, int timeoutMs = 30000);

// The updater the update check starts: "update.exe" in the program's folder, never the
// working directory's (the book's folder, which may hold anything).
QString updaterPath();

// The update server's address from the settings row, or the default address.
QString updateServerAddress();
