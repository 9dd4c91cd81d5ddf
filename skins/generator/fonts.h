#pragma once

#include <QFont>

struct Theme;

// The CJK fonts every picture is drawn with (fonts-noto-cjk). Without them the
// pictures would show boxes or a fallback face, so a missing family stops the
// generator with a message instead of producing a skin.
void requireCjkFonts();

QFont sansFont(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont serifFont(int pixelSize, QFont::Weight weight = QFont::Normal);
// Titles: the serif face in the classic style, the sans face otherwise.
QFont titleFont(const Theme& theme, int pixelSize, QFont::Weight weight = QFont::Normal);
