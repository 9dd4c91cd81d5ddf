#pragma once

#include <QImage>

#include <vector>

// The program's icon for the desktop's menus and task bar: the banner's emblem (a coin
// before a roof) on a tile of the default skin's blue, as it sits on the banner.

// The sizes of the icon theme's folders (16x16 to 256x256) it is drawn in.
const std::vector<int>& appIconSizes();

// The icon at `size` pixels square, on a transparent ground.
QImage appIcon(int size);
