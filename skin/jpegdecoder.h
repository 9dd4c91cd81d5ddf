#pragma once

#include <QByteArray>
#include <QImage>

#include <stdexcept>

// A picture that is not a valid JPEG; the decoder's message.
class SkinPictureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Decodes JPEG bytes with libjpeg; throws SkinPictureError on bad data.
QImage decodeJpeg(const QByteArray& bytes);
