/*
 * A playable pool table widget: BilliardTable holds the balls and their motion, and this widget
 * turns the mouse into shots and paints the state. Moving the mouse aims from the cue ball,
 * holding the left button charges a power that rises and falls, and releasing shoots. A 16 ms
 * timer repaints while charging and, after a shot, advances the table until it rests; afterShot
 * then counts fouls and potted balls and sets the message. m_toWidget maps table units to pixels
 * and is rebuilt on each resize.
 */
#include "billiardsgame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Table = BilliardTable;

// Pixel height of the score line across the top; the table is laid out below it.
constexpr int HudHeight = 34;
constexpr double Rail = 26;           // cushion and wooden rail, in table units
constexpr double ChargeSeconds = 1.6; // from no power to full and back in twice this
// About sixty frames a second.
constexpr int FrameMilliseconds = 16;

// The usual pool colours (the green a lighter one, to stand out on the cloth); balls 9
// to 15 are the striped twins of 1 to 7.
QColor ballColour(int number)
{
    // Indexed by ball numbers 0 to 8; higher numbers fold back by 8, so ball 12 takes index 4, the
    // colour of ball 4.
    static const QColor colours[] = {
        Qt::white,           QColor(250, 200, 20), QColor(30, 70, 200),
        QColor(210, 30, 30), QColor(110, 40, 150), QColor(245, 120, 20),
        QColor(60, 190, 70), QColor(130, 30, 30),  QColor(20, 20, 20)};
    return colours[number > 8 ? number - 8 : number];
}

QPointF point(Table::Vec v)
{
    return {v.x, v.y};
}

} // namespace

// Mouse tracking lets mouseMoveEvent aim with no button held, and the button never takes keyboard
// focus. newRack at the end sets up the first rack and the opening message.
BilliardsGame::BilliardsGame(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    m_rackButton = new QPushButton(u"重新摆球"_s, this);
    m_rackButton->setCursor(Qt::PointingHandCursor);
    m_rackButton->setFocusPolicy(Qt::NoFocus);
    connect(m_rackButton, &QPushButton::clicked, this, &BilliardsGame::newRack);
    m_timer.setInterval(FrameMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &BilliardsGame::tick);
    newRack();
}

// Clears both motion flags, so a rack during a rolling shot stops it; the running timer then stops
// itself on its next tick.
void BilliardsGame::newRack()
{
    m_table.rack();
    m_shots = 0;
    m_fouls = 0;
    m_moving = false;
    m_charging = false;
    m_message = u"移动鼠标瞄准，按住左键蓄力，松开击球"_s;
    update();
}

// No shot while balls roll or once every object ball is down; drawCue also hides the stick then.
bool BilliardsGame::canShoot() const
{
    return !m_moving && m_table.objectBallsLeft() > 0;
}

void BilliardsGame::resizeEvent(QResizeEvent*)
{
    // Keeps the rack button in the top-right corner, inside the score line.
    m_rackButton->setGeometry(width() - 96, 5, 88, 24);
    updateTransform();
}

void BilliardsGame::updateTransform()
{
    // The table with its rails fits the area under the score line, centred.
    const double fullWidth = Table::TableWidth + 2 * Rail;
    const double fullHeight = Table::TableHeight + 2 * Rail;
    // The scale is the smaller of the two fits: 4 px of margin on each side horizontally, and 4 px
    // below the score line vertically. left and top then centre the railed frame and step in by
    // one rail, so table point (0, 0) is the cloth's top-left corner.
    const double scale =
        std::min((width() - 8) / fullWidth, (height() - HudHeight - 4) / fullHeight);
    const double left = (width() - fullWidth * scale) / 2 + Rail * scale;
    const double top = HudHeight + (height() - HudHeight - fullHeight * scale) / 2 + Rail * scale;
    m_toWidget = QTransform(scale, 0, 0, scale, left, top);
}

void BilliardsGame::aimAt(QPointF widgetPoint)
{
    // The mouse position is mapped back into table units, and the aim is kept relative to the cue
    // ball.
    const QPointF target = m_toWidget.inverted().map(widgetPoint);
    const Table::Vec cue = m_table.balls()[Table::CueBall].position;
    const Table::Vec aim{target.x() - cue.x, target.y() - cue.y};
    // A point within one unit of the cue ball keeps the previous aim, so a stored aim never has
    // zero length; drawCue divides by that length.
    if (std::hypot(aim.x, aim.y) > 1)
        m_aim = aim;
}

double BilliardsGame::chargedPower() const
{
    if (!m_charging)
        return 0;
    // The power rises and falls while the button is held, so a miss can be waited out.
    const double phase = std::fmod(m_charge.elapsed() / 1000.0, 2 * ChargeSeconds) / ChargeSeconds;
    // The power runs from 0.05 to 1 and back over 3.2 s. At 0.8 s the phase is 0.5 and the power
    // 0.525; at 1.6 s the power is 1; at 2.4 s the phase is 1.5, folding to 0.5, so the power is
    // 0.525 again.
    return 0.05 + 0.95 * (phase <= 1 ? phase : 2 - phase);
}

void BilliardsGame::mouseMoveEvent(QMouseEvent* event)
{
    // The aim freezes while charging, so the shot goes where it pointed at the press.
    if (!canShoot() || m_charging)
        return;
    aimAt(event->position());
    update();
}

void BilliardsGame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !canShoot())
        return;
    // Aims once more at the press point, then starts the charge clock and the timer that keeps the
    // power meter repainting.
    aimAt(event->position());
    m_charging = true;
    m_charge.start();
    m_timer.start();
}

void BilliardsGame::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no charge started, as when the press came while balls were rolling, does
    // nothing.
    if (event->button() != Qt::LeftButton || !m_charging)
        return;
    // Read before m_charging is cleared, because chargedPower returns 0 once it is false.
    const double power = chargedPower();
    m_charging = false;
    m_table.shoot(m_aim, power);
    ++m_shots;
    m_moving = true;
    m_message.clear();
    // Measures the real time between ticks, which tick feeds to advance.
    m_clock.start();
    m_timer.start();
}

void BilliardsGame::tick()
{
    if (m_moving) {
        // At most a tenth of a second at once, so a stalled frame does not jump.
        const double seconds = std::min(m_clock.restart() / 1000.0, 0.1);
        m_table.advance(seconds);
        // afterShot clears m_moving, so the check below can stop the timer in this same tick.
        if (m_table.atRest())
            afterShot();
    }
    if (!m_moving && !m_charging)
        m_timer.stop();
    update();
}

void BilliardsGame::afterShot()
{
    m_moving = false;
    bool cueDropped = false;
    int potted = 0;
    // takeDropped gives the balls that fell during the shot. The cue ball among them is a foul and
    // goes back to its spot; every other ball counts as potted.
    for (int index : m_table.takeDropped()) {
        if (index == Table::CueBall)
            cueDropped = true;
        else
            ++potted;
    }
    if (cueDropped) {
        ++m_fouls;
        m_table.respotCueBall();
    }
    // Clearing the table outranks a cue-ball foul on the same shot. A shot that drops nothing
    // leaves the message empty, because mouseReleaseEvent cleared it.
    if (m_table.objectBallsLeft() == 0)
        m_message = u"恭喜！全部入袋，共用 %1 杆\n点“重新摆球”再来一局"_s.arg(m_shots);
    else if (cueDropped)
        m_message = u"白球落袋，已放回开球点"_s;
    else if (potted > 0)
        m_message = u"好球！进了 %1 个"_s.arg(potted);
}

void BilliardsGame::paintEvent(QPaintEvent*)
{
    // The score line and the message are drawn in widget pixels; the table, balls and cue are
    // drawn in table units under m_toWidget, between save and restore.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(28, 36, 44));
    drawHud(p);
    p.save();
    p.setTransform(m_toWidget);
    drawTable(p);
    drawBalls(p);
    drawCue(p);
    p.restore();
    drawMessage(p);
}

void BilliardsGame::drawHud(QPainter& p) const
{
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(240, 230, 200));
    // A rack holds 15 object balls, so the number down is 15 minus those left.
    const int down = 15 - m_table.objectBallsLeft();
    p.drawText(QRect(10, 0, 260, HudHeight), Qt::AlignVCenter,
               u"杆数 %1    进球 %2 / 15    犯规 %3"_s.arg(m_shots).arg(down).arg(m_fouls));
    // The power meter.
    const QRectF meter(280, 11, 160, 12);
    p.setPen(QColor(200, 200, 200));
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(meter, 4, 4);
    const double power = chargedPower();
    QLinearGradient fill(meter.topLeft(), meter.topRight());
    fill.setColorAt(0, QColor(80, 200, 80));
    fill.setColorAt(1, QColor(230, 50, 40));
    p.setBrush(fill);
    p.setPen(Qt::NoPen);
    // The fill's width follows the power, so it is empty when not charging.
    p.drawRoundedRect(QRectF(meter.left(), meter.top(), meter.width() * power, meter.height()), 4,
                      4);
    font.setBold(false);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(240, 230, 200));
    p.drawText(QRectF(448, 0, 80, HudHeight), Qt::AlignVCenter, u"力度"_s);
    // The balls already down, in a row.
    int x = 490;
    // Ball 0, the cue ball, is skipped; striped balls get a thicker white outline.
    for (int number = 1; number < Table::BallCount; ++number) {
        if (!m_table.balls()[std::size_t(number)].pocketed)
            continue;
        p.setBrush(ballColour(number));
        p.setPen(QPen(QColor(240, 240, 240), number > 8 ? 2 : 0.5));
        p.drawEllipse(QPointF(x, HudHeight / 2.0), 6, 6);
        x += 15;
    }
}

void BilliardsGame::drawTable(QPainter& p) const
{
    const QRectF felt(0, 0, Table::TableWidth, Table::TableHeight);
    const QRectF wood = felt.adjusted(-Rail, -Rail, Rail, Rail);
    QLinearGradient woodFill(wood.topLeft(), wood.bottomLeft());
    woodFill.setColorAt(0, QColor(140, 80, 40));
    woodFill.setColorAt(1, QColor(95, 50, 25));
    p.setPen(QPen(QColor(60, 30, 10), 2));
    p.setBrush(woodFill);
    p.drawRoundedRect(wood, 16, 16);
    QRadialGradient cloth(felt.center(), Table::TableWidth * 0.6);
    cloth.setColorAt(0, QColor(30, 140, 70));
    cloth.setColorAt(1, QColor(15, 95, 45));
    p.setPen(QPen(QColor(10, 70, 30), 3));
    p.setBrush(cloth);
    p.drawRect(felt);
    // Sights on the rails, the head string and the foot spot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 225, 190));
    // Seven sights on each long rail at eighths of its length, with the fourth, at the centre,
    // left out; each short rail gets three sights at quarters.
    for (int i = 1; i < 8; ++i)
        if (i != 4)
            for (double y : {-Rail / 2, Table::TableHeight + Rail / 2})
                p.drawEllipse(QPointF(Table::TableWidth * i / 8, y), 2.5, 2.5);
    for (int i = 1; i < 4; ++i)
        for (double x : {-Rail / 2, Table::TableWidth + Rail / 2})
            p.drawEllipse(QPointF(x, Table::TableHeight * i / 4), 2.5, 2.5);
    p.setPen(QPen(QColor(255, 255, 255, 50), 1.5));
    // The head string is a vertical line through the head spot's x.
    p.drawLine(QPointF(Table::headSpot().x, 0), QPointF(Table::headSpot().x, Table::TableHeight));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(point(Table::footSpot()), 2.5, 2.5);
    p.setPen(QPen(QColor(50, 30, 10), 2));
    p.setBrush(QColor(10, 10, 10));
    // Pockets are drawn 2 units smaller than PocketRadius.
    for (const Table::Vec& pocket : Table::pockets())
        p.drawEllipse(point(pocket), Table::PocketRadius - 2, Table::PocketRadius - 2);
}

void BilliardsGame::drawBalls(QPainter& p) const
{
    const double r = Table::BallRadius;
    QFont font = p.font();
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    // Each ball still on the table is drawn as a shadow offset down and right, the base, a stripe
    // if any, the number disc, and a shine over it all.
    for (int number = 0; number < Table::BallCount; ++number) {
        const Table::Ball& ball = m_table.balls()[std::size_t(number)];
        if (ball.pocketed)
            continue;
        const QPointF c = point(ball.position);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawEllipse(c + QPointF(2, 2.5), r, r);
        // Striped balls have a white base with a coloured band.
        p.setBrush(number > 8 ? QColor(Qt::white) : ballColour(number));
        p.drawEllipse(c, r, r);
        if (number > 8) {
            // A stripe: the ball's colour across its middle.
            QPainterPath clip;
            clip.addEllipse(c, r, r);
            p.save();
            p.setClipPath(clip);
            // The band is 1.1 radii tall, clipped to the ball's circle.
            p.fillRect(QRectF(c.x() - r, c.y() - r * 0.55, 2 * r, r * 1.1), ballColour(number));
            p.restore();
        }
        // The cue ball gets no number disc.
        if (number > 0) {
            p.setBrush(Qt::white);
            p.drawEllipse(c, r * 0.45, r * 0.45);
            p.setPen(Qt::black);
            p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
                       QString::number(number));
        }
        // The highlight sits up and to the left and darkens toward the rim, drawn as a translucent
        // overlay with a thin outline.
        QRadialGradient shine(c - QPointF(r * 0.35, r * 0.35), r);
        shine.setColorAt(0, QColor(255, 255, 255, 150));
        shine.setColorAt(0.4, QColor(255, 255, 255, 0));
        shine.setColorAt(1, QColor(0, 0, 0, 60));
        p.setPen(QPen(QColor(0, 0, 0, 90), 0.6));
        p.setBrush(shine);
        p.drawEllipse(c, r, r);
    }
}

void BilliardsGame::drawCue(QPainter& p) const
{
    if (!canShoot())
        return;
    const Table::Vec cue = m_table.balls()[Table::CueBall].position;
    const double len = std::hypot(m_aim.x, m_aim.y);
    const QPointF d(m_aim.x / len, m_aim.y / len);
    const QPointF c = point(cue);
    // The aiming line up to the first ball it meets, with the cue ball's ghost there.
    Table::Vec contact;
    // firstContact reports where the cue ball would first touch another ball along m_aim. With no
    // ball in the way, the line runs 1000 units on and the clip cuts it at the cloth's edge.
    const bool hits = m_table.firstContact(m_aim, &contact);
    const QPointF end = hits ? point(contact) : c + d * 1000;
    QPen guide(QColor(255, 255, 255, 140), 1.2, Qt::DashLine);
    p.setPen(guide);
    p.setClipRect(QRectF(0, 0, Table::TableWidth, Table::TableHeight));
    p.drawLine(c, end);
    if (hits) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(end, Table::BallRadius, Table::BallRadius);
    }
    p.setClipping(false);
    // The stick behind the cue ball, drawn back as the power grows.
    const double gap = Table::BallRadius + 4 + chargedPower() * 50;
    const QPointF tip = c - d * gap;
    const QPointF butt = tip - d * 330;
    QLinearGradient wood(tip, butt);
    wood.setColorAt(0, QColor(240, 240, 235));
    wood.setColorAt(0.03, QColor(235, 205, 150));
    wood.setColorAt(0.7, QColor(190, 130, 70));
    wood.setColorAt(1, QColor(60, 30, 15));
    p.setPen(QPen(QBrush(wood), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(tip, butt);
}

void BilliardsGame::drawMessage(QPainter& p) const
{
    if (m_message.isEmpty())
        return;
    // The winning text gets a larger box in the middle of the cloth; other notes get a small box
    // on the bottom rail.
    const bool won = m_table.objectBallsLeft() == 0;
    QFont font = p.font();
    font.setPixelSize(won ? 20 : 14);
    font.setBold(true);
    p.setFont(font);
    // The end of a game over the middle of the cloth; notes on the bottom rail between
    // the left corner pocket and the middle pocket.
    const QPointF centre =
        m_toWidget.map(won ? QPointF(Table::TableWidth / 2, Table::TableHeight / 2)
                           : QPointF(Table::TableWidth / 4, Table::TableHeight + Rail / 2));
    const QSizeF size = won ? QSizeF(520, 70) : QSizeF(290, 22);
    const QRectF box(centre - QPointF(size.width() / 2, size.height() / 2), size);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, won ? 190 : 150));
    p.drawRoundedRect(box, 8, 8);
    p.setPen(QColor(255, 235, 150));
    p.drawText(box, Qt::AlignCenter, m_message);
}
