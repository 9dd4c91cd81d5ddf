#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

// Pictures for screens of every device pixel ratio. Each picture is drawn at its layout
// size (1x) and, for scaled screens, at twice that size (2x), kept under sharpName().
// Layout stays in logical pixels: a picture handed out for a screen carries the screen's
// ratio (QImage::devicePixelRatio), so its deviceIndependentSize() is the 1x size and
// widgets keep their places whatever the screen.
namespace ScreenPictures {

// How many times larger than its layout size the sharp drawing of a picture is.
constexpr int SharpScale = 2;

// The name a picture's sharp drawing is kept under: "top" gives "top@2x",
// ":/pictures/login.jpg" gives ":/pictures/login@2x.jpg" (Qt's own naming of
// high-resolution files).
QString sharpName(const QString& name);

// The JPEG bytes kept under a name; a null QByteArray for a name without a picture.
using ByteSource = std::function<QByteArray(const QString& name)>;

// The picture `name` from `source` for a screen of `devicePixelRatio`, null when the
// source has no such picture. On a screen of ratio 1 the 1x drawing as decoded: the
// sharp one is not even read. Above, the sharp drawing where the source has one, else
// the 1x drawing, resampled smoothly to exactly the screen's pixels: Qt then draws it
// pixel for pixel, where it would otherwise enlarge or shrink it without smoothing.
// Data that is not a valid JPEG throws SkinPictureError.
QImage forScreen(const ByteSource& source, const QString& name, qreal devicePixelRatio);

} // namespace ScreenPictures
