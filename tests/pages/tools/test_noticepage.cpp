/*
 * Builds the Thzgy page through newPage under each of three skin libraries, using LoadSkinPicture
 * as the picture loader. The page must measure 998 by 538 and hold only Image1 covering it with a
 * loaded picture. The fixture clears the loader and unloads the library, so later tests start
 * without either.
 */
#include "pageregistry.h"

#include "programtest.h"
#include "skinlibrary.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

class NoticePage : public ProgramTest
{
protected:
    ~NoticePage() override
    {
        Page::setPictureLoader(nullptr);
        SkinLibrary::unload();
    }
};

// The notice page is its picture and nothing else, 998 x 538 in every skin.
TEST_F(NoticePage, ShowsTheNoticePictureOverTheWholePageAndNothingElse)
{
    Page::setPictureLoader(LoadSkinPicture);
    for (int skin = 1; skin <= 3; ++skin) {
        SCOPED_TRACE(skin);
        SkinLibrary::load(u"pskinbag%1.dll"_s.arg(skin));
        ASSERT_TRUE(SkinLibrary::isLoaded());
        QWidget panel;
        // panel is declared first, so the page is destroyed before its parent.
        std::unique_ptr<Page> page(newPage(PageClass::Thzgy, &panel));
        page->create();
        EXPECT_EQ(page->skinName(), u"hzgy"_s);
        EXPECT_EQ(page->size(), QSize(998, 538));
        EXPECT_EQ(page->Image1->geometry(), QRect(0, 0, 998, 538));
        EXPECT_FALSE(page->Image1->pixmap().isNull());
        EXPECT_EQ(page->findChildren<QWidget*>(), QList<QWidget*>{page->Image1});
    }
    EXPECT_TRUE(ui.messages().empty());
}

} // namespace
