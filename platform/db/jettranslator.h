#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// What a named parameter meets in a statement; it decides the type the value is bound as.
struct ParameterUse
{
    enum class Kind
    {
        Column, // compared with or assigned to a column: the column's declared type
        Number, // compared with year(), month() or day()
        Text,   // compared with format()
    };
    Kind kind = Kind::Column;
    QString table;  // lower case; the column's qualifier or insert target, may be empty
    QString column; // lower case
};

// The engine a statement is translated for: SQLite, with the functions the layer
// registers (sqlite/jetfunctions.cpp), or a PostgreSQL server, with the functions the
// book's schema installs there (postgres/pgfunctions.cpp).
enum class JetTarget
{
    Sqlite,
    Postgres,
};

// A Jet-dialect statement turned into the target engine's text.
struct JetTranslation
{
    QByteArray sql;
    bool returnsRows = false;
    // "select top N ... order by ...": the statement returns every row in order with
    // `tieKeyColumns` extra trailing columns holding the order keys; the reader keeps
    // the first N rows and those tied with the N-th, and hides the extra columns.
    int top = -1;
    int tieKeyColumns = 0;
    // Parameters (by name, without the colon) whose use fixes their type; the others are
    // bound as the values they are.
    QHash<QString, ParameterUse> parameters;
    // Tables named by the statement (lower case) and their aliases, to find the table of
    // an unqualified column.
    QStringList tables;
    QHash<QString, QString> aliases;
};

// Nesting of brackets and calls deeper than this is refused: no page comes near it, and
// it keeps hostile input from exhausting the stack here or SQLite's parser.
constexpr int maxJetNesting = 20;

// Translates one statement (a tokenizer with a little structure, not a full parser):
// #date# literals, double-quoted strings, [names], format/date/DateAdd/year/month/day,
// DSum, isnull, iif, top N with ties, UPDATE ... INNER JOIN ... SET, & and + on text,
// exact + and - on money. Throws DbError on a form it cannot translate.
// Results are cached, so translating the same text again is a lookup.
JetTranslation translateJet(const QString& jet, JetTarget target = JetTarget::Sqlite);
// The same without the cache (for measuring the translation itself).
JetTranslation translateJetUncached(const QString& jet, JetTarget target = JetTarget::Sqlite);
