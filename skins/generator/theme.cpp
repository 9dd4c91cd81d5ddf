/*
 * Builds the three skin themes and maps a skin library's number to one of them. Each factory
 * returns a complete Theme by value, naming every field in the order theme.h declares them, which
 * C++20 designated initializers require. themeForSkin is the dispatcher the generator uses, and
 * the `number` each factory sets equals the case that selects it. So a new skin needs a factory, a
 * matching number and a case.
 */
#include "theme.h"

#include <QtGlobal>

Theme freshBlueTheme()
{
    // Every field is named, so a field added to Theme and left out here would silently be
    // value-initialised rather than rejected.
    return Theme{
        .number = 1,
        .style = Theme::Style::Fresh,
        .primary = QColor(0x2f, 0x80, 0xd1),
        .primaryDark = QColor(0x1a, 0x58, 0xa3),
        .primaryLight = QColor(0xdc, 0xeb, 0xfa),
        .accent = QColor(0xff, 0x9f, 0x1c),
        .pageTop = QColor(0xee, 0xf5, 0xfc),
        .pageBottom = QColor(0xd6, 0xe6, 0xf6),
        .card = QColor(0xff, 0xff, 0xff),
        .cardBorder = QColor(0xb6, 0xcf, 0xea),
        .panel = QColor(0xf3, 0xf8, 0xfd),
        .panelBorder = QColor(0xd2, 0xe2, 0xf3),
        .title = QColor(0x1a, 0x4e, 0x8e),
        .text = QColor(0x2b, 0x3e, 0x55),
        .muted = QColor(0x6a, 0x84, 0xa3),
        .barText = QColor(0x24, 0x47, 0x70),
    };
}

Theme classicRedTheme()
{
    // The classic style switches the drawing to the lacquer-and-gold variant; only this theme sets
    // it.
    return Theme{
        .number = 2,
        .style = Theme::Style::Classic,
        .primary = QColor(0xa8, 0x20, 0x1a),
        .primaryDark = QColor(0x6b, 0x0f, 0x0c),
        .primaryLight = QColor(0xf6, 0xe7, 0xc8),
        .accent = QColor(0xd6, 0xa8, 0x3c),
        .pageTop = QColor(0xf3, 0xe5, 0xc6),
        .pageBottom = QColor(0xe6, 0xcf, 0x9f),
        .card = QColor(0xff, 0xfb, 0xf1),
        .cardBorder = QColor(0xc3, 0x9b, 0x4f),
        .panel = QColor(0xfb, 0xf2, 0xdf),
        .panelBorder = QColor(0xe0, 0xc5, 0x8e),
        .title = QColor(0x8b, 0x1a, 0x14),
        .text = QColor(0x4a, 0x2a, 0x18),
        .muted = QColor(0x8a, 0x6a, 0x45),
        .barText = QColor(0xf3, 0xd8, 0x8f),
    };
}

Theme freshGreenTheme()
{
    // Same Fresh drawing as skin 1; only the colours differ, so layout changes to the fresh style
    // show in both.
    return Theme{
        .number = 3,
        .style = Theme::Style::Fresh,
        .primary = QColor(0x2e, 0x9d, 0x62),
        .primaryDark = QColor(0x1c, 0x70, 0x45),
        .primaryLight = QColor(0xdc, 0xf2, 0xe4),
        .accent = QColor(0xf2, 0xa9, 0x3b),
        .pageTop = QColor(0xee, 0xf8, 0xf1),
        .pageBottom = QColor(0xd4, 0xec, 0xdc),
        .card = QColor(0xff, 0xff, 0xff),
        .cardBorder = QColor(0xb4, 0xdb, 0xc3),
        .panel = QColor(0xf2, 0xfa, 0xf5),
        .panelBorder = QColor(0xcd, 0xe8, 0xd7),
        .title = QColor(0x1c, 0x6a, 0x42),
        .text = QColor(0x27, 0x45, 0x35),
        .muted = QColor(0x69, 0x8e, 0x79),
        .barText = QColor(0x1f, 0x55, 0x39),
    };
}

Theme themeForSkin(int number)
{
    // The numbers must stay equal to each theme's `number`, because that field names the library
    // file pskinbag<number>.dll.
    switch (number) {
    case 1:
        return freshBlueTheme();
    case 2:
        return classicRedTheme();
    case 3:
        return freshGreenTheme();
    default:
        // qFatal does not return, so an unknown number ends the generator here instead of falling
        // back to a default skin.
        qFatal("vormel-skingen: there is no skin %d", number);
    }
}
