/*
 * Turns read bills into import proposals against the book's database, writes the ticked ones as
 * income or expense records, and can undo a whole import. propose() applies the learned account
 * and category rules, marks lines already imported by provider and transaction number, sends
 * refunds where their payments went, fills gaps from defaults and flags lines that match
 * hand-typed records. import() writes each ticked line as a record plus an origin row in
 * s_daoru_jl, all inside one transaction. Rules in s_daoru_gz and column mappings in s_daoru_ys
 * are updated in place or inserted, and undo() compares every record with its origin row before
 * deleting anything.
 */
#include "billbook.h"

#include "balances.h"
#include "core/clock.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/query.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The width of the records' remark column (s_other).
constexpr int RemarkWidth = 250;
// How many lines are written between two progress reports.
constexpr int ProgressStep = 250;

// How a provider is written in s_daoru_jl.d_provider: a code of its own, so renaming a
// provider for the user never makes a bill importable twice.
QString providerCode(BillProvider provider)
{
    switch (provider) {
    case BillProvider::Alipay:
        return u"alipay"_s;
    case BillProvider::WeChat:
        return u"wechat"_s;
    case BillProvider::Qif:
        return u"qif"_s;
    case BillProvider::Ofx:
        return u"ofx"_s;
    // Mapped leaves the switch and gets "mapped" below it, so every provider has a code.
    case BillProvider::Mapped:
        break;
    }
    return u"mapped"_s;
}

QString recordTable(bool income)
{
    return income ? u"s_shouru"_s : u"s_zhichu"_s;
}

// A transaction number as it identifies a line: (provider, number).
QString numberKey(const QString& provider, const QString& number)
{
    // The U+001F control character separates the two parts, so ("alipay", "123") becomes "alipay",
    // U+001F, "123".
    return provider + u'\x1f' + number;
}

// A placeholder some bills write for an empty field.
bool isBlank(const QString& text)
{
    const QString t = text.trimmed();
    // Text is trimmed before the test, so " / " counts as blank too.
    return t.isEmpty() || t == u"/" || t == u"-";
}

// Counterparty and description, as one remark that fits the column.
QString remarkOf(const BillLine& line)
{
    QStringList parts;
    if (!isBlank(line.counterparty))
        parts << line.counterparty.trimmed();
    // A description equal to the counterparty after trimming is dropped, so a counterparty "X" and
    // a description "X" give the remark "X".
    if (!isBlank(line.description) && line.description.trimmed() != line.counterparty.trimmed())
        parts << line.description.trimmed();
    QString remark = parts.join(u' ');
    if (remark.size() > RemarkWidth) {
        int cut = RemarkWidth;
        // The length is counted in UTF-16 units; when unit 250 is the first half of a surrogate
        // pair, the cut moves to 249 so the pair stays whole.
        if (remark.at(cut - 1).isHighSurrogate()) // never half a character
            --cut;
        remark.truncate(cut);
    }
    return remark;
}

// The pattern a category rule learns from a line: its counterparty, or its description
// when the bill names none.
QString categoryPattern(const BillLine& line)
{
    // The same blank test as the remark applies, so a counterparty written as "/" falls through to
    // the description.
    if (!isBlank(line.counterparty))
        return line.counterparty.trimmed();
    return isBlank(line.description) ? QString() : line.description.trimmed();
}

// The rules as propose() applies them.
struct Rules
{
    // Keys are lowercased by loadRules, and lookups trim and lowercase the payment method, so
    // matching ignores case and outer spaces.
    QHash<QString, int> accounts; // payment method, lower case -> account
    // By income flag: pattern, lower case -> category.
    QHash<QString, int> categories[2];

    std::optional<int> account(const QString& paymentMethod) const
    {
        const auto found = accounts.constFind(paymentMethod.trimmed().toLower());
        return found == accounts.cend() ? std::nullopt : std::optional<int>(*found);
    }

    // The counterparty's own rule first; else the longest word rule found in the
    // description (the most specific one).
    std::optional<int> category(const BillLine& line, bool income) const
    {
        // Index 0 holds the expense rules and index 1 the income rules, matching g_income in
        // loadRules.
        const QHash<QString, int>& rules = categories[income ? 1 : 0];
        const QString counterparty = line.counterparty.trimmed().toLower();
        // The counterparty must equal a pattern exactly, while the description only has to contain
        // one.
        if (!counterparty.isEmpty()) {
            const auto found = rules.constFind(counterparty);
            if (found != rules.cend())
                return *found;
        }
        const QString description = line.description.toLower();
        std::optional<int> best;
        qsizetype bestLength = 0;
        // The strict comparison means a longer pattern wins. With rules for "美团" and "美团外卖", the
        // description "美团外卖订单" gets the second rule. An empty pattern can never be chosen.
        for (auto it = rules.cbegin(); it != rules.cend(); ++it)
            if (it.key().size() > bestLength && description.contains(it.key())) {
                best = it.value();
                bestLength = it.key().size();
            }
        return best;
    }
};

Rules loadRules(Connection& connection)
{
    Rules rules;
    Query q(connection, u"select g_kind, g_income, g_pattern, g_target from s_daoru_gz"_s);
    q.open();
    for (int r = 0; r < q.rowCount(); ++r) {
        // Columns follow the select: kind, income, pattern, target. Kind 0 is an account rule, and
        // its g_income is not used.
        const QString pattern = q.value(r, 2).toText().toLower();
        const int target = int(q.value(r, 3).toInt());
        if (q.value(r, 0).toInt() == 0)
            rules.accounts.insert(pattern, target);
        else
            rules.categories[q.value(r, 1).toInt() ? 1 : 0].insert(pattern, target);
    }
    return rules;
}

// The (provider, number) keys of every line imported before.
QSet<QString> importedNumbers(Connection& connection)
{
    // Rows with a null or empty number are skipped, so a line without a number is never found
    // here.
    Query q(connection,
            u"select d_provider, d_number from s_daoru_jl where d_number is not null and "
            u"d_number <> ''"_s);
    q.open();
    QSet<QString> keys;
    keys.reserve(q.rowCount());
    for (int r = 0; r < q.rowCount(); ++r)
        keys.insert(numberKey(q.value(r, 0).toText(), q.value(r, 1).toText()));
    return keys;
}

// What an imported payment was booked as, for the refunds of it in later bills.
struct BookedPayment
{
    std::optional<int> accountId;
    std::optional<int> categoryId;
};

std::optional<BookedPayment> bookedPayment(Connection& connection, const QString& provider,
                                           const QString& number)
{
    // Only payments written to s_zhichu are looked up, and the lowest id wins when a number was
    // imported more than once.
    Query q(connection,
            u"select s_zhanghuid, f_fenleiid from s_daoru_jl where d_provider=:p and "
            u"d_number=:n and d_table='s_zhichu' order by id"_s,
            {{u"p"_s, provider}, {u"n"_s, number}});
    q.open();
    if (q.rowCount() == 0)
        return std::nullopt;
    // Both fields are read from the first row only.
    return BookedPayment{int(q.value(0, 0).toInt()), int(q.value(0, 1).toInt())};
}

// A record typed by hand, as a likely duplicate is recognised: table, day, amount,
// account.
using RecordKey = std::tuple<bool, QDate, std::int64_t, int>;

// The records typed by hand (not written by an import) on the days of the bills, counted
// by key: each can stand for one bill line only.
std::map<RecordKey, int> handRecords(Connection& connection, QDate first, QDate last)
{
    // Only records that no import wrote and that have an account are counted, between the first
    // and the last day inclusive.
    std::map<RecordKey, int> records;
    for (const bool income : {false, true}) {
        Query q(connection,
                u"select s_date, s_jine, s_zhanghuid from %1 where s_date between :a and :b "
                u"and s_zhanghuid is not null and id not in (select d_recordid from s_daoru_jl "
                u"where d_table='%1')"_s.arg(recordTable(income)),
                {{u"a"_s, first}, {u"b"_s, last}});
        q.open();
        for (int r = 0; r < q.rowCount(); ++r)
            ++records[{income, q.value(r, 0).toDate(), q.value(r, 1).toMoney().units(),
                       int(q.value(r, 2).toInt())}];
    }
    return records;
}

bool leftOut(ProposalState state)
{
    // These are the states whose lines are not imported; a refund of such a line is then left out
    // with it.
    return state == ProposalState::Closed || state == ProposalState::NotIncomeOrExpense ||
           state == ProposalState::RefundOfLeftOut;
}

// The state of a line from the bill alone (a refund is resolved afterwards).
ProposalState stateOfLine(const BillLine& line)
{
    // Closed is tested first, so a closed refund is still Closed. A refund is Import whatever its
    // direction, because it is resolved against its payment later.
    if (line.kind == BillLineKind::Closed)
        return ProposalState::Closed;
    if (line.kind == BillLineKind::Refund)
        return ProposalState::Import;
    if (line.kind == BillLineKind::Neutral || line.direction == BillDirection::Neutral)
        return ProposalState::NotIncomeOrExpense;
    return ProposalState::Import;
}

QString dayText(const QDate& day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

} // namespace

QString proposalStateText(ProposalState state)
{
    switch (state) {
    case ProposalState::Import:
        return u"导入"_s;
    case ProposalState::NotIncomeOrExpense:
        return u"不计收支"_s;
    case ProposalState::Closed:
        return u"交易关闭"_s;
    case ProposalState::RefundOfLeftOut:
        return u"随原交易不导入"_s;
    case ProposalState::AlreadyInBook:
        return u"已在账本中"_s;
    // LikelyDuplicate leaves the switch and gets its text below it.
    case ProposalState::LikelyDuplicate:
        break;
    }
    return u"疑似重复"_s;
}

BillBook::BillBook(Connection& connection) : m_connection(connection) {}

std::vector<ImportProposal> BillBook::propose(const std::vector<Bill>& bills, int member,
                                              const ImportDefaults& defaults)
{
    // Rules and imported keys are read once for the whole call.
    const Rules rules = loadRules(m_connection);
    const QSet<QString> imported = importedNumbers(m_connection);
    std::vector<ImportProposal> proposals;
    // Where each numbered line of these bills stands, for the refunds of it.
    QHash<QString, size_t> byNumber;
    QSet<QString> seen;
    for (const Bill& bill : bills)
        for (const BillLine& line : bill.lines) {
            ImportProposal p;
            p.line = line;
            p.provider = bill.provider;
            p.source = bill.path;
            p.state = stateOfLine(line);
            const bool refund = line.kind == BillLineKind::Refund;
            // A refund is never income: its amount is negated and it is booked as an expense, so a
            // refund of 30 becomes an expense of -30.
            p.income = !refund && line.direction == BillDirection::Income;
            p.amount = refund ? -line.amount : line.amount;
            p.accountId = rules.account(line.paymentMethod);
            // The category is chosen with p.income, so refunds are matched against the expense
            // rules.
            p.categoryId = rules.category(line, p.income);
            p.memberId = member;
            p.remark = remarkOf(line);
            const QString number = line.transactionNumber.trimmed();
            if (!number.isEmpty()) {
                // The key uses the provider's code, so the same number from two providers gives
                // two different keys.
                const QString key = numberKey(providerCode(bill.provider), number);
                // Imported before, or a line of these bills already (overlapping bills).
                if (imported.contains(key) || seen.contains(key))
                    p.state = ProposalState::AlreadyInBook;
                else
                    byNumber.insert(key, proposals.size());
                seen.insert(key);
            }
            proposals.push_back(std::move(p));
        }

    // A refund goes where its payment went: into its account and category, or out with it.
    for (ImportProposal& p : proposals) {
        // Only refunds that are still Import and name their payment are resolved here.
        if (p.line.kind != BillLineKind::Refund || p.state != ProposalState::Import ||
            p.line.refundOf.trimmed().isEmpty())
            continue;
        const QString provider = providerCode(p.provider);
        const QString paymentNumber = p.line.refundOf.trimmed();
        const auto inBills = byNumber.constFind(numberKey(provider, paymentNumber));
        // A payment in these bills takes precedence over one imported earlier. Its account and
        // category are used only where a rule set them, and the refund keeps its own values
        // otherwise.
        if (inBills != byNumber.cend()) {
            const ImportProposal& payment = proposals[*inBills];
            if (leftOut(payment.state)) {
                p.state = ProposalState::RefundOfLeftOut;
                continue;
            }
            p.accountId = payment.accountId ? payment.accountId : p.accountId;
            p.categoryId = payment.categoryId ? payment.categoryId : p.categoryId;
        } else if (const auto booked = bookedPayment(m_connection, provider, paymentNumber)) {
            p.accountId = booked->accountId;
            p.categoryId = booked->categoryId;
        }
    }

    // What no rule said, the caller's defaults say.
    for (ImportProposal& p : proposals) {
        // Defaults are applied after the refund pass, so a refund takes its payment's values
        // rather than a default.
        if (!p.accountId)
            p.accountId = defaults.accountId;
        if (!p.categoryId)
            p.categoryId = p.income ? defaults.incomeCategoryId : defaults.expenseCategoryId;
    }

    // Duplicates are looked for only after defaults are set, because the match needs an account.
    markLikelyDuplicates(proposals);
    for (ImportProposal& p : proposals)
        p.ticked = p.state == ProposalState::Import;
    return proposals;
}

void BillBook::markLikelyDuplicates(std::vector<ImportProposal>& proposals) const
{
    // Only the day span of lines with valid dates is queried, which keeps the hand-record read
    // small.
    QDate first;
    QDate last;
    for (const ImportProposal& p : proposals) {
        if (!p.line.date.isValid())
            continue;
        if (!first.isValid() || p.line.date < first)
            first = p.line.date;
        if (!last.isValid() || p.line.date > last)
            last = p.line.date;
    }
    // When no line has a valid date, the method returns without changing any state.
    if (!first.isValid())
        return;
    std::map<RecordKey, int> records = handRecords(m_connection, first, last);
    for (ImportProposal& p : proposals) {
        // Earlier marks are reset first, so a second call recomputes them from fresh counts.
        if (p.state == ProposalState::LikelyDuplicate)
            p.state = ProposalState::Import;
        if (p.state != ProposalState::Import || !p.accountId)
            continue;
        // The match uses the signed amount, so a refund of 30 matches only a hand expense record
        // of -30.
        const auto found = records.find({p.income, p.line.date, p.amount.units(), *p.accountId});
        if (found == records.end() || found->second == 0)
            continue;
        // Each match uses up one count, so one hand record marks at most one line, in proposal
        // order.
        --found->second;
        p.state = ProposalState::LikelyDuplicate;
    }
}

void BillBook::learnAccount(const QString& paymentMethod, int accountId)
{
    // The pattern is stored trimmed but with its case kept; loadRules lowercases it when reading.
    const QString pattern = paymentMethod.trimmed();
    if (pattern.isEmpty())
        return;
    ImportRule rule;
    rule.kind = ImportRule::Kind::Account;
    rule.pattern = pattern;
    rule.targetId = accountId;
    remember(rule);
}

void BillBook::learnCategory(const ImportProposal& proposal, int categoryId)
{
    ImportRule rule;
    rule.kind = ImportRule::Kind::Category;
    rule.income = proposal.income;
    rule.pattern = categoryPattern(proposal.line);
    rule.targetId = categoryId;
    // A line with neither a counterparty nor a description teaches nothing.
    if (!rule.pattern.isEmpty())
        remember(rule);
}

// A rule for the same pattern is replaced: the last choice is the one remembered.
void BillBook::remember(const ImportRule& rule)
{
    // When the update reports no changed row, an insert follows; the transaction makes both steps
    // one change.
    const QHash<QString, Value> parameters = {
        {u"kind"_s, rule.kind == ImportRule::Kind::Account ? 0 : 1},
        {u"income"_s, rule.income ? 1 : 0},
        {u"pattern"_s, rule.pattern},
        {u"target"_s, rule.targetId},
    };
    TransactionGuard guard(m_connection);
    if (Query::exec(m_connection,
                    u"update s_daoru_gz set g_target=:target where g_kind=:kind and "
                    u"g_income=:income and g_pattern=:pattern"_s,
                    parameters) == 0)
        Query::exec(m_connection,
                    u"insert into s_daoru_gz (g_kind, g_income, g_pattern, g_target) values "
                    u"(:kind, :income, :pattern, :target)"_s,
                    parameters);
    guard.commit();
}

std::vector<ImportRule> BillBook::rules() const
{
    Query q(m_connection, u"select id, g_kind, g_income, g_pattern, g_target from s_daoru_gz "
                          u"order by g_kind, g_income, g_pattern"_s);
    q.open();
    std::vector<ImportRule> out;
    for (int r = 0; r < q.rowCount(); ++r) {
        ImportRule rule;
        rule.id = int(q.value(r, 0).toInt());
        rule.kind = q.value(r, 1).toInt() == 0 ? ImportRule::Kind::Account
                                                : ImportRule::Kind::Category;
        rule.income = q.value(r, 2).toInt() != 0;
        rule.pattern = q.value(r, 3).toText();
        rule.targetId = int(q.value(r, 4).toInt());
        out.push_back(rule);
    }
    return out;
}

void BillBook::updateRule(const ImportRule& rule)
{
    // The pattern is trimmed and must not be empty, and the rule with this id is rewritten in
    // place.
    const QString pattern = rule.pattern.trimmed();
    if (pattern.isEmpty())
        throw DbError(u"规则的匹配内容不能为空"_s);
    Query::exec(m_connection,
                u"update s_daoru_gz set g_kind=:kind, g_income=:income, g_pattern=:pattern, "
                u"g_target=:target where id=:id"_s,
                {{u"kind"_s, rule.kind == ImportRule::Kind::Account ? 0 : 1},
                 {u"income"_s, rule.income ? 1 : 0},
                 {u"pattern"_s, pattern},
                 {u"target"_s, rule.targetId},
                 {u"id"_s, rule.id}});
}

void BillBook::deleteRule(int ruleId)
{
    Query::exec(m_connection, u"delete from s_daoru_gz where id=:id"_s, {{u"id"_s, ruleId}});
}

namespace {

QString titleKey(const QStringList& row)
{
    // Cells are trimmed and trailing empty cells dropped before joining with tabs, so ["日期 ",
    // "金额", ""] gives "日期", tab, "金额".
    QStringList cells;
    for (const QString& cell : row)
        cells << cell.trimmed();
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells.join(u'\t');
}

} // namespace

std::optional<ColumnMapping> BillBook::mappingFor(const std::vector<QStringList>& firstRows) const
{
    // Rows are tried in order, and the first row whose key has a stored mapping wins.
    for (size_t i = 0; i < firstRows.size(); ++i) {
        const QString key = titleKey(firstRows[i]);
        if (key.isEmpty())
            continue;
        Query q(m_connection,
                u"select y_date, y_amount, y_income, y_expense, y_counterparty, y_description, "
                u"y_number, y_dateformat from s_daoru_ys where y_title=:t"_s,
                {{u"t"_s, key}});
        q.open();
        if (q.rowCount() == 0)
            continue;
        ColumnMapping m;
        // The title row is rebuilt from the key, so it has no trailing empty cells.
        m.titleRow = key.split(u'\t');
        // The index comes from where the row was found now; y_titlerow is not read.
        m.titleRowIndex = int(i);
        m.date = int(q.value(0, 0).toInt());
        m.amount = int(q.value(0, 1).toInt());
        m.income = int(q.value(0, 2).toInt());
        m.expense = int(q.value(0, 3).toInt());
        m.counterparty = int(q.value(0, 4).toInt());
        m.description = int(q.value(0, 5).toInt());
        m.transactionNumber = int(q.value(0, 6).toInt());
        m.dateFormat = q.value(0, 7).toText();
        return m;
    }
    return std::nullopt;
}

void BillBook::rememberMapping(const ColumnMapping& mapping)
{
    // Mappings are keyed by the title key, so one layout keeps one mapping: the update or insert
    // works as in remember().
    const QHash<QString, Value> parameters = {
        {u"t"_s, titleKey(mapping.titleRow)},
        {u"row"_s, mapping.titleRowIndex},
        {u"d"_s, mapping.date},
        {u"a"_s, mapping.amount},
        {u"i"_s, mapping.income},
        {u"e"_s, mapping.expense},
        {u"c"_s, mapping.counterparty},
        {u"s"_s, mapping.description},
        {u"n"_s, mapping.transactionNumber},
        {u"f"_s, mapping.dateFormat},
    };
    TransactionGuard guard(m_connection);
    if (Query::exec(m_connection,
                    u"update s_daoru_ys set y_titlerow=:row, y_date=:d, y_amount=:a, "
                    u"y_income=:i, y_expense=:e, y_counterparty=:c, y_description=:s, "
                    u"y_number=:n, y_dateformat=:f where y_title=:t"_s,
                    parameters) == 0)
        Query::exec(m_connection,
                    u"insert into s_daoru_ys (y_title, y_titlerow, y_date, y_amount, y_income, "
                    u"y_expense, y_counterparty, y_description, y_number, y_dateformat) values "
                    u"(:t, :row, :d, :a, :i, :e, :c, :s, :n, :f)"_s,
                    parameters);
    guard.commit();
}

MappingLookup BillBook::mappingLookup() const
{
    // The lambda captures this, so it must not be called after the BillBook is gone.
    return [this](const std::vector<QStringList>& firstRows) { return mappingFor(firstRows); };
}

namespace {

// A ticked line that lacks what a record needs cannot be written: the import stops
// before anything is kept.
void requireComplete(const ImportProposal& p)
{
    QString missing;
    // Fields are checked in this order, and only the first missing one is named in the message.
    if (!p.accountId)
        missing = u"账户"_s;
    else if (!p.categoryId)
        missing = u"类别"_s;
    else if (!p.memberId)
        missing = u"收付款人"_s;
    else if (!p.line.date.isValid())
        missing = u"日期"_s;
    if (!missing.isEmpty())
        throw DbError(u"第 %1 行（%2）没有%3，没有导入任何记录。"_s.arg(p.line.lineNumber)
                          .arg(QFileInfo(p.source).fileName(), missing));
}

// A refund goes into the account and category of its payment when both are written now,
// also when the preview changed the payment's after proposing: the category reports then
// show that spending net of the refund.
std::vector<ImportProposal> withRefundsOnTheirPayments(std::vector<ImportProposal> proposals)
{
    QHash<QString, size_t> payments;
    for (size_t i = 0; i < proposals.size(); ++i) {
        const ImportProposal& p = proposals[i];
        // Only ticked expense payments with a transaction number can receive refunds here.
        if (p.ticked && !p.income && p.line.kind != BillLineKind::Refund &&
            !p.line.transactionNumber.trimmed().isEmpty())
            payments.insert(numberKey(providerCode(p.provider), p.line.transactionNumber.trimmed()),
                            i);
    }
    for (ImportProposal& p : proposals) {
        if (!p.ticked || p.line.kind != BillLineKind::Refund || p.line.refundOf.trimmed().isEmpty())
            continue;
        const auto payment =
            payments.constFind(numberKey(providerCode(p.provider), p.line.refundOf.trimmed()));
        if (payment == payments.cend())
            continue;
        // The refund always takes the payment's fields as they stand in the preview, replacing the
        // ones it was proposed with.
        p.income = false;
        p.accountId = proposals[*payment].accountId;
        p.categoryId = proposals[*payment].categoryId;
    }
    return proposals;
}

} // namespace

ImportSummary BillBook::import(const std::vector<ImportProposal>& preview,
                               const QStringList& files,
                               const std::function<void(int done, int total)>& progress)
{
    // A copy is changed, so the caller's preview stays as shown.
    const std::vector<ImportProposal> proposals = withRefundsOnTheirPayments(preview);
    ImportSummary summary;
    const int total = int(proposals.size());
    // Every ticked line is checked before the transaction begins, so one incomplete line throws
    // before any record is written.
    for (const ImportProposal& p : proposals)
        if (p.ticked && p.state != ProposalState::AlreadyInBook)
            requireComplete(p);

    TransactionGuard guard(m_connection);
    // Read again inside the transaction: the same preview imported twice adds nothing.
    QSet<QString> imported = importedNumbers(m_connection);
    // Index 0 inserts into s_zhichu and index 1 into s_shouru, as recordTable gives them.
    Query insertRecord[2] = {Query(m_connection), Query(m_connection)};
    for (const bool income : {false, true})
        insertRecord[income ? 1 : 0].setSql(
            u"insert into %1 (f_fenleiid,s_jine,s_userid,s_other,s_zhanghuid,s_date) values "
            u"(:c,:jine,:userid,:other,:zhanghuid,:d)"_s.arg(recordTable(income)));
    Query insertOrigin(m_connection,
                       u"insert into s_daoru_jl (d_daoruid, d_provider, d_number, d_table, "
                       u"d_recordid, f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date) "
                       u"values (:batch, :provider, :number, :table, :record, :c, :jine, "
                       u":userid, :other, :zhanghuid, :d)"_s);
    int done = 0;
    for (const ImportProposal& p : proposals) {
        if (progress && done % ProgressStep == 0)
            progress(done, total);
        ++done;
        const QString provider = providerCode(p.provider);
        const QString number = p.line.transactionNumber.trimmed();
        const QString key = numberKey(provider, number);
        // Keys added during this loop count as well, so two ticked lines with the same number
        // write only one record.
        if (p.state == ProposalState::AlreadyInBook ||
            (p.ticked && !number.isEmpty() && imported.contains(key))) {
            ++summary.alreadyInBook;
            continue;
        }
        if (!p.ticked) {
            ++summary.leftOut;
            continue;
        }
        // The batch row is created only when the first record is written, so an import that writes
        // nothing leaves no s_daoru row and importId stays 0.
        if (summary.importId == 0) {
            Query::exec(m_connection,
                        u"insert into s_daoru (d_time, d_files) values (:t, :f)"_s,
                        {{u"t"_s, Clock::now().toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                         {u"f"_s, files.join(u"、"_s)}});
            summary.importId = int(m_connection.lastInsertId());
        }
        // The same values are bound to both inserts, so the origin row keeps a copy of what was
        // written, which undo() compares against later.
        const QHash<QString, Value> record = {
            {u"c"_s, *p.categoryId},      {u"jine"_s, p.amount},
            {u"userid"_s, *p.memberId},   {u"other"_s, p.remark},
            {u"zhanghuid"_s, *p.accountId}, {u"d"_s, p.line.date},
        };
        Query& insert = insertRecord[p.income ? 1 : 0];
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            insert.bind(it.key(), it.value());
        insert.execute();
        // The id is read before the origin insert, which would replace the last insert id.
        const long long recordId = m_connection.lastInsertId();
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            insertOrigin.bind(it.key(), it.value());
        insertOrigin.bind(u"batch"_s, summary.importId);
        insertOrigin.bind(u"provider"_s, provider);
        insertOrigin.bind(u"number"_s, number);
        insertOrigin.bind(u"table"_s, recordTable(p.income));
        insertOrigin.bind(u"record"_s, std::int64_t(recordId));
        insertOrigin.execute();
        // Empty numbers are never added, so lines without a number are never treated as
        // duplicates.
        if (!number.isEmpty())
            imported.insert(key);
        ++summary.imported;
        if (p.income) {
            ++summary.importedIncome;
            summary.incomeTotal += p.amount;
        } else {
            ++summary.importedExpense;
            // Refunds are booked as negative expenses, so they lower expenseTotal.
            summary.expenseTotal += p.amount;
        }
    }
    // Balances are recomputed inside the transaction, and only when something was written.
    if (summary.imported > 0)
        RecomputeBalances(m_connection, false);
    guard.commit();
    // The final report comes after the commit.
    if (progress)
        progress(total, total);
    return summary;
}

std::vector<PastImport> BillBook::pastImports() const
{
    // Each import is listed with the number of origin rows it wrote, newest id first.
    Query q(m_connection,
            u"select id, d_time, d_files, (select count(*) from s_daoru_jl where "
            u"s_daoru_jl.d_daoruid = s_daoru.id) as n from s_daoru order by id desc"_s);
    q.open();
    std::vector<PastImport> out;
    for (int r = 0; r < q.rowCount(); ++r) {
        PastImport past;
        past.importId = int(q.value(r, 0).toInt());
        // The time is parsed with the same format import() wrote it with.
        past.when = QDateTime::fromString(q.value(r, 1).toText(), u"yyyy-MM-dd HH:mm:ss"_s);
        past.files = q.value(r, 2).toText();
        past.records = int(q.value(r, 3).toInt());
        out.push_back(past);
    }
    return out;
}

namespace {

// The columns a record holds, compared with what it held when imported.
const QStringList RecordColumns = {u"f_fenleiid"_s, u"s_jine"_s,      u"s_userid"_s,
                                   u"s_other"_s,    u"s_zhanghuid"_s, u"s_date"_s};

// Values come from the origin row, because a deleted record has no current values to show.
QString describeRecord(const Query& origin, int row, bool deleted)
{
    const int jine = origin.columnIndex(u"s_jine"_s);
    const int day = origin.columnIndex(u"s_date"_s);
    const int other = origin.columnIndex(u"s_other"_s);
    QString text = u"%1 %2 元 %3"_s.arg(dayText(origin.value(row, day).toDate()),
                                        origin.value(row, jine).toMoney().toPlainText(),
                                        origin.value(row, other).toText());
    text = text.trimmed();
    if (deleted)
        text += u"（已删除）"_s;
    return text;
}

} // namespace

UndoResult BillBook::undo(int importId)
{
    UndoResult result;
    TransactionGuard guard(m_connection);
    struct Written
    {
        QString table;
        std::int64_t id;
    };
    std::vector<Written> written;
    for (const bool income : {false, true}) {
        const QString table = recordTable(income);
        // The undo refuses when any record differs from what was imported or is gone, and lists
        // those records for the user.
        Query origin(m_connection,
                     u"select d_recordid, f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, "
                     u"s_date from s_daoru_jl where d_daoruid=:batch and d_table='%1' order by id"_s
                         .arg(table),
                     {{u"batch"_s, importId}});
        origin.open();
        Query now(m_connection,
                  u"select r.id, r.f_fenleiid, r.s_jine, r.s_userid, r.s_other, r.s_zhanghuid, "
                  u"r.s_date from %1 as r where r.id in (select d_recordid from s_daoru_jl "
                  u"where d_daoruid=:batch and d_table='%1')"_s.arg(table),
                  {{u"batch"_s, importId}});
        now.open();
        QHash<std::int64_t, int> rowOf;
        // Maps each record id to its row in the current-values query.
        for (int r = 0; r < now.rowCount(); ++r)
            rowOf.insert(now.value(r, 0).toInt(), r);
        for (int r = 0; r < origin.rowCount(); ++r) {
            const std::int64_t id = origin.value(r, 0).toInt();
            const auto found = rowOf.constFind(id);
            bool same = found != rowOf.cend();
            // Columns 1 to 6 of both queries are in the order of RecordColumns and are compared
            // position by position. The loop runs only when the record was found, so the lookup is
            // never read when it is missing.
            for (int c = 1; same && c <= int(RecordColumns.size()); ++c)
                same = origin.value(r, c) == now.value(*found, c);
            if (!same)
                result.changed << describeRecord(origin, r, found == rowOf.cend());
            written.push_back({table, id});
        }
    }
    // The undo also stops when the batch wrote no origin rows; undone then stays false.
    if (!result.changed.isEmpty() || written.empty())
        return result; // the guard rolls back: nothing was written
    // Records are deleted before the origin rows, because these deletes find the record ids
    // through s_daoru_jl.
    for (const bool income : {false, true})
        Query::exec(m_connection,
                    u"delete from %1 where id in (select d_recordid from s_daoru_jl where "
                    u"d_daoruid=:batch and d_table='%1')"_s.arg(recordTable(income)),
                    {{u"batch"_s, importId}});
    Query::exec(m_connection, u"delete from s_daoru_jl where d_daoruid=:batch"_s,
                {{u"batch"_s, importId}});
    Query::exec(m_connection, u"delete from s_daoru where id=:batch"_s, {{u"batch"_s, importId}});
    // Balances are recomputed after the removal, inside the same transaction.
    RecomputeBalances(m_connection, false);
    guard.commit();
    result.undone = true;
    result.removed = int(written.size());
    return result;
}
