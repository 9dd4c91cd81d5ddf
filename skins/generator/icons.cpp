/*
 * Draws the line icons named by Icon. drawIcon builds an IconPen, which saves the painter, maps a
 * 24-unit grid onto the target box, and sets a round-capped pen in the icon's colour. It then
 * dispatches to one drawing routine per shape; several Icon values share a shape (Categories and
 * Tag, Accounts and Wallet, Budget and Pie). The routines only switch the brush between shapes.
 * When the IconPen goes out of scope it restores the painter, so the caller's pen, brush and
 * transform come back unchanged.
 */
#include "icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The painter is scaled so that the icon's grid runs from 0 to 24 in both directions.
class IconPen final
{
public:
    IconPen(QPainter& painter, const QRectF& box, const QColor& color)
        : m_painter(painter), m_color(color)
    {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.translate(box.topLeft());
        m_painter.scale(box.width() / 24.0, box.height() / 24.0);
        // Keep strokes about 1.7 pixels wide whatever the scale.
        const qreal width = 1.7 * 24.0 / std::max(box.width(), 12.0);
        m_painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(Qt::NoBrush);
    }
    // Pairs with the save in the constructor. Copying is deleted so that every save gets exactly
    // one restore.
    ~IconPen() { m_painter.restore(); }
    IconPen(const IconPen&) = delete;
    IconPen& operator=(const IconPen&) = delete;

    QPainter& p() { return m_painter; }
    // The brush stays set: every later closed shape in the same routine is filled until noFill()
    // is called. For example, entry() strokes the sheet and lines first, then fills only the
    // pencil.
    void fill() { m_painter.setBrush(m_color); }
    void fillSoft()
    {
        m_painter.setBrush(QColor(m_color.red(), m_color.green(), m_color.blue(), 70));
    }
    void noFill() { m_painter.setBrush(Qt::NoBrush); }
    void line(qreal x1, qreal y1, qreal x2, qreal y2)
    {
        m_painter.drawLine(QLineF(x1, y1, x2, y2));
    }
    void polyline(std::initializer_list<QPointF> points)
    {
        m_painter.drawPolyline(points.begin(), static_cast<int>(points.size()));
    }
    void polygon(std::initializer_list<QPointF> points)
    {
        m_painter.drawPolygon(points.begin(), static_cast<int>(points.size()));
    }
    // The pixel size is in grid units, so the glyph scales with the box. The size is truncated to
    // an integer, and the text takes the pen's colour.
    void glyph(const QString& text, qreal pixelSize)
    {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(static_cast<int>(pixelSize));
        font.setWeight(QFont::Bold);
        m_painter.setFont(font);
        m_painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, text);
    }

private:
    QPainter& m_painter;
    QColor m_color;
};

// (dx, dy) is the direction the arrow points; its length sets the size of the head. The two barb
// ends are the tip minus the direction, plus or minus the perpendicular. For tip (20, 8) and
// direction (3.5, 0), the barbs end at (16.5, 11.5) and (16.5, 4.5).
void arrowHead(IconPen& pen, QPointF tip, qreal dx, qreal dy)
{
    pen.polyline({QPointF(tip.x() - dx - dy, tip.y() - dy + dx), tip,
                  QPointF(tip.x() - dx + dy, tip.y() - dy - dx)});
}

void home(IconPen& pen)
{
    pen.polyline({{3, 12}, {12, 4}, {21, 12}});
    pen.polyline({{6, 10}, {6, 20}, {18, 20}, {18, 10}});
    // The roof and walls are open polylines and are never filled, so only the door gets the soft
    // tint.
    pen.fillSoft();
    pen.p().drawRect(QRectF(10, 14, 4, 6));
}

void entry(IconPen& pen)
{
    pen.p().drawRoundedRect(QRectF(4, 3, 12, 18), 1.5, 1.5);
    pen.line(7, 8, 13, 8);
    pen.line(7, 12, 11, 12);
    pen.fill();
    pen.polygon({{13, 19}, {20, 8}, {22, 9.5}, {15, 20.5}, {12.5, 21.5}});
}

void tag(IconPen& pen)
{
    pen.fillSoft();
    pen.polygon({{3, 3}, {12, 3}, {21, 12}, {12, 21}, {3, 12}});
    pen.noFill();
    pen.p().drawEllipse(QPointF(8, 8), 1.6, 1.6);
}

void wallet(IconPen& pen)
{
    pen.fillSoft();
    pen.p().drawRoundedRect(QRectF(3, 6, 18, 14), 2.5, 2.5);
    pen.noFill();
    pen.line(5, 6, 16, 3);
    pen.p().drawRoundedRect(QRectF(14, 11, 7, 5), 1.5, 1.5);
}

void debts(IconPen& pen)
{
    pen.line(4, 8, 20, 8);
    arrowHead(pen, {20, 8}, 3.5, 0);
    pen.line(20, 16, 4, 16);
    arrowHead(pen, {4, 16}, -3.5, 0);
}

void pie(IconPen& pen)
{
    pen.p().drawEllipse(QPointF(11, 13), 8, 8);
    pen.fill();
    QPainterPath wedge;
    wedge.moveTo(13, 11);
    // The arc's box is centred on (13, 11), where the path starts. The path runs out to the top
    // (13, 3), sweeps clockwise to (21, 11), and closes back to the centre. This leaves a filled
    // quarter slice offset 2 units up and right from the circle centred on (11, 13).
    wedge.arcTo(QRectF(5, 3, 16, 16), 90, -90);
    wedge.closeSubpath();
    pen.p().drawPath(wedge);
}

void family(IconPen& pen)
{
    pen.p().drawEllipse(QPointF(9, 8), 3.2, 3.2);
    pen.p().drawEllipse(QPointF(17, 9.5), 2.5, 2.5);
    QPainterPath adult;
    adult.moveTo(3, 20);
    adult.cubicTo(3, 13, 15, 13, 15, 20);
    pen.p().drawPath(adult);
    QPainterPath child;
    child.moveTo(14, 15);
    child.cubicTo(16, 13, 21, 13.5, 21, 19);
    pen.p().drawPath(child);
}

void calendar(IconPen& pen)
{
    pen.p().drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
    pen.line(3.5, 10, 20.5, 10);
    pen.line(8, 3, 8, 7);
    pen.line(16, 3, 16, 7);
    pen.fill();
    // Two rows of three dots, at x 8, 12 and 16 and y 13.5 and 17.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            pen.p().drawEllipse(QPointF(8 + column * 4, 13.5 + row * 3.5), 0.6, 0.6);
    }
}

void database(IconPen& pen)
{
    pen.p().drawEllipse(QRectF(5, 3, 14, 5));
    QPainterPath body;
    body.moveTo(5, 5.5);
    body.lineTo(5, 18.5);
    // Starting at 180 degrees and sweeping +180 traces the lower half of the base ellipse from
    // left to right. Together with the two side lines, this forms an open-topped cylinder under
    // the top ellipse.
    body.arcTo(QRectF(5, 16, 14, 5), 180, 180);
    body.lineTo(19, 5.5);
    pen.p().drawPath(body);
    QPainterPath middle;
    middle.moveTo(5, 12);
    middle.arcTo(QRectF(5, 9.5, 14, 5), 180, 180);
    pen.p().drawPath(middle);
}

void coin(IconPen& pen)
{
    pen.fillSoft();
    pen.p().drawEllipse(QPointF(12, 12), 9, 9);
    pen.noFill();
    pen.polyline({{8.5, 6.5}, {12, 11}, {15.5, 6.5}});
    pen.line(12, 11, 12, 18);
    pen.line(8.5, 12, 15.5, 12);
    pen.line(8.5, 15, 15.5, 15);
}

void trend(IconPen& pen, bool up)
{
    pen.line(3, 21, 21, 21);
    pen.fillSoft();
    // Going up gives heights 5, 9 and 13 from left to right; going down reverses them. Each bar
    // stands on y 19.
    const qreal heights[] = {up ? 5.0 : 13.0, 9.0, up ? 13.0 : 5.0};
    for (int i = 0; i < 3; ++i)
        pen.p().drawRect(QRectF(5 + i * 5.5, 19 - heights[i], 3.5, heights[i]));
    pen.noFill();
    if (up) {
        pen.line(4, 11, 18, 3);
        // The direction (3, -1.7) nearly matches the line's own slope of (14, -8), so the head
        // lines up with the shaft.
        arrowHead(pen, {18, 3}, 3, -1.7);
    } else {
        pen.line(4, 3, 18, 11);
        arrowHead(pen, {18, 11}, 3, 1.7);
    }
}

void backup(IconPen& pen)
{
    pen.line(12, 3, 12, 14);
    arrowHead(pen, {12, 14}, 0, 4);
    pen.polyline({{4, 13}, {4, 20}, {20, 20}, {20, 13}});
}

void restore(IconPen& pen)
{
    QPainterPath arc;
    // The arc starts at 150 degrees on the circle of radius 8 around (12, 12), which is (12 -
    // 6.93, 12 - 4) ≈ (5.1, 8). That is where the arrowhead's tip is placed. The -300 sweep runs
    // clockwise and leaves a 60-degree gap on the left.
    arc.arcMoveTo(QRectF(4, 4, 16, 16), 150);
    arc.arcTo(QRectF(4, 4, 16, 16), 150, -300);
    pen.p().drawPath(arc);
    arrowHead(pen, {5.1, 8}, -1.5, -3.5);
    pen.polyline({{12, 8}, {12, 12}, {15, 14}});
}

void exportTable(IconPen& pen)
{
    pen.p().drawRoundedRect(QRectF(3, 4, 14, 16), 1.5, 1.5);
    pen.line(3, 9, 17, 9);
    pen.line(3, 14, 17, 14);
    pen.line(9, 4, 9, 20);
    pen.line(14, 16, 22, 16);
    arrowHead(pen, {22, 16}, 3, 0);
}

void clear(IconPen& pen)
{
    pen.line(4, 6, 20, 6);
    pen.polyline({{9, 6}, {9.5, 3}, {14.5, 3}, {15, 6}});
    pen.polyline({{6, 6}, {7, 21}, {17, 21}, {18, 6}});
    pen.line(10, 10, 10, 17);
    pen.line(14, 10, 14, 17);
}

void gamepad(IconPen& pen)
{
    pen.fillSoft();
    pen.p().drawRoundedRect(QRectF(2, 7, 20, 12), 6, 6);
    pen.noFill();
    pen.line(6, 13, 10, 13);
    pen.line(8, 11, 8, 15);
    pen.fill();
    pen.p().drawEllipse(QPointF(15.5, 12), 1, 1);
    pen.p().drawEllipse(QPointF(18, 14.5), 1, 1);
}

void lock(IconPen& pen)
{
    pen.p().drawRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
    QPainterPath shackle;
    shackle.moveTo(8, 10.5);
    shackle.lineTo(8, 7.5);
    // From the left leg at (8, 7.5), the arc sweeps clockwise over the top to (16, 7.5), then the
    // right leg runs down to the body.
    shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
    shackle.lineTo(16, 10.5);
    pen.p().drawPath(shackle);
    pen.line(12, 14.5, 12, 17);
}

void user(IconPen& pen)
{
    pen.p().drawEllipse(QPointF(12, 8), 4, 4);
    QPainterPath body;
    body.moveTo(4, 21);
    body.cubicTo(4, 12.5, 20, 12.5, 20, 21);
    pen.p().drawPath(body);
}

} // namespace

// Every Icon value has a case here. With no default, compilers can warn when a new value is added
// without a shape.
void drawIcon(QPainter& painter, Icon icon, const QRectF& box, const QColor& color)
{
    IconPen pen(painter, box, color);
    switch (icon) {
    case Icon::Home:
        home(pen);
        break;
    case Icon::Entry:
        entry(pen);
        break;
    case Icon::Categories:
    case Icon::Tag:
        tag(pen);
        break;
    case Icon::Accounts:
    case Icon::Wallet:
        wallet(pen);
        break;
    case Icon::Debts:
        debts(pen);
        break;
    case Icon::Budget:
    case Icon::Pie:
        pie(pen);
        break;
    case Icon::Family:
        family(pen);
        break;
    case Icon::Tools:
        // Tools is drawn as the calendar shape.
        calendar(pen);
        break;
    case Icon::Data:
        database(pen);
        break;
    case Icon::Help:
        pen.glyph(QStringLiteral("?"), 19);
        break;
    case Icon::Menu:
        for (qreal y : {7.0, 12.0, 17.0})
            pen.line(5, y, 19, y);
        break;
    case Icon::Minimise:
        pen.line(6, 13, 18, 13);
        break;
    case Icon::Close:
        pen.line(6.5, 6.5, 17.5, 17.5);
        pen.line(17.5, 6.5, 6.5, 17.5);
        break;
    case Icon::Coin:
        coin(pen);
        break;
    case Icon::TrendUp:
        trend(pen, true);
        break;
    case Icon::TrendDown:
        trend(pen, false);
        break;
    case Icon::Backup:
        backup(pen);
        break;
    case Icon::Restore:
        restore(pen);
        break;
    case Icon::Export:
        exportTable(pen);
        break;
    case Icon::Clear:
        clear(pen);
        break;
    case Icon::Gamepad:
        gamepad(pen);
        break;
    case Icon::Lock:
        lock(pen);
        break;
    case Icon::User:
        user(pen);
        break;
    }
}
