#pragma once

#include "icons.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;
struct Theme;

// Drawing helpers shared by every picture of the skins.
namespace Draw {

// A new, opaque picture of `size` logical pixels, filled with `fill`, at the scale of the
// current Scale (1 outside any): everything is drawn on it in logical pixels.
QImage canvas(const QSize& size, const QColor& fill = Qt::white);

// While one lives, canvas() makes pictures with `scale` device pixels per logical pixel:
// the same drawing code makes the 1x pictures and the sharp 2x ones. Scales nest.
class Scale final
{
public:
    explicit Scale(int scale);
    ~Scale();
    Scale(const Scale&) = delete;
    Scale& operator=(const Scale&) = delete;

    // The scale canvas() draws at now.
    static int current();

private:
    int m_previous;
};

QColor withAlpha(QColor color, int alpha);
// `a` with `share` (0 to 1) of `b` mixed in.
QColor mix(const QColor& a, const QColor& b, qreal share);

void verticalGradient(QPainter& p, const QRectF& rect, const QColor& top, const QColor& bottom,
                      qreal radius = 0);
void horizontalGradient(QPainter& p, const QRectF& rect, const QColor& left, const QColor& right,
                        qreal radius = 0);
// A soft shadow under a rounded rectangle, a few pixels deep.
void shadow(QPainter& p, const QRectF& rect, qreal radius, int depth, const QColor& color);
void roundedBox(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border,
                qreal radius);

void text(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
          const QColor& color, int flags = Qt::AlignLeft | Qt::AlignVCenter);
// Text with a one-pixel shadow, for captions on strong colours.
void embossedText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
                  const QColor& color, const QColor& shadowColor,
                  int flags = Qt::AlignLeft | Qt::AlignVCenter);
// Characters stacked top to bottom and centred in `rect`, as on the side tabs.
void verticalText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
                  const QColor& color);
qreal textWidth(const QString& text, const QFont& font);

// Classic ornaments: a band of linked key-fret spirals, an L-shaped fret corner, an
// auspicious cloud and the fine grain of old paper. The grain is seeded, so a picture
// comes out the same on every build.
void fretBand(QPainter& p, const QRectF& rect, const QColor& color);
void fretCorner(QPainter& p, const QPointF& corner, qreal size, int quadrant, const QColor& color);
void cloud(QPainter& p, const QPointF& centre, qreal size, const QColor& color);
void paperGrain(QPainter& p, const QRect& rect, const QColor& color, quint32 seed);

// Fresh ornaments: a translucent wave across `rect` and soft light circles.
void wave(QPainter& p, const QRectF& rect, qreal phase, const QColor& color);
void bokeh(QPainter& p, const QRectF& rect, int count, const QColor& color, quint32 seed);

// The program's emblem: a coin before a roof, in a rounded tile (fresh) or a gold
// square-holed coin (classic).
void emblem(QPainter& p, const Theme& theme, const QRectF& box);

// A seal-like badge with one character, in front of page titles.
void badge(QPainter& p, const Theme& theme, const QRectF& box, const QString& character);

} // namespace Draw
