#pragma once

#include "tileboard.h"

#include <QTimer>
#include <QWidget>

#include <optional>
#include <random>
#include <vector>

class QPushButton;

// 连连看: a board of tiles that can always be cleared at the start, a countdown, hints
// and reshuffling; click two tiles of one kind joined by a path of at most two turns.
class LianliankanGame final : public QWidget
{
    Q_OBJECT

public:
    explicit LianliankanGame(QWidget* parent = nullptr);

    static constexpr int Rows = 8;
    static constexpr int Cols = 14;
    static constexpr int Kinds = 14;
    static constexpr int Seconds = 400;

    const TileBoard& board() const { return m_board; }
    int secondsLeft() const { return m_secondsLeft; }
    // The cell under a point of the widget, if it is on the board.
    std::optional<TileBoard::Cell> cellAt(QPoint point) const;
    QRect cellRect(TileBoard::Cell cell) const;

    void newGame();
    void showHint();
    void reshuffle();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void clickCell(TileBoard::Cell cell);
    void removePair(TileBoard::Cell a, TileBoard::Cell b);
    void countDown();
    void finish(const QString& message);
    bool playing() const;
    QPointF cellCentre(TileBoard::Cell cell) const;

    void drawPanel(QPainter& p) const;
    void drawTile(QPainter& p, TileBoard::Cell cell) const;
    void drawPath(QPainter& p) const;
    void drawMessage(QPainter& p) const;

    TileBoard m_board{Rows, Cols};
    std::mt19937 m_random;
    std::optional<TileBoard::Cell> m_selected;
    std::optional<TileBoard::Pair> m_hint;
    std::vector<TileBoard::Cell> m_flashPath;
    QTimer m_clock;
    QTimer m_flash;
    int m_secondsLeft = Seconds;
    int m_score = 0;
    QString m_message;
    bool m_over = false;
    // Board geometry: the board's top left corner and the cell size.
    QPoint m_origin;
    int m_cell = 40;
    QPushButton* m_hintButton = nullptr;
    QPushButton* m_shuffleButton = nullptr;
    QPushButton* m_newButton = nullptr;
};
