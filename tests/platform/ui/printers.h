#pragma once

#include <QString>

#include <ostream>

// Failure messages show Qt strings as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
