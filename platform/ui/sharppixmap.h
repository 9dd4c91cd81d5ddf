#pragma once

#include <QPixmap>
#include <QSize>

// A transparent pixmap of `logicalSize` for a small picture the program paints itself, in
// logical pixels, with as many device pixels as the sharpest screen shows: on a scaled
// screen it stays sharp instead of being enlarged.
QPixmap sharpPixmap(const QSize& logicalSize);
