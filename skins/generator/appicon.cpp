/*
 * Renders the application icon at one requested size into a transparent premultiplied image,
 * always with the fresh blue theme's colours and the shared Draw helpers. Sizes below
 * SmallestTiled get only the emblem with a one-pixel outline. Larger sizes get a shadowed,
 * gradient-filled rounded tile with a clipped wave, and the emblem inset on top.
 */
#include "appicon.h"

#include "draw.h"
#include "theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Below this size the blue tile would leave the emblem too few pixels to read: the
// emblem alone, outlined in the banner's blue, fills the icon.
constexpr int SmallestTiled = 32;

void drawTile(QPainter& p, const Theme& theme, const QRectF& tile)
{
    // The corner radius scales with the tile: a 256 icon has a 224-wide tile (two 16-pixel
    // margins), so its corners are about 49 pixels.
    const qreal radius = tile.width() * 0.22;
    // Shadow depth is one layer per 40 pixels of tile width, at least one: 224 gives 5 layers,
    // while the smallest tiled icon (a 28-wide tile at size 32) gives int(0.7) = 0, raised to 1.
    Draw::shadow(p, tile, radius, qMax(1, int(tile.width() / 40)),
                 Draw::withAlpha(theme.primaryDark, 110));
    Draw::verticalGradient(p, tile, theme.primary.lighter(118), theme.primaryDark, radius);
    // The banner's light wave across the upper half.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(tile, radius, radius);
    // Clipping to the tile's own rounded shape keeps the wave off the transparent corners outside
    // it.
    p.setClipPath(clip);
    Draw::wave(
        p,
        QRectF(tile.left(), tile.top() + tile.height() * 0.08, tile.width(), tile.height() * 0.4),
        0.6, Draw::withAlpha(Qt::white, 40));
    p.restore();
}

} // namespace

const std::vector<int>& appIconSizes()
{
    // Built once on first call and returned by reference, so every caller shares the same vector.
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage appIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme theme = freshBlueTheme();
    const QRectF whole(0, 0, size, size);
    if (size < SmallestTiled) {
        // The half-pixel inset centres the one-pixel outline on whole pixels so it stays sharp.
        const QRectF emblem = whole.adjusted(0.5, 0.5, -0.5, -0.5);
        Draw::emblem(p, theme, emblem);
        p.setPen(QPen(theme.primary, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(emblem, emblem.width() * 0.24, emblem.width() * 0.24);
        return image;
    }
    const qreal margin = size / 16.0;
    const QRectF tile = whole.adjusted(margin, margin, -margin, -margin);
    drawTile(p, theme, tile);
    const qreal inset = tile.width() * 0.16;
    // The emblem sits slightly above centre, with 0.9 of the inset at the top and 1.1 at the
    // bottom. On a 224 tile the inset is 35.84, so the top is 32.3 and the bottom 39.4.
    Draw::emblem(p, theme, tile.adjusted(inset, inset * 0.9, -inset, -inset * 1.1));
    return image;
}
