/*
 * Makes the antialiased CJK sans and serif fonts the pictures use, sized in pixels, and checks
 * that both families are installed. requireCjkFonts has to run before drawing for the check to
 * have effect; on a missing family it ends the process through qFatal instead of returning.
 */
#include "fonts.h"

#include "theme.h"

#include <QFontDatabase>

namespace {

const QString SansFamily = QStringLiteral("Noto Sans CJK SC");
const QString SerifFamily = QStringLiteral("Noto Serif CJK SC");

QFont cjkFont(const QString& family, int pixelSize, QFont::Weight weight)
{
    QFont font(family);
    // Pixel rather than point sizes keep glyphs the same size on every canvas whatever the screen
    // resolution, and Draw::verticalText depends on pixelSize().
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

void requireCjkFonts()
{
    for (const QString& family : {SansFamily, SerifFamily}) {
        if (!QFontDatabase::hasFamily(family))
            qFatal("vormel-skingen: font family \"%s\" is missing; install fonts-noto-cjk",
                   qPrintable(family));
    }
}

QFont sansFont(int pixelSize, QFont::Weight weight)
{
    return cjkFont(SansFamily, pixelSize, weight);
}

QFont serifFont(int pixelSize, QFont::Weight weight)
{
    return cjkFont(SerifFamily, pixelSize, weight);
}

QFont titleFont(const Theme& theme, int pixelSize, QFont::Weight weight)
{
    return theme.classic() ? serifFont(pixelSize, weight) : sansFont(pixelSize, weight);
}
