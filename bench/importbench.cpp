// vormel-importbench [--max N]: a 支付宝 bill of 10,000 lines proposed and imported into the
// demo books of 10,000 and 100,000 records (up to N), beside the floor: the same records
// and origins inserted by hand-written statements with the account figures written by
// hand, in one transaction. Medians of a few runs, in milliseconds; each import is undone
// (untimed) before the next run.

#include "benchcommon.h"

#include "billbook.h"
#include "core/clock.h"
#include "db/query.h"

#include <QCoreApplication>

#include <utility>

using namespace bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 3;
constexpr int BillLines = 10000;

// A month of a family's 支付宝 bill: mostly payments, some income, refunds of earlier
// lines, top-ups and closed trades, paid from a handful of methods to a few hundred
// counterparties.
Bill aBill()
{
    const QStringList methods = {u"余额宝"_s, u"花呗"_s, u"交通银行信用卡(7449)"_s,
                                 u"招商银行储蓄卡(1234)"_s, u"账户余额"_s};
    Bill bill;
    bill.path = u"alipay_record_20261201.csv"_s;
    bill.provider = BillProvider::Alipay;
    for (int i = 0; i < BillLines; ++i) {
        BillLine line;
        line.lineNumber = i + 1;
        line.date = benchToday.addDays(-(i % 60));
        // One line in ten is income: i = 3, 13, 23 and so on. Any other line is an expense, unless
        // the branches below change it.
        line.direction = i % 10 == 3 ? BillDirection::Income : BillDirection::Expense;
        // The pattern is scaled by 100 before fromUnits, so it runs from 100 to 20,000,000 units.
        // For example, i = 1 gives (7919 % 200000 + 1) * 100 = 792,000.
        line.amount = Money::fromUnits(std::int64_t(1 + (i * 7919) % 200000) * 100);
        line.counterparty = u"商家%1"_s.arg(i % 300);
        line.description = u"订单 %1 号商品"_s.arg(i);
        line.paymentMethod = methods[i % methods.size()];
        line.status = u"交易成功"_s;
        // Zero-padding i to eight digits gives every line its own number; for example, i = 5 ends
        // in 00000005.
        line.transactionNumber = u"20261201220014%1"_s.arg(i, 8, 10, QChar(u'0'));
        // In each block of fifty lines, offset 7 becomes neutral, offset 9 becomes a closed trade
        // and offset 11 becomes a refund.
        if (i % 50 == 7) {
            line.kind = BillLineKind::Neutral;
            line.direction = BillDirection::Neutral;
        } else if (i % 50 == 9) {
            line.kind = BillLineKind::Closed;
            line.status = u"交易关闭"_s;
        } else if (i % 50 == 11) {
            // The refund at i = 11, 61 and so on points back to line i - 10. That line is at
            // offset 1 in its block, is already pushed and is an ordinary expense, since (i - 10)
            // % 10 is 1.
            const BillLine& paid = bill.lines[size_t(i - 10)];
            line.kind = BillLineKind::Refund;
            line.amount = paid.amount;
            line.refundOf = paid.transactionNumber;
            // The "_1" suffix keeps the refund's number apart from the number of the paid line it
            // names in refundOf.
            line.transactionNumber = paid.transactionNumber + u"_1"_s;
            line.status = u"退款成功"_s;
        }
        bill.lines.push_back(line);
    }
    return bill;
}

// The floor: every ticked proposal written by hand-prepared statements, its origin beside
// it, the account figures by hand, one transaction.
void floorImport(RawDb& raw, const std::vector<ImportProposal>& proposals)
{
    // The array is indexed by p.income: slot 0 inserts an expense and slot 1 inserts an income.
    sqlite3_stmt* records[2] = {
        raw.prepare("INSERT INTO s_zhichu (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, "
                    "s_date) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
        raw.prepare("INSERT INTO s_shouru (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, "
                    "s_date) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")};
    // The origin statement uses ?1 to ?6 for the same record fields, so bindRecord can fill it as
    // well; ?7 to ?10 tie the row to its batch and record.
    sqlite3_stmt* origin = raw.prepare(
        "INSERT INTO s_daoru_jl (d_daoruid, d_provider, d_number, d_table, d_recordid, "
        "f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date) VALUES (?7, 'alipay', ?8, "
        "?9, ?10, ?1, ?2, ?3, ?4, ?5, ?6)");
    // The batch row is inserted first, because every origin row carries its rowid.
    sqlite3_stmt* batch =
        raw.prepare("INSERT INTO s_daoru (d_time, d_files) VALUES ('2026-12-12 00:00:00', 'x')");
    sqlite3_exec(raw.handle(), "BEGIN", nullptr, nullptr, nullptr);
    raw.run(batch);
    const sqlite3_int64 batchId = sqlite3_last_insert_rowid(raw.handle());
    for (const ImportProposal& p : proposals) {
        if (!p.ticked)
            continue;
        // These byte arrays are bound with SQLITE_STATIC, so they must stay alive until raw.run
        // has finished in this iteration.
        const QByteArray remark = p.remark.toUtf8();
        const QByteArray day = p.line.date.toString(Qt::ISODate).toUtf8();
        const QByteArray number = p.line.transactionNumber.toUtf8();
        auto bindRecord = [&](sqlite3_stmt* s) {
            // A ticked proposal is expected to carry a category, a member and an account, because
            // the optionals are dereferenced without a check.
            sqlite3_bind_int(s, 1, *p.categoryId);
            sqlite3_bind_double(s, 2, p.amount.toDouble());
            sqlite3_bind_int(s, 3, *p.memberId);
            sqlite3_bind_text(s, 4, remark.constData(), int(remark.size()), SQLITE_STATIC);
            sqlite3_bind_int(s, 5, *p.accountId);
            sqlite3_bind_text(s, 6, day.constData(), int(day.size()), SQLITE_STATIC);
        };
        sqlite3_stmt* record = records[p.income ? 1 : 0];
        bindRecord(record);
        raw.run(record);
        bindRecord(origin);
        sqlite3_bind_int64(origin, 7, batchId);
        sqlite3_bind_text(origin, 8, number.constData(), int(number.size()), SQLITE_STATIC);
        sqlite3_bind_text(origin, 9, p.income ? "s_shouru" : "s_zhichu", -1, SQLITE_STATIC);
        // This rowid is read after the record insert and before the origin insert, so it is the
        // new record's id.
        sqlite3_bind_int64(origin, 10, sqlite3_last_insert_rowid(raw.handle()));
        raw.run(origin);
    }
    // The account figures are written once, after all the rows, and still inside the transaction.
    sqlite3_exec(raw.handle(), floorFigures, nullptr, nullptr, nullptr);
    sqlite3_exec(raw.handle(), "COMMIT", nullptr, nullptr, nullptr);
}

// Takes the floor's rows out again (untimed).
void floorUndo(RawDb& raw)
{
    // The records are deleted before s_daoru_jl is emptied, because the subqueries find them
    // through that table.
    sqlite3_exec(raw.handle(),
                 "BEGIN; DELETE FROM s_zhichu WHERE id IN (SELECT d_recordid FROM s_daoru_jl "
                 "WHERE d_table = 's_zhichu'); DELETE FROM s_shouru WHERE id IN (SELECT "
                 "d_recordid FROM s_daoru_jl WHERE d_table = 's_shouru'); DELETE FROM "
                 "s_daoru_jl; DELETE FROM s_daoru; COMMIT;",
                 nullptr, nullptr, nullptr);
}

void benchSize(std::int64_t size, std::vector<Row>& rows)
{
    QTemporaryDir dir;
    Connection connection;
    const QString path = generateBenchDatabase(dir, connection, size);
    const Bill bill = aBill();
    BillBook book(connection);
    // Lines no rule covers go to the first account and the first minor categories.
    auto firstMinor = [&](const QString& table) {
        return int(Query::scalar(connection, u"select min(id) from %1 where f_id<>0"_s.arg(table))
                       .toInt());
    };
    const ImportDefaults defaults{1, firstMinor(u"s_fl_z"_s), firstMinor(u"s_fl_s"_s)};

    std::vector<ImportProposal> proposals;
    // Only the last run's proposals are kept, and both the import and the floor use them.
    const auto proposeMs =
        timeWithCpu(Runs, [&] { proposals = book.propose({bill}, 1, defaults); });
    addRows(rows, size, "preview of 10,000 lines", proposeMs, {-1, -1});

    int lastImport = 0;
    int imported = 0;
    // A lastImport of 0 means there is nothing to undo. Undoing after each run, outside the
    // timing, starts every import on the same book.
    auto undoLast = [&] {
        if (lastImport)
            book.undo(lastImport);
        lastImport = 0;
    };
    const auto importMs = timeWithCpu(
        Runs,
        [&] {
            const ImportSummary summary = book.import(proposals, {bill.path});
            lastImport = summary.importId;
            imported = summary.imported;
        },
        undoLast);
    // This call leaves the book as it was generated before the floor runs. It is harmless when
    // lastImport is already 0.
    undoLast();
    std::printf("# %d of %d lines imported\n", imported, BillLines);

    RawDb raw(path);
    const auto floorMs =
        timeWithCpu(Runs, [&] { floorImport(raw, proposals); }, [&] { floorUndo(raw); });
    floorUndo(raw);
    addRows(rows, size, "import of 10,000 lines", importMs, floorMs);

    // The hook runs untimed ahead of each run and imports again, so each timed undo takes back a
    // fresh import.
    const auto undoMs = timeWithCpu(
        Runs, [&] { book.undo(lastImport); },
        [&] { lastImport = book.import(proposals, {bill.path}).importId; });
    addRows(rows, size, "undo of that import", undoMs, {-1, -1});
    connection.close();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // An empty result means the arguments were refused, and the program exits with 2.
    const auto options = parseOptions(argc, argv, "vormel-importbench");
    if (!options)
        return 2;
    // Pinning the date keeps the dates of aBill, and everything propose reads from the clock, the
    // same on every run.
    Clock::setFixedDate(benchToday);
    std::vector<Row> rows;
    try {
        for (std::int64_t size : {std::int64_t(10000), std::int64_t(100000)})
            if (size <= options->max)
                benchSize(size, rows);
    } catch (const DbError& e) {
        std::fprintf(stderr, "vormel-importbench: %s\n", e.what());
        return 1;
    }
    printTable(rows);
    return 0;
}
