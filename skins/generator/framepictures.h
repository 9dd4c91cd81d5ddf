#pragma once

#include <QImage>

struct Theme;

// The main window's frame: banner "top", navigation bar "f_1" to "f_9" and status strip
// "bottom".
QImage bannerPicture(const Theme& theme);
// The navigation bar with button `marked` (1 to 9) shown as the current one.
QImage navigationBarPicture(const Theme& theme, int marked);
QImage statusStripPicture(const Theme& theme);
