/*
 * Runs a timed tile-matching game on a TileBoard. A first click picks a tile; a second click on a
 * tile of the same kind with a clear route removes the pair, flashes the route and adds to the
 * score. A one-second timer counts down, and a single-shot timer clears the flashed route. The
 * panel buttons drive newGame, showHint and reshuffle. Once finish sets m_over, clicks, hints,
 * reshuffles and the countdown are ignored until newGame, and paintEvent redraws everything from
 * the board, the selection, the hint and the geometry set by resizeEvent.
 */
#include "lianliankangame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <array>

using namespace Qt::StringLiterals;

namespace {

using Cell = TileBoard::Cell;

// The panel keeps this width on the right, and the board is laid out in what remains.
constexpr int PanelWidth = 170;
constexpr int FlashMilliseconds = 280;

struct Face
{
    QStringView text;
    QColor colour;
};

// Auspicious characters, each in a colour of its own.
const std::array<Face, LianliankanGame::Kinds>& faces()
{
    // Indexed by tile kind, so it needs one entry for each of the Kinds kinds, 0 to 13.
    static const std::array<Face, LianliankanGame::Kinds> table{{
        {u"福", QColor(200, 20, 20)},
        {u"禄", QColor(20, 80, 200)},
        {u"寿", QColor(0, 140, 60)},
        {u"喜", QColor(230, 60, 150)},
        {u"财", QColor(170, 110, 0)},
        {u"春", QColor(110, 180, 0)},
        {u"夏", QColor(0, 160, 190)},
        {u"秋", QColor(230, 110, 0)},
        {u"冬", QColor(60, 40, 160)},
        {u"梅", QColor(140, 0, 60)},
        {u"兰", QColor(140, 70, 200)},
        {u"竹", QColor(0, 90, 60)},
        {u"菊", QColor(200, 170, 0)},
        {u"龙", QColor(30, 30, 30)},
    }};
    return table;
}

QPushButton* panelButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // With NoFocus the buttons never take keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

LianliankanGame::LianliankanGame(QWidget* parent)
    : QWidget(parent), m_random(std::random_device{}())
{
    m_hintButton = panelButton(u"提示"_s, this);
    m_shuffleButton = panelButton(u"重排"_s, this);
    m_newButton = panelButton(u"重新开始"_s, this);
    connect(m_hintButton, &QPushButton::clicked, this, &LianliankanGame::showHint);
    connect(m_shuffleButton, &QPushButton::clicked, this, &LianliankanGame::reshuffle);
    connect(m_newButton, &QPushButton::clicked, this, &LianliankanGame::newGame);
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &LianliankanGame::countDown);
    m_flash.setSingleShot(true);
    m_flash.setInterval(FlashMilliseconds);
    // When the flash ends, the route is cleared and a repaint removes it.
    connect(&m_flash, &QTimer::timeout, this, [this] {
        m_flashPath.clear();
        update();
    });
    newGame();
}

void LianliankanGame::newGame()
{
    // generate retries its deals looking for a board that can be cleared.
    m_board = TileBoard::generate(Rows, Cols, Kinds, m_random);
    m_selected.reset();
    m_hint.reset();
    m_flashPath.clear();
    m_secondsLeft = Seconds;
    m_score = 0;
    m_over = false;
    m_message.clear();
    // QTimer::start restarts a running timer, so a new game's first tick comes a full second
    // later.
    m_clock.start();
    update();
}

bool LianliankanGame::playing() const
{
    return !m_over;
}

void LianliankanGame::resizeEvent(QResizeEvent*)
{
    // The board and its open ring (half a cell each side) left, the panel right.
    const int boardWidth = width() - PanelWidth;
    // One cell is left over in each direction for the open ring, half a cell on each side.
    // Example: an 800 × 500 widget has a board width of 630, and 630/15 = 42 while 500/9 = 55, so
    // cells are 42 with the origin at (21, 82). Cells are never smaller than 16.
    m_cell = std::max(16, std::min(boardWidth / (Cols + 1), height() / (Rows + 1)));
    m_origin = QPoint((boardWidth - Cols * m_cell) / 2, (height() - Rows * m_cell) / 2);
    const int x = width() - PanelWidth + 30;
    m_hintButton->setGeometry(x, 200, 110, 30);
    m_shuffleButton->setGeometry(x, 240, 110, 30);
    m_newButton->setGeometry(x, 280, 110, 30);
}

QRect LianliankanGame::cellRect(Cell cell) const
{
    return QRect(m_origin.x() + cell.col * m_cell, m_origin.y() + cell.row * m_cell, m_cell,
                 m_cell);
}

QPointF LianliankanGame::cellCentre(Cell cell) const
{
    return QRectF(cellRect(cell)).center();
}

std::optional<Cell> LianliankanGame::cellAt(QPoint point) const
{
    const QPoint offset = point - m_origin;
    // Integer division truncates towards zero. A point 5 pixels left of the origin would give
    // −5/42 = 0 and wrongly map to column 0.
    if (offset.x() < 0 || offset.y() < 0)
        return std::nullopt;
    const Cell cell{offset.y() / m_cell, offset.x() / m_cell};
    if (cell.row >= Rows || cell.col >= Cols)
        return std::nullopt;
    return cell;
}

void LianliankanGame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !playing())
        return;
    const std::optional<Cell> cell = cellAt(event->position().toPoint());
    // A click on an empty cell or off the board leaves the selection as it was.
    if (cell && m_board.at(*cell) != TileBoard::Empty)
        clickCell(*cell);
}

void LianliankanGame::clickCell(Cell cell)
{
    // Three cases. With nothing chosen, or the chosen tile clicked again, the selection toggles. A
    // removable pair is taken. Any other tile, even one of another kind, becomes the new choice.
    if (!m_selected || *m_selected == cell) {
        // A second click on the chosen tile lets it go.
        m_selected = m_selected ? std::nullopt : std::optional<Cell>(cell);
    } else if (m_board.canRemove(*m_selected, cell)) {
        removePair(*m_selected, cell);
    } else {
        m_selected = cell;
    }
    update();
}

void LianliankanGame::removePair(Cell a, Cell b)
{
    // The route is taken before the tiles go. The dereference holds because clickCell only calls
    // this after canRemove found a path.
    m_flashPath = *m_board.path(a, b);
    m_flash.start();
    m_board.remove(a, b);
    m_selected.reset();
    m_hint.reset();
    // Each pair scores 10, so clearing all 56 pairs of the 8 × 14 board scores 560.
    m_score += 10;
    if (m_board.tilesLeft() == 0) {
        finish(u"恭喜过关！用时 %1 秒，得分 %2"_s.arg(Seconds - m_secondsLeft).arg(m_score));
        return;
    }
    // When no pair has a route, the same tiles are redealt at once. The message stays until
    // reshuffle or newGame clears it.
    if (!m_board.findPair()) {
        m_board.shuffle(m_random);
        m_message = u"没有可连的一对了，已自动重排"_s;
    }
}

void LianliankanGame::showHint()
{
    if (!playing())
        return;
    // findPair returns nullopt when no pair has a route, and then no tile is highlighted.
    m_hint = m_board.findPair();
    update();
}

void LianliankanGame::reshuffle()
{
    if (!playing())
        return;
    m_board.shuffle(m_random);
    // The tiles under the chosen and hinted cells change, so both are dropped.
    m_selected.reset();
    m_hint.reset();
    m_message.clear();
    update();
}

void LianliankanGame::countDown()
{
    if (!playing())
        return;
    // At zero the game ends and reports the pairs left, which is tiles over two.
    if (--m_secondsLeft <= 0) {
        m_secondsLeft = 0;
        finish(u"时间到！还剩 %1 对，点“重新开始”再来一局"_s.arg(m_board.tilesLeft() / 2));
    }
    update();
}

void LianliankanGame::finish(const QString& message)
{
    // m_over makes playing() false, and every handler checks that.
    m_over = true;
    m_clock.stop();
    m_selected.reset();
    m_hint.reset();
    m_message = message;
    update();
}

void LianliankanGame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, QColor(40, 95, 130));
    back.setColorAt(1, QColor(20, 55, 85));
    p.fillRect(rect(), back);
    // Tiles are drawn first, then the flashed route over them, then the panel, and the message box
    // last so it is on top.
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            if (m_board.at({r, c}) != TileBoard::Empty)
                drawTile(p, {r, c});
    drawPath(p);
    drawPanel(p);
    drawMessage(p);
}

void LianliankanGame::drawTile(QPainter& p, Cell cell) const
{
    const QRectF box = QRectF(cellRect(cell)).adjusted(1.5, 1.5, -1.5, -1.5);
    // A selected tile gets a warmer face and a 3-pixel orange edge, and a hinted one a blue edge.
    // When a tile is both, selection wins.
    const bool selected = m_selected && *m_selected == cell;
    const bool hinted = m_hint && (m_hint->first == cell || m_hint->second == cell);
    // A tile with a little depth: a darker edge below and right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 120, 70));
    // The darker copy is offset 2 pixels down and right, and the face drawn over it leaves that
    // edge showing.
    p.drawRoundedRect(box.translated(2, 2), 5, 5);
    QLinearGradient face(box.topLeft(), box.bottomRight());
    face.setColorAt(0, selected ? QColor(255, 236, 170) : QColor(255, 252, 238));
    face.setColorAt(1, selected ? QColor(250, 205, 110) : QColor(232, 222, 196));
    p.setBrush(face);
    QPen edge(selected ? QColor(240, 120, 0)
              : hinted ? QColor(30, 160, 255)
                       : QColor(170, 150, 110),
              selected || hinted ? 3 : 1);
    p.setPen(edge);
    p.drawRoundedRect(box, 5, 5);
    const Face& f = faces()[std::size_t(m_board.at(cell))];
    QFont font = p.font();
    // The character scales with the cell, at 0.58 of its size.
    font.setPixelSize(int(m_cell * 0.58));
    font.setBold(true);
    p.setFont(font);
    p.setPen(f.colour);
    p.drawText(box, Qt::AlignCenter, f.text.toString());
}

void LianliankanGame::drawPath(QPainter& p) const
{
    // A route needs at least two points; an empty one means nothing is flashing.
    if (m_flashPath.size() < 2)
        return;
    p.setPen(QPen(QColor(255, 80, 40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (std::size_t i = 1; i < m_flashPath.size(); ++i)
        p.drawLine(cellCentre(m_flashPath[i - 1]), cellCentre(m_flashPath[i]));
}

void LianliankanGame::drawPanel(QPainter& p) const
{
    const int x = width() - PanelWidth + 15;
    QFont font = p.font();
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 230, 140));
    p.drawText(QRect(x, 20, PanelWidth - 30, 34), Qt::AlignCenter, u"连连看"_s);
    font.setPixelSize(14);
    font.setBold(false);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(x, 64, PanelWidth - 30, 20), Qt::AlignLeft,
               u"剩余时间  %1 秒"_s.arg(m_secondsLeft));
    const QRectF bar(x, 88, PanelWidth - 30, 12);
    p.setPen(QColor(200, 220, 240));
    p.setBrush(QColor(10, 30, 50));
    p.drawRoundedRect(bar, 5, 5);
    // This is the share of time left. The bar turns red at a quarter or less, which is 100 of 400
    // seconds.
    const double share = double(m_secondsLeft) / Seconds;
    p.setPen(Qt::NoPen);
    p.setBrush(share > 0.25 ? QColor(90, 210, 90) : QColor(240, 70, 50));
    p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * share, bar.height()), 5, 5);
    p.setPen(Qt::white);
    p.drawText(QRect(x, 112, PanelWidth - 30, 20), Qt::AlignLeft,
               u"剩余  %1 对"_s.arg(m_board.tilesLeft() / 2));
    p.drawText(QRect(x, 136, PanelWidth - 30, 20), Qt::AlignLeft, u"得分  %1"_s.arg(m_score));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(200, 220, 240));
    p.drawText(QRect(x, 330, PanelWidth - 30, 80), Qt::AlignLeft | Qt::TextWordWrap,
               u"点两张相同的牌，连线不超过两个拐弯就能消除。"_s);
}

void LianliankanGame::drawMessage(QPainter& p) const
{
    if (m_message.isEmpty())
        return;
    QFont font = p.font();
    font.setPixelSize(m_over ? 20 : 14);
    font.setBold(true);
    p.setFont(font);
    const int boardWidth = width() - PanelWidth;
    // A finished game's message is a large box in the middle of the board; any other message is a
    // strip along the bottom.
    const QRectF box = m_over ? QRectF(boardWidth / 2.0 - 230, height() / 2.0 - 40, 460, 80)
                              : QRectF(boardWidth / 2.0 - 160, height() - 26, 320, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
    p.drawRoundedRect(box, 10, 10);
    p.setPen(QColor(255, 230, 140));
    p.drawText(box, Qt::AlignCenter, m_message);
}
