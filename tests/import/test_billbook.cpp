/*
 * Tests importing bills into the book. propose turns each bill line into an ImportProposal with a
 * state, a tick, a signed amount, a member, and an account and category taken from learned rules
 * or from given defaults. import writes the ticked proposals as expense or income records in one
 * batch, moves account balances and keeps the batch so undo can remove it. Each test starts from a
 * fresh DbTest book that the fixture fills with three accounts opened at 100, two category trees
 * and a second member. The helpers build lines as expenses, incomes or refunds of an earlier line
 * and number them in bill order.
 */
#include "billbook.h"

#include "db/dberror.h"
#include "testdb.h"

using namespace Qt::StringLiterals;

namespace {

// The book every test starts from: three accounts, expense categories 餐饮 > 午餐, 网购 and
// income categories 职业收入 > 工资, 红包; member 1 (管理员) and 小王.
constexpr int Cash = 1;
constexpr int Balance = 2; // 余额宝
constexpr int Card = 3;    // 信用卡
// Ids follow the fixture's insert order. f_id is the parent's id, 0 for a major, so 午餐 and 网购 are
// 2 and 3 under 餐饮, and 工资 and 红包 are 2 and 3 under 职业收入.
constexpr int Lunch = 2;
constexpr int Shopping = 3;
constexpr int Salary = 2;
constexpr int Gift = 3;
constexpr int Wang = 2;

// Every line made here shares one description, so the expected remarks read counterparty, a space,
// then 外卖订单.
BillLine expense(const QString& number, const QString& day, const QString& amount,
                 const QString& counterparty = u"美团"_s, const QString& method = u"余额宝"_s)
{
    BillLine line;
    line.date = QDate::fromString(day, Qt::ISODate);
    line.direction = BillDirection::Expense;
    line.amount = Money::fromText(amount);
    line.counterparty = counterparty;
    line.description = u"外卖订单"_s;
    line.paymentMethod = method;
    line.status = u"交易成功"_s;
    line.transactionNumber = number;
    return line;
}

BillLine withKind(BillLine line, BillLineKind kind, const QString& status)
{
    line.kind = kind;
    line.status = status;
    return line;
}

BillLine income(const QString& number, const QString& day, const QString& amount)
{
    // The income reuses the expense builder and only flips the direction and description, so it
    // keeps a successful status and the default method.
    BillLine line = expense(number, day, amount, u"公司"_s, u"余额宝"_s);
    line.direction = BillDirection::Income;
    line.description = u"三月工资"_s;
    return line;
}

// A refund copies its payment and links to it by transaction number. Its number gets a suffix so
// the two never collide. Its amount is given positive; the proposal turns it negative, as the
// expected -8.16 shows.
BillLine refundOf(const BillLine& payment, const QString& amount, const QString& day)
{
    BillLine line = payment;
    line.kind = BillLineKind::Refund;
    line.direction = BillDirection::Neutral;
    line.status = u"退款成功"_s;
    line.amount = Money::fromText(amount);
    line.date = QDate::fromString(day, Qt::ISODate);
    line.transactionNumber = payment.transactionNumber + u"_R1"_s;
    line.refundOf = payment.transactionNumber;
    return line;
}

// Line numbers run from 1 in bill order. Proposals echo them, and the missing-category error names
// the line by them.
Bill bill(std::vector<BillLine> lines, const QString& path = u"/tmp/alipay_record.csv"_s)
{
    int number = 0;
    for (BillLine& line : lines)
        line.lineNumber = ++number;
    Bill b;
    b.path = path;
    b.provider = BillProvider::Alipay;
    b.lines = std::move(lines);
    return b;
}

class BillBookTest : public DbTest
{
protected:
    BillBookTest()
    {
        // Each account opens at 100. That is the baseline the balance checks subtract from or add
        // to.
        for (const char* name : {"现金", "余额宝", "信用卡"})
            db.exec(u"insert into s_zhanghu (z_name, z_zero) values (:n, 100)"_s,
                    {{u"n"_s, QString::fromUtf8(name)}});
        db.exec(u"insert into s_fl_z (f_id, f_name) values (0, '餐饮')"_s);
        db.exec(u"insert into s_fl_z (f_id, f_name) values (1, '午餐')"_s);
        db.exec(u"insert into s_fl_z (f_id, f_name) values (1, '网购')"_s);
        db.exec(u"insert into s_fl_s (f_id, f_name) values (0, '职业收入')"_s);
        db.exec(u"insert into s_fl_s (f_id, f_name) values (1, '工资')"_s);
        db.exec(u"insert into s_fl_s (f_id, f_name) values (1, '红包')"_s);
        db.exec(u"insert into s_user (s_name) values ('小王')"_s);
    }

    // Proposals with every line given an account and a category where no rule says.
    std::vector<ImportProposal> propose(const std::vector<Bill>& bills, int member = 1)
    {
        // The last argument gives the account, the expense category and the income category used
        // where no rule says. The written rows show all three land on id 2.
        return book.propose(bills, member, {Balance, Lunch, Salary});
    }

    ImportSummary importAll(const std::vector<Bill>& bills)
    {
        return book.import(propose(bills), {u"alipay_record.csv"_s});
    }

    QStringList expenses()
    {
        // Columns are joined as date|amount|category|account|member|remark, so whole tables
        // compare as string lists.
        return db.column(u"select s_date & '|' & s_jine & '|' & f_fenleiid & '|' & s_zhanghuid & "
                         u"'|' & s_userid & '|' & s_other from s_zhichu order by id"_s);
    }
    QStringList incomes()
    {
        // Income rows carry no member column here, so they join
        // date|amount|category|account|remark.
        return db.column(u"select s_date & '|' & s_jine & '|' & f_fenleiid & '|' & s_zhanghuid & "
                         u"'|' & s_other from s_shouru order by id"_s);
    }
    QString balanceOf(int account)
    {
        return db.scalar(u"select z_yue from s_zhanghu where id=:id"_s, {{u"id"_s, account}})
            .toText();
    }
    int count(const QString& table)
    {
        // The table name is appended as it stands; callers pass only fixed table names.
        return int(db.scalar(u"select count(*) from "_s + table).toInt());
    }
    // Every row the import tables and the record tables hold, to tell "nothing written".
    QStringList everything()
    {
        // Counts of the record and import tables plus each account's balance. Two equal snapshots
        // mean nothing observable was written or moved.
        QStringList rows;
        for (const QString& table : {u"s_zhichu"_s, u"s_shouru"_s, u"s_daoru"_s, u"s_daoru_jl"_s})
            rows << table + u'=' + QString::number(count(table));
        rows << db.column(u"select z_name & '=' & z_yue from s_zhanghu order by id"_s);
        return rows;
    }

    // Built on the fixture's own connection, so what the book writes is visible to the db queries
    // of the helpers.
    BillBook book{db.connection()};
};

TEST_F(BillBookTest, ProposalsTickSpendingIncomeAndRefundsButNotNeutralOrClosedLines)
{
    const BillLine lunch = expense(u"2024031022001"_s, u"2024-03-10"_s, u"28.16"_s);
    const BillLine closed =
        withKind(expense(u"2024031122002"_s, u"2024-03-11"_s, u"99"_s, u"淘宝商家"_s),
                 BillLineKind::Closed, u"交易关闭"_s);
    struct Case
    {
        const char* what;
        BillLine line;
        ProposalState state;
        bool income;
        const char* amount;
    };
    const Case cases[] = {
        {"a payment", lunch, ProposalState::Import, false, "28.16"},
        {"waiting for the buyer's confirmation",
         withKind(expense(u"2024031222003"_s, u"2024-03-12"_s, u"45"_s, u"京东"_s),
                  BillLineKind::Payment, u"等待确认收货"_s),
         ProposalState::Import, false, "45"},
        {"income", income(u"2024031522004"_s, u"2024-03-15"_s, u"8000"_s),
         ProposalState::Import, true, "8000"},
        {"a top-up",
         withKind(expense(u"2024031322005"_s, u"2024-03-13"_s, u"500"_s, u"余额宝"_s),
                  BillLineKind::Neutral, u"交易成功"_s),
         ProposalState::NotIncomeOrExpense, false, "500"},
        {"neutral by direction",
         [] {
             BillLine l = expense(u"2024031322006"_s, u"2024-03-13"_s, u"300"_s, u"信用卡还款"_s);
             l.direction = BillDirection::Neutral;
             return l;
         }(),
         ProposalState::NotIncomeOrExpense, false, "300"},
        {"a closed trade", closed, ProposalState::Closed, false, "99"},
        {"a refund of a payment in the same bill", refundOf(lunch, u"8.16"_s, u"2024-03-14"_s),
         ProposalState::Import, false, "-8.16"},
        {"a refund of a closed trade", refundOf(closed, u"99"_s, u"2024-03-11"_s),
         ProposalState::RefundOfLeftOut, false, "-99"},
    };
    std::vector<BillLine> lines;
    for (const Case& c : cases)
        lines.push_back(c.line);
    // Passing Wang makes every proposal name member 2 instead of the default 1.
    const std::vector<ImportProposal> proposals = book.propose({bill(lines)}, Wang);
    ASSERT_EQ(proposals.size(), std::size(cases));
    for (size_t i = 0; i < proposals.size(); ++i) {
        const Case& c = cases[i];
        const ImportProposal& p = proposals[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.state, c.state) << proposalStateText(p.state).toStdString();
        // Only the Import state is ticked. A neutral, closed or left-out line is shown but not
        // written unless the user ticks it.
        EXPECT_EQ(p.ticked, c.state == ProposalState::Import);
        EXPECT_EQ(p.income, c.income);
        // A refund of a kept payment becomes a negative expense: 8.16 refunded is -8.16.
        EXPECT_EQ(p.amount, Money::fromText(QString::fromLatin1(c.amount)));
        EXPECT_EQ(p.memberId, std::optional<int>(Wang));
        EXPECT_EQ(p.provider, BillProvider::Alipay);
        EXPECT_EQ(p.line.lineNumber, int(i) + 1);
    }
    // The remark is the counterparty and the description joined by a space.
    EXPECT_EQ(proposals[0].remark, u"美团 外卖订单"_s);
}

TEST_F(BillBookTest, ImportWritesTheTickedLinesAndMovesTheBalances)
{
    const BillLine lunch = expense(u"2024031022001"_s, u"2024-03-10"_s, u"28.16"_s);
    const BillLine closed = withKind(expense(u"2024031122002"_s, u"2024-03-11"_s, u"99"_s),
                                     BillLineKind::Closed, u"交易关闭"_s);
    std::vector<int> reported;
    // The callback gets (done, total) per line, with total counting all four proposals, ticked or
    // not.
    const ImportSummary summary = book.import(
        propose({bill({lunch, closed, income(u"2024031522004"_s, u"2024-03-15"_s, u"8000"_s),
                       refundOf(lunch, u"8.16"_s, u"2024-03-14"_s)})}),
        {u"alipay_record.csv"_s}, [&](int done, int total) {
            EXPECT_EQ(total, 4);
            reported.push_back(done);
        });
    // The payment, the income and the refund go in. The closed trade is the one left out. The
    // expense total is 28.16 − 8.16 = 20.
    EXPECT_EQ(summary.imported, 3);
    EXPECT_EQ(summary.importedExpense, 2);
    EXPECT_EQ(summary.importedIncome, 1);
    EXPECT_EQ(summary.alreadyInBook, 0);
    EXPECT_EQ(summary.leftOut, 1);
    EXPECT_EQ(summary.expenseTotal, Money::fromText(u"20"_s));
    EXPECT_EQ(summary.incomeTotal, Money::fromText(u"8000"_s));
    EXPECT_EQ(reported.back(), 4);
    EXPECT_EQ(expenses(), (QStringList{u"2024-03-10|28.16|2|2|1|美团 外卖订单"_s,
                                       u"2024-03-14|-8.16|2|2|1|美团 外卖订单"_s}));
    EXPECT_EQ(incomes(), QStringList{u"2024-03-15|8000|2|2|公司 三月工资"_s});
    EXPECT_EQ(balanceOf(Balance), u"8080"_s) << "100 + 8000 - 28.16 + 8.16";
    EXPECT_EQ(balanceOf(Cash), u"100"_s);
    const std::vector<PastImport> past = book.pastImports();
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0].importId, summary.importId);
    EXPECT_EQ(past[0].records, 3);
    EXPECT_EQ(past[0].files, u"alipay_record.csv"_s);
    EXPECT_EQ(past[0].when.date(), QDate(2024, 3, 15));
}

TEST_F(BillBookTest, TheSameBillImportedAgainAddsNothing)
{
    const Bill march = bill({expense(u"2024031022001"_s, u"2024-03-10"_s, u"28.16"_s),
                             income(u"2024031522004"_s, u"2024-03-15"_s, u"8000"_s)});
    // The first preview is kept so it can be imported a second time below.
    const std::vector<ImportProposal> first = propose({march});
    book.import(first, {u"alipay_record.csv"_s});
    const QStringList before = everything();

    const std::vector<ImportProposal> again = propose({march});
    for (const ImportProposal& p : again) {
        EXPECT_EQ(p.state, ProposalState::AlreadyInBook);
        EXPECT_FALSE(p.ticked);
    }
    const ImportSummary summary = book.import(again, {u"alipay_record.csv"_s});
    EXPECT_EQ(summary.imported, 0);
    EXPECT_EQ(summary.alreadyInBook, 2);
    // Nothing written means no batch is recorded, so the id is 0.
    EXPECT_EQ(summary.importId, 0);
    EXPECT_EQ(everything(), before);

    // Even the first preview imported a second time (导入 pressed twice), or two bills of
    // overlapping months at once, add nothing twice.
    EXPECT_EQ(book.import(first, {}).alreadyInBook, 2);
    EXPECT_EQ(everything(), before);
    const Bill overlapping = bill({expense(u"2024033122009"_s, u"2024-03-31"_s, u"12"_s)});
    const std::vector<ImportProposal> both = propose({overlapping, overlapping});
    // Within one propose call the second copy of a line finds the first already claimed.
    EXPECT_EQ(both[0].state, ProposalState::Import);
    EXPECT_EQ(both[1].state, ProposalState::AlreadyInBook);
}

// The user moved the payment to another account and category in the preview: its refund
// in the same bill follows it.
TEST_F(BillBookTest, ARefundFollowsItsPaymentChangedInThePreview)
{
    const BillLine shoes = expense(u"S1"_s, u"2024-03-10"_s, u"300"_s, u"运动鞋店"_s);
    std::vector<ImportProposal> proposals =
        propose({bill({shoes, refundOf(shoes, u"120"_s, u"2024-03-12"_s)})});
    ASSERT_TRUE(proposals[1].ticked);
    // Only the payment is changed. The refund's own account and category stay as proposed.
    proposals[0].accountId = Card;
    proposals[0].categoryId = Shopping;
    book.import(proposals, {});
    // The refund was written with account 3 and category 3, following its payment.
    EXPECT_EQ(expenses(), (QStringList{u"2024-03-10|300|3|3|1|运动鞋店 外卖订单"_s,
                                       u"2024-03-12|-120|3|3|1|运动鞋店 外卖订单"_s}));
}

TEST_F(BillBookTest, ARefundInALaterBillLowersTheSpendingOfItsImportedPayment)
{
    BillLine shoes = expense(u"2024031022001"_s, u"2024-03-10"_s, u"300"_s, u"运动鞋店"_s,
                             u"信用卡"_s);
    std::vector<ImportProposal> first = propose({bill({shoes})});
    first[0].accountId = Card;
    first[0].categoryId = Shopping;
    book.import(first, {});

    const std::vector<ImportProposal> later =
        propose({bill({refundOf(shoes, u"120"_s, u"2024-04-02"_s)})});
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].state, ProposalState::Import);
    EXPECT_TRUE(later[0].ticked);
    EXPECT_FALSE(later[0].income);
    // The refund of a payment already in the book takes that payment's account and category from
    // the book, not the defaults.
    EXPECT_EQ(later[0].accountId, std::optional<int>(Card));
    EXPECT_EQ(later[0].categoryId, std::optional<int>(Shopping));
    book.import(later, {});
    EXPECT_EQ(expenses(), (QStringList{u"2024-03-10|300|3|3|1|运动鞋店 外卖订单"_s,
                                       u"2024-04-02|-120|3|3|1|运动鞋店 外卖订单"_s}));
    EXPECT_EQ(balanceOf(Card), u"-80"_s) << "100 - 300 + 120";
    // Shopping now holds 300 − 120 = 180.
    EXPECT_EQ(db.scalar(u"select sum(s_jine) from s_zhichu where f_fenleiid=3"_s).toText(),
              u"180"_s);

    // A refund whose payment the book does not know is booked with the proposed category.
    BillLine unknown = refundOf(expense(u"2023122922001"_s, u"2023-12-29"_s, u"50"_s),
                                u"50"_s, u"2024-04-03"_s);
    const std::vector<ImportProposal> orphan = propose({bill({unknown})});
    EXPECT_TRUE(orphan[0].ticked);
    EXPECT_EQ(orphan[0].categoryId, std::optional<int>(Lunch));
    EXPECT_EQ(orphan[0].amount, Money::fromText(u"-50"_s));
}

TEST_F(BillBookTest, ALineMatchingARecordTypedByHandIsALikelyDuplicate)
{
    // This is the hand-typed record the next lines should match: Lunch, 28.16, member 1, account
    // Balance, 10 March.
    db.exec(u"insert into s_zhichu (f_fenleiid, s_jine, s_userid, s_zhanghuid, s_date) values "
            u"(2, 28.16, 1, 2, #2024-03-10#)"_s);
    const std::vector<ImportProposal> proposals =
        propose({bill({expense(u"A1"_s, u"2024-03-10"_s, u"28.16"_s),
                       expense(u"A2"_s, u"2024-03-10"_s, u"28.16"_s),
                       expense(u"A3"_s, u"2024-03-11"_s, u"28.16"_s)})});
    // The same date, amount and account as the hand record marks the first line a likely
    // duplicate, left unticked.
    EXPECT_EQ(proposals[0].state, ProposalState::LikelyDuplicate);
    EXPECT_FALSE(proposals[0].ticked);
    EXPECT_EQ(proposals[1].state, ProposalState::Import)
        << "one record typed by hand stands for one line only";
    EXPECT_EQ(proposals[2].state, ProposalState::Import);

    // Another account in the preview: no longer the record typed by hand.
    std::vector<ImportProposal> changed = proposals;
    changed[0].accountId = Cash;
    book.markLikelyDuplicates(changed);
    EXPECT_EQ(changed[0].state, ProposalState::Import);
    EXPECT_EQ(changed[1].state, ProposalState::LikelyDuplicate);

    // A record the import wrote is not one typed by hand.
    importAll({bill({expense(u"B1"_s, u"2024-03-20"_s, u"5"_s)})});
    EXPECT_EQ(propose({bill({expense(u"B2"_s, u"2024-03-20"_s, u"5"_s)})})[0].state,
              ProposalState::Import);
}

TEST_F(BillBookTest, UndoRemovesExactlyItsBatch)
{
    // A hand-typed record that no undo may touch.
    db.exec(u"insert into s_zhichu (f_fenleiid, s_jine, s_userid, s_zhanghuid, s_date) values "
            u"(2, 7, 1, 1, #2024-03-01#)"_s);
    const QStringList handTyped = expenses();
    const ImportSummary march = importAll(
        {bill({expense(u"M1"_s, u"2024-03-10"_s, u"28.16"_s),
               income(u"M2"_s, u"2024-03-15"_s, u"8000"_s)})});
    const QStringList afterMarch = everything();
    const QStringList marchExpenses = expenses();
    const ImportSummary april = importAll({bill({expense(u"A1"_s, u"2024-04-10"_s, u"10"_s)})});
    ASSERT_NE(march.importId, april.importId);
    ASSERT_EQ(book.pastImports().size(), 2u);

    // Undoing the later batch removes its one record, restores the balances and leaves the earlier
    // batch listed.
    const UndoResult undone = book.undo(april.importId);
    EXPECT_TRUE(undone.undone);
    EXPECT_EQ(undone.removed, 1);
    EXPECT_TRUE(undone.changed.isEmpty());
    EXPECT_EQ(everything(), afterMarch) << "records, origins and balances as before";
    EXPECT_EQ(expenses(), marchExpenses);
    ASSERT_EQ(book.pastImports().size(), 1u);
    EXPECT_EQ(book.pastImports()[0].importId, march.importId);

    EXPECT_TRUE(book.undo(march.importId).undone);
    EXPECT_EQ(expenses(), handTyped);
    EXPECT_EQ(incomes(), QStringList());
    EXPECT_EQ(balanceOf(Balance), u"100"_s);
    EXPECT_TRUE(book.pastImports().empty());
    // Undo frees the transaction number, so the same line is proposed for import again.
    EXPECT_EQ(propose({bill({expense(u"M1"_s, u"2024-03-10"_s, u"28.16"_s)})})[0].state,
              ProposalState::Import)
        << "an undone line can be imported again";
}

TEST_F(BillBookTest, UndoIsRefusedAfterARecordChangedAndNamesTheChangedRecords)
{
    const ImportSummary march = importAll(
        {bill({expense(u"M1"_s, u"2024-03-10"_s, u"28.16"_s),
               expense(u"M2"_s, u"2024-03-11"_s, u"12"_s, u"食堂"_s),
               income(u"M3"_s, u"2024-03-15"_s, u"8000"_s)})});
    // One imported expense is edited and the imported income deleted before the undo is tried.
    db.exec(u"update s_zhichu set s_jine = 30 where s_jine = 28.16"_s);
    db.exec(u"delete from s_shouru"_s);
    const QStringList before = everything();
    const UndoResult result = book.undo(march.importId);
    EXPECT_FALSE(result.undone);
    EXPECT_EQ(result.removed, 0);
    // The changed records are named as they were imported: 28.16, not the edited 30. A deleted one
    // is marked as such, and the untouched 12 is not listed.
    EXPECT_EQ(result.changed, (QStringList{u"2024-03-10 28.16 元 美团 外卖订单"_s,
                                           u"2024-03-15 8000 元 公司 三月工资（已删除）"_s}));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(book.pastImports().size(), 1u);
}

TEST_F(BillBookTest, RulesAreLearnedFromChoicesAndApplied)
{
    BillLine coffee = expense(u"C1"_s, u"2024-03-10"_s, u"30"_s, u"星巴克"_s, u"交通银行信用卡(7449)"_s);
    BillLine parcel = expense(u"C2"_s, u"2024-03-10"_s, u"59"_s, u"某某旗舰店"_s, u"零钱"_s);
    parcel.description = u"儿童绘本 3 册"_s;
    BillLine envelope = income(u"C3"_s, u"2024-03-10"_s, u"66"_s);
    envelope.counterparty = u"奶奶"_s;

    std::vector<ImportProposal> first = book.propose({bill({coffee, parcel, envelope})}, 1);
    // This propose gets no defaults, so without a rule the line has no account or category.
    EXPECT_FALSE(first[0].accountId) << "no rule, no default";
    EXPECT_FALSE(first[0].categoryId);
    book.learnAccount(u"交通银行信用卡(7449)"_s, Card);
    // Surrounding spaces are trimmed before matching, so this adds no rule, as the count of three
    // below shows.
    book.learnAccount(u" 交通银行信用卡(7449) "_s, Card); // the same rule, not a second
    book.learnCategory(first[0], Shopping);
    book.learnCategory(first[0], Lunch); // the last choice is remembered
    book.learnCategory(first[2], Gift);
    book.learnCategory(first[2], Gift);

    // A word of the description: the rules list edits a counterparty rule into one.
    std::vector<ImportRule> rules = book.rules();
    // The rules are the account rule, one category rule for the first line and one for the third.
    // Repeated learning replaced or skipped rather than added.
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].kind, ImportRule::Kind::Account);
    EXPECT_EQ(rules[0].pattern, u"交通银行信用卡(7449)"_s);
    EXPECT_EQ(rules[0].targetId, Card);
    // This adds a fourth rule, keyed by the parcel's counterparty, which is then found and edited.
    book.learnCategory(first[1], Lunch);
    rules = book.rules();
    const auto shop = std::find_if(rules.begin(), rules.end(), [](const ImportRule& r) {
        return r.pattern == u"某某旗舰店"_s;
    });
    ASSERT_NE(shop, rules.end());
    ImportRule word = *shop;
    word.pattern = u"绘本"_s;
    word.targetId = Shopping;
    // updateRule replaces the rule with the same id, turning it into a match on a description word
    // aimed at Shopping.
    book.updateRule(word);

    const std::vector<ImportProposal> next = book.propose({bill({coffee, parcel, envelope})}, 1);
    EXPECT_EQ(next[0].accountId, std::optional<int>(Card));
    EXPECT_EQ(next[0].categoryId, std::optional<int>(Lunch));
    EXPECT_EQ(next[1].categoryId, std::optional<int>(Shopping)) << "by the word 绘本";
    EXPECT_FALSE(next[1].accountId);
    EXPECT_EQ(next[2].categoryId, std::optional<int>(Gift)) << "an income rule";
    // The same counterparty as the income rule, but on an expense line, gets no category from it.
    EXPECT_FALSE(book.propose({bill({[&] {
                                   BillLine l = envelope;
                                   l.direction = BillDirection::Expense;
                                   return l;
                               }()})},
                              1)[0]
                     .categoryId)
        << "an income rule never gives an expense line its category";

    // rules[0] is the account rule from before the edit. Deleting it leaves three rules and no
    // account for the coffee line.
    book.deleteRule(rules[0].id);
    EXPECT_FALSE(book.propose({bill({coffee})}, 1)[0].accountId);
    EXPECT_EQ(book.rules().size(), 3u);
}

TEST_F(BillBookTest, AFailureMidImportLeavesNothing)
{
    importAll({bill({expense(u"M0"_s, u"2024-03-01"_s, u"1"_s)})});
    const QStringList before = everything();
    const Bill march = bill({expense(u"M1"_s, u"2024-03-10"_s, u"28.16"_s),
                             income(u"M2"_s, u"2024-03-15"_s, u"8000"_s),
                             expense(u"M3"_s, u"2024-03-11"_s, u"13"_s)});
    // This SQLite trigger aborts the third line's insert, after the first two were written in the
    // same import.
    db.connection().execScript("create trigger refuse_13 before insert on s_zhichu when "
                               "new.s_jine = 13 begin select raise(abort, '磁盘已满'); end");
    EXPECT_THROW(importAll({march}), DbError);
    // The whole batch is rolled back: no records, no origins, no balance moved and no new past
    // import.
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(book.pastImports().size(), 1u);
    db.connection().execScript("drop trigger refuse_13");

    // A ticked line without a category is refused before anything is written.
    std::vector<ImportProposal> proposals = propose({march});
    // The ticked third line loses its category, so the import must refuse before writing.
    proposals[2].categoryId.reset();
    try {
        book.import(proposals, {});
        ADD_FAILURE() << "imported";
    } catch (const DbError& e) {
        // The message names the line by its number and the bill by its file name alone.
        EXPECT_EQ(e.message(), u"第 3 行（alipay_record.csv）没有类别，没有导入任何记录。"_s);
    }
    EXPECT_EQ(everything(), before);
    // With the trigger gone and categories restored, the same bill imports all three lines.
    EXPECT_EQ(importAll({march}).imported, 3) << "the same bill goes in once it can";
}

TEST_F(BillBookTest, TheRemarkIsCutToTheColumn)
{
    BillLine line = expense(u"L1"_s, u"2024-03-10"_s, u"1"_s, u"商家"_s);
    line.description = QString(300, u'长');
    const ImportProposal p = propose({bill({line})})[0];
    // The remark is cut to 250 characters and keeps the counterparty, a space, and the start of
    // the description.
    EXPECT_EQ(p.remark.size(), 250);
    EXPECT_TRUE(p.remark.startsWith(u"商家 长"_s));
    line.counterparty = u"/"_s;
    line.description = u"/"_s;
    EXPECT_EQ(propose({bill({line})})[0].remark, QString()) << "placeholders are no text";
    // A counterparty of 300 characters still imports, the remark being cut the same way.
    EXPECT_EQ(importAll({bill({expense(u"L2"_s, u"2024-03-10"_s, u"1"_s, QString(300, u'长'))})})
                  .imported,
              1);
}

TEST_F(BillBookTest, AMappingIsRememberedByItsTitleRow)
{
    ColumnMapping mapping;
    // The padded first title is remembered trimmed, as the found mapping shows.
    mapping.titleRow = {u" 记账日期 "_s, u"交易金额"_s, u"对方户名"_s, u"摘要"_s, u"流水号"_s};
    mapping.titleRowIndex = 2;
    mapping.date = 0;
    mapping.amount = 1;
    mapping.counterparty = 2;
    mapping.description = 3;
    mapping.transactionNumber = 4;
    mapping.dateFormat = u"yyyyMMdd"_s;
    book.rememberMapping(mapping);
    mapping.description = -1;
    book.rememberMapping(mapping); // the layout's mapping is replaced, not added

    const std::vector<QStringList> rows = {{u"某某银行账户明细"_s},
                                           {u"账号：6222"_s, u""_s},
                                           {},
                                           {u"记账日期"_s, u"交易金额"_s, u"对方户名"_s,
                                            u"摘要"_s, u"流水号"_s, u""_s},
                                           {u"20240301"_s, u"-12.5"_s}};
    // The lookup finds the remembered title row at index 3 of this file, not the remembered 2. It
    // ignores the trailing empty cell and gives back the mapping from the second remember.
    const std::optional<ColumnMapping> found = book.mappingLookup()(rows);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->titleRowIndex, 3) << "where the title row stands in this file";
    EXPECT_EQ(found->titleRow,
              (QStringList{u"记账日期"_s, u"交易金额"_s, u"对方户名"_s, u"摘要"_s, u"流水号"_s}));
    EXPECT_EQ(found->date, 0);
    EXPECT_EQ(found->amount, 1);
    // Income and expense were never set, so they are -1.
    EXPECT_EQ(found->income, -1);
    EXPECT_EQ(found->expense, -1);
    EXPECT_EQ(found->description, -1);
    EXPECT_EQ(found->transactionNumber, 4);
    EXPECT_EQ(found->dateFormat, u"yyyyMMdd"_s);
    // A title row of other headings has no remembered mapping.
    EXPECT_FALSE(book.mappingFor({{u"日期"_s, u"金额"_s}}));
    EXPECT_EQ(count(u"s_daoru_ys"_s), 1);
}

} // namespace
