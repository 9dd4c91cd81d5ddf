#include "pagefaces.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using PageFaces::PageFace;
using PageFaces::SideTab;

std::string nameOf(const PageFace& face)
{
    return face.pictureName.toString().toStdString();
}

std::set<int> tabModules(const PageFace& face)
{
    std::set<int> modules;
    for (const SideTab& tab : face.tabs)
        modules.insert(tab.module);
    return modules;
}

const PageFace* pageOfModule(int module)
{
    for (const PageFace& face : PageFaces::pageFaces()) {
        if (face.module == module)
            return &face;
    }
    return nullptr;
}

TEST(PageFaces, EveryPictureNameIsFoundAndUnique)
{
    std::set<QString> names;
    for (const PageFace& face : PageFaces::pageFaces()) {
        EXPECT_TRUE(names.insert(face.pictureName.toString()).second) << nameOf(face);
        EXPECT_EQ(PageFaces::findPageFace(face.pictureName), &face);
    }
    EXPECT_EQ(PageFaces::findPageFace(u"top"), nullptr); // a frame picture, not a page
    EXPECT_EQ(PageFaces::findPageFace(u""), nullptr);
}

// A group's pages lead to each other: each page carries one tab per page of its group,
// its own marked, and every page of the group carries the same set.
TEST(PageFaces, EachPageCarriesItsGroupsTabsWithItsOwnMarked)
{
    for (const PageFace& face : PageFaces::pageFaces()) {
        if (face.tabs.empty())
            continue;
        int current = 0;
        for (const SideTab& tab : face.tabs) {
            current += face.isCurrent(tab) ? 1 : 0;
            EXPECT_FALSE(tab.caption.isEmpty()) << nameOf(face) << " " << tab.module;
            const PageFace* sibling = pageOfModule(tab.module);
            ASSERT_NE(sibling, nullptr) << nameOf(face) << " " << tab.module;
            EXPECT_EQ(tabModules(*sibling), tabModules(face))
                << nameOf(face) << " " << nameOf(*sibling);
        }
        EXPECT_EQ(current, 1) << nameOf(face);
    }
}

// Tabs lie at the visible right edge of the page area (972 x 486), one below the other,
// without overlapping, so that no click can hit two of them.
TEST(PageFaces, TabsRunDownTheRightEdgeWithoutOverlapping)
{
    const QRect visible(0, 0, 972, 486);
    const QRect rightEdge(906, 0, 66, 486);
    for (const PageFace& face : PageFaces::pageFaces()) {
        int previousBottom = -1;
        for (const SideTab& tab : face.tabs) {
            EXPECT_TRUE(rightEdge.contains(tab.rect)) << nameOf(face) << " " << tab.module;
            EXPECT_TRUE(visible.contains(tab.rect)) << nameOf(face) << " " << tab.module;
            EXPECT_GT(tab.rect.top(), previousBottom) << nameOf(face) << " " << tab.module;
            previousBottom = tab.rect.bottom();
        }
    }
}

TEST(PageFaces, FrameButtonsLieInsideTheirPicturesWithoutOverlapping)
{
    const std::pair<std::span<const PageFaces::FrameButton>, QSize> frames[] = {
        {PageFaces::bannerButtons(), PageFaces::BannerSize},
        {PageFaces::navigationButtons(), PageFaces::NavigationBarSize},
    };
    for (const auto& [buttons, size] : frames) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(buttons[i].rect)) << i;
            if (i > 0) {
                EXPECT_GT(buttons[i].rect.left(), buttons[i - 1].rect.right()) << i;
            }
        }
    }
    EXPECT_EQ(PageFaces::navigationButtons().size(), 9u);
    EXPECT_EQ(PageFaces::navigationButtons()[8].barPicture, u"f_9");
}

} // namespace
