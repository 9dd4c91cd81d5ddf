/*
 * Builds a new page object for a page class. One switch passes the parent to the constructor of
 * each class that has its own page type, and gives any other class a plain Page made from its
 * identity. Some types come from shared bases: Tszjh and Tjhfx are PlanPage with IncomePlans or
 * ExpensePlans and their own identity.
 */
#include "pageregistry.h"

#include "accounts/tzhbb.h"
#include "accounts/tzhgl.h"
#include "accounts/tzhzz.h"
#include "bookkeeping/entrypage.h"
#include "bookkeeping/tf_main.h"
#include "bookkeeping/tlsbb.h"
#include "categories/categoryeditor.h"
#include "categories/tflbb.h"
#include "datamgmt/tsjgl.h"
#include "datamgmt/tzddr.h"
#include "debts/ledgerpage.h"
#include "debts/tzqbb.h"
#include "family/tdcbb.h"
#include "family/tjtcy.h"
#include "family/trybb.h"
#include "plans/planpage.h"
#include "plans/tysgl.h"
#include "tools/tgame.h"
#include "tools/tjmpf.h"
#include "tools/twdrj.h"
#include "tools/twnl.h"

namespace {
// A page that is not built yet: its background and the side tabs to its siblings, so
// that navigation always works.
Page* newPlainPage(PageClass pageClass, QWidget* parent)
{
    auto* page = new Page(pageIdentity(pageClass), parent);
    // This call passes no list of tab fields, unlike the built pages, because a plain page has no
    // members to receive them.
    page->addSiblingTabs();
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
    case PageClass::Tsrfl:
        return new Tsrfl(parent);
    case PageClass::Tzcfl:
        return new Tzcfl(parent);
    case PageClass::Tflbb:
        return new Tflbb(parent);
    case PageClass::Tjtcy:
        return new Tjtcy(parent);
    case PageClass::Trybb:
        return new Trybb(parent);
    case PageClass::Tdcbb:
        return new Tdcbb(parent);
    case PageClass::Tzhgl:
        return new Tzhgl(parent);
    case PageClass::Tzhzz:
        return new Tzhzz(parent);
    case PageClass::Tzhbb:
        return new Tzhbb(parent);
    case PageClass::Tjrjc:
        return new Tjrjc(parent);
    case PageClass::Tjcgl:
        return new Tjcgl(parent);
    case PageClass::Tzqbb:
        return new Tzqbb(parent);
    case PageClass::Twnl:
        return new Twnl(parent);
    case PageClass::Twdrj:
        return new Twdrj(parent);
    case PageClass::Tysgl:
        return new Tysgl(parent);
    case PageClass::Tszjh:
        return new Tszjh(parent);
    case PageClass::Tjhfx:
        return new Tjhfx(parent);
    case PageClass::Tjmpf:
        return new Tjmpf(parent);
    case PageClass::Tsjgl:
        return new Tsjgl(parent);
    case PageClass::Tzddr:
        return new Tzddr(parent);
    case PageClass::Tgame:
        return new Tgame(parent);
    // Of the PageClass enumerators, only Thzgy has no case, so it comes here. An enumerator added
    // without a case also lands here instead of causing a switch warning.
    default:
        return newPlainPage(pageClass, parent);
    }
}
