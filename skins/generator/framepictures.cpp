/*
 * Paints a skin's frame pictures: the banner, the navigation bar with an optional marked button,
 * and the status strip. Each picture is painted on a Draw::canvas of a fixed PageFaces size.
 * Button rectangles come from bannerButtons() and navigationButtons(), and the icon tables here
 * are indexed in step with them, so each table needs at least as many entries, in the same order.
 * Each picture branches on theme.classic() between the two looks; the background is painted first,
 * then titles and buttons on top.
 */
#include "framepictures.h"

#include "draw.h"
#include "fonts.h"
#include "pagefaces.h"
#include "theme.h"

#include <QPainter>

#include <array>

using namespace PageFaces;

namespace {

const QString ProgramTitle = QStringLiteral("Vormel家庭理财软件");

// The icons of the window buttons, in the order of bannerButtons().
constexpr std::array WindowIcons{Icon::Help, Icon::Menu, Icon::Minimise, Icon::Close};

// The icons of the navigation buttons, in the order of navigationButtons().
constexpr std::array PageIcons{Icon::Home,     Icon::Entry, Icon::Categories,
                               Icon::Accounts, Icon::Debts, Icon::Budget,
                               Icon::Family,   Icon::Tools, Icon::Data};

void freshBannerBackground(QPainter& p, const Theme& theme, const QRectF& area)
{
    // The layers go gradient, then bokeh on the right 55% only, then two waves at different phases
    // (the second 14 pixels lower), a gloss over the top half, and a dark bottom line. The fixed
    // seed keeps the bokeh identical on every run.
    Draw::verticalGradient(p, area, theme.primary.lighter(118), theme.primaryDark);
    Draw::bokeh(p, area.adjusted(area.width() * 0.45, 0, 0, 0), 9, Draw::withAlpha(Qt::white, 34),
                7);
    Draw::wave(p, area, 0.3, Draw::withAlpha(Qt::white, 22));
    Draw::wave(p, area.adjusted(0, 14, 0, 0), 1.7, Draw::withAlpha(Qt::white, 16));
    // Gloss on the upper half.
    Draw::verticalGradient(p, QRectF(area.left(), area.top(), area.width(), area.height() / 2),
                           Draw::withAlpha(Qt::white, 60), Draw::withAlpha(Qt::white, 8));
    // Alpha 255 makes the bottom line opaque whatever the darkened colour's alpha.
    p.fillRect(QRectF(area.left(), area.bottom() - 1, area.width(), 1),
               Draw::withAlpha(theme.primaryDark.darker(130), 255));
}

void classicBannerBackground(QPainter& p, const Theme& theme, const QRectF& area)
{
    Draw::verticalGradient(p, area, theme.primary.lighter(112), theme.primaryDark);
    Draw::paperGrain(p, area.toRect(), Qt::black, 21);
    const QColor gold = theme.accent;
    // Cloud centres are absolute coordinates, not derived from `area`, so they do not move if the
    // banner size changes.
    Draw::cloud(p, QPointF(520, 30), 44, Draw::withAlpha(gold, 90));
    Draw::cloud(p, QPointF(650, 20), 30, Draw::withAlpha(gold, 70));
    Draw::cloud(p, QPointF(745, 36), 36, Draw::withAlpha(gold, 80));
    // A 2-pixel gold line runs along the top, and a 9-pixel fret band along the bottom edge.
    p.fillRect(QRectF(area.left(), area.top(), area.width(), 2), gold);
    Draw::fretBand(p, QRectF(area.left(), area.bottom() - 9, area.width(), 9),
                   Draw::withAlpha(gold, 200));
}

void bannerTitle(QPainter& p, const Theme& theme)
{
    Draw::emblem(p, theme, QRectF(14, 8, 40, 40));
    const QFont titleFont = ::titleFont(theme, 24, QFont::Bold);
    const QColor titleColour = theme.classic() ? QColor(0xf8, 0xdc, 0x8c) : QColor(Qt::white);
    const QRectF titleBox(66, 6, 300, 36);
    Draw::embossedText(p, titleBox, ProgramTitle, titleFont, titleColour,
                       Draw::withAlpha(Qt::black, 90));
    // The motto starts 14 pixels past the measured title width, so a wider title face pushes it
    // right. The underline below uses the same width.
    const qreal titleWidth = Draw::textWidth(ProgramTitle, titleFont);
    const QString motto = theme.classic() ? QStringLiteral("勤俭持家 · 理财有道")
                                          : QStringLiteral("记录每一笔 · 规划每一天");
    const QColor mottoColour = theme.classic() ? Draw::withAlpha(QColor(0xf8, 0xdc, 0x8c), 200)
                                               : Draw::withAlpha(Qt::white, 205);
    Draw::text(p, QRectF(66 + titleWidth + 14, 15, 220, 24), motto,
               ::titleFont(theme, 13, QFont::Normal), mottoColour);
    // A thin underline below the title ties it to the emblem.
    p.fillRect(QRectF(68, 43, titleWidth, 1), Draw::withAlpha(titleColour, 90));
}

void windowButton(QPainter& p, const Theme& theme, const FrameButton& button, Icon icon)
{
    const QRectF box = button.rect;
    // Close is the only button with its own colour. In the fresh look the other buttons are white
    // at alpha 40, a faint glass over the banner, while close is red at 235.
    const bool close = icon == Icon::Close;
    if (theme.classic()) {
        const QColor face = close ? QColor(0xc8, 0x30, 0x22) : theme.primaryDark;
        Draw::verticalGradient(p, box, face.lighter(125), face, 3);
        Draw::roundedBox(p, box, Qt::transparent, Draw::withAlpha(theme.accent, 210), 3);
        // The icon is inset 8 pixels left and right and 4 pixels top and bottom within the button.
        drawIcon(p, icon, box.adjusted(8, 4, -8, -4), QColor(0xf8, 0xdc, 0x8c));
        return;
    }
    const QColor face = close ? QColor(0xe8, 0x4f, 0x45) : QColor(Qt::white);
    const int alpha = close ? 235 : 40;
    Draw::verticalGradient(p, box, Draw::withAlpha(face.lighter(110), alpha),
                           Draw::withAlpha(face, alpha), 5);
    Draw::roundedBox(p, box, Qt::transparent, Draw::withAlpha(Qt::white, close ? 150 : 95), 5);
    drawIcon(p, icon, box.adjusted(8, 4, -8, -4), Qt::white);
}

} // namespace

QImage bannerPicture(const Theme& theme)
{
    QImage image = Draw::canvas(BannerSize);
    QPainter p(&image);
    const QRectF area(QPointF(0, 0), BannerSize);
    if (theme.classic())
        classicBannerBackground(p, theme, area);
    else
        freshBannerBackground(p, theme, area);
    bannerTitle(p, theme);
    const auto buttons = bannerButtons();
    // WindowIcons[i] is read for each button, so bannerButtons() must not return more than its
    // four entries.
    for (size_t i = 0; i < buttons.size(); ++i)
        windowButton(p, theme, buttons[i], WindowIcons[i]);
    return image;
}

namespace {

void navigationBackground(QPainter& p, const Theme& theme, const QRectF& area)
{
    if (theme.classic()) {
        Draw::verticalGradient(p, area, QColor(0x5c, 0x12, 0x0d), QColor(0x3a, 0x08, 0x06));
        Draw::paperGrain(p, area.toRect(), Qt::black, 33);
        // A 2-pixel darkened accent line finishes the bottom edge of the classic bar.
        p.fillRect(QRectF(0, area.bottom() - 2, area.width(), 2), theme.accent.darker(115));
        return;
    }
    Draw::verticalGradient(p, area, QColor(Qt::white),
                           Draw::mix(Qt::white, theme.primaryLight, 0.95));
    p.fillRect(QRectF(0, area.bottom() - 1, area.width(), 1), theme.primary.lighter(140));
    p.fillRect(QRectF(0, 0, area.width(), 1), Qt::white);
}

// The area left of the first button: the bar's own little mark.
void navigationLead(QPainter& p, const Theme& theme)
{
    // Three 7-pixel squares, 13 pixels apart from x 24, fade through alpha 230, 160 and 90.
    const QColor colour = theme.classic() ? theme.accent : theme.primary;
    for (int i = 0; i < 3; ++i)
        Draw::roundedBox(p, QRectF(24 + i * 13, 14, 7, 7), Draw::withAlpha(colour, 230 - i * 70),
                         Qt::transparent, 1.5);
}

void separator(QPainter& p, const Theme& theme, qreal x)
{
    const QColor line =
        theme.classic() ? Draw::withAlpha(theme.accent, 90) : Draw::withAlpha(theme.primary, 45);
    // Each separator is one pixel wide and 16 tall, starting at y 9.
    p.fillRect(QRectF(x, 9, 1, 16), line);
}

void pageButtonFace(QPainter& p, const Theme& theme, const FrameButton& button, Icon icon,
                    bool marked)
{
    const QRectF box = button.rect;
    // Only the marked button gets a face. The others draw their icon and caption straight on the
    // bar in barText.
    QColor ink = theme.barText;
    if (marked) {
        if (theme.classic()) {
            Draw::verticalGradient(p, box, QColor(0xf6, 0xdc, 0x8e), theme.accent.darker(108), 3);
            Draw::roundedBox(p, box, Qt::transparent, QColor(0xfb, 0xec, 0xbd), 3);
            ink = theme.primaryDark;
        } else {
            Draw::shadow(p, box, 5, 2, Draw::withAlpha(theme.primaryDark, 80));
            Draw::verticalGradient(p, box, theme.primary.lighter(115), theme.primaryDark, 5);
            ink = Qt::white;
        }
    }
    const QFont font = ::titleFont(theme, 13, marked ? QFont::Bold : QFont::Medium);
    // The 16-pixel icon, a 4-pixel gap and the measured caption are centred as one group. A
    // 100-wide button with a 40-pixel caption gives a group width of 60 starting 20 pixels in.
    const qreal width = 16 + 4 + Draw::textWidth(button.caption.toString(), font);
    const qreal left = box.left() + (box.width() - width) / 2;
    drawIcon(p, icon, QRectF(left, box.center().y() - 8, 16, 16), ink);
    // The caption box is one pixel shorter than the button, so vertically centred text sits half a
    // pixel higher.
    Draw::text(p, QRectF(left + 20, box.top(), width, box.height() - 1), button.caption.toString(),
               font, ink);
}

} // namespace

QImage navigationBarPicture(const Theme& theme, int marked)
{
    QImage image = Draw::canvas(NavigationBarSize);
    QPainter p(&image);
    navigationBackground(p, theme, QRectF(QPointF(0, 0), NavigationBarSize));
    navigationLead(p, theme);
    const auto buttons = navigationButtons();
    // `marked` is 1-based, and 0 or any out-of-range value marks no button. Skipping separators
    // beside it: with marked 3, the gaps after buttons 2 and 3 (i = 1 and 2) get none. Separators
    // are drawn before the faces so faces lie on top.
    for (size_t i = 0; i + 1 < buttons.size(); ++i) {
        // Midway between two buttons, unless one of them is the marked one.
        const bool besideMarked = int(i) + 1 == marked || int(i) + 2 == marked;
        if (!besideMarked)
            separator(p, theme, (buttons[i].rect.right() + buttons[i + 1].rect.left()) / 2.0 + 0.5);
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        pageButtonFace(p, theme, buttons[i], PageIcons[i], int(i) + 1 == marked);
    return image;
}

QImage statusStripPicture(const Theme& theme)
{
    QImage image = Draw::canvas(StatusStripSize);
    QPainter p(&image);
    const QRectF area(QPointF(0, 0), StatusStripSize);
    // The clock label is transparent and black: the strip stays light throughout.
    if (theme.classic()) {
        Draw::verticalGradient(p, area, QColor(0xf6, 0xe8, 0xc8), QColor(0xe8, 0xd2, 0xa2));
        Draw::paperGrain(p, area.toRect(), theme.primaryDark, 45);
        // In the classic strip, a 2-pixel primary line and a 1-pixel accent line at y 3 leave a
        // one-pixel gap of background between them.
        p.fillRect(QRectF(0, 0, area.width(), 2), theme.primary);
        p.fillRect(QRectF(0, 3, area.width(), 1), theme.accent);
    } else {
        Draw::verticalGradient(p, area, Draw::mix(Qt::white, theme.primaryLight, 0.7),
                               Draw::mix(Qt::white, theme.primaryLight, 1.0));
        p.fillRect(QRectF(0, 0, area.width(), 1), theme.primary.lighter(140));
        p.fillRect(QRectF(0, 1, area.width(), 1), Qt::white);
    }
    drawIcon(p, Icon::Coin, QRectF(14, 9, 16, 16), theme.primary);
    const QString note =
        theme.classic() ? QStringLiteral("Vormel家庭理财软件　·　量入为出，积少成多")
                        : QStringLiteral("Vormel家庭理财软件　·　清清楚楚记账，明明白白过日子");
    // The text box starts at x 36, clearing the 16-pixel icon at x 14 with a 6-pixel gap.
    Draw::text(p, QRectF(36, 2, 560, area.height() - 2), note,
               ::titleFont(theme, 12, QFont::Normal),
               theme.classic() ? theme.primaryDark : theme.muted);
    return image;
}
