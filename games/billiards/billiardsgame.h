#pragma once

#include "billiardtable.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QTimer>
#include <QTransform>
#include <QWidget>

class QPushButton;

// 休闲台球: the table drawn to fit the widget, aiming with the mouse, power charged while
// the left button is held and the shot on its release; all fifteen balls down wins.
class BilliardsGame final : public QWidget
{
    Q_OBJECT

public:
    explicit BilliardsGame(QWidget* parent = nullptr);

    const BilliardTable& table() const { return m_table; }
    int shots() const { return m_shots; }
    // 重新摆球: a new rack and a new count.
    void newRack();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void tick();
    void afterShot();
    void aimAt(QPointF widgetPoint);
    double chargedPower() const;
    bool canShoot() const;
    void updateTransform();

    void drawHud(QPainter& p) const;
    void drawTable(QPainter& p) const;
    void drawBalls(QPainter& p) const;
    void drawCue(QPainter& p) const;
    void drawMessage(QPainter& p) const;

    BilliardTable m_table;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_charge;
    QTransform m_toWidget;
    BilliardTable::Vec m_aim{1, 0};
    bool m_charging = false;
    bool m_moving = false;
    int m_shots = 0;
    int m_fouls = 0;
    QString m_message;
    QPushButton* m_rackButton = nullptr;
};
