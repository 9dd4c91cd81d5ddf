/*
 * Implements the Draw helpers: colour arithmetic, rounded gradient fills and shadows, text
 * placement, and the classic and fresh ornaments and emblems used by the skin pictures. A
 * file-scope scale factor, set and restored by Scale objects, decides how many device pixels
 * canvas() allocates per logical pixel. All other helpers draw in logical coordinates and rely on
 * the painter following the image's device pixel ratio. Most helpers save and restore the painter
 * so the caller's pen, brush, hints and clip survive. Randomised ornaments take an explicit seed,
 * so the same arguments give the same pixels.
 */
#include "draw.h"

#include "fonts.h"
#include "theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace Draw {

namespace {

// Starts at 1, so canvas() makes 1x pictures while no Scale is alive.
int g_scale = 1;

} // namespace

// Each Scale records the value in force when it is built and puts it back when destroyed. Nesting
// therefore returns to the right scale only if Scales are destroyed in reverse order of creation,
// as scoped locals are.
Scale::Scale(int scale) : m_previous(g_scale)
{
    g_scale = scale;
}

Scale::~Scale()
{
    g_scale = m_previous;
}

int Scale::current()
{
    return g_scale;
}

QImage canvas(const QSize& size, const QColor& fill)
{
    // The buffer holds size times scale pixels, while the device pixel ratio makes a painter treat
    // it as `size` logical pixels. For example, a 200x40 canvas under Scale(2) holds 400x80
    // pixels.
    QImage image(size * g_scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(g_scale);
    image.fill(fill);
    return image;
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Each channel, alpha included, is blended linearly in floating point. Share is clamped first, so
// 1.5 acts as 1 and returns `b`, and mixing white with a colour at 0.8 keeps a fifth of white in
// every channel.
QColor mix(const QColor& a, const QColor& b, qreal share)
{
    const qreal s = std::clamp(share, 0.0, 1.0);
    return QColor::fromRgbF(
        float(a.redF() * (1 - s) + b.redF() * s), float(a.greenF() * (1 - s) + b.greenF() * s),
        float(a.blueF() * (1 - s) + b.blueF() * s), float(a.alphaF() * (1 - s) + b.alphaF() * s));
}

namespace {

// Fills with no outline. A radius of zero or below draws a square-cornered rectangle, and the
// radius is an absolute pixel size in both directions.
void fillRounded(QPainter& p, const QRectF& rect, const QBrush& brush, qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    if (radius > 0)
        p.drawRoundedRect(rect, radius, radius);
    else
        p.drawRect(rect);
    p.restore();
}

} // namespace

void verticalGradient(QPainter& p, const QRectF& rect, const QColor& top, const QColor& bottom,
                      qreal radius)
{
    // The gradient runs down the left edge, so the colour changes only with y and is the same
    // across each row.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    fillRounded(p, rect, gradient, radius);
}

void horizontalGradient(QPainter& p, const QRectF& rect, const QColor& left, const QColor& right,
                        qreal radius)
{
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, left);
    gradient.setColorAt(1, right);
    fillRounded(p, rect, gradient, radius);
}

void shadow(QPainter& p, const QRectF& rect, qreal radius, int depth, const QColor& color)
{
    // Growing, fainter outlines below the box read as a soft blur.
    for (int i = depth; i >= 1; --i) {
        // Layers go from the widest (i = depth) to the narrowest, which is painted last and on
        // top. Overlapping translucent layers add up and darken toward the box edge. With a depth
        // of zero the loop does not run and nothing is drawn.
        const qreal grow = i;
        // The top edge grows one pixel less and the bottom 1.5 pixels more, so the shadow hangs
        // below the box rather than around it evenly.
        const QRectF layer = rect.adjusted(-grow, -grow + 1, grow, grow + 1.5);
        // Inner layers are more opaque; the denominator is depth's triangular number plus one. For
        // depth 3 and alpha 90 it is 7, and integer division gives 12, 25 and 38 for the outer,
        // middle and inner layers.
        const int alpha = color.alpha() * (depth - i + 1) / (depth * (depth + 1) / 2 + 1);
        fillRounded(p, layer, withAlpha(color, alpha), radius + grow);
    }
}

void roundedBox(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border,
                qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A fully transparent border switches the pen off, so no outline is stroked at all.
    p.setPen(border.alpha() ? QPen(border, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    // Half-pixel inset keeps a one-pixel border sharp.
    const QRectF crisp = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    if (radius > 0)
        p.drawRoundedRect(crisp, radius, radius);
    else
        p.drawRect(crisp);
    p.restore();
}

void text(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
          const QColor& color, int flags)
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, flags, text);
    p.restore();
}

void embossedText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
                  const QColor& color, const QColor& shadowColor, int flags)
{
    // The shadow copy is drawn first, one pixel lower, so the main text covers it.
    Draw::text(p, rect.translated(0, 1), text, font, shadowColor, flags);
    Draw::text(p, rect, text, font, color, flags);
}

void verticalText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
                  const QColor& color)
{
    // The font must be sized in pixels, because pixelSize() is -1 for a point-sized font and would
    // break the step and cell maths below.
    const QFontMetricsF metrics(font);
    // CJK faces have generous line heights; a step a little over the pixel size keeps
    // the characters together like a printed vertical caption.
    const qreal step = font.pixelSize() + 3;
    // The total height is one step per character minus the last 3-pixel gap. A 13-pixel font with
    // three characters gives 16 * 3 - 3 = 45, centred on the rect's middle.
    const qreal total = step * text.size() - 3;
    qreal y = rect.center().y() - total / 2;
    for (const QChar character : text) {
        // Each cell is one line height tall and shifted up by half the excess of line height over
        // pixel size. This centres each glyph on y plus half the pixel size.
        const QRectF cell(rect.left(), y - (metrics.height() - font.pixelSize()) / 2, rect.width(),
                          metrics.height());
        Draw::text(p, cell, QString(character), font, color, Qt::AlignHCenter | Qt::AlignVCenter);
        y += step;
    }
}

qreal textWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

void fretBand(QPainter& p, const QRectF& rect, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.setClipRect(rect);
    // The lines run half a pixel inside the top and bottom edges so the 1.2-wide pen is not cut
    // off by the clip.
    p.drawLine(QLineF(rect.left(), rect.top() + 0.5, rect.right(), rect.top() + 0.5));
    p.drawLine(QLineF(rect.left(), rect.bottom() - 0.5, rect.right(), rect.bottom() - 0.5));
    const qreal s = rect.height() - 4; // one square spiral per unit
    // The spiral goes round the outer square of side s, then turns inward in steps of g. A 9-high
    // band gives s = 5 and g = 1.25, with a spiral every 8 pixels starting 2 pixels in; the clip
    // cuts the last one at the right edge.
    const qreal g = s / 4;
    const qreal y0 = rect.top() + 2;
    for (qreal x0 = rect.left() + 2; x0 < rect.right(); x0 += s + 3) {
        const QPointF spiral[] = {
            {x0, y0 + s},
            {x0, y0},
            {x0 + s, y0},
            {x0 + s, y0 + s},
            {x0 + g, y0 + s},
            {x0 + g, y0 + g},
            {x0 + s - g, y0 + g},
            {x0 + s - g, y0 + s - g},
            {x0 + 2 * g, y0 + s - g},
        };
        p.drawPolyline(spiral, int(std::size(spiral)));
    }
    p.restore();
}

void fretCorner(QPainter& p, const QPointF& corner, qreal size, int quadrant, const QColor& color)
{
    // The quadrant sets which way the L opens from `corner`: 0 toward +x +y, 1 toward -x +y, 2
    // toward -x -y, 3 toward +x -y. Any other value falls through both tests and acts like 2.
    const qreal sx = (quadrant == 0 || quadrant == 3) ? 1 : -1;
    const qreal sy = (quadrant == 0 || quadrant == 1) ? 1 : -1;
    auto at = [&](qreal x, qreal y) { return QPointF(corner.x() + sx * x, corner.y() + sy * y); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QPointF outer[] = {at(size, 0), at(0, 0), at(0, size)};
    p.drawPolyline(outer, 3);
    const qreal q = size / 4;
    // On a grid of quarter sizes, the hook runs from (3q,q) left to (q,q), down to (q,3q), right
    // to (2q,3q) and up to (2q,2q), mirrored by `at`.
    const QPointF hook[] = {at(q * 3, q), at(q, q), at(q, q * 3), at(q * 2, q * 3),
                            at(q * 2, q * 2)};
    p.drawPolyline(hook, 5);
    p.restore();
}

void cloud(QPainter& p, const QPointF& c, qreal s, const QColor& color)
{
    // Three overlapping lobes and a rounded base bar are merged by simplified() into one outline,
    // so the inner overlaps are not stroked. Every measure is a fraction of `s`: s = 44 gives a
    // middle lobe of radius 13.2.
    QPainterPath body;
    body.addEllipse(QPointF(c.x(), c.y()), 0.30 * s, 0.30 * s);
    body.addEllipse(QPointF(c.x() - 0.36 * s, c.y() + 0.10 * s), 0.21 * s, 0.21 * s);
    body.addEllipse(QPointF(c.x() + 0.37 * s, c.y() + 0.08 * s), 0.23 * s, 0.23 * s);
    body.addRoundedRect(QRectF(c.x() - 0.57 * s, c.y() + 0.05 * s, 1.2 * s, 0.26 * s), 0.13 * s,
                        0.13 * s);
    body = body.simplified();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Pen width grows with size but never drops below one pixel; s = 44 gives about 1.57. The fill
    // uses a quarter of the colour's alpha.
    p.setPen(QPen(color, std::max(1.0, s / 28), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(withAlpha(color, color.alpha() / 4));
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    // The curls inside each lobe.
    const std::pair<QPointF, qreal> lobes[] = {
        {{c.x(), c.y()}, 0.30 * s},
        {{c.x() - 0.36 * s, c.y() + 0.10 * s}, 0.21 * s},
        {{c.x() + 0.37 * s, c.y() + 0.08 * s}, 0.23 * s},
    };
    for (const auto& [centre, r] : lobes) {
        QPainterPath curl;
        // Each curl starts at 200 degrees on a circle of 0.6 r and sweeps 270 degrees clockwise
        // (negative sweep) to 290. The smaller, offset arc that follows also starts at 290 degrees
        // and forms the inward hook.
        curl.arcMoveTo(QRectF(centre.x() - r * 0.6, centre.y() - r * 0.6, r * 1.2, r * 1.2), 200);
        curl.arcTo(QRectF(centre.x() - r * 0.6, centre.y() - r * 0.6, r * 1.2, r * 1.2), 200, -270);
        curl.arcTo(QRectF(centre.x() - r * 0.25, centre.y() - r * 0.45, r * 0.6, r * 0.6), 290,
                   -200);
        p.drawPath(curl);
    }
    QPainterPath tail;
    // The tail is a single open cubic from the base's right side curling up and back. The brush
    // was cleared above, so it is only stroked.
    tail.moveTo(c.x() + 0.6 * s, c.y() + 0.2 * s);
    tail.cubicTo(c.x() + 0.9 * s, c.y() + 0.22 * s, c.x() + 1.0 * s, c.y() - 0.05 * s,
                 c.x() + 0.85 * s, c.y() - 0.12 * s);
    p.drawPath(tail);
    p.restore();
}

void paperGrain(QPainter& p, const QRect& rect, const QColor& color, quint32 seed)
{
    // A fixed seed gives the same sequence on every run, so the grain repeats exactly for the same
    // rect and seed.
    QRandomGenerator random(seed);
    p.save();
    p.setPen(Qt::NoPen);
    // There is one speck per 30 square pixels, and one fibre per 400 specks. A 300x40 area gets
    // 400 specks and 1 fibre; areas under 12000 square pixels get no fibres.
    const int count = rect.width() * rect.height() / 30;
    for (int i = 0; i < count; ++i) {
        const int x = rect.left() + random.bounded(rect.width());
        const int y = rect.top() + random.bounded(rect.height());
        // Speck alpha ranges from 6 to 19, so single specks are faint and only overlapping ones
        // show darker.
        p.fillRect(x, y, 1, 1, withAlpha(color, 6 + random.bounded(14)));
    }
    // A few long, faint fibres.
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count / 400; ++i) {
        const QPointF a(rect.left() + random.bounded(rect.width()),
                        rect.top() + random.bounded(rect.height()));
        // Fibres run nearly horizontal, 8 to 37 pixels long, with -3 to 3 pixels of vertical
        // drift.
        const QPointF b = a + QPointF(8 + random.bounded(30), random.bounded(7) - 3);
        p.setPen(QPen(withAlpha(color, 10), 1));
        p.drawLine(a, b);
    }
    p.restore();
}

void wave(QPainter& p, const QRectF& rect, qreal phase, const QColor& color)
{
    // The shape is one filled region: a three-segment curve across the top, then down the right
    // edge, along the bottom and closed. The curve sits around 55% of the height and swings up to
    // 35% of it. `sign` alternates the control points' side so the segments rise and fall in turn,
    // and the clip trims any overshoot outside rect.
    QPainterPath path;
    const qreal mid = rect.top() + rect.height() * 0.55;
    const qreal amplitude = rect.height() * 0.35;
    // For a rect 40 high with phase 0.6, mid is 22 below the top, amplitude 14, and the curve
    // starts about 29.9 below the top.
    path.moveTo(rect.left(), mid + amplitude * std::sin(phase));
    const int segments = 3;
    const qreal step = rect.width() / segments;
    for (int i = 0; i < segments; ++i) {
        const qreal x = rect.left() + step * i;
        const qreal sign = (i % 2 == 0) ? 1 : -1;
        path.cubicTo(x + step / 3, mid - sign * amplitude * std::cos(phase), x + step * 2 / 3,
                     mid + sign * amplitude * std::cos(phase + 1), x + step,
                     mid + amplitude * std::sin(phase + i + 1) * 0.6);
    }
    path.lineTo(rect.right(), rect.bottom());
    path.lineTo(rect.left(), rect.bottom());
    path.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.setClipRect(rect);
    p.drawPath(path);
    p.restore();
}

void bokeh(QPainter& p, const QRectF& rect, int count, const QColor& color, quint32 seed)
{
    QRandomGenerator random(seed);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setClipRect(rect);
    for (int i = 0; i < count; ++i) {
        const QPointF centre(rect.left() + random.bounded(rect.width()),
                             rect.top() + random.bounded(rect.height()));
        // Radii range from 6 up to just under 6 plus 60% of the rect height. Each disc fades from
        // the full colour at its centre to transparent at its rim, and the clip trims discs that
        // cross rect's edges.
        const qreal radius = 6 + random.bounded(rect.height() * 0.6);
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, color);
        glow.setColorAt(1, withAlpha(color, 0));
        p.setBrush(glow);
        p.drawEllipse(centre, radius, radius);
    }
    p.restore();
}

namespace {

void freshEmblem(QPainter& p, const Theme& theme, const QRectF& box)
{
    shadow(p, box, box.width() * 0.24, 3, withAlpha(theme.primaryDark, 90));
    verticalGradient(p, box, Qt::white, mix(Qt::white, theme.primaryLight, 0.8),
                     box.width() * 0.24);
    // Only the box width sets the 24-unit grid, so a non-square box keeps the layout pinned to its
    // top-left corner. For a 40-pixel box, u is about 1.67 and the coin's sign is 14 pixels.
    const qreal u = box.width() / 24;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.primary, 2.2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF roof[] = {box.topLeft() + QPointF(3.5 * u, 11 * u),
                            box.topLeft() + QPointF(12 * u, 4 * u),
                            box.topLeft() + QPointF(20.5 * u, 11 * u)};
    p.drawPolyline(roof, 3);
    p.restore();
    // The coin is painted after the roof, so it covers any part of the roof stroke it overlaps.
    // Its gradient centre sits 2 units up and left of the middle, giving a highlight there.
    const QRectF coin(box.left() + 6.5 * u, box.top() + 9 * u, 11 * u, 11 * u);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gold(coin.center() - QPointF(2 * u, 2 * u), coin.width() * 0.7);
    gold.setColorAt(0, theme.accent.lighter(130));
    gold.setColorAt(1, theme.accent.darker(110));
    p.setBrush(gold);
    p.setPen(QPen(theme.accent.darker(125), 0.8 * u));
    p.drawEllipse(coin);
    p.restore();
    text(p, coin, QStringLiteral("¥"), sansFont(int(8.5 * u), QFont::Bold), Qt::white,
         Qt::AlignCenter);
}

void classicEmblem(QPainter& p, const Theme& theme, const QRectF& box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gold(box.center() - QPointF(box.width() * 0.18, box.height() * 0.2),
                         box.width() * 0.75);
    gold.setColorAt(0, QColor(0xfb, 0xe6, 0xa2));
    gold.setColorAt(0.55, theme.accent);
    gold.setColorAt(1, theme.accent.darker(140));
    p.setBrush(gold);
    p.setPen(QPen(theme.accent.darker(170), 1));
    p.drawEllipse(box);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(theme.primaryDark, 150), 1));
    p.drawEllipse(box.adjusted(3, 3, -3, -3));
    // The square hole is 0.26 of the width, while the inner ring is always 3 pixels in, whatever
    // the size. For a 40-pixel box the hole is 10.4 pixels.
    const qreal hole = box.width() * 0.26;
    const QRectF square(box.center().x() - hole / 2, box.center().y() - hole / 2, hole, hole);
    p.setBrush(theme.primaryDark);
    p.setPen(QPen(theme.accent.darker(170), 1));
    p.drawRect(square);
    p.restore();
    // Read top, bottom, right, left, as on an old coin.
    const QFont font = serifFont(int(box.width() * 0.24), QFont::Bold);
    const qreal cell = box.width() * 0.3;
    const QColor ink = theme.primaryDark;
    const QPointF c = box.center();
    // The characters sit on a circle of 0.31 width around the centre, each in a 0.3-width cell. A
    // 40-pixel box gives 12-pixel cells 12.4 pixels from the centre, with a 9-pixel font.
    const qreal r = box.width() * 0.31;
    text(p, QRectF(c.x() - cell / 2, c.y() - r - cell / 2, cell, cell), QStringLiteral("家"), font,
         ink, Qt::AlignCenter);
    text(p, QRectF(c.x() - cell / 2, c.y() + r - cell / 2, cell, cell), QStringLiteral("和"), font,
         ink, Qt::AlignCenter);
    text(p, QRectF(c.x() + r - cell / 2, c.y() - cell / 2, cell, cell), QStringLiteral("富"), font,
         ink, Qt::AlignCenter);
    text(p, QRectF(c.x() - r - cell / 2, c.y() - cell / 2, cell, cell), QStringLiteral("足"), font,
         ink, Qt::AlignCenter);
}

} // namespace

void emblem(QPainter& p, const Theme& theme, const QRectF& box)
{
    // The theme's classic flag alone chooses the style, and both styles fill the same box.
    if (theme.classic())
        classicEmblem(p, theme, box);
    else
        freshEmblem(p, theme, box);
}

void badge(QPainter& p, const Theme& theme, const QRectF& box, const QString& character)
{
    // The classic badge is a flat seal: a border with a 2-pixel radius, then a 1-pixel inner frame
    // 2 pixels in, with the character in the card colour. The fresh badge is a shadowed gradient
    // box with white text. In both, the text is raised one pixel, and a 44-high fresh badge gets a
    // 26-pixel glyph.
    if (theme.classic()) {
        roundedBox(p, box, theme.primary, theme.primaryDark, 2);
        roundedBox(p, box.adjusted(2, 2, -2, -2), Qt::transparent, withAlpha(theme.card, 200), 1);
        text(p, box.translated(0, -1), character, serifFont(int(box.height() * 0.62), QFont::Bold),
             theme.card, Qt::AlignCenter);
        return;
    }
    shadow(p, box, 5, 2, withAlpha(theme.primaryDark, 70));
    verticalGradient(p, box, theme.primary.lighter(115), theme.primaryDark, 5);
    text(p, box.translated(0, -1), character, sansFont(int(box.height() * 0.6), QFont::Bold),
         Qt::white, Qt::AlignCenter);
}

} // namespace Draw
