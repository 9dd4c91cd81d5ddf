// vormel-import BOOK FILE... --account NAME --expense-category MINOR --income-category MINOR
// [--member NAME] [--dry-run]: imports bills into a book as the 账单导入 page does, for
// families who import by script. The saved rules and mappings apply; a line no rule
// covers gets the named account and categories; exactly what the preview would tick is
// imported, every file in one transaction. Prints one line per file:
//   FILE: PROVIDER, imported N (income X, expense Y), already in the book M, left out K
// A file that cannot be read stops everything before a write: exit 1 with the reason.
#include "toolclock.h"

#include "bill.h"
#include "billbook.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/query.h"
#include "migration.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* Tool = "vormel-import";

// Exit codes: 1 a file or the book could not be used (nothing written), 2 a wrong call.
constexpr int Failed = 1;
constexpr int Usage = 2;

struct Failure
{
    QString message;
    int code = Failed;
};

void printOut(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void printErr(const QString& line)
{
    const QByteArray bytes = (QString::fromLatin1(Tool) + u": "_s + line).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

// The id of a row named `name`, or a failure that names what was looked for.
int idByName(Connection& connection, const QString& sql, const QString& name,
             const QString& what)
{
    const Value id = Query::scalar(connection, sql, {{u"name"_s, name}});
    if (id.isNull())
        throw Failure{u"账本中没有%1“%2”"_s.arg(what, name)};
    return int(id.toInt());
}

// What the lines of one file came to.
struct FileCounts
{
    BillProvider provider = BillProvider::Mapped;
    int income = 0;
    int expense = 0;
    int alreadyInBook = 0;
    int leftOut = 0;
};

QString countsLine(const QString& file, const FileCounts& c)
{
    return u"%1: %2, imported %3 (income %4, expense %5), already in the book %6, left out %7"_s
        .arg(file, billProviderName(c.provider))
        .arg(c.income + c.expense)
        .arg(c.income)
        .arg(c.expense)
        .arg(c.alreadyInBook)
        .arg(c.leftOut);
}

struct Options
{
    QString book;
    QStringList files;
    QString account;
    QString expenseCategory;
    QString incomeCategory;
    QString member;
    bool dryRun = false;
};

int run(const Options& o)
{
    Connection connection;
    // An earlier book is brought forward first, as the program does when it opens one.
    connection.setOpenStep([](sqlite3* db) { bringBookForward(db, BookArrival::Opened); });
    connection.open(o.book);

    ImportDefaults defaults;
    defaults.accountId =
        idByName(connection, u"select id from s_zhanghu where z_name=:name"_s, o.account,
                 u"账户"_s);
    defaults.expenseCategoryId =
        idByName(connection, u"select id from s_fl_z where f_name=:name and f_id<>0"_s,
                 o.expenseCategory, u"支出小类"_s);
    defaults.incomeCategoryId =
        idByName(connection, u"select id from s_fl_s where f_name=:name and f_id<>0"_s,
                 o.incomeCategory, u"收入小类"_s);
    const int member = o.member.isEmpty()
                           ? 1 // the default member
                           : idByName(connection, u"select id from s_user where s_name=:name"_s,
                                      o.member, u"成员"_s);

    BillBook book(connection);
    std::vector<Bill> bills;
    for (const QString& file : o.files) {
        try {
            bills.push_back(readBill(file, book.mappingLookup()));
        } catch (const BillReadError& e) {
            throw Failure{u"%1: %2"_s.arg(file, e.message())};
        }
        if (!bills.back().badLines.empty()) {
            const BadBillLine& bad = bills.back().badLines.front();
            throw Failure{u"%1: 第 %2 行无法读取：%3（共 %4 行无法读取，没有导入任何记录）"_s
                              .arg(file)
                              .arg(bad.lineNumber)
                              .arg(bad.reason)
                              .arg(bills.back().badLines.size())};
        }
    }

    const std::vector<ImportProposal> proposals = book.propose(bills, member, defaults);
    std::map<QString, FileCounts> counts;
    for (const Bill& bill : bills)
        counts[bill.path].provider = bill.provider;
    for (const ImportProposal& p : proposals) {
        FileCounts& c = counts[p.source];
        if (p.state == ProposalState::AlreadyInBook)
            ++c.alreadyInBook;
        else if (!p.ticked)
            ++c.leftOut;
        else if (p.income)
            ++c.income;
        else
            ++c.expense;
    }
    if (!o.dryRun) {
        QStringList names;
        for (const QString& file : o.files)
            names << QFileInfo(file).fileName();
        book.import(proposals, names);
    }
    for (const QString& file : o.files)
        printOut(countsLine(file, counts[file]));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (!applyToolClock(Tool))
        return Usage;
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Imports 支付宝, 微信支付 and bank bills into a book."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"BOOK"_s, u"the book (kdb.dll)"_s);
    parser.addPositionalArgument(u"FILE"_s, u"bills to import"_s, u"FILE..."_s);
    const QCommandLineOption account(u"account"_s, u"account of lines no rule covers"_s,
                                     u"NAME"_s);
    const QCommandLineOption expense(u"expense-category"_s,
                                     u"minor expense category of lines no rule covers"_s,
                                     u"MINOR"_s);
    const QCommandLineOption income(u"income-category"_s,
                                    u"minor income category of lines no rule covers"_s,
                                    u"MINOR"_s);
    const QCommandLineOption member(u"member"_s, u"member of every line (default: member 1)"_s,
                                    u"NAME"_s);
    const QCommandLineOption dryRun(u"dry-run"_s, u"print what would be imported, write nothing"_s);
    parser.addOptions({account, expense, income, member, dryRun});
    if (!parser.parse(app.arguments())) {
        printErr(parser.errorText());
        return Usage;
    }
    if (parser.isSet(u"help"_s)) {
        printOut(parser.helpText());
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 2 || !parser.isSet(account) || !parser.isSet(expense) ||
        !parser.isSet(income)) {
        printErr(u"usage: vormel-import BOOK FILE... --account NAME --expense-category MINOR "
                 u"--income-category MINOR [--member NAME] [--dry-run]"_s);
        return Usage;
    }
    Options o;
    o.book = positional.first();
    o.files = positional.mid(1);
    o.account = parser.value(account);
    o.expenseCategory = parser.value(expense);
    o.incomeCategory = parser.value(income);
    o.member = parser.value(member);
    o.dryRun = parser.isSet(dryRun);
    try {
        return run(o);
    } catch (const Failure& f) {
        printErr(f.message);
        return f.code;
    } catch (const DbError& e) {
        printErr(e.message());
        return Failed;
    }
}
