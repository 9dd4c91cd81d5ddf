#pragma once

#include <QLabel>

// A transparent picture box used as a button: the face is drawn in the picture beneath
// it, the hand cursor shows it can be clicked, and a left click on it emits clicked().
class ClickArea final : public QLabel
{
    Q_OBJECT

public:
    ClickArea(QWidget* parent, const QRect& geometry);

signals:
    void clicked();

protected:
    // A click is a press and release of the left button over the area, as on a button.
    void mouseReleaseEvent(QMouseEvent* event) override;
};
