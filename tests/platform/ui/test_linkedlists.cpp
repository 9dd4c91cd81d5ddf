#include "testdb.h"

#include "printers.h"

#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/linkedlists.h"
#include "ui/scriptedservices.h"

using namespace Qt::StringLiterals;

namespace {

// Accounts as the master, each account's expenses as the detail.
class Linked : public DbTest
{
protected:
    void SetUp() override
    {
        for (const QString& name : {u"现金"_s, u"工商银行"_s, u"信用卡"_s})
            db.exec(u"insert into s_zhanghu (z_name) values (:n)"_s, {{u"n"_s, name}});
        addExpense(u"早餐"_s, 1);
        addExpense(u"午餐"_s, 1);
        addExpense(u"房租"_s, 2);
    }

    void addExpense(const QString& note, int account)
    {
        db.exec(u"insert into s_zhichu (s_other, s_jine, s_zhanghuid, s_date) "
                u"values (:o, 10, :z, #2024-03-15#)"_s,
                {{u"o"_s, note}, {u"z"_s, account}});
    }

    static QStringList notes(const RecordSet& records)
    {
        QStringList texts;
        for (int row = 0; row < records.rowCount(); ++row)
            texts << records.value(row, u"s_other"_s).toText();
        return texts;
    }

    std::unique_ptr<MasterDetailLink> link(MasterDetailLink::OnError onError,
                                           const QString& detailSql)
    {
        auto made = std::make_unique<MasterDetailLink>(master, onError);
        made->addDetail(expenses, detailSql);
        made->bindParameter(u"z"_s, u"id"_s);
        return made;
    }

    const QString ExpensesOfAccount =
        u"select s_other from s_zhichu where s_zhanghuid=:z order by id"_s;

    ScriptedUiServices scripted;
    ScopedUiServices installed{scripted};
    RecordSet accounts{db.connection(), RecordSet::ReadOnly{}};
    RecordSet expenses{db.connection(), RecordSet::ReadOnly{}};
    DataGrid master{accounts, {{.field = u"z_name"_s, .title = u"账户"_s}}};
};

TEST_F(Linked, TheDetailFollowsTheCurrentMasterRow)
{
    const auto accountExpenses = link(MasterDetailLink::OnError::Show, ExpensesOfAccount);
    accounts.open(u"select * from s_zhanghu order by id"_s);
    EXPECT_EQ(notes(expenses), (QStringList{u"早餐"_s, u"午餐"_s})) << "the first row on opening";

    master.setCurrentRow(1);
    EXPECT_EQ(notes(expenses), QStringList{u"房租"_s});
    master.setCurrentRow(2);
    EXPECT_EQ(notes(expenses), QStringList());
    EXPECT_TRUE(expenses.isOpen());

    accounts.open(u"select * from s_zhanghu where id=2"_s);
    EXPECT_EQ(notes(expenses), QStringList{u"房租"_s});
    master.setCurrentRow(0);
    accounts.open(u"select * from s_zhanghu where id=99"_s);
    EXPECT_FALSE(expenses.isOpen()) << "a master without rows leaves no detail of an old row";
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

TEST_F(Linked, AFailureEmptiesTheDetailsAndIsDroppedOrShown)
{
    struct Case
    {
        const char* what;
        MasterDetailLink::OnError onError;
        bool shown;
    };
    const Case cases[] = {
        {"dropped", MasterDetailLink::OnError::Drop, false},
        {"shown", MasterDetailLink::OnError::Show, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.clearRecords();
        accounts.close();
        const auto linked = link(c.onError, ExpensesOfAccount);
        RecordSet other(db.connection(), RecordSet::ReadOnly{});
        linked->addDetail(other, u"select s_other from no_such_table where id=:z"_s);
        accounts.open(u"select * from s_zhanghu order by id"_s);
        EXPECT_FALSE(expenses.isOpen()) << "all details empty, the one that loaded too";
        EXPECT_FALSE(other.isOpen());
        EXPECT_EQ(scripted.messageTexts().size(), c.shown ? 1 : 0);
    }
}

TEST_F(Linked, ParametersFromElsewhereAreReadAtEveryLoad)
{
    db.exec(u"update s_zhichu set s_date = #2024-03-20# where s_other = '午餐'"_s);
    QDate until(2024, 3, 15);
    const auto linked = link(MasterDetailLink::OnError::Show,
                             u"select s_other from s_zhichu where s_zhanghuid=:z and "
                             u"s_date <= :until order by id"_s);
    linked->bindParameters([&until] { return QHash<QString, Value>{{u"until"_s, until}}; });
    accounts.open(u"select * from s_zhanghu order by id"_s);
    EXPECT_EQ(notes(expenses), QStringList{u"早餐"_s});

    until = QDate(2024, 3, 31);
    master.setCurrentRow(1);
    master.setCurrentRow(0);
    EXPECT_EQ(notes(expenses), (QStringList{u"早餐"_s, u"午餐"_s})) << "read anew, not kept";
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

} // namespace

namespace {

// A statement and a parameter read when the master row changes, not when they were
// given: the detail follows another control of the page as it stands at that moment.
TEST_F(Linked, AChosenStatementAndAReadParameterAreTakenAtEachLoad)
{
    QString note; // empty: every expense of the account
    MasterDetailLink follow(master, MasterDetailLink::OnError::Show);
    follow.addDetail(expenses, [&note] {
        return note.isEmpty()
                   ? u"select s_other from s_zhichu where s_zhanghuid=:z order by id"_s
                   : u"select s_other from s_zhichu where s_zhanghuid=:z and s_other=:note"_s;
    });
    follow.bindParameter(u"z"_s, u"id"_s);
    follow.bindParameters([&note] { return QHash<QString, Value>{{u"note"_s, Value(note)}}; });
    accounts.open(u"select * from s_zhanghu order by id"_s);
    EXPECT_EQ(notes(expenses), (QStringList{u"早餐"_s, u"午餐"_s}));

    note = u"午餐"_s;
    EXPECT_EQ(notes(expenses), (QStringList{u"早餐"_s, u"午餐"_s})) << "nothing reloads by itself";
    master.setCurrentRow(1);
    EXPECT_EQ(notes(expenses), QStringList());
    master.setCurrentRow(0);
    EXPECT_EQ(notes(expenses), QStringList{u"午餐"_s});
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

} // namespace
