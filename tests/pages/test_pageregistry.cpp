/*
 * Checks the page table both ways. The first test compares, for every page class in Identities,
 * its class name, skin name, module and side-tab modules with what the registry returns, and maps
 * each non-negative module back to its class. The second test builds each page with newPage inside
 * a panel, clicks the centre of every side-tab area, and expects only the sibling modules to be
 * recorded by the test's module opener.
 */
#include "pageregistry.h"

#include "platform/ui/printers.h"
#include "programtest.h"

#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Identity
{
    PageClass pageClass;
    const char* className;
    const char* skinName;
    // -1 marks the one page without a module, whose row has no reverse lookup.
    int module;
    std::vector<int> sideTabs;
};

// What each page is, as the main window and the skins know it.
const Identity Identities[] = {
    {PageClass::Tf_main, "Tf_main", "main_bg", 0, {}},
    {PageClass::Tsrjz, "Tsrjz", "srjz", 1, {1, 2, 3}},
    {PageClass::Tzcjz, "Tzcjz", "zcjz", 2, {1, 2, 3}},
    {PageClass::Tlsbb, "Tlsbb", "lsbb", 3, {1, 2, 3}},
    {PageClass::Tsrfl, "Tsrfl", "srfl", 4, {4, 5, 6}},
    {PageClass::Tzcfl, "Tzcfl", "zcfl", 5, {4, 5, 6}},
    {PageClass::Tflbb, "Tflbb", "flbb", 6, {4, 5, 6}},
    {PageClass::Tzhgl, "Tzhgl", "zhgl", 7, {7, 8, 9}},
    {PageClass::Tzhzz, "Tzhzz", "zhzz", 8, {7, 8, 9}},
    {PageClass::Tzhbb, "Tzhbb", "zhbb", 9, {7, 8, 9}},
    {PageClass::Tjrjc, "Tjrjc", "jrgl", 10, {10, 11, 12}},
    {PageClass::Tjcgl, "Tjcgl", "jcgl", 11, {10, 11, 12}},
    {PageClass::Tzqbb, "Tzqbb", "zqbb", 12, {10, 11, 12}},
    {PageClass::Tysgl, "Tysgl", "ysgl", 13, {13, 14, 15}},
    {PageClass::Tszjh, "Tszjh", "szjh", 14, {13, 14, 15}},
    {PageClass::Tjhfx, "Tjhfx", "jhfx", 15, {13, 14, 15}},
    {PageClass::Tjtcy, "Tjtcy", "jtcy", 16, {16, 17, 18}},
    {PageClass::Trybb, "Trybb", "cybb", 17, {16, 17, 18}},
    {PageClass::Tdcbb, "Tdcbb", "fxbb", 18, {16, 17, 18}},
    {PageClass::Twnl, "Twnl", "wnl", 19, {19, 20, 21}},
    {PageClass::Twdrj, "Twdrj", "wdrj", 20, {19, 20, 21}},
    {PageClass::Tgame, "Tgame", "rjb", 21, {19, 20, 21}},
    {PageClass::Tsjgl, "Tsjgl", "sjgl", 23, {23, 24, 25}},
    {PageClass::Tjmpf, "Tjmpf", "jmpf", 24, {23, 24, 25}},
    {PageClass::Tzddr, "Tzddr", "zddr", 25, {23, 24, 25}},
    {PageClass::Thzgy, "Thzgy", "hzgy", -1, {}},
};

// Modules of the side tabs, in the order the identity lists them.
std::vector<int> tabModules(const PageIdentity& identity)
{
    std::vector<int> modules;
    for (const PageIdentity::SideTab& tab : identity.sideTabs)
        modules.push_back(tab.module);
    return modules;
}

TEST(PageTable, EveryPageClassReadsItsOwnRowOfTheOneTable)
{
    for (const Identity& expected : Identities) {
        SCOPED_TRACE(expected.className);
        const PageIdentity identity = pageIdentity(expected.pageClass);
        EXPECT_EQ(pageClassName(expected.pageClass), QString::fromLatin1(expected.className));
        EXPECT_EQ(pageSkinName(expected.pageClass), QString::fromLatin1(expected.skinName));
        EXPECT_EQ(identity.skinName, QString::fromLatin1(expected.skinName));
        EXPECT_EQ(identity.module, expected.module);
        EXPECT_EQ(tabModules(identity), expected.sideTabs);
        // Skips the reverse lookup for module -1.
        if (expected.module >= 0) {
            EXPECT_EQ(pageClassForModule(expected.module), expected.pageClass);
        }
    }
}

class RegisteredPages : public ProgramTest
{
protected:
    RegisteredPages()
    {
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~RegisteredPages() override { Page::setModuleOpener(nullptr); }

    std::vector<int> opened;
};

// Every page takes its identity from the table, and its sibling tabs open the siblings.
TEST_F(RegisteredPages, NewPagesCarryTheirBackgroundAndSiblingTabs)
{
    for (const Identity& expected : Identities) {
        const PageClass pageClass = expected.pageClass;
        SCOPED_TRACE(pageClassName(pageClass).toStdString());
        QWidget panel;
        // Declared after panel, so it is destroyed before the panel.
        std::unique_ptr<Page> page(newPage(pageClass, &panel));
        EXPECT_EQ(page->skinName(), pageSkinName(pageClass));
        EXPECT_EQ(page->identity().module, pageIdentity(pageClass).module);

        // Example: Tysgl is module 13 with tabs {13, 14, 15}, so the siblings are {14, 15}. A page
        // without tabs expects none.
        std::vector<int> siblings;
        for (int module : tabModules(page->identity()))
            if (module != page->identity().module)
                siblings.push_back(module);
        panel.show();
        opened.clear();
        for (const PageIdentity::SideTab& tab : page->identity().sideTabs) {
            // Shown again before each click, since opening a sibling can hide the page.
            page->show();
            // childAt finds the widget under the tab area's centre in page coordinates, and
            // mapFrom turns that point into the widget's own coordinates for the click.
            QWidget* under = page->childAt(tab.area.center());
            ASSERT_NE(under, nullptr);
            QTest::mouseClick(under, Qt::LeftButton, {},
                              under->mapFrom(page.get(), tab.area.center()));
        }
        EXPECT_EQ(opened, siblings) << "a click area on each sibling's tab, none on its own";
    }
}

} // namespace
