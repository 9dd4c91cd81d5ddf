#pragma once

#include <QImage>

struct Theme;
namespace PageFaces {
struct PageFace;
}

// The background of one of the pages that sit in a group of side tabs (every face of the
// table but the home page and the notice page): the card with the page's own groups,
// headings and captions, and the group's tabs.
QImage pageBackground(const Theme& theme, const PageFaces::PageFace& face);
