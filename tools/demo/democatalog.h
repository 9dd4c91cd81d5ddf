#pragma once

#include <span>

// The demo family's categories, with what a typical record of each looks like.

// Where a record's money goes in or out.
enum class Payment
{
    Daily,  // small everyday spending: cash, WeChat or Alipay
    Online, // shopping online: mostly Alipay
    Card,   // larger purchases: mostly the credit card
    Cash,   // cash in hand (gifts at weddings, market stalls)
    Wechat, // WeChat pocket money
    Alipay, // Alipay balance
    Bank,   // the main bank card
};

// Who in the family makes such a record, besides the parents.
enum DemoWho : unsigned
{
    ParentsOnly = 0,
    AlsoChild = 1, // pocket-money items
    AlsoElder = 2, // grandmother does the daily shopping
};

struct DemoMinor
{
    const char* name;
    const char* pinyin;      // lower-case initials, the quick code typed in the entry pages
    double weight;           // share among the everyday records (0: recurring records only)
    double low, usual, high; // yuan
    int step;                // the amount is a multiple of this many cents (1 = exact cents)
    Payment payment;
    unsigned who;
    // Income only: variable income, scaled with the size of the books so that income
    // keeps pace with spending (salaries and gifts keep their real size).
    bool scaled;
    const char* remarks; // '|'-separated; a record gets one of them or none
};

struct DemoMajor
{
    const char* name;
    const char* pinyin;
    std::span<const DemoMinor> minors;
};

std::span<const DemoMajor> demoIncomeCategories();
std::span<const DemoMajor> demoExpenseCategories();

// Counterparties of loans, diary lines and the like.
std::span<const char* const> demoLoanPartners();
std::span<const char* const> demoBorrowReasons();
std::span<const char* const> demoLendReasons();
std::span<const char* const> demoDiaryDoings();
std::span<const char* const> demoDiaryFeelings();
std::span<const char* const> demoWeather();
