#pragma once

#include <QLabel>
#include <QMouseEvent>

// A transparent picture box used as a button: the face is drawn in the picture
// beneath it; a left click on it emits clicked().
class ClickArea final : public QLabel
{
    Q_OBJECT

public:
    explicit ClickArea(QWidget* parent, const QRect& geometry) : QLabel(parent)
    {
        setGeometry(geometry);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_TranslucentBackground);
    }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
    }
};
