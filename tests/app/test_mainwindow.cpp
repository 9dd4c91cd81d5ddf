/*
 * Tests the main window TForm1 and its helpers: module-to-page mapping, the clock text, page
 * navigation in PnlShow, banner dragging, the routes to the help guide, the popup menu, skins and
 * the book check after login. hostedPages() is the shared probe. Most tests use a window that is
 * never shown, because showing it starts the login. The last test shows it and answers the login
 * from a zero-delay timer.
 */
#include "apptest.h"

#include "datamodule.h"
#include "loginform.h"
#include "mainwindow.h"
#include "ui/clickarea.h"
#include "ui/page.h"
#include "updatecheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lists only direct children of PnlShow, in child order. A page hidden by a side tab stays listed
// with '(hidden)' appended to its skin name.
QStringList hostedPages(TForm1& window)
{
    QStringList out;
    for (Page* page : window.PnlShow->findChildren<Page*>(Qt::FindDirectChildrenOnly))
        out << page->skinName() +
                   (page->isVisibleTo(window.PnlShow) ? QString() : QStringLiteral("(hidden)"));
    return out;
}

TEST(Modules, NumbersNameTheirPagesAndOthersTheHomePage)
{
    // Numbers 1 to 25 each name a page class, with 16 and 22 both naming Tjtcy. Zero, negative and
    // larger numbers fall back to Tf_main.
    const std::pair<int, const char*> cases[] = {
        {1, "Tsrjz"},   {2, "Tzcjz"},    {3, "Tlsbb"},     {4, "Tsrfl"},    {5, "Tzcfl"},
        {6, "Tflbb"},   {7, "Tzhgl"},    {8, "Tzhzz"},     {9, "Tzhbb"},    {10, "Tjrjc"},
        {11, "Tjcgl"},  {12, "Tzqbb"},   {13, "Tysgl"},    {14, "Tszjh"},   {15, "Tjhfx"},
        {16, "Tjtcy"},  {17, "Trybb"},   {18, "Tdcbb"},    {19, "Twnl"},    {20, "Twdrj"},
        {21, "Tgame"},  {22, "Tjtcy"},   {23, "Tsjgl"},    {24, "Tjmpf"},   {25, "Tzddr"},
        {0, "Tf_main"}, {26, "Tf_main"}, {100, "Tf_main"}, {-1, "Tf_main"},
    };
    for (auto [number, className] : cases)
        EXPECT_EQ(pageClassName(pageClassForModule(number)), QString::fromLatin1(className))
            << number;
}

TEST(Clock, LabelTextNamesTheWeekdaySundayFirst)
{
    // 10 March 2024 is a Sunday and 16 March a Saturday, so these cases fix both ends of the week.
    // Date and time fields are zero-padded, and the text ends in a space.
    const std::pair<QDateTime, const char16_t*> cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(14, 3, 9)), u"2024年03月05日  14:03:09  星期二 "},
        {QDateTime(QDate(2024, 3, 10), QTime(0, 0, 0)), u"2024年03月10日  00:00:00  星期天 "},
        {QDateTime(QDate(2024, 3, 16), QTime(23, 59, 59)), u"2024年03月16日  23:59:59  星期六 "},
    };
    for (const auto& [moment, text] : cases)
        EXPECT_EQ(clockText(moment), QString::fromUtf16(text));
}

class MainWindow : public AppTest
{
protected:
    // The empty skin name gives the window without skin pictures.
    TForm1 window{QString()};
};

// After ShowPage, openModule and two ShowModule calls, four pages are hosted, one of them hidden,
// so nothing is removed early. The navigation click then leaves only its own page.
TEST_F(MainWindow, SideTabsLeaveHiddenPagesUntilTheNextNavigation)
{
    window.ShowPage(PageClass::Tsrjz);
    Page::openModule(2); // as a side tab does, after hiding its page
    window.PnlShow->findChildren<Page*>().first()->hide();
    window.ShowModule(3);
    window.ShowModule(22);
    EXPECT_EQ(hostedPages(window).size(), 4);
    QTest::mouseClick(window.navigationButtons[2], Qt::LeftButton); // income categories
    EXPECT_EQ(hostedPages(window), QStringList{QStringLiteral("srfl")});
}

// Each click replaces what the previous one left, and index 0 returns to main_bg.
TEST_F(MainWindow, NavigationButtonsOpenTheirPages)
{
    const char* expected[] = {"main_bg", "srjz", "srfl", "zhgl", "jrgl",
                              "ysgl",    "jtcy", "wdrj", "sjgl"};
    for (int i = 0; i < 9; ++i) {
        QTest::mouseClick(window.navigationButtons[i], Qt::LeftButton);
        EXPECT_EQ(hostedPages(window), QStringList{QString::fromLatin1(expected[i])}) << i;
    }
}

// Timer1Timer is called directly, in place of the one-second tick.
TEST_F(MainWindow, TheClockIsEmptyUntilItsFirstTick)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 3, 9)));
    EXPECT_TRUE(window.L_time->text().isEmpty());
    EXPECT_EQ(window.Timer1.interval(), 1000);
    window.Timer1Timer();
    EXPECT_EQ(window.L_time->text(), QStringLiteral("2024年03月05日  14:03:09  星期二 "));
}

// A press at x 10 and a move to x 40 shift the window 30 to the right. The move event must carry
// LeftButton in its buttons; after release, a move leaves the window in place.
TEST_F(MainWindow, DraggingTheBannerMovesTheWindow)
{
    // Not shown: showing starts the login, which has tests of its own.
    window.move(100, 100);
    const QPoint start = window.pos();
    QTest::mousePress(window.Image1, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent drag(QEvent::MouseMove, QPointF(40, 10),
                     window.Image1->mapToGlobal(QPointF(40, 10)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(window.Image1, &drag);
    EXPECT_EQ(window.pos(), start + QPoint(30, 0));
    QTest::mouseRelease(window.Image1, Qt::LeftButton, {}, QPoint(40, 10));
    QMouseEvent hover(QEvent::MouseMove, QPointF(80, 20),
                      window.Image1->mapToGlobal(QPointF(80, 20)), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(window.Image1, &hover);
    EXPECT_EQ(window.pos(), start + QPoint(30, 0)) << "no button held, no move";
}

TEST_F(MainWindow, HelpOpensTheGuideInTheProgramFolder)
{
    // Not from the current folder: the installed program is started from anywhere.
    QTemporaryDir elsewhere;
    // With the working folder moved elsewhere, only a path built from the application folder
    // passes the check.
    InFolder here(elsewhere.path());
    QTest::mouseClick(window.Image13, Qt::LeftButton);
    ASSERT_EQ(ui.openedDocuments().size(), 1);
    EXPECT_TRUE(ui.openedDocuments()[0].startsWith(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/"))))
        << ui.openedDocuments()[0].toStdString();
    EXPECT_TRUE(ui.openedDocuments()[0].endsWith(QStringLiteral("/使用帮助.html")));
}

// Not shown (showing starts the login), so the window's F1 shortcut is found and fired.
TEST_F(MainWindow, F1OpensTheHelp)
{
    QShortcut* f1 = nullptr;
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(Qt::Key_F1))
            f1 = shortcut;
    ASSERT_NE(f1, nullptr);
    emit f1->activated();
    ASSERT_EQ(ui.openedDocuments().size(), 1);
    EXPECT_TRUE(ui.openedDocuments()[0].endsWith(QStringLiteral("/使用帮助.html")));
}

namespace {

// The three ways to the help: the banner's button, F1 and the menu's item.
void openHelpBy(int way, TForm1& window)
{
    // Way 0 clicks Image13, way 1 emits every F1 shortcut, and any other number triggers each menu
    // action named as the help item.
    if (way == 0) {
        QTest::mouseClick(window.Image13, Qt::LeftButton);
    } else if (way == 1) {
        for (QShortcut* shortcut : window.findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(Qt::Key_F1))
                emit shortcut->activated();
    } else {
        for (QAction* item : window.PopupMenu1->actions())
            if (item->text() == QStringLiteral("使用帮助"))
                item->trigger();
    }
}

} // namespace

// Each skin has its guide, with the pages pictured in that skin; a setting that names no
// skin of the program's, or one without a guide, gets the default skin's.
TEST_F(MainWindow, HelpOpensTheGuideOfTheSkinInUse)
{
    // The guide folder follows the skin setting. An empty setting, a path out of the program
    // folder or an unknown skin file all get the first skin's guide. Each case must name an
    // existing file and open exactly it by all three ways.
    const std::pair<const char*, const char*> cases[] = {
        {"pskinbag1.dll", "pskinbag1"},    {"pskinbag2.dll", "pskinbag2"},
        {"pskinbag3.dll", "pskinbag3"},    {"", "pskinbag1"},
        {"../pskinbag2.dll", "pskinbag1"}, {"pskinbag6.dll", "pskinbag1"},
    };
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (auto [setting, folder] : cases) {
        TForm1 skinned{QString::fromLatin1(setting)};
        const QString guide = programFolder.filePath(
            QStringLiteral("help/%1/使用帮助.html").arg(QLatin1String(folder)));
        EXPECT_TRUE(QFile::exists(guide)) << guide.toStdString();
        for (int way = 0; way < 3; ++way) {
            ui.clearRecords();
            openHelpBy(way, skinned);
            EXPECT_EQ(ui.openedDocuments(), QStringList{guide}) << setting << " way " << way;
        }
    }
}

TEST_F(MainWindow, TheCloseButtonClosesTheWindow)
{
    // Image16 is the close button; a stopped Timer1 shows that the window closed.
    QTest::mouseClick(window.Image16, Qt::LeftButton);
    EXPECT_FALSE(window.Timer1.isActive()) << "closing stops the clock";
}

TEST_F(MainWindow, TheMenuHoldsItsItemsInOrder)
{
    // Separators read as '-', so the list pins both the items and where the separators fall.
    QStringList items;
    for (QAction* a : window.PopupMenu1->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("-"), QStringLiteral("使用帮助"),
                                  QStringLiteral("-"), QStringLiteral("在线升级"),
                                  QStringLiteral("-"), QStringLiteral("版权声明")}));
    window.PopupMenu1->actions().last()->trigger();
    EXPECT_EQ(hostedPages(window), QStringList{QStringLiteral("hzgy")});
}

TEST_F(MainWindow, ASkinDrawsTheFrameAndTheNavigationMarksThePage)
{
    // With the first skin, clicking navigation button 3 redraws the 972 by 34 bar with a different
    // image. The hosted page gets a non-null background, and no message is shown.
    TForm1 skinned{QStringLiteral("pskinbag1.dll")};
    EXPECT_EQ(skinned.Image1->pixmap().size(), QSize(972, 58));
    const QImage home = skinned.Image2->pixmap().toImage();
    QTest::mouseClick(skinned.navigationButtons[3], Qt::LeftButton);
    EXPECT_EQ(skinned.Image2->pixmap().size(), QSize(972, 34));
    EXPECT_NE(skinned.Image2->pixmap().toImage(), home) << "the bar marks the account button now";
    Page* page = skinned.PnlShow->findChildren<Page*>().value(0);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->Image1->pixmap().isNull());
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(MainWindow, ABrokenSkinIsReportedAndThePagesStillOpen)
{
    // A non-JPEG file is copied in as the second skin in a temporary program folder. Construction
    // reports the decode error, and module 7 adds exactly one message but is still hosted.
    QTemporaryDir program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKESKIN_NOTJPEG),
                            QDir(program.path()).filePath(QStringLiteral("pskinbag2.dll"))));
    TForm1 broken{QStringLiteral("pskinbag2.dll"), program.path()};
    ASSERT_FALSE(ui.messages().empty()) << "the frame pictures could not be decoded";
    EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("JPEG")))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Vormel家庭理财软件"));
    ui.clearRecords();
    broken.ShowModule(7);
    ASSERT_EQ(ui.messages().size(), 1u) << "the page's background failed in its creation";
    EXPECT_EQ(hostedPages(broken), QStringList{QStringLiteral("zhgl")})
        << "and the page is shown all the same";
}

TEST_F(MainWindow, TheBookIsCheckedAfterASuccessfulLogin)
{
    // Damages an index and runs startup twice, cancelled and logged in, from the book's folder.
    // The zero-delay timer answers the login dialog FormShow opens, and only the logged-in run
    // must show a message with the expected text.
    damageIndex(db.path(), QStringLiteral("s_fl_z_parent"));
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(db.dir());
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previousFolder); });
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "cancelled");
        ui.clearRecords();
        TDataModule22 dm;
        dm.DataModuleCreate();
        QTimer::singleShot(0, &window, [&] {
            Tf_login* login = window.findChild<Tf_login*>();
            if (loggedIn)
                login->TryLogin(); // the first member has no password
            else
                login->close();
        });
        window.FormShow();
        dm.waitForBookCheck();
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.messageTexts().join(u'\n').contains(QStringLiteral("数据管理")), loggedIn)
            << ui.messageTexts().join(u'\n').toStdString();
    }
}

} // namespace
