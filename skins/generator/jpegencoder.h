#pragma once

#include <QByteArray>
#include <QImage>

// Encodes a picture as a baseline JPEG with libjpeg. Chroma is kept at full resolution:
// the pictures are mostly text and thin lines on coloured ground, which the usual
// halving of colour detail would smear.
QByteArray encodeJpeg(const QImage& image, int quality = 90);
