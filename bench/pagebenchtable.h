// The page benchmark's table of pages: each feature folder adds its pages from a file of
// its own under bench/pages/, registered at start-up, so that vormel-pagebench times them
// beside the hand-written pages without one central list.
//
// An entry says how to open the page, which statements its opening runs (timed through
// Query, in one transaction when any of them writes, as the page runs them) and the
// floor: the same figures and lists by the fewest hand-made SQLite statements on the same
// file, prepared once, built-in functions only.
//
//   namespace {
//   const bench::RegisterPageBench accounts{{
//       "Tzhgl", "Tzhgl (account management)",
//       [] { Tzhgl page; page.create(); page.DBChart1->flush(); },
//       [] { return std::vector<bench::Statement>{{QStringLiteral("select ...")}}; },
//       [](bench::RawDb& raw) {
//           sqlite3_stmt* list = raw.prepare("SELECT ...");
//           return std::function<void()>([&raw, list] { raw.run(list); });
//       },
//   }};
//   }
#pragma once

#include "benchcommon.h"

#include "db/value.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// One statement of a page, in the dialect the page writes, with its parameters.
struct Statement
{
    Statement(QString jetText, QHash<QString, Value> bound = {}, QByteArray nativeText = {})
        : jet(std::move(jetText)), parameters(std::move(bound)), native(std::move(nativeText))
    {
    }
    QString jet;
    QHash<QString, Value> parameters;
    QByteArray native; // when set, what runs in place of `jet`, straight on SQLite
};

struct PageBench
{
    std::string name;  // the page class, e.g. "Tzhgl"
    std::string title; // the table's row, e.g. "Tzhgl (account management)"
    // Construct, create() and flush the charts; the page is destroyed inside the timing.
    std::function<void()> open;
    // The statements the opening runs, in order.
    std::function<std::vector<Statement>()> statements;
    // Prepares the hand-made statements once on `raw`; the returned function runs them.
    std::function<std::function<void()>(RawDb& raw)> floor;
    // Untimed before every run of the page, its statements and the floor (optional):
    // puts back what the opening changes, when a later run would find less to do.
    std::function<void()> before = {};
};

inline std::vector<PageBench>& pageBenches()
{
    static std::vector<PageBench> benches;
    return benches;
}

// A file-scope instance adds its page (or pages) to the table.
struct RegisterPageBench
{
    RegisterPageBench(std::vector<PageBench> pages)
    {
        for (PageBench& page : pages)
            pageBenches().push_back(std::move(page));
    }
};

} // namespace bench
