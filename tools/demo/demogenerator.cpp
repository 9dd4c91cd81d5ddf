/*
 * Fills an empty book with a generated family's records. It first refuses a database that holds
 * data, then plans the span of days from the requested record count, flattens the catalog into
 * category lists and picks the members and accounts. It then makes recurring and everyday income
 * and expense records, scales variable income to spending, and derives debts and account transfers
 * from those results. Everything is built in memory from one DemoRandom seeded with options.seed,
 * and each step in run() reads vectors the earlier steps filled. Only write() touches the tables,
 * inside one transaction followed by RecomputeBalances. Amounts stay whole cents until they are
 * bound.
 */
#include "demogenerator.h"

#include "democatalog.h"
#include "demorandom.h"

#include "balances.h"
#include "core/clock.h"
#include "db/connection.h"
#include "db/dberror.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// All amounts are whole cents until they are written.
using Cents = std::int64_t;
// For example, 25 * Yuan is 2500 cents.
constexpr Cents Yuan = 100;

// ---- writing ----------------------------------------------------------------------

// One prepared statement of the bulk writer: values are bound by position and the
// row is written by step(); the statement is reset for the next row.
class Writer final
{
public:
    // Each Writer prepares its statement once and reuses it for every row of its table. The
    // persistent flag tells SQLite the statement will be kept for many steps.
    Writer(Connection& connection, const char* sql) : m_connection(connection)
    {
        connection.check(sqlite3_prepare_v3(connection.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT,
                                            &m_stmt, nullptr));
    }
    ~Writer() { sqlite3_finalize(m_stmt); }
    // Copying is deleted because two copies would finalize the same statement handle.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    Writer& integer(int index, std::int64_t value)
    {
        m_connection.check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }
    // Money as the program stores it: a whole amount as an integer, else a real.
    Writer& money(int index, Cents cents)
    {
        // For example, 2500 cents binds the integer 25, while 2550 cents binds the real 25.5.
        if (cents % Yuan == 0)
            return integer(index, cents / Yuan);
        m_connection.check(sqlite3_bind_double(m_stmt, index, double(cents) / double(Yuan)));
        return *this;
    }
    // Text that outlives the step (catalog strings, the day table).
    Writer& text(int index, const char* value, int bytes = -1)
    {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the bytes must stay put
        // while the statement may use them. With bytes = -1 the text runs to the NUL; day texts
        // pass 10 because they have no terminator.
        m_connection.check(sqlite3_bind_text(m_stmt, index, value, bytes, SQLITE_STATIC));
        return *this;
    }
    Writer& text(int index, const QString& value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, which is required because utf8 is destroyed
        // when this returns.
        const QByteArray utf8 = value.toUtf8();
        m_connection.check(
            sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // Writes the row and returns its id.
    std::int64_t step()
    {
        const int rc = sqlite3_step(m_stmt);
        // The statement is reset before the result is checked, so it is ready for the next row
        // even after a failure. Bindings survive a reset, but every caller rebinds all columns.
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE)
            m_connection.fail(QStringLiteral("写入演示数据"));
        // For the UPDATE in write() the returned id is not used.
        return sqlite3_last_insert_rowid(m_connection.handle());
    }

private:
    Connection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
};

// Any row in one of these tables, or any member other than id 1, counts as data. A freshly made
// empty book with only member 1 passes.
bool holdsData(Connection& connection)
{
    const char* sql = "SELECT EXISTS (SELECT 1 FROM s_shouru) OR EXISTS (SELECT 1 FROM s_zhichu)"
                      " OR EXISTS (SELECT 1 FROM s_zhanghu) OR EXISTS (SELECT 1 FROM s_fl_s)"
                      " OR EXISTS (SELECT 1 FROM s_fl_z) OR EXISTS (SELECT 1 FROM s_zhanghuzz)"
                      " OR EXISTS (SELECT 1 FROM s_jie_r) OR EXISTS (SELECT 1 FROM s_jie_c)"
                      " OR EXISTS (SELECT 1 FROM s_jie_r_h) OR EXISTS (SELECT 1 FROM s_jie_c_h)"
                      " OR EXISTS (SELECT 1 FROM s_yushuan) OR EXISTS (SELECT 1 FROM s_jihua_s)"
                      " OR EXISTS (SELECT 1 FROM s_jihua_z) OR EXISTS (SELECT 1 FROM s_riji)"
                      " OR EXISTS (SELECT 1 FROM s_user WHERE id <> 1)";
    sqlite3_stmt* stmt = nullptr;
    connection.check(sqlite3_prepare_v2(connection.handle(), sql, -1, &stmt, nullptr));
    const int rc = sqlite3_step(stmt);
    const bool any = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) != 0;
    sqlite3_finalize(stmt);
    // The statement is finalized before fail() so that an error does not leave it open.
    if (rc != SQLITE_ROW)
        connection.fail();
    return any;
}

// ---- the family -------------------------------------------------------------------

enum Role
{
    // The values index m_hasAccount, m_opening and m_accountIds; RoleCount sizes those arrays.
    // Records store a Role in an int8.
    Cash,
    MainBank,
    Credit,
    Alipay,
    Wechat,
    SecondBank,
    Savings,
    RoleCount
};

// An opening balance is drawn between openingLow and openingHigh in multiples of step cents.
struct AccountKind
{
    Role role;
    const char* name;
    Cents openingLow, openingHigh;
    Cents step;
};

// Cash, for example, opens between 500 and 2000 yuan in tens of yuan, and the credit card always
// opens at 0. Accounts are inserted in this order.
constexpr AccountKind accountKinds[] = {
    {Cash, "现金", 500 * Yuan, 2000 * Yuan, 10 * Yuan},
    {MainBank, "工商银行卡", 20000 * Yuan, 80000 * Yuan, 1},
    {Credit, "招商信用卡", 0, 0, 1},
    {Alipay, "支付宝", 300 * Yuan, 3000 * Yuan, 1},
    {Wechat, "微信钱包", 100 * Yuan, 1000 * Yuan, 1},
    {SecondBank, "建设银行卡", 5000 * Yuan, 30000 * Yuan, 1},
    {Savings, "交通银行卡", 50000 * Yuan, 200000 * Yuan, 1000 * Yuan},
};

// Dad and Mom, being 0 and 1, also index base[] and phone[] in makeRecurring.
enum Member
{
    Dad,
    Mom,
    Child,
    Elder,
    MemberCount
};

// Kept small because a run can hold many of these. remark is -1 for a record without one.
struct Record
{
    std::int32_t day;      // index into the span of days
    std::int16_t category; // index into the flat list of minors
    std::int8_t member;
    std::int8_t account; // Role
    Cents cents;
    std::int32_t remark; // index into the remark pool
};

struct Transfer
{
    std::int32_t day;
    Role from, to;
    Cents cents;
    const char* remark;
};

struct Repayment
{
    std::int32_t day;
    Cents cents;
    const char* remark;
};

struct Debt
{
    std::int32_t day;
    // Repayment days always lie inside the span, because makeDebts stops at the last day.
    std::int32_t dueDay; // may lie beyond today
    Cents cents;
    const char* partner;
    int member;
    Role account;
    const char* remark;
    std::vector<Repayment> repayments;
};

// A minor category of the flat list with what the generator needs of it.
struct Minor
{
    // Points into the catalog's static arrays, so it never dangles.
    const DemoMinor* info;
    int major;                // index of its major
    std::vector<int> remarks; // indices into the remark pool; -1 in none
};

struct Tree
{
    std::vector<Minor> minors;
    std::vector<double> cumulative; // running weights of the everyday records
    // Filled by write() in the same flat order as minors, so a record's category index maps
    // straight to its database id.
    std::vector<std::int64_t> majorIds, minorIds;

    // Finds a minor by a linear search on its exact name, and the first match wins. An absent name
    // throws DbError, which aborts the run before anything is written.
    int find(const char* name) const
    {
        for (size_t i = 0; i < minors.size(); ++i)
            if (std::strcmp(minors[i].info->name, name) == 0)
                return int(i);
        throw DbError(QStringLiteral("演示分类缺失: ") + QString::fromUtf8(name));
    }
};

class Generator final
{
public:
    // Every random draw of the run comes from m_random, seeded from options.seed.
    Generator(Connection& connection, const DemoOptions& options)
        : m_connection(connection), m_options(options), m_random(options.seed)
    {
    }

    DemoSummary run();

private:
    void planSpan();
    void buildTree(Tree& tree, std::span<const DemoMajor> majors);
    void chooseFamily();
    int pickMember(const DemoMinor& minor);
    Role pickAccount(Payment payment, int member);
    Role bankOf(int member) const
    {
        // Mom uses the second bank card when the family has one; otherwise everyone uses the main
        // bank card.
        return member == Mom && m_hasAccount[SecondBank] ? SecondBank : MainBank;
    }
    int remarkFor(const Minor& minor);
    Cents roundTo(double yuan, Cents step) const;
    double typicalYuan(const DemoMinor& minor);
    Cents everydayAmount(const DemoMinor& minor);

    // Gives the number of days since m_first. It is negative for earlier dates and m_days or more
    // for later ones.
    int dayOf(const QDate& date) const { return int(m_first.daysTo(date)); }
    template <typename F> void eachMonthDay(int dayOfMonth, unsigned monthMask, F&& f);

    void makeRecurring();
    void makeEveryday();
    void balanceIncome();
    void makeDebts();
    void makeTransfers();
    const char* weatherOn(const QDate& date);
    void write();

    Connection& m_connection;
    DemoOptions m_options;
    DemoRandom m_random;
    DemoSummary m_summary;

    QDate m_today, m_first;
    int m_days = 0;
    // Each day's yyyy-MM-dd as exactly 10 chars with no terminator. Binding them with an explicit
    // length saves formatting a date for every row.
    std::vector<std::array<char, 10>> m_dayText;
    std::vector<int> m_monthOfDay; // months since the first day's month
    // Running sums of the day weights, the form pickCumulative takes.
    std::vector<double> m_dayWeights;

    // The child is always present; chooseFamily decides on the elder.
    bool m_hasMember[MemberCount] = {true, true, true, false};
    bool m_hasAccount[RoleCount] = {};
    QString m_memberNames[MemberCount];
    Cents m_opening[RoleCount] = {};
    std::int64_t m_accountIds[RoleCount] = {};
    std::int64_t m_memberIds[MemberCount] = {};

    // Must be complete before write() binds c_str() pointers with SQLITE_STATIC. Growing it
    // afterwards could move the strings.
    std::vector<std::string> m_remarkPool;
    Tree m_income, m_expense;

    std::vector<Record> m_incomeRecords, m_expenseRecords;
    std::vector<Record> m_recurringIncome, m_recurringExpense;
    // Variable income before it is scaled to the family's spending, in yuan.
    std::vector<double> m_unscaledYuan;
    // m_scaledIndex[i] is the position in m_incomeRecords whose amount comes from
    // m_unscaledYuan[i]. makeEveryday remaps these positions after sorting.
    std::vector<size_t> m_scaledIndex;
    std::vector<Transfer> m_transfers;
    std::vector<Debt> m_borrowed, m_lent;
    // Positions in the date-sorted income list, used for the savings transfers.
    std::vector<int> m_dadBonusRecords;
};

// ---- the span ---------------------------------------------------------------------

void Generator::planSpan()
{
    m_today = Clock::today();
    // More records: more years, and more records on each day.
    const double years = std::round(std::sqrt(double(m_options.records) / 1250.0));
    const int spanYears = int(std::clamp(years, 1.0, 20.0));
    // The span ends today and covers exactly spanYears years of days, including today.
    m_first = m_today.addYears(-spanYears).addDays(1);
    m_days = int(m_first.daysTo(m_today)) + 1;
    m_summary.first = m_first;
    m_summary.last = m_today;

    m_dayText.resize(m_days);
    m_monthOfDay.resize(m_days);
    m_dayWeights.resize(m_days);
    double running = 0;
    for (int d = 0; d < m_days; ++d) {
        const QDate date = m_first.addDays(d);
        const int y = date.year(), m = date.month(), dd = date.day();
        char* t = m_dayText[d].data();
        // Writes four year digits by hand instead of formatting a QDate string for every day.
        t[0] = char('0' + y / 1000 % 10);
        t[1] = char('0' + y / 100 % 10);
        t[2] = char('0' + y / 10 % 10);
        t[3] = char('0' + y % 10);
        t[4] = '-';
        t[5] = char('0' + m / 10);
        t[6] = char('0' + m % 10);
        t[7] = '-';
        t[8] = char('0' + dd / 10);
        t[9] = char('0' + dd % 10);
        // Months since the first day's month. For example, a first day in November and a day in
        // the following February give 1*12 + (2-11) = 3.
        m_monthOfDay[d] = (y - m_first.year()) * 12 + (m - m_first.month());
        // Weekends are busier; some days more than others; the books grow fuller over
        // the years as the family gets used to keeping them.
        double w = date.dayOfWeek() >= 6 ? 1.35 : 1.0;
        // The factors multiply: 1.35 on weekends, a random 0.6 to 1.4, and a ramp from 0.75 on the
        // first day to nearly 1.25 on the last. A late weekend day can reach about 2.36, an early
        // weekday as little as 0.45.
        w *= 0.6 + 0.8 * m_random.unit();
        w *= 0.75 + 0.5 * double(d) / double(m_days);
        running += w;
        m_dayWeights[d] = running;
    }
}

template <typename F> void Generator::eachMonthDay(int dayOfMonth, unsigned monthMask, F&& f)
{
    // Starts at the first of m_first's month, so the partial first month is visited. Dates before
    // m_first are then skipped.
    QDate month(m_first.year(), m_first.month(), 1);
    while (month <= m_today) {
        // Bit 0 stands for January and bit 11 for December.
        if (monthMask & (1u << (month.month() - 1))) {
            const QDate date(month.year(), month.month(),
                             std::min(dayOfMonth, month.daysInMonth()));
            if (date >= m_first && date <= m_today)
                f(date, dayOf(date));
        }
        month = month.addMonths(1);
    }
}

// ---- categories and family --------------------------------------------------------

void Generator::buildTree(Tree& tree, std::span<const DemoMajor> majors)
{
    // The running weights go over all minors of all majors in catalog order, so a minor's share is
    // its weight over the tree's total. A zero-weight minor adds no width.
    double running = 0;
    for (size_t major = 0; major < majors.size(); ++major) {
        for (const DemoMinor& info : majors[major].minors) {
            Minor minor{&info, int(major), {}};
            const char* p = info.remarks;
            // Splits the remarks on '|'. For example, "a|b|" yields two new pool indices and one
            // -1, and "" yields only -1. The pool is shared by both trees, and identical texts get
            // separate entries.
            while (true) {
                const char* bar = std::strchr(p, '|');
                const std::string piece = bar ? std::string(p, bar) : std::string(p);
                if (piece.empty()) {
                    minor.remarks.push_back(-1);
                } else {
                    minor.remarks.push_back(int(m_remarkPool.size()));
                    m_remarkPool.push_back(piece);
                }
                if (!bar)
                    break;
                p = bar + 1;
            }
            running += info.weight;
            tree.cumulative.push_back(running);
            tree.minors.push_back(std::move(minor));
        }
    }
}

void Generator::chooseFamily()
{
    // The elder, daughter and son are each a coin toss. Cash, main bank, credit, Alipay and WeChat
    // always exist; the second bank card exists with chance 0.6 and the savings card with 0.5.
    m_hasMember[Elder] = m_random.chance(0.5);
    m_memberNames[Dad] = QStringLiteral("爸爸");
    m_memberNames[Mom] = QStringLiteral("妈妈");
    m_memberNames[Child] = m_random.chance(0.5) ? QStringLiteral("女儿") : QStringLiteral("儿子");
    m_memberNames[Elder] = QStringLiteral("奶奶");
    for (const AccountKind& kind : accountKinds)
        m_hasAccount[kind.role] = true;
    m_hasAccount[SecondBank] = m_random.chance(0.6);
    m_hasAccount[Savings] = m_random.chance(0.5);
    for (const AccountKind& kind : accountKinds) {
        if (!m_hasAccount[kind.role])
            continue;
        // For example, savings draws between(50, 200) steps of 1000 yuan. The credit card's 0..0
        // range always gives 0.
        const Cents steps = std::max<Cents>(1, kind.step);
        m_opening[kind.role] =
            m_random.between(kind.openingLow / steps, kind.openingHigh / steps) * steps;
    }
}

int Generator::pickMember(const DemoMinor& minor)
{
    // For example, breakfast with the elder present weighs 1 + 1 + 0.6 + 0.8, so the child makes
    // about 18% of those records.
    const std::array<double, MemberCount> weights = {
        1.0,
        1.0,
        (minor.who & AlsoChild) ? 0.6 : 0.0,
        (minor.who & AlsoElder) && m_hasMember[Elder] ? 0.8 : 0.0,
    };
    return int(m_random.pick(weights));
}

Role Generator::pickAccount(Payment payment, int member)
{
    // Children and the elder always pay cash (60%) or WeChat, whatever the payment kind says.
    if (member == Child || member == Elder)
        return m_random.chance(0.6) ? Cash : Wechat;
    switch (payment) {
    case Payment::Daily: {
        static constexpr double w[] = {20, 45, 35};
        static constexpr Role r[] = {Cash, Wechat, Alipay};
        return r[m_random.pick(w)];
    }
    case Payment::Online: {
        static constexpr double w[] = {65, 20, 15};
        static constexpr Role r[] = {Alipay, Wechat, Credit};
        return r[m_random.pick(w)];
    }
    case Payment::Card: {
        static constexpr double w[] = {65, 20, 15};
        static constexpr Role r[] = {Credit, Alipay, MainBank};
        const Role role = r[m_random.pick(w)];
        // A main-bank draw goes through bankOf, so Mom's card purchases use the second card when
        // it exists.
        return role == MainBank ? bankOf(member) : role;
    }
    case Payment::Cash:
        return m_random.chance(0.8) ? Cash : Wechat;
    case Payment::Wechat:
        return Wechat;
    case Payment::Alipay:
        return Alipay;
    case Payment::Bank:
        return bankOf(member);
    }
    // Reached only by a Payment value outside the enum.
    return Cash;
}

int Generator::remarkFor(const Minor& minor)
{
    // About half of the records are entered without a remark.
    if (minor.remarks.empty() || m_random.chance(0.5))
        return -1;
    // The pick may be a -1 piece. For example, five pieces with one empty give no remark in 50% +
    // 50%/5 = 60% of records.
    return m_random.element(std::span<const int>(minor.remarks));
}

Cents Generator::roundTo(double yuan, Cents step) const
{
    step = std::max<Cents>(1, step);
    // Rounds to the nearest multiple of step cents and never goes below one step. For example,
    // 12.34 yuan with step 50 gives 1234/50 = 24.68, then 25, so 1250 cents; 0.2 yuan with step
    // 100 gives 100.
    const Cents cents = std::llround(yuan * double(Yuan) / double(step)) * step;
    return std::max(cents, step);
}

// Nine amounts in ten lie near the usual one; the rest reach up to the highest.
double Generator::typicalYuan(const DemoMinor& minor)
{
    // The shoulder is capped at 1.6 times the usual amount. For breakfast (3, 8, 30) it is 12.8;
    // for interest (0.3, 2, 12) it is 3.2. Only the one draw in ten uses the range above it.
    const double shoulder = std::min(minor.high, minor.usual * 1.6);
    if (m_random.chance(0.9))
        return m_random.triangular(minor.low, minor.usual, shoulder);
    return m_random.triangular(minor.usual, shoulder, minor.high);
}

Cents Generator::everydayAmount(const DemoMinor& minor)
{
    // Red packets like lucky numbers.
    if ((std::strcmp(minor.name, "红包") == 0 || std::strcmp(minor.name, "发红包") == 0) &&
        m_random.chance(0.4)) {
        // In cents, so 888 is 8.88 yuan. The category names above are matched exactly, so renaming
        // them in the catalog ends this branch.
        static constexpr Cents lucky[] = {666,  888,  1666,  1888,  2000, 5000,
                                          6600, 8800, 10000, 16800, 20000};
        return m_random.element(std::span<const Cents>(lucky));
    }
    return roundTo(typicalYuan(minor), minor.step);
}

// ---- records ----------------------------------------------------------------------

// The monthly and yearly records: salaries, bonuses, interest, mortgage, bills, fees.
void Generator::makeRecurring()
{
    // One bit per month, from January at bit 0. Quarter starts are January, April, July and
    // October; quarter ends are March, June, September and December.
    constexpr unsigned everyMonth = 0xfff;
    constexpr unsigned quarterStart = 1u << 0 | 1u << 3 | 1u << 6 | 1u << 9;
    constexpr unsigned quarterEnd = 1u << 2 | 1u << 5 | 1u << 8 | 1u << 11;
    constexpr unsigned january = 1u << 0;
    constexpr unsigned terms = 1u << 1 | 1u << 7; // February and August

    // Each recurring record draws its own remark, just like the everyday ones.
    auto add = [&](std::vector<Record>& into, const Tree& tree, int category, int day, int member,
                   Role account, Cents cents) {
        into.push_back({day, std::int16_t(category), std::int8_t(member), std::int8_t(account),
                        cents, remarkFor(tree.minors[category])});
    };

    // Take-home pay with a yearly raise and small changes from month to month.
    const double raise = 1.0 + double(m_random.between(30, 70)) / 1000.0;
    // Indexed by calendar years since the first year, each entry raise times the one before. For
    // example, a raise of 1.05 gives 1, 1.05, 1.1025.
    std::vector<double> growth(size_t(m_today.year() - m_first.year() + 1));
    double g = 1.0;
    for (double& x : growth) {
        x = g;
        g *= raise;
    }
    // Monthly take-home pay in cents, Dad's first then Mom's, indexed by Member.
    const Cents base[2] = {m_random.between(15000, 26000) * Yuan,
                           m_random.between(9000, 16000) * Yuan};
    const int salary = m_income.find("工资");
    const int bonus = m_income.find("年终奖");
    const int interest = m_income.find("利息");
    for (int member : {Dad, Mom}) {
        // Dad is paid on the 10th, Mom on the 15th, each within 2% of the base. For example, a
        // base of 20000 yuan in the second year with raise 1.05 gives 21000 ± 420 yuan.
        eachMonthDay(member == Dad ? 10 : 15, everyMonth, [&](const QDate& date, int day) {
            const double yuan = double(base[member]) / double(Yuan) *
                                growth[size_t(date.year() - m_first.year())] *
                                (0.98 + 0.04 * m_random.unit());
            add(m_recurringIncome, m_income, salary, day, member, bankOf(member), roundTo(yuan, 1));
        });
        eachMonthDay(25, january, [&](const QDate& date, int day) {
            // The January bonus is one to three months of that year's pay, rounded to 100 yuan.
            const double months = 1.0 + 2.0 * m_random.unit();
            const double yuan = double(base[member]) / double(Yuan) *
                                growth[size_t(date.year() - m_first.year())] * months;
            add(m_recurringIncome, m_income, bonus, day, member, bankOf(member),
                roundTo(yuan, 100 * Yuan));
        });
    }
    // Interest goes to the savings card when the family has one, else to the main card.
    eachMonthDay(21, quarterEnd, [&](const QDate&, int day) {
        add(m_recurringIncome, m_income, interest, day, Dad,
            m_hasAccount[Savings] ? Savings : MainBank,
            roundTo(m_random.triangular(30, 150, 600), 1));
    });

    // The mortgage is 4000 to 8500 yuan in exact cents. The property fee is 600 to 1500 yuan in
    // tens, and tuition is 3000 to 12000 yuan in hundreds.
    const Cents mortgage = m_random.between(400000, 850000);
    const Cents propertyFee = m_random.between(60, 150) * 10 * Yuan;
    static constexpr Cents broadband[] = {9900, 12900, 19900};
    const Cents internet = m_random.element(std::span<const Cents>(broadband));
    const Cents phone[2] = {m_random.chance(0.5) ? 5000 : 10000,
                            m_random.chance(0.5) ? 5000 : 10000};
    const Cents tuition = m_random.between(30, 120) * 100 * Yuan;
    // Summer means June to September and winter December to February. For example, electricity is
    // multiplied by 1.8 in summer and gas by 2.0 in winter.
    auto season = [](const QDate& date, double summer, double winter) {
        const int m = date.month();
        return m >= 6 && m <= 9 ? summer : (m == 12 || m <= 2) ? winter : 1.0;
    };
    const Tree& t = m_expense;
    eachMonthDay(5, everyMonth, [&](const QDate&, int day) {
        add(m_recurringExpense, t, t.find("房贷"), day, Dad, MainBank, mortgage);
    });
    eachMonthDay(15, quarterStart, [&](const QDate&, int day) {
        add(m_recurringExpense, t, t.find("物业费"), day, Mom, Alipay, propertyFee);
    });
    eachMonthDay(18, everyMonth, [&](const QDate& date, int day) {
        add(m_recurringExpense, t, t.find("水费"), day, Mom, Alipay,
            roundTo(m_random.triangular(35, 60, 120) * season(date, 1.3, 1.0), 10));
    });
    eachMonthDay(20, everyMonth, [&](const QDate& date, int day) {
        add(m_recurringExpense, t, t.find("电费"), day, Mom, Alipay,
            roundTo(m_random.triangular(100, 200, 400) * season(date, 1.8, 1.4), 1));
    });
    eachMonthDay(22, everyMonth, [&](const QDate& date, int day) {
        add(m_recurringExpense, t, t.find("燃气费"), day, Mom, Alipay,
            roundTo(m_random.triangular(30, 60, 120) * season(date, 0.8, 2.0), 1));
    });
    eachMonthDay(1, everyMonth, [&](const QDate&, int day) {
        add(m_recurringExpense, t, t.find("网费"), day, Dad, Alipay, internet);
    });
    for (int member : {Dad, Mom})
        eachMonthDay(3, everyMonth, [&](const QDate&, int day) {
            add(m_recurringExpense, t, t.find("话费"), day, member, Wechat, phone[member]);
        });
    eachMonthDay(25, terms, [&](const QDate&, int day) {
        add(m_recurringExpense, t, t.find("学费"), day, Dad, MainBank, tuition);
    });
}

// The income and expense records, about 15% income: for each, the recurring ones (a
// random choice of them when there are more than asked for) and everyday ones on days
// drawn by their weight, then all of them in date order.
void Generator::makeEveryday()
{
    const std::int64_t total = std::max<std::int64_t>(0, m_options.records);
    // Income is 15% of the total, rounded half up. For example, 20000 gives 3000 income and 17000
    // expense records, and 7 gives (105+50)/100 = 1 income record.
    const std::int64_t incomeCount = (total * 15 + 50) / 100;
    const std::int64_t expenseCount = total - incomeCount;

    auto fill = [&](std::vector<Record>& recurring, std::int64_t count, const Tree& tree,
                    std::vector<Record>& out, bool income) {
        // For a small count, the recurring records can outnumber it, for example about 30
        // recurring incomes a year against 15 asked for. A random subset is then kept.
        if (std::int64_t(recurring.size()) > count) {
            m_random.shuffle(std::span<Record>(recurring));
            recurring.resize(size_t(count));
        }
        std::vector<Record> all = recurring;
        all.reserve(size_t(count));
        while (std::int64_t(all.size()) < count) {
            const int day = int(m_random.pickCumulative(m_dayWeights));
            const int category = int(m_random.pickCumulative(tree.cumulative));
            const DemoMinor& info = *tree.minors[category].info;
            const int member = pickMember(info);
            const Role account = pickAccount(info.payment, member);
            Cents cents;
            // The amount stays 0 until balanceIncome. The unscaled yuan and the record's position
            // are remembered in parallel.
            if (income && info.scaled) {
                const double yuan = typicalYuan(info);
                m_unscaledYuan.push_back(yuan);
                m_scaledIndex.push_back(all.size());
                cents = 0;
            } else {
                cents = everydayAmount(info);
            }
            all.push_back({day, std::int16_t(category), std::int8_t(member), std::int8_t(account),
                           cents, remarkFor(tree.minors[category])});
        }
        // Into date order (stable, so a day keeps the order the records were made in).
        std::vector<std::int64_t> start(size_t(m_days) + 1, 0);
        for (const Record& r : all)
            ++start[size_t(r.day) + 1];
        for (int d = 0; d < m_days; ++d)
            start[size_t(d) + 1] += start[size_t(d)];
        out.assign(all.size(), Record{});
        // where[i] is the new position of the record that was at position i.
        std::vector<std::int64_t> where(all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            where[i] = start[size_t(all[i].day)]++;
            out[size_t(where[i])] = all[i];
        }
        // Only the income pass touches m_scaledIndex, moving each remembered position to its
        // sorted slot.
        if (income)
            for (size_t& index : m_scaledIndex)
                index = size_t(where[index]);
    };
    fill(m_recurringExpense, expenseCount, m_expense, m_expenseRecords, false);
    fill(m_recurringIncome, incomeCount, m_income, m_incomeRecords, true);
    // Both lists were copied into the sorted outputs and are no longer needed.
    m_recurringExpense.clear();
    m_recurringIncome.clear();

    // The shuffle can drop bonuses, so only the bonus records that remain are listed.
    const int bonus = m_income.find("年终奖");
    for (size_t i = 0; i < m_incomeRecords.size(); ++i) {
        const Record& r = m_incomeRecords[i];
        if (r.category == bonus && r.member == Dad)
            m_dadBonusRecords.push_back(int(i));
    }
}

// Variable income is scaled so that the family earns a little more than it spends,
// however many records per day the books hold.
void Generator::balanceIncome()
{
    Cents spent = 0, fixed = 0;
    for (const Record& r : m_expenseRecords)
        spent += r.cents;
    for (const Record& r : m_incomeRecords)
        fixed += r.cents; // the scaled ones are still 0
    double unscaled = 0;
    for (double yuan : m_unscaledYuan)
        unscaled += yuan * double(Yuan);
    // Without scaled records the income stays as made.
    if (unscaled <= 0)
        return;
    // Scales variable income so that total income reaches 106% of spending, clamped to
    // 0.25..10000. For example, spent 1,000,000 cents, fixed 800,000 and unscaled 200,000 give
    // 1.3. When the fixed income alone exceeds the target, the factor is 0.25.
    const double factor =
        std::clamp((1.06 * double(spent) - double(fixed)) / unscaled, 0.25, 10000.0);
    for (size_t i = 0; i < m_scaledIndex.size(); ++i) {
        Record& r = m_incomeRecords[m_scaledIndex[i]];
        // Each scaled amount is rounded with its minor's step, and so is never below one step.
        r.cents = roundTo(m_unscaledYuan[i] * factor, m_income.minors[r.category].info->step);
    }
}

// Loans taken from relatives and friends, and money lent, each repaid in a few parts
// (the latest ones not yet, or not fully).
void Generator::makeDebts()
{
    // Whole years of the span, at least one. This sets the debt counts below.
    const int years = std::max(1, int(m_first.daysTo(m_today) / 365));
    auto make = [&](std::vector<Debt>& into, int count, bool borrowed) {
        for (int i = 0; i < count; ++i) {
            Debt debt;
            // When the span allows, a debt starts at least 40 days before today.
            debt.day = int(m_random.between(0, std::max(0, m_days - 40)));
            // Borrowed amounts are 5000 to 100000 yuan in thousands; lent amounts are 500 to 20000
            // yuan in hundreds.
            debt.cents = borrowed ? m_random.between(5, 100) * 1000 * Yuan
                                  : m_random.between(5, 200) * 100 * Yuan;
            debt.dueDay = dayOf(m_first.addDays(debt.day).addMonths(
                int(m_random.between(borrowed ? 6 : 1, borrowed ? 24 : 12))));
            debt.partner = m_random.element(demoLoanPartners());
            debt.member = m_random.chance(0.5) ? Dad : Mom;
            // A lent amount of at most 2000 yuan goes by WeChat; everything else uses the member's
            // bank card.
            debt.account = !borrowed && debt.cents <= 2000 * Yuan ? Wechat : bankOf(debt.member);
            debt.remark = m_random.element(borrowed ? demoBorrowReasons() : demoLendReasons());
            // About one lent sum in ten gets no repayment at all.
            const bool neverRepaid = !borrowed && m_random.chance(0.1);
            const int parts = int(m_random.between(1, borrowed ? 6 : 3));
            const int spacing = std::max(30, (debt.dueDay - debt.day) / parts);
            // Each part is an equal share floored to 100 yuan, and at least 100 yuan. For example,
            // 35000 yuan in 3 parts gives two of 11600 yuan and a last one of 11800.
            const Cents part =
                std::max<Cents>(100 * Yuan, debt.cents / parts / (100 * Yuan) * (100 * Yuan));
            Cents left = debt.cents;
            for (int k = 0; k < parts && left > 0 && !neverRepaid; ++k) {
                const int day = debt.day + 30 + k * spacing + int(m_random.between(-5, 5));
                // A repayment past today ends the loop, leaving the debt partly open.
                if (day >= m_days)
                    break;
                const Cents cents = k == parts - 1 ? left : std::min(part, left);
                left -= cents;
                debt.repayments.push_back(
                    {day, cents, parts > 1 && m_random.chance(0.5) ? "分期归还" : ""});
            }
            into.push_back(std::move(debt));
        }
        // Sorted by start day so that the ids written follow date order.
        std::stable_sort(into.begin(), into.end(),
                         [](const Debt& a, const Debt& b) { return a.day < b.day; });
    };
    // The counts are 0.6 borrowed and 1.5 lent per year, at least one each. For example, 4 years
    // give lround(2.4) = 2 borrowed and 6 lent.
    make(m_borrowed, std::max(1, int(std::lround(years * 0.6))), true);
    make(m_lent, std::max(1, int(std::lround(years * 1.5))), false);
}

// Money moved between the family's accounts: the cash, Alipay and WeChat balances
// topped up from the main bank card at the start of each month for that month's
// spending, the credit card paid off on the 8th for the month before, the second
// salary card sending most of what it received home, year-end bonuses put on deposit.
void Generator::makeTransfers()
{
    const int months = m_monthOfDay.back() + 1;
    // Spending less income per account and month.
    std::vector<std::array<Cents, RoleCount>> out(size_t(months), std::array<Cents, RoleCount>{});
    for (const Record& r : m_expenseRecords)
        out[size_t(m_monthOfDay[size_t(r.day)])][size_t(r.account)] += r.cents;
    for (const Record& r : m_incomeRecords)
        out[size_t(m_monthOfDay[size_t(r.day)])][size_t(r.account)] -= r.cents;
    for (const Debt& d : m_borrowed) {
        out[size_t(m_monthOfDay[size_t(d.day)])][d.account] -= d.cents;
        for (const Repayment& p : d.repayments)
            out[size_t(m_monthOfDay[size_t(p.day)])][d.account] += p.cents;
    }
    for (const Debt& d : m_lent) {
        out[size_t(m_monthOfDay[size_t(d.day)])][d.account] += d.cents;
        for (const Repayment& p : d.repayments)
            out[size_t(m_monthOfDay[size_t(p.day)])][d.account] -= p.cents;
    }
    // Walking backwards leaves each month's earliest day index. The first month starts on day 0
    // even when it is partial.
    std::vector<int> monthStart(size_t(months), -1);
    for (int d = m_days - 1; d >= 0; --d)
        monthStart[size_t(m_monthOfDay[size_t(d)])] = d;

    struct TopUp
    {
        Role role;
        const char* remark;
    };
    // surplus follows the balance above its opening. For example, a need of 1234 yuan against a
    // surplus of 300 tops up 934, rounded up to 1000 yuan, on the month's first day, leaving a
    // surplus of 66. A month with net income raises the surplus.
    for (const TopUp& t :
         {TopUp{Cash, "ATM取现"}, TopUp{Alipay, "支付宝充值"}, TopUp{Wechat, "微信零钱充值"}}) {
        Cents surplus = 0; // above the opening balance
        for (int m = 0; m < months; ++m) {
            const Cents need = out[size_t(m)][t.role];
            const Cents missing = need - surplus;
            if (missing > 0) {
                const Cents amount = (missing + 100 * Yuan - 1) / (100 * Yuan) * (100 * Yuan);
                m_transfers.push_back({monthStart[size_t(m)], MainBank, t.role, amount, t.remark});
                surplus += amount;
            }
            surplus -= need;
        }
    }
    for (int m = 1; m < months; ++m) {
        // The credit card's net spending of the previous month is paid from the main card seven
        // days after this month's start. The last month's spending stays unpaid.
        const Cents bill = out[size_t(m - 1)][Credit];
        const int day = monthStart[size_t(m)] + 7;
        if (bill > 0 && day < m_days)
            m_transfers.push_back({day, MainBank, Credit, bill, "招商信用卡还款"});
    }
    // What comes into the second card in a month, less a tenth, goes home on its last day.
    if (m_hasAccount[SecondBank])
        for (int m = 0; m < months; ++m) {
            // Ninety percent of the second card's net inflow, floored to 100 yuan. For example,
            // 12345 yuan in gives 11100 yuan home.
            const Cents home = -out[size_t(m)][SecondBank] * 9 / 10 / (100 * Yuan) * (100 * Yuan);
            // The day before the next month starts, or today for the last month.
            const int lastDay = m + 1 < months ? monthStart[size_t(m) + 1] - 1 : m_days - 1;
            if (home > 0)
                m_transfers.push_back({lastDay, SecondBank, MainBank, home, "转入家用"});
        }
    if (m_hasAccount[Savings])
        for (int i : m_dadBonusRecords) {
            const Record& r = m_incomeRecords[size_t(i)];
            // Eighty percent of Dad's bonus, floored to 1000 yuan, goes to savings the next day if
            // that day is in the span.
            if (r.day + 1 < m_days)
                m_transfers.push_back({r.day + 1, MainBank, Savings,
                                       r.cents * 8 / 10 / (1000 * Yuan) * (1000 * Yuan),
                                       "年终奖存定期"});
        }
    // Drops empty amounts, for example a bonus under 1250 yuan, which floors to 0.
    std::erase_if(m_transfers, [](const Transfer& t) { return t.cents <= 0; });
    // Stable, so transfers on the same day keep the order in which they were made.
    std::stable_sort(m_transfers.begin(), m_transfers.end(),
                     [](const Transfer& a, const Transfer& b) { return a.day < b.day; });
}

const char* Generator::weatherOn(const QDate& date)
{
    const char* w = m_random.element(demoWeather());
    const bool winter = date.month() == 12 || date.month() <= 2;
    // Snow is allowed only from December to February; other months get a clear day instead, which
    // raises its share.
    return !winter && std::strcmp(w, "雪") == 0 ? "晴" : w;
}

// ---- writing it all ---------------------------------------------------------------

void Generator::write()
{
    Connection& c = m_connection;

    // Members: the default member becomes the father.
    {
        // Member 1, the only one holdsData allows, is reused as the father rather than inserted.
        Writer rename(c, "UPDATE s_user SET s_name = ?1, s_pwd = ?2, s_other = ?3 WHERE id = 1");
        rename.text(1, m_memberNames[Dad]).text(2, "").text(3, "户主").step();
        m_memberIds[Dad] = 1;
        Writer member(c, "INSERT INTO s_user (s_name, s_pwd, s_other) VALUES (?1, ?2, ?3)");
        m_memberIds[Mom] = member.text(1, m_memberNames[Mom]).text(2, "8888").text(3, "").step();
        m_memberIds[Child] =
            member.text(1, m_memberNames[Child]).text(2, "").text(3, "上小学").step();
        if (m_hasMember[Elder])
            m_memberIds[Elder] =
                member.text(1, m_memberNames[Elder]).text(2, "").text(3, "帮忙带孩子").step();
        m_summary.members = m_hasMember[Elder] ? 4 : 3;
    }
    {
        // Only roles the family has get an id. Records never use a missing role, because bankOf
        // and the savings checks fall back to the main card.
        Writer account(c, "INSERT INTO s_zhanghu (z_name, z_zero) VALUES (?1, ?2)");
        for (const AccountKind& kind : accountKinds) {
            if (!m_hasAccount[kind.role])
                continue;
            m_accountIds[kind.role] =
                account.text(1, kind.name).money(2, m_opening[kind.role]).step();
            ++m_summary.accounts;
        }
    }
    // Majors are written with parent 0 and minors with their major's id. minorIds follows the same
    // catalog walk as buildTree, so the indices line up. majorIds is not cleared because each tree
    // is written once.
    auto writeTree = [&](Tree& tree, std::span<const DemoMajor> majors, const char* sql) {
        Writer category(c, sql);
        tree.minorIds.clear();
        for (const DemoMajor& major : majors) {
            const std::int64_t id =
                category.integer(1, 0).text(2, major.name).text(3, major.pinyin).step();
            tree.majorIds.push_back(id);
            for (const DemoMinor& minor : major.minors)
                tree.minorIds.push_back(
                    category.integer(1, id).text(2, minor.name).text(3, minor.pinyin).step());
        }
        return int(tree.majorIds.size() + tree.minorIds.size());
    };
    m_summary.incomeCategories =
        writeTree(m_income, demoIncomeCategories(),
                  "INSERT INTO s_fl_s (f_id, f_name, f_pinyin) VALUES (?1, ?2, ?3)");
    m_summary.expenseCategories =
        writeTree(m_expense, demoExpenseCategories(),
                  "INSERT INTO s_fl_z (f_id, f_name, f_pinyin) VALUES (?1, ?2, ?3)");

    // The records are already in date order, so their row ids follow the dates.
    auto writeRecords = [&](const std::vector<Record>& records, const Tree& tree, const char* sql) {
        Writer record(c, sql);
        for (const Record& r : records) {
            record.integer(1, tree.minorIds[size_t(r.category)])
                .money(2, r.cents)
                .integer(3, m_memberIds[size_t(r.member)])
                .text(4, r.remark < 0 ? "" : m_remarkPool[size_t(r.remark)].c_str())
                .integer(5, m_accountIds[size_t(r.account)])
                .text(6, m_dayText[size_t(r.day)].data(), 10)
                .step();
        }
        return std::int64_t(records.size());
    };
    m_summary.income = writeRecords(
        m_incomeRecords, m_income,
        "INSERT INTO s_shouru (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    m_summary.expense = writeRecords(
        m_expenseRecords, m_expense,
        "INSERT INTO s_zhichu (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");

    {
        Writer transfer(c, "INSERT INTO s_zhanghuzz (zh1, zh2, zXmoney, zdate, other, iszhuan)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, 1)");
        for (const Transfer& t : m_transfers)
            transfer.integer(1, m_accountIds[t.from])
                .integer(2, m_accountIds[t.to])
                .money(3, t.cents)
                .text(4, m_dayText[size_t(t.day)].data(), 10)
                .text(5, t.remark)
                .step();
        m_summary.transfers = int(m_transfers.size());
    }

    // Each debt row gets its total, the repaid sum, what is still open and the due date, followed
    // by its repayment rows, which reference the new debt id.
    auto writeDebts = [&](const std::vector<Debt>& debts, const char* debtSql,
                          const char* repaymentSql) {
        Writer debt(c, debtSql);
        Writer repayment(c, repaymentSql);
        int repayments = 0;
        for (const Debt& d : debts) {
            Cents repaid = 0;
            for (const Repayment& p : d.repayments)
                repaid += p.cents;
            const QDate due = m_first.addDays(d.dueDay);
            const std::int64_t id = debt.text(1, m_dayText[size_t(d.day)].data(), 10)
                                        .money(2, d.cents)
                                        .money(3, repaid)
                                        .money(4, d.cents - repaid)
                                        .text(5, due.toString(Qt::ISODate))
                                        .text(6, d.partner)
                                        .integer(7, m_memberIds[size_t(d.member)])
                                        .integer(8, m_accountIds[d.account])
                                        .text(9, d.remark)
                                        .step();
            for (const Repayment& p : d.repayments) {
                repayment.integer(1, id)
                    .integer(2, m_accountIds[d.account])
                    .text(3, m_dayText[size_t(p.day)].data(), 10)
                    .money(4, p.cents)
                    .text(5, d.partner)
                    .text(6, p.remark)
                    .step();
                ++repayments;
            }
        }
        return repayments;
    };
    m_summary.borrowed = int(m_borrowed.size());
    m_summary.borrowedRepayments =
        writeDebts(m_borrowed,
                   "INSERT INTO s_jie_r (j_date, j_chuMoney, j_ruMoney, j_yuMoney, j_shoudate, "
                   "j_jiege, j_jiekuanren,"
                   " z_id, j_other) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                   "INSERT INTO s_jie_r_h (h_jid, h_zid, h_date, h_jine, h_name, h_other) VALUES "
                   "(?1, ?2, ?3, ?4, ?5, ?6)");
    m_summary.lent = int(m_lent.size());
    m_summary.lentRepayments =
        writeDebts(m_lent,
                   "INSERT INTO s_jie_c (j_date, j_chuMoney, j_ruMoney, j_yuMoney, j_shoudate, "
                   "j_jiege, j_jiekuanren,"
                   " z_id, j_other) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                   "INSERT INTO s_jie_c_h (h_jid, h_zid, h_date, h_jine, h_name, h_other) VALUES "
                   "(?1, ?2, ?3, ?4, ?5, ?6)");

    // Monthly budgets: the spending of the last twelve months (or the whole span when
    // shorter) per month, plus a tenth, in hundreds of yuan.
    {
        // Budgets cover the last twelve month indices; a partial first or current month counts as
        // a whole one. For example, 600000 cents over 12 months gives 55000 plus a tenth, which
        // rounds up to 60000 cents (600 yuan), and never less than 100 yuan.
        const int lastMonth = m_monthOfDay.back();
        const int firstMonth = std::max(0, lastMonth - 11);
        std::vector<Cents> perMajor(m_expense.majorIds.size(), 0);
        for (const Record& r : m_expenseRecords)
            if (m_monthOfDay[size_t(r.day)] >= firstMonth)
                perMajor[size_t(m_expense.minors[size_t(r.category)].major)] += r.cents;
        const Cents months = lastMonth - firstMonth + 1;
        Writer budget(c, "INSERT INTO s_yushuan (f_id, y_money) VALUES (?1, ?2)");
        for (size_t m = 0; m < perMajor.size(); ++m) {
            const Cents monthly = perMajor[m] * 11 / 10 / months;
            const Cents hundreds = std::max<Cents>(1, (monthly + 100 * Yuan - 1) / (100 * Yuan));
            budget.integer(1, m_expense.majorIds[m]).money(2, hundreds * 100 * Yuan).step();
            ++m_summary.budgets;
        }
    }

    // Yearly plans for the last years of the span (and one for next year), with what has
    // been reached so far.
    {
        Writer incomePlan(
            c,
            "INSERT INTO s_jihua_s (j_name, j_sdate, j_edate, j_jine, j_wcjine, j_yujine, j_other)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        Writer expensePlan(
            c,
            "INSERT INTO s_jihua_z (j_name, j_sdate, j_edate, j_jine, j_wcjine, j_yujine, j_other)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        auto plan = [&](Writer& w, const QString& name, const QDate& from, const QDate& to,
                        Cents target, Cents done, const char* remark) {
            w.text(1, name)
                .text(2, from.toString(Qt::ISODate))
                .text(3, to.toString(Qt::ISODate))
                .money(4, target)
                .money(5, done)
                .money(6, target - done)
                .text(7, remark)
                .step();
        };
        auto sumIn = [&](const std::vector<Record>& records, const Tree& tree, int from, int to,
                         int major) {
            Cents s = 0;
            for (const Record& r : records)
                if (r.day >= from && r.day <= to &&
                    (major < 0 || tree.minors[size_t(r.category)].major == major))
                    s += r.cents;
            return s;
        };
        // Projects the part done over the whole year, takes the percentage and rounds up to step.
        // For example, 10000 yuan after 73 of 365 days projects 50000, times 105% is 52500, which
        // becomes 53000 with a step of 1000 yuan.
        auto target = [](Cents done, int daysDone, int daysTotal, int percent, Cents step) {
            const double projected =
                double(done) * double(daysTotal) / double(std::max(1, daysDone));
            const Cents t = Cents(projected * percent / 100.0);
            return std::max<Cents>(step, (t + step - 1) / step * step);
        };
        auto majorIndex = [](const char* name) {
            const auto majors = demoExpenseCategories();
            for (size_t i = 0; i < majors.size(); ++i)
                if (std::strcmp(majors[i].name, name) == 0)
                    return int(i);
            throw DbError(QStringLiteral("演示分类缺失: ") + QString::fromUtf8(name));
        };
        const int food = majorIndex("餐饮"), education = majorIndex("教育");
        // Up to the last five calendar years, none before the span's first year.
        for (int year = std::max(m_first.year(), m_today.year() - 4); year <= m_today.year();
             ++year) {
            const QDate from(year, 1, 1), to(year, 12, 31);
            // Clamped to the span, so a partial first year projects from its known days only.
            const int a = std::max(0, dayOf(from)), b = std::min(m_days - 1, dayOf(to));
            const int daysTotal = int(from.daysTo(to)) + 1;
            const int daysDone = b - a + 1;
            const Cents earned = sumIn(m_incomeRecords, m_income, a, b, -1);
            plan(incomePlan, QStringLiteral("%1年收入计划").arg(year), from, to,
                 target(earned, daysDone, daysTotal, 105, 1000 * Yuan), earned, "");
            ++m_summary.incomePlans;
            const Cents spent = sumIn(m_expenseRecords, m_expense, a, b, -1);
            plan(expensePlan, QStringLiteral("%1年日常开支计划").arg(year), from, to,
                 target(spent, daysDone, daysTotal, 95, 1000 * Yuan), spent, "能省则省");
            const Cents meals = sumIn(m_expenseRecords, m_expense, a, b, food);
            plan(expensePlan, QStringLiteral("%1年餐饮预算").arg(year), from, to,
                 target(meals, daysDone, daysTotal, 90, 100 * Yuan), meals, "少点外卖");
            const Cents school = sumIn(m_expenseRecords, m_expense, a, b, education);
            plan(expensePlan, QStringLiteral("%1年教育支出计划").arg(year), from, to,
                 target(school, daysDone, daysTotal, 100, 100 * Yuan), school, "");
            m_summary.expensePlans += 3;
        }
        // Next year's travel plan has a random target and nothing done yet.
        const int next = m_today.year() + 1;
        plan(expensePlan, QStringLiteral("%1年旅游计划").arg(next), QDate(next, 1, 1),
             QDate(next, 12, 31), m_random.between(10, 40) * 1000 * Yuan, 0, "暑假带孩子出去玩");
        ++m_summary.expensePlans;
    }

    // A diary entry every few days.
    {
        // One entry per five days, between 1 and 5000. Days are drawn with repeats, so one day can
        // hold several entries; sorting keeps the ids in date order.
        const int count = std::clamp(m_days / 5, 1, 5000);
        std::vector<int> days(static_cast<size_t>(count));
        for (int& d : days)
            d = int(m_random.between(0, m_days - 1));
        std::sort(days.begin(), days.end());
        Writer diary(c, "INSERT INTO s_riji (XDate, xother, x1, x2) VALUES (?1, ?2, ?3, ?4)");
        for (int d : days) {
            const char* doing = m_random.element(demoDiaryDoings());
            const char* feeling = m_random.element(demoDiaryFeelings());
            const QString text =
                *feeling ? QStringLiteral("今天%1，%2。")
                               .arg(QString::fromUtf8(doing), QString::fromUtf8(feeling))
                         : QStringLiteral("今天%1。").arg(QString::fromUtf8(doing));
            diary.text(1, m_dayText[size_t(d)].data(), 10)
                .text(2, text)
                .text(3, weatherOn(m_first.addDays(d)))
                .text(4, m_memberNames[m_random.chance(0.5) ? Dad : Mom])
                .step();
        }
        m_summary.diary = count;
    }
}

DemoSummary Generator::run()
{
    // The check comes before any random draw or write, so a refused book is left untouched.
    if (holdsData(m_connection))
        throw DbError(QStringLiteral("数据库中已有数据，演示数据只写入新建的空数据库: %1")
                          .arg(m_connection.fileName()));
    planSpan();
    buildTree(m_income, demoIncomeCategories());
    buildTree(m_expense, demoExpenseCategories());
    chooseFamily();
    makeRecurring();
    makeEveryday();
    balanceIncome();
    makeDebts();
    makeTransfers();

    // A bigger page cache while the indexes grow; the connection's own setting after.
    sqlite3_stmt* stmt = nullptr;
    m_connection.check(
        sqlite3_prepare_v2(m_connection.handle(), "PRAGMA cache_size", -1, &stmt, nullptr));
    const int previousCache =
        sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -2000;
    sqlite3_finalize(stmt);
    m_connection.execScript("PRAGMA cache_size = -65536");
    // Any exception leaves the transaction uncommitted, restores the cache size and rethrows. On
    // success the balances are recomputed inside the same transaction before the commit.
    try {
        TransactionGuard transaction(m_connection);
        write();
        RecomputeBalances(m_connection, true);
        transaction.commit();
    } catch (...) {
        m_connection.execScript(QByteArray("PRAGMA cache_size = ") +
                                QByteArray::number(previousCache));
        throw;
    }
    m_connection.execScript(QByteArray("PRAGMA cache_size = ") + QByteArray::number(previousCache));
    return m_summary;
}

} // namespace

// The two-string arg() fills %4 and %5 at once with the span's first and last days.
QString DemoSummary::toText() const
{
    return QStringLiteral(
               "%1 records (%2 income, %3 expense) %4..%5, %6 members, %7 accounts, "
               "%8+%9 categories, %10 budgets, %11 transfers, %12 borrowed (%13 repayments), "
               "%14 lent (%15 repayments), %16+%17 plans, %18 diary entries")
        .arg(income + expense)
        .arg(income)
        .arg(expense)
        .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate))
        .arg(members)
        .arg(accounts)
        .arg(incomeCategories)
        .arg(expenseCategories)
        .arg(budgets)
        .arg(transfers)
        .arg(borrowed)
        .arg(borrowedRepayments)
        .arg(lent)
        .arg(lentRepayments)
        .arg(incomePlans)
        .arg(expensePlans)
        .arg(diary);
}

// Each call builds a fresh Generator, which runs once.
DemoSummary fillDemoDatabase(Connection& connection, const DemoOptions& options)
{
    return Generator(connection, options).run();
}
