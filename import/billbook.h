#pragma once

#include "bill.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Connection;

// The book's side of importing bills: what the program proposes for each line, the rules
// it learns from the user's choices, the remembered column mappings, the import itself
// (one transaction, balances recomputed) and its undo. Imported records keep where they
// came from (source and transaction number) in a table of their own, so a line already
// in the book is never imported twice.

// Why a line is or is not ticked in the preview.
enum class ProposalState
{
    Import,          // ticked: income, spending or a refund
    NotIncomeOrExpense, // 不计收支 / 中性交易 / "/": shown, not ticked
    Closed,          // 交易关闭, 支付失败: shown, not ticked
    RefundOfLeftOut, // a refund whose payment was left out: left out with it
    AlreadyInBook,   // its transaction number was imported before: never again
    LikelyDuplicate  // a record typed by hand with the same day, amount and account
};

// "导入", "不计收支", "交易关闭", "随原交易不导入", "已在账本中", "疑似重复": for the preview.
QString proposalStateText(ProposalState state);

// A bill line with what the program proposes for it; the preview edits these.
struct ImportProposal
{
    BillLine line;
    BillProvider provider = BillProvider::Mapped;
    QString source;     // the file it came from, for the summary
    ProposalState state = ProposalState::Import;
    bool ticked = false; // whether it will be imported; the user may change it
    bool income = false; // written to s_shouru (else s_zhichu)
    // The amount written: positive, or negative for a refund booked against spending.
    Money amount;
    std::optional<int> accountId;  // s_zhanghu.id
    std::optional<int> categoryId; // a minor category: s_fl_s.id or s_fl_z.id by `income`
    std::optional<int> memberId;   // s_user.id
    QString remark;                // counterparty and description, cut to the column
};

// What an import did, for the summary box and the command line.
struct ImportSummary
{
    int imported = 0;
    int importedIncome = 0;
    int importedExpense = 0;
    int alreadyInBook = 0;
    int leftOut = 0;
    Money incomeTotal;
    Money expenseTotal;
    int importId = 0; // the batch, for undo
};

// A past import, for the 撤销导入 list.
struct PastImport
{
    int importId = 0;
    QDateTime when;
    QString files;   // the files' names, as shown
    int records = 0;
};

// What undo did: nothing when a record of the batch was changed since; then `changed`
// says which (in Chinese, one per record: date, amount, remark).
struct UndoResult
{
    bool undone = false;
    int removed = 0;
    QStringList changed;
};

// A learned rule, as the rules list shows and edits it.
struct ImportRule
{
    int id = 0;
    enum class Kind
    {
        Account,  // payment method -> account
        Category  // counterparty or a word of the description -> category
    } kind = Kind::Account;
    bool income = false; // for a category rule: which tree the category is in
    QString pattern;     // the payment method, the counterparty or the word
    int targetId = 0;    // account id or minor category id
};

// What a line gets when no rule says otherwise (the command line's --account,
// --expense-category, --income-category); unset: nothing.
struct ImportDefaults
{
    std::optional<int> accountId;
    std::optional<int> expenseCategoryId;
    std::optional<int> incomeCategoryId;
};

class BillBook
{
public:
    explicit BillBook(Connection& connection);

    // The proposals for every line of the bills, in bill order: state and tick, the
    // account and category from the rules (else `defaults`), `member` for every line, the
    // remark.
    std::vector<ImportProposal> propose(const std::vector<Bill>& bills, int member,
                                        const ImportDefaults& defaults = {});
    // Marks again which lines match a record typed by hand (same day, amount and
    // account), after accounts were changed in the preview: a line of state Import or
    // LikelyDuplicate takes the one it now has; ticks are left to the caller.
    void markLikelyDuplicates(std::vector<ImportProposal>& proposals) const;

    // The user chose `accountId` for lines paid by `paymentMethod` (or a category for
    // lines of `counterparty`): remembered for the next bills.
    void learnAccount(const QString& paymentMethod, int accountId);
    void learnCategory(const ImportProposal& proposal, int categoryId);
    std::vector<ImportRule> rules() const;
    void updateRule(const ImportRule& rule);
    void deleteRule(int ruleId);

    // The column mapping remembered for a layout, and remembering one.
    std::optional<ColumnMapping> mappingFor(const std::vector<QStringList>& firstRows) const;
    void rememberMapping(const ColumnMapping& mapping);
    MappingLookup mappingLookup() const;

    // Writes the ticked proposals in one transaction and recomputes the balances; all
    // or nothing. A refund whose payment is written with it takes the payment's account
    // and category as they are now; a line already in the book is skipped whatever its
    // tick. `progress` (0..total) is called now and then for a long import.
    ImportSummary import(const std::vector<ImportProposal>& proposals,
                         const QStringList& files,
                         const std::function<void(int done, int total)>& progress = {});

    std::vector<PastImport> pastImports() const;
    // Removes the batch's records as a whole, unless one of them was changed since.
    UndoResult undo(int importId);

private:
    void remember(const ImportRule& rule);

    Connection& m_connection;
};
