/*
 * Tests the games page Tgame: which game widget the ShockwaveFlash1 host holds, how the Image4 tab
 * switches between the two games, and how a right press on the game area is diverted to the page's
 * RightPM menu. The tests also cover how the diversion ends when the page is freed or a newer page
 * takes over, and what happens when the game module is missing or broken. PressProbe only
 * observes, so a count of zero means the press was stopped before reaching the widget. The fixture
 * resets the game folder so a test that points it elsewhere leaves later tests unaffected.
 */
#include "tools/tgame.h"

#include "programtest.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Counts the mouse presses that reach one widget, by button.
class PressProbe final : public QObject
{
public:
    // The probe does not own the widget. Qt removes the filter when either object is destroyed.
    explicit PressProbe(QWidget* widget) { widget->installEventFilter(this); }
    int left = 0;
    int right = 0;
    int contextMenus = 0;

protected:
    // Always returns false so every event continues to its widget. Each comparison adds 0 or 1 to
    // its counter.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            left += button == Qt::LeftButton;
            right += button == Qt::RightButton;
        }
        // Counts context menu events of any origin, whether from the mouse or sent directly.
        contextMenus += event->type() == QEvent::ContextMenu;
        return false;
    }
};

class GamePage : public ProgramTest
{
protected:
    ~GamePage() override { GameHost::setGameFolder({}); }

    // The caller owns the page, so a test can free it in the middle to test what follows
    // destruction.
    std::unique_ptr<Tgame> open()
    {
        auto page = std::make_unique<Tgame>();
        page->create();
        page->show();
        return page;
    }
    static QString gameClass(const Tgame& page)
    {
        QWidget* game = page.ShockwaveFlash1->game();
        // game() is null when no module could be loaded, which gives an empty name.
        return game ? QString::fromLatin1(game->metaObject()->className()) : QString();
    }
    static void clickSwitch(Tgame& page) { QTest::mouseClick(page.Image4, Qt::LeftButton); }
    // An open menu is the active popup. qobject_cast gives null when there is none or it is not a
    // QMenu.
    static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static void closeMenus()
    {
        // Closes popups until none is left, so no menu leaks into the next step.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
};

TEST_F(GamePage, OpensWithBilliardsInThePlayerAreaAndSwitchesGamesOnItsOwnTab)
{
    auto page = open();
    EXPECT_EQ(page->Label1->text(), u"休闲台球"_s);
    EXPECT_EQ(page->Label1->geometry().topLeft(), QPoint(61, 27));
    EXPECT_EQ(page->ShockwaveFlash1->geometry(), QRect(40, 40, 849, 425));
    EXPECT_EQ(page->Image4->geometry(), QRect(928, 232, 33, 97));
    EXPECT_EQ(page->gameCounter(), 0);
    EXPECT_EQ(gameClass(*page), u"BilliardsGame"_s);
    EXPECT_EQ(page->ShockwaveFlash1->game()->geometry(), QRect(0, 0, 849, 425));

    struct Step
    {
        int counter;
        QString caption;
        QString game;
    };
    // Each click on the tab raises the counter by one and alternates the game, starting from
    // billiards at 0.
    const Step steps[] = {{1, u"连连看"_s, u"LianliankanGame"_s},
                          {2, u"休闲台球"_s, u"BilliardsGame"_s},
                          {3, u"连连看"_s, u"LianliankanGame"_s}};
    for (const Step& step : steps) {
        // QPointer turns null when its widget is deleted, which proves the old game was destroyed.
        QPointer<QWidget> previous = page->ShockwaveFlash1->game();
        clickSwitch(*page);
        EXPECT_EQ(page->gameCounter(), step.counter);
        EXPECT_EQ(page->Label1->text(), step.caption);
        EXPECT_EQ(gameClass(*page), step.game);
        // The other game is gone: nothing of it survives the switch.
        EXPECT_TRUE(previous.isNull());
        EXPECT_TRUE(page->ShockwaveFlash1->game()->isVisible());
    }
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(GamePage, OpeningThePageAgainStartsWithBilliardsWhateverWasShownLast)
{
    auto page = open();
    clickSwitch(*page);
    ASSERT_EQ(page->Label1->text(), u"连连看"_s);
    page.reset();
    auto again = open();
    EXPECT_EQ(again->gameCounter(), 0);
    EXPECT_EQ(again->Label1->text(), u"休闲台球"_s);
    EXPECT_EQ(gameClass(*again), u"BilliardsGame"_s);
}

TEST_F(GamePage, TheSideTabsCloseThePageAndOpenTheCalendarAndTheDiary)
{
    std::vector<int> opened;
    // The lambda refers to a local vector, so the opener is cleared before the test returns.
    Page::setModuleOpener([&opened](int module) { opened.push_back(module); });
    auto page = open();
    EXPECT_EQ(page->Image3->geometry(), QRect(928, 24, 33, 97));
    EXPECT_EQ(page->Image2->geometry(), QRect(928, 128, 33, 97));
    QTest::mouseClick(page->Image3, Qt::LeftButton);
    // Image3 hides the page, so it is shown again before Image2 is clicked.
    EXPECT_FALSE(page->isVisible());
    page->show();
    QTest::mouseClick(page->Image2, Qt::LeftButton);
    Page::setModuleOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<int>{19, 20}));
}

TEST_F(GamePage, ARightPressOnTheGameOpensThePageMenuInsteadOfReachingTheGame)
{
    auto page = open();
    QWidget* game = page->ShockwaveFlash1->game();
    PressProbe probe(game);
    QTest::mousePress(game, Qt::RightButton, {}, QPoint(300, 200));
    EXPECT_EQ(probe.right, 0);
    // Nor does the context menu the window system makes of that press.
    QContextMenuEvent fromMouse(QContextMenuEvent::Mouse, QPoint(300, 200),
                                game->mapToGlobal(QPoint(300, 200)));
    QApplication::sendEvent(game, &fromMouse);
    EXPECT_EQ(probe.contextMenus, 0);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, page->RightPM);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), u"Vormel家庭记账本"_s);
    // Choosing the entry does nothing.
    menu->actions()[0]->trigger();
    closeMenus();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(page->gameCounter(), 0);
    // The left button still plays.
    QTest::mousePress(game, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseRelease(game, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(probe.left, 1);
    EXPECT_EQ(openMenu(), nullptr);
}

TEST_F(GamePage, ARightPressOnTheEmptyPlayerOpensTheMenuToo)
{
    // A folder that does not exist leaves the host with no game, so the press lands on the host
    // itself.
    GameHost::setGameFolder(u"/nonexistent"_s);
    auto page = open();
    QTest::mousePress(page->ShockwaveFlash1, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(openMenu(), page->RightPM);
    closeMenus();
}

TEST_F(GamePage, ARightPressElsewhereBehavesNormally)
{
    auto page = open();
    QLineEdit elsewhere;
    elsewhere.show();
    // The caption, the switch tab and an unrelated line edit must each still receive their own
    // right press.
    PressProbe onCaption(page->Label1), onEdit(&elsewhere), onTab(page->Image4);
    QTest::mousePress(page->Label1, Qt::RightButton);
    QTest::mousePress(page->Image4, Qt::RightButton);
    QTest::mousePress(&elsewhere, Qt::RightButton);
    EXPECT_EQ(onCaption.right, 1);
    EXPECT_EQ(onTab.right, 1);
    EXPECT_EQ(onEdit.right, 1);
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(page->gameCounter(), 0);
}

TEST_F(GamePage, OnceThePageIsFreedRightPressesGoTheirNormalWay)
{
    auto page = open();
    // Any widget of the program: the freed page's filter must not look at it any more.
    QWidget stray;
    stray.show();
    PressProbe probe(&stray);
    page.reset();
    QTest::mousePress(&stray, Qt::RightButton);
    EXPECT_EQ(probe.right, 1);
    EXPECT_EQ(openMenu(), nullptr);
}

TEST_F(GamePage, ANewGamesPageTakesTheFilterOverFromAnEarlierOne)
{
    auto first = open();
    // The first page stays alive but hidden. Its game no longer diverts presses once the second
    // page exists.
    first->hide(); // left by a side tab: hidden, still there
    auto second = open();
    QWidget* oldGame = first->ShockwaveFlash1->game();
    PressProbe onOld(oldGame);
    QTest::mousePress(oldGame, Qt::RightButton);
    EXPECT_EQ(onOld.right, 1);
    EXPECT_EQ(openMenu(), nullptr);
    QWidget* newGame = second->ShockwaveFlash1->game();
    QTest::mousePress(newGame, Qt::RightButton);
    EXPECT_EQ(openMenu(), second->RightPM);
    closeMenus();
    // Freeing the earlier page leaves the newer page's filter in force.
    first.reset();
    QTest::mousePress(newGame, Qt::RightButton);
    EXPECT_EQ(openMenu(), second->RightPM);
    closeMenus();
}

struct BadModule
{
    const char* name;
    QByteArray content;   // empty: no file at all
    bool copySkinLibrary; // a real shared library without the game entry
};

TEST_F(GamePage, AMissingOrBrokenModuleLeavesThePlayerEmptyWithoutAMessage)
{
    const BadModule cases[] = {
        {"no file", {}, false},
        {"not a library", "SWF this is not", false},
        {"a library without the game entry", {}, true},
    };
    for (const BadModule& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(u"xxyx.dll"_s);
        // A real library from beside the program, saved under the game's file name.
        if (c.copySkinLibrary)
            ASSERT_TRUE(QFile::copy(
                QDir(QCoreApplication::applicationDirPath()).filePath(u"pskinbag1.dll"_s), path));
        else if (!c.content.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        GameHost::setGameFolder(folder.path());
        auto page = open();
        EXPECT_EQ(page->Label1->text(), u"休闲台球"_s);
        EXPECT_EQ(page->ShockwaveFlash1->game(), nullptr);
        // A failed load leaves not even a placeholder child in the host.
        EXPECT_TRUE(page->ShockwaveFlash1->children().isEmpty());
        // The switch still works and names the other game, whose file is missing too.
        clickSwitch(*page);
        EXPECT_EQ(page->Label1->text(), u"连连看"_s);
        EXPECT_EQ(page->ShockwaveFlash1->game(), nullptr);
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST_F(GamePage, TheGamesFillThePlayerAreaAndCarryTheirChineseControls)
{
    auto page = open();
    QWidget* billiards = page->ShockwaveFlash1->game();
    const auto billiardButtons = billiards->findChildren<QPushButton*>();
    ASSERT_EQ(billiardButtons.size(), 1);
    EXPECT_EQ(billiardButtons[0]->text(), u"重新摆球"_s);
    clickSwitch(*page);
    QStringList texts;
    // The expected order is the order findChildren returns.
    for (const QPushButton* button : page->ShockwaveFlash1->game()->findChildren<QPushButton*>())
        texts << button->text();
    EXPECT_EQ(texts, (QStringList{u"提示"_s, u"重排"_s, u"重新开始"_s}));
    EXPECT_EQ(page->ShockwaveFlash1->game()->size(), QSize(849, 425));
}

} // namespace
