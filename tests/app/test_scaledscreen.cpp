// The program on a screen scaled to 200%: this binary brings its own main, which scales
// every screen before the application starts, as a high-DPI desktop or QT_SCALE_FACTOR=2
// does.
#include "apptest.h"

#include "loginform.h"
#include "mainwindow.h"
#include "pagefaces.h"
#include "ui/page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

namespace {

constexpr qreal ScreenRatio = 2.0;

// Every picture shown in `widget` and its children was drawn for the screen: none is
// enlarged from 1x, and each keeps its logical size.
void expectSharpPictures(const QWidget& widget)
{
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        const QPixmap picture = label->pixmap();
        if (picture.isNull())
            continue;
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), ScreenRatio)
            << label->parentWidget()->metaObject()->className() << " at " << label->x() << ","
            << label->y();
    }
    for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
        if (button->icon().isNull())
            continue;
        EXPECT_DOUBLE_EQ(button->icon().pixmap(button->iconSize(), ScreenRatio).devicePixelRatio(),
                         ScreenRatio)
            << button->toolTip().toStdString();
    }
}

class ScaledScreen : public AppTest
{
protected:
    TForm1 window{QStringLiteral("pskinbag1.dll")};
};

TEST_F(ScaledScreen, TheScreenIsScaled)
{
    EXPECT_DOUBLE_EQ(window.devicePixelRatio(), ScreenRatio);
}

// The frame keeps its layout in logical pixels and shows the skin's 2x pictures.
TEST_F(ScaledScreen, TheFrameKeepsItsLayoutAndShowsThe2xPictures)
{
    EXPECT_EQ(window.size(), QSize(972, 612));
    const std::pair<QLabel*, QSize> frame[] = {
        {window.Image1, PageFaces::BannerSize},
        {window.Image2, PageFaces::NavigationBarSize},
        {window.Image4, PageFaces::StatusStripSize},
    };
    for (const auto& [box, size] : frame) {
        EXPECT_EQ(box->size(), size);
        EXPECT_EQ(box->pixmap().size(), size * 2);
        EXPECT_EQ(box->pixmap().deviceIndependentSize().toSize(), size);
    }
    EXPECT_EQ(window.grab().size(), QSize(972, 612) * 2);
    expectSharpPictures(window);
}

// Each page takes its logical size from the face table, as at 100%, and every picture
// on it (backgrounds, stars, skin previews, drawn icons) is drawn for the screen.
TEST_F(ScaledScreen, EveryPageKeepsItsSizeAndShowsOnlySharpPictures)
{
    for (int module = 0; module <= 25; ++module) {
        SCOPED_TRACE(module);
        window.ShowModule(module);
        for (const Page* page : window.PnlShow->findChildren<Page*>()) {
            if (!page->isVisibleTo(window.PnlShow))
                continue;
            const PageFaces::PageFace* face = PageFaces::findPageFace(page->skinName());
            ASSERT_TRUE(face) << page->skinName().toStdString();
            EXPECT_EQ(page->size(), face->size);
            expectSharpPictures(*page);
        }
    }
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ScaledScreen, TheLoginDialogShowsIts2xBackground)
{
    Tf_login login(&window);
    EXPECT_EQ(login.size(), QSize(471, 265));
    EXPECT_EQ(login.Image1->pixmap().size(), QSize(471, 265) * 2);
    expectSharpPictures(login);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
