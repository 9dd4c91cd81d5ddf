#pragma once

#include "programtest.h"

#include "db/money.h"

#include <QComboBox>
#include <QLabel>
#include <QtTest/QTest>

#include <vector>

using namespace Qt::StringLiterals;

// A book with two more members beside the default one (管理员, id 1), one income and
// one expense category and one account, and a recorder for the modules side tabs open.
class FamilyTest : public ProgramTest
{
protected:
    static constexpr int Admin = 1;
    static constexpr int XiaoWang = 2;
    static constexpr int Mother = 3;

    FamilyTest()
    {
        db.exec(u"insert into s_user (id, s_name, s_pwd, s_other) values "
                u"(2, '小王', 'abc', '儿子'), (3, :mother, '', '')"_s,
                {{u"mother"_s, motherName()}});
        db.exec(u"insert into s_fl_s (id, f_id, f_name) values (1, 0, '职业收入'), "
                u"(2, 1, '工资')"_s);
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (1, 0, '食品'), (2, 1, '餐费')"_s);
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金')"_s);
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~FamilyTest() override { Page::setModuleOpener(nullptr); }

    // A name that a spliced statement would break on.
    static QString motherName() { return u"小王's 妈"_s; }

    void addRecord(const QString& table, int member, const QString& day, const QString& amount,
                   const QString& remark = {})
    {
        db.exec(u"insert into "_s + table +
                    u" (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date) "
                    u"values (2, :jine, :member, :other, 1, :day)"_s,
                {{u"jine"_s, Money::parse(amount).value()},
                 {u"member"_s, member},
                 {u"other"_s, remark},
                 {u"day"_s, day}});
    }
    void addIncome(int member, const QString& day, const QString& amount,
                   const QString& remark = {})
    {
        addRecord(u"s_shouru"_s, member, day, amount, remark);
    }
    void addExpense(int member, const QString& day, const QString& amount,
                    const QString& remark = {})
    {
        addRecord(u"s_zhichu"_s, member, day, amount, remark);
    }

    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    // Clicks a side tab and checks that it closes the page and opens `module`.
    void expectSideTab(QWidget* page, QLabel* tab, int module)
    {
        SCOPED_TRACE(module);
        opened.clear();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(tab, Qt::LeftButton);
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(opened, std::vector<int>({module}));
    }

    std::vector<int> opened;
};
