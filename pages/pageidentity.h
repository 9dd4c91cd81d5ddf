#pragma once

#include "ui/page.h"

#include <QString>

// Every page of the program, by its class name, in the order of the page table
// (PageFaces::pageFaces()), which holds each page's identity.
enum class PageClass
{
    Tf_main, // home dashboard
    Tsrjz,   // income entry
    Tzcjz,   // expense entry
    Tlsbb,   // flow report
    Tsrfl,   // income categories
    Tzcfl,   // expense categories
    Tflbb,   // category report
    Tzhgl,   // account management
    Tzhzz,   // account transfer
    Tzhbb,   // account report
    Tjrjc,   // borrowed-in ledger
    Tjcgl,   // lent-out ledger
    Tzqbb,   // debts report
    Tysgl,   // budget
    Tszjh,   // income plans
    Tjhfx,   // expense plans
    Tjtcy,   // family members
    Trybb,   // daily report
    Tdcbb,   // member comparison report
    Twnl,    // calendar
    Twdrj,   // diary
    Tgame,   // games
    Tsjgl,   // data management
    Tjmpf,   // skin chooser
    Tzddr,   // bill import
    Thzgy,   // notice
};

// The page a module number names; numbers without an entry name the home page.
PageClass pageClassForModule(int moduleNumber);
// "Tsrjz" and so on, for the tour's file names and for messages.
QString pageClassName(PageClass pageClass);
// The name of the page's background picture in the skin library.
QString pageSkinName(PageClass pageClass);
// The page's background picture, module number and side tabs, for its constructor.
PageIdentity pageIdentity(PageClass pageClass);
