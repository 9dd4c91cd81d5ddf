#pragma once

#include <QByteArray>
#include <QString>

// The version text of this program, as the update server publishes versions.
inline constexpr const char* ProgramVersion = "31";

// Whether `published` is a later version than `current`: compared byte by byte as
// unsigned characters, and when one is a prefix of the other the shorter is smaller.
bool isNewerVersion(const QByteArray& published, const QByteArray& current = ProgramVersion);

enum class UpdateCheck
{
    Newer,
    Current,
    Unreachable
};

// Asks the update server (an address such as "http://host:port") for GET /var1.asp and
// compares the body with this version. Blocks until the answer or a failure. An HTTP
// error status, a connection that fails or no answer within `timeoutMs` is Unreachable.
UpdateCheck checkForUpdate(const QString& serverAddress, int timeoutMs = 30000);

// The update server's address from the settings row, or the default address.
QString updateServerAddress();
