/*
 * Shared drawing steps for pages: backdrop, card, panel, headings, button faces, label captions
 * and side tabs. Each step picks a classic or modern look from theme.classic(). composePage fixes
 * the layering for tabbed pages: backdrop, card at CardArea, the page's own contents, label
 * captions, then side tabs. Button captions are skipped by captions(); pages draw them with
 * buttonFace, which needs an icon.
 */
#include "pageparts.h"

#include "draw.h"
#include "fonts.h"
#include "pagefaces.h"
#include "theme.h"

#include <QPainter>

using PageFaces::Caption;
using PageFaces::PageFace;
using PageFaces::SideTab;

namespace PageParts {

void backdrop(QPainter& p, const Theme& theme, const QSize& size)
{
    const QRectF area(QPointF(0, 0), size);
    Draw::verticalGradient(p, area, theme.pageTop, theme.pageBottom);
    if (theme.classic()) {
        Draw::paperGrain(p, area.toRect(), theme.primaryDark, 5);
        // The clouds sit at fixed coordinates, whatever the size passed in.
        Draw::cloud(p, QPointF(942, 420), 34, Draw::withAlpha(theme.accent, 70));
        Draw::cloud(p, QPointF(950, 455), 22, Draw::withAlpha(theme.accent, 55));
    } else {
        // Light falling from the upper left.
        Draw::bokeh(p, QRectF(0, 0, 260, 22), 3, Draw::withAlpha(Qt::white, 120), 11);
    }
}

void card(QPainter& p, const Theme& theme, const QRectF& area)
{
    if (theme.classic()) {
        // The classic card stacks several layers: a shadow, the filled box, a faint second border
        // 3 pixels inside, and a fret ornament 6 pixels in from each corner. The corners are
        // passed with indices 0 to 3, clockwise from the top left.
        Draw::shadow(p, area, 2, 3, Draw::withAlpha(theme.primaryDark, 60));
        Draw::roundedBox(p, area, theme.card, theme.cardBorder, 2);
        Draw::roundedBox(p, area.adjusted(3, 3, -3, -3), Qt::transparent,
                         Draw::withAlpha(theme.cardBorder, 120), 1);
        const QColor corner = Draw::withAlpha(theme.primary, 170);
        Draw::fretCorner(p, area.topLeft() + QPointF(6, 6), 14, 0, corner);
        Draw::fretCorner(p, area.topRight() + QPointF(-6, 6), 14, 1, corner);
        Draw::fretCorner(p, area.bottomRight() + QPointF(-6, -6), 14, 2, corner);
        Draw::fretCorner(p, area.bottomLeft() + QPointF(6, -6), 14, 3, corner);
        return;
    }
    Draw::shadow(p, area, 8, 4, Draw::withAlpha(theme.primaryDark, 55));
    Draw::roundedBox(p, area, theme.card, theme.cardBorder, 8);
}

void panel(QPainter& p, const Theme& theme, const QRectF& area)
{
    Draw::roundedBox(p, area, theme.panel, theme.panelBorder, theme.classic() ? 2 : 6);
}

void heading(QPainter& p, const Theme& theme, const Heading& heading)
{
    const QRectF badgeBox(heading.at, QSizeF(28, 28));
    // The badge shows only the title's first character.
    Draw::badge(p, theme, badgeBox, heading.title.left(1));
    const QFont titleFont = ::titleFont(theme, 20, QFont::Bold);
    const QRectF titleBox(heading.at.x() + 36, heading.at.y() - 2, 400, 32);
    Draw::text(p, titleBox, heading.title, titleFont, theme.title);
    // With no subtitle, only the badge and title are drawn.
    if (heading.subtitle.isEmpty())
        return;
    const QFont subtitleFont = ::titleFont(theme, 12, QFont::Normal);
    if (heading.subtitleBeside) {
        // The separator goes 12 pixels past the title's measured width, and the subtitle starts 10
        // pixels after it. Otherwise the subtitle sits 30 pixels below heading.at, under the
        // title.
        const qreal x = titleBox.left() + Draw::textWidth(heading.title, titleFont) + 12;
        p.fillRect(QRectF(x, heading.at.y() + 8, 1, 14), Draw::withAlpha(theme.muted, 120));
        Draw::text(p, QRectF(x + 10, heading.at.y(), 400, 28), heading.subtitle, subtitleFont,
                   theme.muted);
        return;
    }
    Draw::text(p, QRectF(titleBox.left(), heading.at.y() + 30, 400, 16), heading.subtitle,
               subtitleFont, theme.muted);
}

void smallHeading(QPainter& p, const Theme& theme, const QPointF& at, const QString& text)
{
    Draw::roundedBox(p, QRectF(at.x(), at.y() + 2, 3, 12), theme.primary, Qt::transparent, 1);
    Draw::text(p, QRectF(at.x() + 8, at.y() - 1, 400, 18), text,
               ::titleFont(theme, 13, QFont::Bold), theme.title);
}

void buttonFace(QPainter& p, const Theme& theme, const QRectF& box, const QString& caption,
                Icon icon)
{
    QColor ink;
    if (theme.classic()) {
        Draw::shadow(p, box, 3, 2, Draw::withAlpha(theme.primaryDark, 80));
        Draw::verticalGradient(p, box, theme.primary.lighter(118), theme.primaryDark, 3);
        Draw::roundedBox(p, box, Qt::transparent, theme.accent, 3);
        Draw::roundedBox(p, box.adjusted(2, 2, -2, -2), Qt::transparent,
                         Draw::withAlpha(theme.accent, 90), 2);
        ink = QColor(0xf8, 0xdc, 0x8c);
    } else {
        Draw::shadow(p, box, 7, 3, Draw::withAlpha(theme.primaryDark, 60));
        Draw::verticalGradient(p, box, Qt::white, Draw::mix(Qt::white, theme.primaryLight, 1.0), 7);
        Draw::roundedBox(p, box, Qt::transparent, theme.cardBorder, 7);
        ink = theme.primaryDark;
    }
    const QFont font = ::titleFont(theme, 15, QFont::Bold);
    // The icon (22), a gap (8) and the caption are centred as one group. A 150-wide box with a
    // 60-wide caption gives a group width of 90. The icon then starts 30 pixels in, and the text
    // starts 30 pixels after the icon.
    const qreal width = 22 + 8 + Draw::textWidth(caption, font);
    const qreal left = box.left() + (box.width() - width) / 2;
    // Subtracting 11 from the centre places the 22-pixel icon centred vertically in the box.
    drawIcon(p, icon, QRectF(left, box.center().y() - 11, 22, 22),
             theme.classic() ? ink : theme.primary);
    Draw::text(p, QRectF(left + 30, box.top(), width, box.height()), caption, font, ink);
}

void captions(QPainter& p, const Theme& theme, const PageFace& face)
{
    for (const Caption& caption : face.captions) {
        if (caption.kind != Caption::Kind::Label)
            continue; // button faces need an icon; their pages draw them
        Draw::text(p, caption.rect, caption.text.toString(), ::titleFont(theme, 13, QFont::Bold),
                   theme.text);
    }
}

namespace {

int tabFontSize(const SideTab& tab)
{
    // Counting at least one character keeps an empty caption from dividing by zero.
    const int characters = std::max<int>(1, static_cast<int>(tab.caption.size()));
    // Each character is allowed its font size plus 3 pixels, inside a 14-pixel margin. A 90-high
    // tab with four characters gives (90 - 11) / 4 - 3 = 16, which is clamped to 15. A 70-high tab
    // gives 11.
    const int fitting = (tab.rect.height() - 14 + 3) / characters - 3;
    return std::clamp(fitting, 11, 15);
}

void siblingTab(QPainter& p, const Theme& theme, const SideTab& tab)
{
    const QRectF rect = tab.rect;
    const qreal radius = theme.classic() ? 3 : 6;
    Draw::shadow(p, rect, radius, 2, Draw::withAlpha(theme.primaryDark, 70));
    QColor ink;
    if (theme.classic()) {
        Draw::horizontalGradient(p, rect, theme.primary.lighter(112), theme.primaryDark, radius);
        Draw::roundedBox(p, rect, Qt::transparent, theme.accent, radius);
        Draw::roundedBox(p, rect.adjusted(2, 2, -2, -2), Qt::transparent,
                         Draw::withAlpha(theme.accent, 100), radius - 1);
        ink = QColor(0xf8, 0xdc, 0x8c);
    } else {
        Draw::horizontalGradient(p, rect, theme.primary.lighter(112), theme.primary, radius);
        // The modern sibling gets a white sheen on its upper half only, fading from alpha 50 to
        // nothing.
        Draw::verticalGradient(p, rect.adjusted(1, 1, -1, -rect.height() / 2),
                               Draw::withAlpha(Qt::white, 50), Draw::withAlpha(Qt::white, 0),
                               radius);
        ink = Qt::white;
    }
    Draw::verticalText(p, rect, tab.caption.toString(),
                       ::titleFont(theme, tabFontSize(tab), QFont::Bold), ink);
}

void currentTab(QPainter& p, const Theme& theme, const SideTab& tab, const QRectF& cardArea)
{
    const QRectF rect = tab.rect;
    const qreal radius = theme.classic() ? 3 : 6;
    // A bridge from the card to the tab, so that the page's own tab reads as part of it.
    const QRectF bridge(cardArea.right() - 2, rect.top(),
                        rect.left() - cardArea.right() + 2 + radius, rect.height());
    Draw::shadow(p, rect, radius, 2, Draw::withAlpha(theme.primaryDark, 50));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.cardBorder, 1));
    p.setBrush(theme.card);
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(Qt::NoPen);
    // The bridge is drawn without a pen and inset 1 pixel top and bottom, so the tab's top and
    // bottom border rows survive. The two lines after it then carry those borders across the
    // bridge.
    p.drawRect(bridge.adjusted(0, 1, 0, -1));
    p.setPen(QPen(theme.cardBorder, 1));
    p.drawLine(QLineF(bridge.left() + 2, rect.top() + 0.5, bridge.right(), rect.top() + 0.5));
    p.drawLine(QLineF(bridge.left() + 2, rect.bottom() - 0.5, bridge.right(), rect.bottom() - 0.5));
    p.restore();
    // The accent edge on the outer side marks the page the user is on.
    Draw::roundedBox(p, QRectF(rect.right() - 4, rect.top() + 6, 3, rect.height() - 12),
                     theme.classic() ? theme.primary : theme.accent, Qt::transparent, 1.5);
    // The text is shifted 2 pixels left, away from the accent edge on the outer side.
    Draw::verticalText(p, rect.adjusted(-2, 0, -2, 0), tab.caption.toString(),
                       ::titleFont(theme, tabFontSize(tab), QFont::Bold), theme.title);
}

} // namespace

void sideTabs(QPainter& p, const Theme& theme, const PageFace& face, const QRectF& cardArea)
{
    for (const SideTab& tab : face.tabs) {
        if (face.isCurrent(tab))
            currentTab(p, theme, tab, cardArea);
        else
            siblingTab(p, theme, tab);
    }
}

// Each layer paints over the one before. Captions and side tabs come after `contents`, so the
// page's own drawing can never cover them.
QImage composePage(const Theme& theme, const PageFace& face,
                   const std::function<void(QPainter&)>& contents)
{
    QImage image = Draw::canvas(face.size);
    QPainter p(&image);
    backdrop(p, theme, face.size);
    card(p, theme, CardArea);
    contents(p);
    captions(p, theme, face);
    sideTabs(p, theme, face);
    return image;
}

} // namespace PageParts
