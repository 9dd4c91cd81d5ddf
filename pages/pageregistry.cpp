#include "pageregistry.h"

#include "bookkeeping/entrypage.h"
#include "bookkeeping/tf_main.h"
#include "bookkeeping/tlsbb.h"
#include "pagefaces.h"
#include "ui/page.h"

#include <array>

namespace {

struct PageEntry
{
    PageClass pageClass;
    const char* className;
    const char* skinName;
};

constexpr std::array<PageEntry, 25> pageTable = {{
    {PageClass::Tf_main, "Tf_main", "main_bg"}, {PageClass::Tsrjz, "Tsrjz", "srjz"},
    {PageClass::Tzcjz, "Tzcjz", "zcjz"},        {PageClass::Tlsbb, "Tlsbb", "lsbb"},
    {PageClass::Tsrfl, "Tsrfl", "srfl"},        {PageClass::Tzcfl, "Tzcfl", "zcfl"},
    {PageClass::Tflbb, "Tflbb", "flbb"},        {PageClass::Tzhgl, "Tzhgl", "zhgl"},
    {PageClass::Tzhzz, "Tzhzz", "zhzz"},        {PageClass::Tzhbb, "Tzhbb", "zhbb"},
    {PageClass::Tjrjc, "Tjrjc", "jrgl"},        {PageClass::Tjcgl, "Tjcgl", "jcgl"},
    {PageClass::Tzqbb, "Tzqbb", "zqbb"},        {PageClass::Tysgl, "Tysgl", "ysgl"},
    {PageClass::Tszjh, "Tszjh", "szjh"},        {PageClass::Tjhfx, "Tjhfx", "jhfx"},
    {PageClass::Tjtcy, "Tjtcy", "jtcy"},        {PageClass::Trybb, "Trybb", "cybb"},
    {PageClass::Tdcbb, "Tdcbb", "fxbb"},        {PageClass::Twnl, "Twnl", "wnl"},
    {PageClass::Twdrj, "Twdrj", "wdrj"},        {PageClass::Tgame, "Tgame", "rjb"},
    {PageClass::Tsjgl, "Tsjgl", "sjgl"},        {PageClass::Tjmpf, "Tjmpf", "jmpf"},
    {PageClass::Thzgy, "Thzgy", "hzgy"},
}};

const PageEntry& entry(PageClass pageClass)
{
    return pageTable[size_t(pageClass)];
}

} // namespace

PageClass pageClassForModule(int moduleNumber)
{
    // Modules 1 to 21 follow the page order; 22 is the family page again; 23 and 24 are
    // the system pages.
    if (moduleNumber >= 1 && moduleNumber <= 21)
        return PageClass(moduleNumber);
    switch (moduleNumber) {
    case 22:
        return PageClass::Tjtcy;
    case 23:
        return PageClass::Tsjgl;
    case 24:
        return PageClass::Tjmpf;
    default:
        return PageClass::Tf_main;
    }
}

QString pageClassName(PageClass pageClass)
{
    return QString::fromLatin1(entry(pageClass).className);
}

QString pageSkinName(PageClass pageClass)
{
    return QString::fromLatin1(entry(pageClass).skinName);
}

namespace {
// A page that is not built yet: its background and the side tabs to its siblings, so
// that navigation always works.
Page* newPlainPage(PageClass pageClass, QWidget* parent)
{
    auto* page = new Page(pageSkinName(pageClass), parent);
    if (const PageFaces::PageFace* face = PageFaces::findPageFace(pageSkinName(pageClass)))
        for (const PageFaces::SideTab& tab : face->tabs)
            if (!face->isCurrent(tab))
                page->addSideTab(tab.rect, tab.module);
    return page;
}
} // namespace

Page* newPage(PageClass pageClass, QWidget* parent)
{
    switch (pageClass) {
    case PageClass::Tf_main:
        return new Tf_main(parent);
    case PageClass::Tsrjz:
        return new Tsrjz(parent);
    case PageClass::Tzcjz:
        return new Tzcjz(parent);
    case PageClass::Tlsbb:
        return new Tlsbb(parent);
    default:
        return newPlainPage(pageClass, parent);
    }
}
