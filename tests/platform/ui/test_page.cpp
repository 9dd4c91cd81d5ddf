/*
 * Tests how a Page builds itself inside the main panel: create() asks the picture loader for the
 * background by name, sizes the page and its Image1 to that picture's logical size, and only then
 * runs the FormCreate hook. Side tabs added with addSideTab hide the page and then pass their
 * module number to the module opener. The fixture installs an opener that records each module and
 * whether the page was still visible at that moment. Both static hooks are cleared in TearDown so
 * no test sees another's.
 */
#include "printers.h"
#include "ui/page.h"

#include <QPixmap>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A page that notes what it found when its own creation handler ran.
class NotingPage final : public Page
{
public:
    using Page::Page;
    // Set inside FormCreate: true only if Image1 already held the background when the hook ran.
    bool backgroundBeforeFormCreate = false;
    int formCreates = 0;

protected:
    void FormCreate() override
    {
        ++formCreates;
        backgroundBeforeFormCreate = !Image1->pixmap().isNull();
    }
};

// A solid picture, so any pixel of a grab of the page can be compared with it.
QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A picture drawn for a screen of `ratio`: it has `ratio` times the pixels of its logical size.
QImage forRatio(QImage image, qreal ratio)
{
    image.setDevicePixelRatio(ratio);
    return image;
}

class Pages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reads `page` when a tab fires, so a test that clicks a tab must set `page` first.
        Page::setModuleOpener([this](int module) {
            opened.push_back(module);
            pageVisibleWhenOpened = page->isVisible();
        });
        // The size a page takes when no skin picture is loaded, as the last case below expects.
        panel.setFixedSize(972, 486);
    }
    void TearDown() override
    {
        Page::setModuleOpener(nullptr);
        Page::setPictureLoader(nullptr);
    }

    QWidget panel; // the main window's PnlShow
    // Created with `new` and parented to `panel`, which deletes it along with itself.
    NotingPage* page = nullptr;
    std::vector<int> opened;
    std::optional<bool> pageVisibleWhenOpened;
    QStringList requested;
};

TEST_F(Pages, CreateLoadsTheBackgroundFirstAndTakesItsSize)
{
    struct Case
    {
        const char* what;
        QImage picture;
        QSize pageSize;
    };
    // Logical size is pixels divided by the ratio: 1280x600 at 2 and 960x450 at 1.5 both give
    // 640x300, so the page must follow logical size, not pixel count.
    const Case cases[] = {
        {"a skin picture", filled(QSize(972, 486), Qt::darkCyan), QSize(972, 486)},
        {"a picture of another size", filled(QSize(640, 300), Qt::darkRed), QSize(640, 300)},
        {"a picture for a screen at 200%", forRatio(filled(QSize(1280, 600), Qt::darkBlue), 2),
         QSize(640, 300)},
        {"a picture for a screen at 150%", forRatio(filled(QSize(960, 450), Qt::darkGreen), 1.5),
         QSize(640, 300)},
        {"no skin loaded", QImage(), QSize(972, 486)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requested.clear();
        // Captures `c` by reference; the loader is replaced on each pass, so it only ever returns
        // the current case's picture.
        Page::setPictureLoader([&](const QString& name) {
            requested << name;
            return c.picture;
        });
        NotingPage created(u"zhichu_bg"_s, &panel);
        created.create();
        EXPECT_EQ(requested, QStringList{u"zhichu_bg"_s});
        EXPECT_EQ(created.size(), c.pageSize);
        EXPECT_EQ(created.minimumSize(), created.maximumSize()) << "the page has a fixed size";
        EXPECT_EQ(created.Image1->geometry(), created.rect());
        EXPECT_EQ(created.formCreates, 1);
        EXPECT_EQ(created.backgroundBeforeFormCreate, !c.picture.isNull());
        // A null picture has no pixel to compare, so the colour check runs only when a skin was
        // loaded.
        if (!c.picture.isNull()) {
            EXPECT_EQ(created.grab().toImage().pixelColor(5, 5), c.picture.pixelColor(5, 5));
        }
    }
}

TEST_F(Pages, AreBorderlessChildWidgetsOfThePanel)
{
    NotingPage child(u"shouru_bg"_s, &panel);
    EXPECT_EQ(child.windowType(), Qt::Widget);
    EXPECT_FALSE(child.isWindow());
    EXPECT_EQ(child.parentWidget(), &panel);
}

TEST_F(Pages, ASideTabHidesThePageThenOpensTheSiblingModule)
{
    const QColor tabColour(200, 80, 40);
    Page::setPictureLoader([&](const QString&) { return filled(QSize(972, 486), tabColour); });
    page = new NotingPage(u"zhichu_bg"_s, &panel);
    page->create();
    // The first tab covers x 934..963 and y 40..129, so pixel (940, 60) lies inside it and must
    // show the background colour through it.
    QLabel* toIncome = page->addSideTab(QRect(934, 40, 30, 90), 1);
    QLabel* toCategories = page->addSideTab(QRect(934, 140, 30, 90), 3);
    panel.show();
    page->show();

    EXPECT_EQ(toIncome->cursor().shape(), Qt::PointingHandCursor);
    // Transparent: the tab drawn in the background shows through the click area.
    EXPECT_EQ(page->grab().toImage().pixelColor(940, 60), tabColour);

    QTest::mouseClick(toIncome, Qt::RightButton);
    EXPECT_TRUE(opened.empty()) << "only the left button clicks";
    EXPECT_TRUE(page->isVisible());

    QTest::mouseClick(toCategories, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<int>{3});
    // The opener saw the page already hidden, so hiding comes before the sibling is opened.
    EXPECT_EQ(pageVisibleWhenOpened, false) << "the page is hidden before the sibling opens";
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(page->parentWidget(), &panel) << "a side tab frees nothing";
}

TEST_F(Pages, WithoutAnOpenerASideTabOnlyHidesThePage)
{
    // With no opener installed, the click must still hide the page.
    Page::setModuleOpener(nullptr);
    page = new NotingPage(u"zhichu_bg"_s, &panel);
    page->create();
    QLabel* tab = page->addSideTab(QRect(934, 40, 30, 90), 2);
    panel.show();
    QTest::mouseClick(tab, Qt::LeftButton);
    EXPECT_FALSE(page->isVisible());
}

} // namespace
