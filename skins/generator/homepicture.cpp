/*
 * Draws the home page's background and a preview of it filled with sample figures. homeBackground
 * looks up the "main_bg" face for its canvas size and captions, then paints in layers: the
 * backdrop, the card, the chart frame, four figure boxes, the assets box, value fields, and the
 * button strip. The face's label captions go on top last. homeWithSampleData paints over that
 * finished background: bars inside the chart frame, and red figures in the same ValueLabels
 * rectangles. The figures therefore line up with their fields only because both use that one
 * table.
 */
#include "homepicture.h"

#include "draw.h"
#include "fonts.h"
#include "pagefaces.h"
#include "pageparts.h"
#include "theme.h"

#include <QPainter>

#include <array>

using PageFaces::Caption;
using PageFaces::PageFace;

namespace {

const PageFace& homeFace()
{
    // The face supplies the canvas size and every caption. Q_ASSERT checks that it was found only
    // in debug builds.
    const PageFace* face = PageFaces::findPageFace(u"main_bg");
    Q_ASSERT(face);
    return *face;
}

// The home page has no side tabs, so its card reaches further right.
constexpr QRectF HomeCard(24, 22, 940, 458);
constexpr QRectF ChartFrame(30, 28, 446, 366);
constexpr QRectF ButtonStrip(30, 402, 928, 72);

// The figure boxes, their headings and the kind of money each caption counts.
struct FigureBox
{
    QRectF area;
    const char16_t* heading;
    Icon icon;
    // An absolute y coordinate, not an offset within the box. For example, 126 falls inside the
    // first box, which spans y 52 to 198. The dashed line is drawn at divider + 0.5 so that a
    // 1-pixel pen covers exactly one pixel row.
    qreal divider; // between the box's two figures
};

constexpr std::array FigureBoxes{
    FigureBox{QRectF(484, 52, 236, 146), u"本月收支", Icon::Tools, 126},
    FigureBox{QRectF(726, 52, 232, 146), u"上月收支", Icon::Tools, 119},
    FigureBox{QRectF(484, 204, 236, 112), u"累计收支", Icon::TrendUp, 262},
    FigureBox{QRectF(726, 204, 232, 112), u"借贷往来", Icon::Debts, 267},
};
constexpr QRectF AssetsBox(484, 322, 474, 72);

// The value labels of the nine figures, left to right in reading order of the captions.
constexpr std::array ValueLabels{
    QRectF(576, 88, 108, 16),  QRectF(816, 81, 108, 16),  QRectF(576, 158, 108, 16),
    QRectF(816, 150, 108, 16), QRectF(576, 235, 129, 16), QRectF(574, 281, 129, 16),
    QRectF(802, 239, 129, 16), QRectF(804, 287, 129, 16), QRectF(820, 345, 113, 16),
};

// The face's Button captions take these icons in the order they appear in face.captions. There are
// six entries, so the face must have at most six buttons.
constexpr std::array ButtonIcons{Icon::Wallet, Icon::TrendUp, Icon::TrendDown,
                                 Icon::Pie,    Icon::Tag,     Icon::Family};

void figureBox(QPainter& p, const Theme& theme, const FigureBox& box)
{
    PageParts::panel(p, theme, box.area);
    // The band sits 1 pixel inside the panel's border on the left, top and right. It is 24 high
    // and has a 1-pixel border-coloured rule under it.
    const QRectF head(box.area.left() + 1, box.area.top() + 1, box.area.width() - 2, 24);
    // The radii 1 and 5 are one less than the panel's 2 and 6 (see PageParts::panel). This keeps
    // the inset band's corners following the border.
    Draw::verticalGradient(p, head, Draw::mix(theme.panel, theme.primaryLight, 0.9),
                           Draw::mix(theme.panel, theme.primaryLight, 0.5),
                           theme.classic() ? 1 : 5);
    p.fillRect(QRectF(head.left(), head.bottom(), head.width(), 1), theme.panelBorder);
    drawIcon(p, box.icon, QRectF(head.left() + 10, head.top() + 4, 16, 16), theme.primary);
    Draw::text(p, head.adjusted(32, 0, 0, 0), QString::fromUtf16(box.heading),
               ::titleFont(theme, 13, QFont::Bold), theme.title);
    // Saving and restoring keeps the dashed pen from staying on the painter for the next box and
    // later drawing.
    p.save();
    p.setPen(QPen(theme.panelBorder, 1, Qt::DashLine));
    p.drawLine(
        QLineF(box.area.left() + 12, box.divider + 0.5, box.area.right() - 12, box.divider + 0.5));
    p.restore();
}

// A light field under each value label: the labels are transparent.
void valueField(QPainter& p, const Theme& theme, const QRectF& label)
{
    // Grows each label by 6 pixels sideways and 4 vertically, so a 108 x 16 label gets a 120 x 24
    // field.
    const QRectF field = label.adjusted(-6, -4, 6, 4);
    Draw::roundedBox(p, field, theme.card, theme.panelBorder, theme.classic() ? 1 : 4);
}

void homeContents(QPainter& p, const Theme& theme, const PageFace& face)
{
    PageParts::panel(p, theme, ChartFrame);
    Draw::text(p, QRectF(486, 28, 300, 22), QStringLiteral("家庭财务概览"),
               ::titleFont(theme, 15, QFont::Bold), theme.title);
    Draw::text(p, QRectF(700, 28, 236, 22), QStringLiteral("单位：元"), ::titleFont(theme, 12),
               theme.muted, Qt::AlignRight | Qt::AlignVCenter);
    for (const FigureBox& box : FigureBoxes)
        figureBox(p, theme, box);
    PageParts::panel(p, theme, AssetsBox);
    drawIcon(p, Icon::Coin, QRectF(500, 345, 22, 22), theme.accent.darker(115));
    Draw::text(p, QRectF(530, 340, 180, 32), QStringLiteral("家庭资产"),
               ::titleFont(theme, 16, QFont::Bold), theme.title);
    for (const QRectF& label : ValueLabels)
        valueField(p, theme, label);
    PageParts::panel(p, theme, ButtonStrip);
    // Counts only Button captions, so Label captions between them use up no icons.
    int i = 0;
    for (const Caption& caption : face.captions) {
        if (caption.kind == Caption::Kind::Button)
            PageParts::buttonFace(p, theme, caption.rect, caption.text.toString(),
                                  ButtonIcons[i++]);
    }
}

} // namespace

// Each step paints over the one before. Captions come last so the label text sits on top of the
// boxes and fields.
QImage homeBackground(const Theme& theme)
{
    const PageFace& face = homeFace();
    QImage image = Draw::canvas(face.size);
    QPainter p(&image);
    PageParts::backdrop(p, theme, face.size);
    PageParts::card(p, theme, HomeCard);
    homeContents(p, theme, face);
    PageParts::captions(p, theme, face);
    return image;
}

namespace {

void sampleChart(QPainter& p)
{
    const QRectF chart(36, 34, 433, 352);
    p.fillRect(chart, Qt::white);
    const double values[] = {12.5, 31.0, 18.2, 6.4, 22.8};
    // The plot leaves room for axes inside the 433 x 352 chart. That gives a plot 383 wide and 294
    // high, with five grid lines at quarter steps from the bottom.
    const QRectF plot = chart.adjusted(34, 24, -16, -34);
    p.setPen(QColor(0xc8, 0xc8, 0xc8));
    for (int i = 0; i <= 4; ++i) {
        const qreal y = plot.bottom() - plot.height() * i / 4;
        p.drawLine(QLineF(plot.left(), y, plot.right(), y));
    }
    const qreal slot = plot.width() / 5;
    for (int i = 0; i < 5; ++i) {
        // Bars are scaled so that 35 would fill the plot. For 31.0 that is 294 * 31 / 35 ≈ 260
        // pixels. Each of the five slots is 383 / 5 = 76.6 wide, and its bar takes the middle 56 %
        // (about 43 pixels).
        const qreal height = plot.height() * values[i] / 35;
        const QRectF bar(plot.left() + slot * i + slot * 0.22, plot.bottom() - height, slot * 0.56,
                         height);
        Draw::horizontalGradient(p, bar, QColor(0xf0, 0x5a, 0x4a), QColor(0xc8, 0x2e, 0x24));
    }
}

} // namespace

QImage homeWithSampleData(const Theme& theme)
{
    QImage image = homeBackground(theme);
    QPainter p(&image);
    sampleChart(p);
    // Matched to ValueLabels by index, nine each. Each label is grown 2 pixels up and down for the
    // 16-pixel bold figures.
    const char* figures[] = {"8650",   "9120",  "5230.5", "6015", "186400",
                             "123750", "20000", "5000",   "62650"};
    for (size_t i = 0; i < ValueLabels.size(); ++i)
        Draw::text(p, ValueLabels[i].adjusted(0, -2, 0, 2), QString::fromLatin1(figures[i]),
                   sansFont(16, QFont::Bold), Qt::red);
    return image;
}
