/*
 * Lays a see-through label over a given rectangle with a hand cursor, emitting clicked() on a left
 * release inside it.
 */
#include "clickarea.h"

#include <QMouseEvent>

ClickArea::ClickArea(QWidget* parent, const QRect& geometry) : QLabel(parent)
{
    setGeometry(geometry);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClickArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
