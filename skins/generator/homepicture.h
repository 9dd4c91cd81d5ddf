#pragma once

#include <QImage>

struct Theme;

// The home page's background "main_bg": the chart's frame, the nine figures' boxes and
// captions, and the faces of the six chart buttons.
QImage homeBackground(const Theme& theme);

// The home page with made-up figures and bars over its background, as the skin chooser's
// previews show it.
QImage homeWithSampleData(const Theme& theme);
