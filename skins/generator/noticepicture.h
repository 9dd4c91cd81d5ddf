#pragma once

#include <QImage>

struct Theme;

// The notice page "hzgy": the program's copyright notice.
QImage noticePicture(const Theme& theme);
