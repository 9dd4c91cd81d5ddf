#include "screenpictures.h"

#include "jpegdecoder.h"

#include <QFileInfo>

#include <cmath>

namespace ScreenPictures {

namespace {

// A picture of `logicalSize` resampled to the pixels of a screen of `ratio`.
QImage fittedToScreen(QImage picture, const QSize& logicalSize, qreal ratio)
{
    const QSize screenPixels(static_cast<int>(std::lround(logicalSize.width() * ratio)),
                             static_cast<int>(std::lround(logicalSize.height() * ratio)));
    if (picture.size() != screenPixels)
        picture = picture.scaled(screenPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace

QString sharpName(const QString& name)
{
    const QString suffix = QStringLiteral("@%1x").arg(SharpScale);
    const QString extension = QFileInfo(name).suffix();
    if (extension.isEmpty())
        return name + suffix;
    return name.chopped(extension.size() + 1) + suffix + u'.' + extension;
}

QImage forScreen(const ByteSource& source, const QString& name, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1 || qFuzzyCompare(devicePixelRatio, 1.0)) {
        const QByteArray bytes = source(name);
        return bytes.isNull() ? QImage() : decodeJpeg(bytes);
    }
    const QByteArray sharp = source(sharpName(name));
    if (!sharp.isNull()) {
        QImage picture = decodeJpeg(sharp);
        const QSize logicalSize = picture.size() / SharpScale;
        // Moved, not shared: setting the ratio on a shared picture would copy its pixels.
        return fittedToScreen(std::move(picture), logicalSize, devicePixelRatio);
    }
    // A skin made before the sharp drawings: the 1x drawing, enlarged.
    const QByteArray bytes = source(name);
    if (bytes.isNull())
        return {};
    QImage picture = decodeJpeg(bytes);
    const QSize logicalSize = picture.size();
    return fittedToScreen(std::move(picture), logicalSize, devicePixelRatio);
}

} // namespace ScreenPictures
