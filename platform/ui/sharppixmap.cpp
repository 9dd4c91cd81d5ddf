/*
 * Makes a cleared, transparent pixmap scaled by the application's device pixel ratio.
 */
#include "sharppixmap.h"

#include <QGuiApplication>

QPixmap sharpPixmap(const QSize& logicalSize)
{
    // With no application object, one device pixel per logical pixel.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(logicalSize * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}
