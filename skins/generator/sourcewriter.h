#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One encoded picture on its way into a skin library.
struct EncodedPicture
{
    QString name;
    QByteArray jpeg;
};

// The C source of a skin library: the pictures as byte arrays and the exported lookup
//     const unsigned char* qtzget1(const char* name, unsigned long* size)
// that the program calls by name. `heading` becomes the file's opening comment.
QByteArray skinLibrarySource(const std::vector<EncodedPicture>& pictures, const QString& heading);
