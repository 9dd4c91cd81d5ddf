#pragma once

#include <QRect>
#include <QSize>
#include <QStringView>

#include <span>

// What the skin pictures carry, in one table shared by the skin generator, which draws
// it, and by the main window and the pages, which lay their transparent click areas
// over it. A position changed here moves the drawing and the click area together.
namespace PageFaces {

// A page without a module number of its own (the notice page). The home page has 0:
// ShowModule opens it for every number that names no other page.
constexpr int NoModule = -1;

// A side tab down the right edge of a page's background. On the page's own tab, the
// caption names the page itself and the tab is drawn as the current one.
struct SideTab
{
    QRect rect;          // where it is drawn, relative to the page
    QStringView caption; // drawn top to bottom
    int module;          // what ShowModule gets when the tab is clicked
};

// A text or a button face drawn into a background for a control that lies over it.
struct Caption
{
    enum class Kind
    {
        Label,
        Button
    };
    QRect rect;
    QStringView text;
    Kind kind;
};

// The background picture of one page.
struct PageFace
{
    QStringView pictureName;           // the skin picture name, "srjz"
    QStringView pageClass;             // "Tsrjz"
    int module;                        // the page's module number
    QSize size;                        // the page's design size, which is also the picture's size
    std::span<const SideTab> tabs;     // top to bottom, the page's own tab among them
    std::span<const Caption> captions; // texts and button faces of the page's controls

    // The page's own tab, drawn highlighted. Its click area belongs to the page: the
    // other pages have none there, the games page lays its game switch over it.
    bool isCurrent(const SideTab& tab) const { return tab.module == module; }
};

// Every page background: the home page ("main_bg"), the 24 pages of the eight groups and
// the notice page ("hzgy").
std::span<const PageFace> pageFaces();
// The face of the picture `pictureName`; nullptr when no page uses that name.
const PageFace* findPageFace(QStringView pictureName);

// A button drawn into a frame picture: the banner's window buttons and the navigation
// bar's nine page buttons. Rectangles are relative to their picture.
struct FrameButton
{
    QRect rect;
    QStringView caption;
    QStringView barPicture; // navigation buttons: the bar picture with this one marked
};

constexpr QSize BannerSize(972, 58);
constexpr QSize NavigationBarSize(972, 34);
constexpr QSize StatusStripSize(972, 34);
// The clock label of the status strip; the strip is left plain there.
constexpr QRect ClockArea(648, 8, 297, 13);

// Help, menu, minimise and close, left to right.
std::span<const FrameButton> bannerButtons();
// Home, income entry, income categories, accounts, borrowed ledger, budget, family,
// diary and tools, data management: "f_1" to "f_9".
std::span<const FrameButton> navigationButtons();

} // namespace PageFaces
