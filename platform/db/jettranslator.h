#pragma once

#include <QByteArray>
#include <QString>

// A Jet-dialect statement turned into SQLite text.
struct JetTranslation
{
    QByteArray sql;
    bool returnsRows = false;
    // "select top N ... order by ...": the statement returns every row in order with
    // `tieKeyColumns` extra trailing columns holding the order keys; the reader keeps
    // the first N rows and those tied with the N-th, and hides the extra columns.
    int top = -1;
    int tieKeyColumns = 0;
};

// Translates one statement (a tokenizer with a little structure, not a full parser):
// #date# literals, double-quoted strings, [names], format/date/DateAdd/year/month/day,
// DSum, isnull, iif, top N with ties, UPDATE ... INNER JOIN ... SET, & and + on text,
// exact + and - on money. Throws DbError on a form it cannot translate.
// Results are cached, so translating the same text again is a lookup.
JetTranslation translateJet(const QString& jet);
// The same without the cache (for measuring the translation itself).
JetTranslation translateJetUncached(const QString& jet);
