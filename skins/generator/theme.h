#pragma once

#include <QColor>

// The look of one skin. Two drawing styles share every layout: a fresh, rounded one with
// soft gradients and a classic Chinese one with lacquer red, gold fretwork and clouds.
struct Theme
{
    enum class Style
    {
        Fresh,
        Classic
    };

    int number; // pskinbag<number>.dll
    Style style;
    QColor primary;      // banner, sibling tabs, the marked navigation button
    QColor primaryDark;  // shadows of the primary colour, strong text
    QColor primaryLight; // tints derived from the primary colour
    QColor accent;       // small highlights: the current tab's edge, icons, rules
    QColor pageTop;      // the backdrop behind the page's card, top to bottom
    QColor pageBottom;
    QColor card; // the page's working area; controls and labels lie on it
    QColor cardBorder;
    QColor panel; // groups inside the card
    QColor panelBorder;
    QColor title;   // page titles
    QColor text;    // captions drawn for labels of the page
    QColor muted;   // subtitles and hints
    QColor barText; // the navigation bar's captions

    bool classic() const { return style == Style::Classic; }
};

// Skin 1 "系统默认": fresh blue and white.
Theme freshBlueTheme();
// Skin 2 "经典怀旧": warm red and gold, classic Chinese.
Theme classicRedTheme();
// Skin 3 "绿之风韵": the fresh drawing in green.
Theme freshGreenTheme();

// The theme of skin library `number` (1 to 3); a number without a skin is fatal.
Theme themeForSkin(int number);
