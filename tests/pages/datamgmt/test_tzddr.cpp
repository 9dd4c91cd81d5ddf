/*
 * Tests for the bill import page, driven as a user drives it: files are queued for the chooser,
 * and then buttons, grid cells, account boxes and the category picker are used. Each fixture seeds
 * one member, two income and two expense categories under one parent each, and two accounts. It
 * then logs in member 2, so the preview's member column has a default. Bills are written into the
 * database's directory. The checks read back the preview grid, the shown messages, the learned
 * rules and the rows and account totals written to the database.
 */
#include "datamgmt/tzddr.h"

#include "bookkeeping/categorypicker.h"
#include "platform/ui/printers.h"
#include "programtest.h"

#include <QDir>
#include <QFile>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// A 微信支付 bill as the service exports it: the information block above the title row,
// amounts with "¥", transaction numbers ending in a tab.
const char16_t* const WeChatBill =
    u"微信支付账单明细\n"
    u"微信昵称：[小王]\n"
    u"起始时间：[2026-11-01 00:00:00] 终止时间：[2026-11-30 23:59:59]\n"
    u"导出类型：[全部]\n"
    u"导出时间：[2026-12-01 10:00:00]\n"
    u"\n"
    u"共4笔记录\n"
    u"----------------------微信支付账单明细列表--------------------\n"
    u"交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n"
    u"2026-11-03 12:30:00,商户消费,美团外卖,午餐,支出,¥28.16,零钱,支付成功,4200001\t,10001\t,/\n"
    u"2026-11-05 09:00:00,转账,张三,/,收入,¥100.00,零钱,已存入零钱,4200002\t,/,/\n"
    u"2026-11-08 18:00:00,零钱提现,招商银行(1234),/,/,¥50.00,零钱,提现已到账,4200003\t,/,/\n"
    u"2026-11-10 "
    u"19:45:00,商户消费,永辉超市,水果,支出,¥45.50,交通银行信用卡(7449),支付成功,4200004\t,10004\t,/"
    u"\n";

// A bank's statement of a layout no provider has: read through a column mapping.
const char16_t* const BankStatement = u"招商银行交易明细\n"
                                      u"账号,6225********1234\n"
                                      u"交易日期,摘要,收入金额,支出金额,余额,对方户名,流水号\n"
                                      u"2026/11/03,工资,\"8,000.00\",,12000.00,某公司,B0001\n"
                                      u"2026/11/05,快捷支付,,256.30,11743.70,京东,B0002\n";

class BillImportPage : public ProgramTest
{
protected:
    BillImportPage()
    {
        // Member 2 is the one logged in below, so every preview line defaults to 小王.
        db.exec(u"insert into s_user (id, s_name) values (2, '小王')"_s);
        // Income categories: 工资 is id 2 with quick code gz, 红包 is id 3, both under 职业收入.
        db.exec(
            u"insert into s_fl_s (id, f_id, f_name, f_pinyin) values (1, 0, '职业收入', 'zysr'), "
            u"(2, 1, '工资', 'gz'), (3, 1, '红包', 'hb')"_s);
        // Expense categories: cf finds 餐费 (id 2) and sg finds 水果 (id 3), the f_fenleiid values the
        // import test expects.
        db.exec(u"insert into s_fl_z (id, f_id, f_name, f_pinyin) values (1, 0, '食品', 'sp'), "
                u"(2, 1, '餐费', 'cf'), (3, 1, '水果', 'sg')"_s);
        // Account ids 1 and 2 are the ones accountFigure and the s_zhanghuid checks refer to.
        db.exec(u"insert into s_zhanghu (id, z_name, z_zero) values (1, '现金', 500), "
                u"(2, '信用卡', 0)"_s);
        Page::setLoggedInMember(2);
    }
    // Member 1 is logged in again so the next test starts from the default member.
    ~BillImportPage() override { Page::setLoggedInMember(1); }

    // Bills are written as UTF-8 bytes.
    QString writeBill(const QString& name, const QString& text)
    {
        return writeBytes(name, text.toUtf8());
    }
    QString weChatBill() { return writeBill(u"微信.csv"_s, QString::fromUtf16(WeChatBill)); }
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        // Files go next to the database, so each test's files stay in its own directory.
        const QString path = QDir(db.dir()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void mapColumn(int field, int column)
    {
        // Fields holds one combo box per mapped field; each item's data is the column index. If
        // the column is not offered, findData gives -1 and the box is left with nothing selected.
        QComboBox* box = page->Panel1->Fields[std::size_t(field)];
        box->setCurrentIndex(box->findData(column));
    }

    Tzddr& open()
    {
        // Any earlier page is destroyed and a new one is built and shown.
        page = std::make_unique<Tzddr>();
        page->create();
        page->show();
        return *page;
    }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    void choose(const QStringList& files)
    {
        // The queued names are what the file dialog opened by Button1 will return.
        ui.queueOpenFileNames(files);
        click(page->Button1);
    }
    QStringList column(int column) const
    {
        QStringList texts;
        for (int r = 0; r < page->Grid1->rowCount(); ++r)
            texts << page->Grid1->item(r, column)->text();
        return texts;
    }
    std::vector<bool> ticks() const
    {
        std::vector<bool> result;
        for (int r = 0; r < page->Grid1->rowCount(); ++r)
            result.push_back(page->Grid1->item(r, Tzddr::TickColumn)->checkState() == Qt::Checked);
        return result;
    }
    void chooseAccount(int row, const QString& account)
    {
        // The current row decides which line the account choice applies to.
        page->Grid1->setCurrentCell(row, Tzddr::DateColumn);
        page->ComboBox1->setCurrentIndex(page->ComboBox1->findText(account));
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
        // pick would send it.
        emit page->ComboBox1->activated(page->ComboBox1->currentIndex());
    }
    // As the user does it: the quick code typed into the category input, then the one
    // row the picker lists clicked.
    void chooseCategory(int row, const QString& quickCode)
    {
        page->Grid1->setCurrentCell(row, Tzddr::DateColumn);
        // Income lines take the code in Edit1 and list in GroupBox1, spending lines in Edit2 and
        // GroupBox2.
        const bool income = page->proposals()[std::size_t(row)].income;
        QLineEdit* input = income ? page->Edit1 : page->Edit2;
        CategoryPicker* picker = income ? page->GroupBox1 : page->GroupBox2;
        ASSERT_TRUE(input->isVisible());
        input->setText(quickCode);
        ASSERT_TRUE(picker->isVisible());
        picker->DBGridEh2CellClick(0);
    }
    // The choices that make every ticked line of the bill importable.
    void completeProposals()
    {
        // Row 2, the withdrawal, is left unticked and needs no category, so three categories are
        // enough.
        chooseAccount(0, u"现金"_s); // 零钱, for the first three lines
        chooseAccount(3, u"信用卡"_s);
        chooseCategory(0, u"cf"_s);
        chooseCategory(1, u"gz"_s);
        chooseCategory(3, u"sg"_s);
    }
    int count(const QString& table)
    {
        return db.scalar(u"select count(*) from "_s + table).toInt();
    }
    // The stored figure goes through Money, so 100.0 reads "100" and 28.16 reads "28.16".
    QString accountFigure(const QString& field, int account)
    {
        return Money::fromDouble(db.scalar(u"select "_s + field + u" from s_zhanghu where id=:id"_s,
                                           {{u"id"_s, account}})
                                     .toDouble())
            .toPlainText();
    }

    std::unique_ptr<Tzddr> page;
};

TEST_F(BillImportPage, ChosenBillIsPreviewedWithWhatWillBeImportedTicked)
{
    open();
    choose({weChatBill()});
    ASSERT_EQ(page->Grid1->rowCount(), 4);
    // Dates lose their time, amounts lose the "¥", and the "/" direction of the withdrawal reads
    // as 不计收支.
    EXPECT_EQ(column(Tzddr::DateColumn),
              (QStringList{u"2026-11-03"_s, u"2026-11-05"_s, u"2026-11-08"_s, u"2026-11-10"_s}));
    EXPECT_EQ(column(Tzddr::DirectionColumn),
              (QStringList{u"支出"_s, u"收入"_s, u"不计收支"_s, u"支出"_s}));
    EXPECT_EQ(column(Tzddr::AmountColumn),
              (QStringList{u"28.16"_s, u"100.00"_s, u"50.00"_s, u"45.50"_s}));
    EXPECT_EQ(column(Tzddr::CounterpartyColumn).first(), u"美团外卖"_s);
    EXPECT_EQ(column(Tzddr::MethodColumn).last(), u"交通银行信用卡(7449)"_s);
    EXPECT_EQ(column(Tzddr::MemberColumn), QStringList(4, u"小王"_s))
        << "the logged-in member by default";
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false, true}))
        << "a withdrawal to one's own bank card is neither income nor spending";
    EXPECT_EQ(count(u"s_zhichu"_s) + count(u"s_shouru"_s), 0) << "nothing written before 导入";
}

TEST_F(BillImportPage, ChoicesInThePreviewBecomeRulesForTheOtherLinesAndTheNextBills)
{
    open();
    choose({weChatBill()});
    // Choosing 现金 for row 0 also fills rows 1 and 2, which are paid from the same 零钱.
    chooseAccount(0, u"现金"_s);
    EXPECT_EQ(column(Tzddr::AccountColumn).mid(0, 3), QStringList(3, u"现金"_s))
        << "every line paid from 零钱 follows";
    chooseCategory(0, u"cf"_s);
    EXPECT_EQ(column(Tzddr::CategoryColumn).first(), u"餐费"_s);

    // The choices are stored as rules: 零钱 maps to account 1, and a spending category maps to 餐费
    // (id 2).
    BillBook book(db.connection());
    bool accountRule = false, categoryRule = false;
    for (const ImportRule& rule : book.rules()) {
        accountRule |= rule.kind == ImportRule::Kind::Account && rule.pattern == u"零钱"_s &&
                       rule.targetId == 1;
        categoryRule |=
            rule.kind == ImportRule::Kind::Category && !rule.income && rule.targetId == 2;
    }
    EXPECT_TRUE(accountRule);
    EXPECT_TRUE(categoryRule);

    // A new preview of the same bill starts from the rules.
    click(page->Button5);
    choose({weChatBill()});
    EXPECT_EQ(column(Tzddr::AccountColumn).first(), u"现金"_s);
    EXPECT_EQ(column(Tzddr::CategoryColumn).first(), u"餐费"_s);
}

TEST_F(BillImportPage, ImportWritesTheTickedLinesMovesTheBalancesAndSaysWhatItDid)
{
    open();
    const QString bill = weChatBill();
    choose({bill});
    completeProposals();
    ui.clearRecords();
    click(page->Button2);

    // Spending is ordered by date: 28.16 on the 3rd from 现金 (account 1), 45.5 on the 10th from 信用卡
    // (account 2).
    EXPECT_EQ(db.column(u"select s_jine from s_zhichu order by s_date"_s),
              (QStringList{u"28.16"_s, u"45.5"_s}));
    EXPECT_EQ(db.column(u"select f_fenleiid from s_zhichu order by s_date"_s),
              (QStringList{u"2"_s, u"3"_s}));
    EXPECT_EQ(db.column(u"select s_zhanghuid from s_zhichu order by s_date"_s),
              (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(db.column(u"select s_userid from s_zhichu order by s_date"_s),
              (QStringList{u"2"_s, u"2"_s}));
    EXPECT_EQ(db.column(u"select s_jine from s_shouru"_s), QStringList{u"100"_s});
    EXPECT_EQ(accountFigure(u"z_zhichu"_s, 1), u"28.16"_s);
    EXPECT_EQ(accountFigure(u"z_shouru"_s, 1), u"100"_s);
    EXPECT_EQ(accountFigure(u"z_zhichu"_s, 2), u"45.5"_s);
    const QStringList shown = ui.messageTexts();
    ASSERT_FALSE(shown.isEmpty());
    // Totals: 1 income of 100.00; 2 expenses, 28.16 + 45.50 = 73.66; the withdrawal is the 1 not
    // imported.
    EXPECT_EQ(shown.last(), u"导入完成：导入3笔（收入1笔，合计100.00；支出2笔，合计73.66），"
                            u"已在账本中0笔，未导入1笔。"_s);
    EXPECT_EQ(page->Label1->text(), shown.last());

    // The same bill again: every line is in the book already, nothing is ticked.
    click(page->Button5);
    choose({bill});
    // The three imported lines are now in the book, and the withdrawal was never ticked, so
    // nothing is ticked.
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(column(Tzddr::StateColumn).first(), proposalStateText(ProposalState::AlreadyInBook));
    ui.clearRecords();
    click(page->Button2);
    // With nothing ticked, Button2 refuses and the tables keep the 2 expenses and 1 income.
    EXPECT_EQ(ui.messageTexts(), QStringList{u"没有勾选要导入的记录！"_s});
    EXPECT_EQ(count(u"s_zhichu"_s), 2);
    EXPECT_EQ(count(u"s_shouru"_s), 1);
}

TEST_F(BillImportPage, TickedLinesWithoutAnAccountOrCategoryAreNamedAndNothingIsWritten)
{
    open();
    choose({weChatBill()});
    ui.clearRecords();
    click(page->Button2);
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().first().startsWith(u"以下记录还没有选择账户、分类或成员"_s));
    EXPECT_TRUE(ui.messageTexts().first().contains(u"微信.csv 第10行"_s));
    EXPECT_EQ(count(u"s_zhichu"_s) + count(u"s_shouru"_s), 0);
}

TEST_F(BillImportPage, UndoRemovesTheImportUnlessOneOfItsRecordsWasChanged)
{
    open();
    choose({weChatBill()});
    completeProposals();
    click(page->Button2);
    ASSERT_EQ(count(u"s_zhichu"_s), 2);

    // A record changed since: undo says which and removes nothing.
    db.exec(u"update s_zhichu set s_jine=30 where s_jine=28.16"_s);
    click(page->Button3);
    ASSERT_TRUE(page->Panel3->isVisible());
    // The undo panel lists one import; column 1 holds the 3 records it wrote.
    ASSERT_EQ(page->Panel3->Grid1->rowCount(), 1);
    EXPECT_EQ(page->Panel3->Grid1->item(0, 1)->text(), u"3"_s);
    ui.clearRecords();
    click(page->Panel3->Button1);
    // Two messages; the second names the changed records, and the counts show nothing was deleted.
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_TRUE(ui.messageTexts()[1].startsWith(u"这次导入的以下记录在导入后被修改过"_s));
    EXPECT_EQ(count(u"s_zhichu"_s), 2);
    EXPECT_EQ(count(u"s_shouru"_s), 1);

    // Put back as imported, the batch goes as a whole and the balances with it.
    db.exec(u"update s_zhichu set s_jine=28.16 where s_jine=30"_s);
    ui.clearRecords();
    click(page->Panel3->Button1);
    EXPECT_EQ(ui.messageTexts().last(), u"已撤销导入，删除了3笔记录。"_s);
    EXPECT_EQ(count(u"s_zhichu"_s) + count(u"s_shouru"_s), 0);
    // Deleting the batch also takes its 28.16 back off account 1's spending total.
    EXPECT_EQ(accountFigure(u"z_zhichu"_s, 1), u"0"_s);
    EXPECT_EQ(page->Panel3->Grid1->rowCount(), 0);
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false, true}))
        << "the lines are not in the book any more";
}

TEST_F(BillImportPage, RulesListEditsAndDeletesTheLearnedRules)
{
    open();
    choose({weChatBill()});
    chooseAccount(0, u"现金"_s);
    click(page->Button4);
    ASSERT_TRUE(page->Panel2->isVisible());
    // One rule was learned from the account choice; column 2 shows its pattern and column 3 holds
    // a box for its target.
    ASSERT_EQ(page->Panel2->Grid1->rowCount(), 1);
    EXPECT_EQ(page->Panel2->Grid1->item(0, 2)->text(), u"零钱"_s);

    auto* target = static_cast<QComboBox*>(page->Panel2->Grid1->cellWidget(0, 3));
    target->setCurrentIndex(target->findText(u"信用卡"_s));
    click(page->Panel2->Button1);
    // Row 0 keeps 现金 because the user set it; rows 1 and 2 came from the rule and take the new
    // target when Button1 saves it.
    EXPECT_EQ(column(Tzddr::AccountColumn).mid(1, 2), QStringList(2, u"信用卡"_s))
        << "the lines the user did not set follow the changed rule";

    // Button2 deletes the rule on the current row.
    page->Panel2->Grid1->setCurrentCell(0, 2);
    click(page->Panel2->Button2);
    EXPECT_EQ(page->Panel2->Grid1->rowCount(), 0);
    EXPECT_TRUE(BillBook(db.connection()).rules().empty());
}

TEST_F(BillImportPage, AStatementOfUnknownLayoutIsReadThroughAMappingThatIsRemembered)
{
    open();
    const QString statement = writeBill(u"招行.csv"_s, QString::fromUtf16(BankStatement));
    choose({statement});
    ASSERT_TRUE(page->Panel1->isVisible());
    EXPECT_TRUE(page->Panel1->Label1->text().startsWith(u"招行.csv："_s));
    // All five lines of the file are offered: the two headings, the title row and the two records.
    EXPECT_EQ(page->Panel1->Grid1->rowCount(), 5) << "the rows found, to choose from";
    EXPECT_EQ(page->Grid1->rowCount(), 0);

    ui.clearRecords();
    // Confirming before a date column is chosen is refused, and the panel stays open.
    click(page->Panel1->Button1);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"请指定日期所在的列。"_s});
    EXPECT_TRUE(page->Panel1->isVisible());

    page->Panel1->SpinEdit1->setValue(3); // the title row
    mapColumn(0, 0);                      // 日期: 交易日期
    mapColumn(2, 2);                      // 收入金额
    mapColumn(3, 3);                      // 支出金额
    mapColumn(4, 5);                      // 交易对方: 对方户名
    mapColumn(5, 1);                      // 说明: 摘要
    mapColumn(6, 6);                      // 交易号: 流水号
    click(page->Panel1->Button1);
    EXPECT_FALSE(page->Panel1->isVisible());
    // The direction comes from which amount column is filled; the quoted "8,000.00" reads as
    // 8000.00.
    EXPECT_EQ(column(Tzddr::DirectionColumn), (QStringList{u"收入"_s, u"支出"_s}));
    EXPECT_EQ(column(Tzddr::AmountColumn), (QStringList{u"8000.00"_s, u"256.30"_s}));
    EXPECT_EQ(column(Tzddr::CounterpartyColumn), (QStringList{u"某公司"_s, u"京东"_s}));

    // The next statement of that layout is read without asking.
    click(page->Button5);
    choose({statement});
    // The mapping was stored for this layout, so no panel opens and both records are previewed.
    EXPECT_FALSE(page->Panel1->isVisible());
    EXPECT_EQ(page->Grid1->rowCount(), 2);
}

TEST_F(BillImportPage, BadLinesAreListedAndRefusedFilesNamedWhileTheOthersAreRead)
{
    open();
    QString withBadLine = QString::fromUtf16(WeChatBill);
    withBadLine.replace(u"2026-11-05 09:00:00"_s, u"2026-13-05 09:00:00"_s);
    const QString bill = writeBill(u"微信.csv"_s, withBadLine);
    // The file starts like a zip archive but is not one; it is named in one message while the bill
    // after it is still read.
    const QString broken = writeBytes(u"坏.xlsx"_s, QByteArray("PK\x03\x04 not a zip at all", 26));
    ui.clearRecords();
    choose({broken, bill});
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().first().startsWith(u"坏.xlsx："_s))
        << ui.messageTexts().first().toStdString();
    EXPECT_EQ(page->Grid1->rowCount(), 3) << "the line that did not read is not in the preview";
    ASSERT_EQ(page->List1->count(), 1);
    EXPECT_TRUE(page->List1->item(0)->text().startsWith(u"微信.csv 第11行："_s))
        << page->List1->item(0)->text().toStdString();
}

TEST_F(BillImportPage, TheSideTabsLeadToTheOtherDataPages)
{
    std::vector<int> opened;
    Page::setModuleOpener([&](int module) { opened.push_back(module); });
    open();
    click(page->Image2);
    page->show();
    click(page->Image3);
    // Image2 opens module 23 and Image3 opens module 24, in the order clicked.
    EXPECT_EQ(opened, (std::vector<int>{23, 24}));
    Page::setModuleOpener(nullptr);
}

} // namespace
