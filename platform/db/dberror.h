#pragma once

#include <QString>

#include <stdexcept>

// A failing database operation. message() is the text a user is shown: for the errors a
// user can meet (a missing or locked file, a full disk, a refused row ...) a Chinese
// sentence with the engine's own message kept after it for support; otherwise the
// engine's or the layer's message as it is. code() is SQLite's extended result code, so
// callers can tell "locked" from "not a database" without reading text (0 for errors the
// layer finds itself).
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
    {
    }

    // An error the engine reported: `code` its extended result code, `engineMessage` its
    // text, `fileName` the database file when the error concerns opening it.
    static DbError fromEngine(int code, const QString& engineMessage, const QString& fileName = {});

    const QString& message() const { return m_message; }
    int code() const { return m_code; }
    // The primary result code (SQLITE_BUSY for SQLITE_BUSY_SNAPSHOT, ...).
    int primaryCode() const { return m_code & 0xff; }

private:
    QString m_message;
    int m_code = 0;
};
