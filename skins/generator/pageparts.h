#pragma once

#include "icons.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;
struct Theme;
namespace PageFaces {
struct PageFace;
}

// The parts every page background is built from: the backdrop, the card that holds the
// page's controls, groups inside it, headings, the captions of the shared table and the
// side tabs down the right edge.
namespace PageParts {

// The card: the light working area under every control of a page. The pages keep their
// controls between 31 and 897 across and 24 and 473 down.
constexpr QRectF CardArea(24, 22, 882, 458);

void backdrop(QPainter& p, const Theme& theme, const QSize& size);
void card(QPainter& p, const Theme& theme, const QRectF& area);
void panel(QPainter& p, const Theme& theme, const QRectF& area);

// A page title with its badge (28 pixels high), optionally a subtitle below it or beside it.
struct Heading
{
    QPointF at;
    QString title;
    QString subtitle = {};
    bool subtitleBeside = false;
};
void heading(QPainter& p, const Theme& theme, const Heading& heading);
// A group's caption: a short accent bar and bold 13-pixel text, 16 pixels high.
void smallHeading(QPainter& p, const Theme& theme, const QPointF& at, const QString& text);

// A picture-drawn button face (the controls over it are transparent).
void buttonFace(QPainter& p, const Theme& theme, const QRectF& box, const QString& caption,
                Icon icon);

// The face's captions and side tabs; the tabs join the card at its right edge.
void captions(QPainter& p, const Theme& theme, const PageFaces::PageFace& face);
void sideTabs(QPainter& p, const Theme& theme, const PageFaces::PageFace& face,
              const QRectF& cardArea = CardArea);

// A picture of the face's size: backdrop and card, then `contents` (the page's own
// groups and headings), then the face's captions and side tabs on top.
QImage composePage(const Theme& theme, const PageFaces::PageFace& face,
                   const std::function<void(QPainter&)>& contents);

} // namespace PageParts
