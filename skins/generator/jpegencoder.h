#pragma once

#include <QByteArray>
#include <QImage>

// Encodes a picture as a baseline JPEG with libjpeg. A 1x picture keeps its colour at full
// resolution: the pictures are mostly text and thin lines on coloured ground, which the
// usual halving of colour detail would smear. A sharp picture (device pixel ratio above
// 1) has its colour halved, which leaves exactly the 1x picture's colour detail, and a
// slightly lower quality, whose artefacts are half as large on the screen: together they
// keep the skin libraries near half the size the 1x settings would give.
QByteArray encodeJpeg(const QImage& image);
