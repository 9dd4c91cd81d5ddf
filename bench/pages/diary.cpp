// The diary in the page benchmark: this month's entries, newest first, and the font list.
// The calendar page runs no statement.
#include "pagebenchtable.h"

#include "core/clock.h"
#include "tools/twdrj.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using bench::RawDb;
using bench::Statement;

std::vector<Statement> diaryStatements()
{
    const QDate today = Clock::today();
    return {{Twdrj::entriesStatement(), Twdrj::monthParameters(today)}};
}

// The month as a range on the day index.
std::function<void()> diaryFloor(RawDb& raw)
{
    sqlite3_stmt* entries = raw.prepare(
        "SELECT * FROM s_riji WHERE XDate >= ?1 AND XDate < ?2 ORDER BY XDate DESC, ID DESC");
    const QDate today = Clock::today();
    const QDate first(today.year(), today.month(), 1);
    const QByteArray from = first.toString(Qt::ISODate).toUtf8();
    const QByteArray to = first.addMonths(1).toString(Qt::ISODate).toUtf8();
    sqlite3_bind_text(entries, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(entries, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    return [&raw, entries] { raw.run(entries); };
}

const bench::RegisterPageBench diary{{
    {"Twdrj", "Twdrj (diary)",
     [] {
         Twdrj page;
         page.create();
     },
     diaryStatements, diaryFloor},
}};

} // namespace
