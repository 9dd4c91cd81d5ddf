#pragma once

// The pieces of the Jet translator (translateJet in jettranslator.h), shared between its
// files: the tokens, then what each file offers the others.

#include "jettranslator.h"

#include <QString>

#include <span>
#include <vector>

namespace jet {

enum class Tok
{
    Word,   // name or keyword
    Quoted, // [name] or `name`: text is the bare name
    Number,
    String, // text is the content, quotes removed
    Date,   // #...#: text is YYYY-MM-DD
    Param,  // :name or ?
    Op,     // + - * / \ ^ & = <> < > <= >= !=
    Comma,
    Dot,
    Semicolon,
    Raw,   // already SQLite text, made by the translator
    Group, // ( ... ): children hold the inside
};

struct Node
{
    Tok type;
    QString text;
    std::vector<Node> children;

    bool isWord(QStringView w) const
    {
        return type == Tok::Word && text.compare(w, Qt::CaseInsensitive) == 0;
    }
    bool isOp(QStringView o) const { return type == Tok::Op && text == o; }
};

using Seq = std::vector<Node>;
using View = std::span<const Node>;

// ---- jettokens.cpp: tokens and runs of them -----------------------------------------

[[noreturn]] void fail(const QString& what);

// The engine the statement being translated is for (set by translateJetUncached for
// the whole translation, sub-selects included).
JetTarget target();
inline bool forServer()
{
    return target() == JetTarget::Postgres;
}

Seq tokenize(const QString& s);
// Folds ( ... ) into Group nodes, refusing nesting deeper than maxJetNesting.
Seq nest(const Seq& flat, size_t& i, int depth);

bool isKeyword(const Node& n);
// Index of the first top-level word `w` at or after `from`, or -1.
int findWord(View seq, QStringView w, size_t from = 0);
std::vector<View> splitOnCommas(View seq);
QString quoteString(const QString& s);
// Writes nodes back as Jet text (used to rebuild DSum criteria).
QString jetText(View seq);

// ---- jetexpressions.cpp: expressions --------------------------------------------------

bool isBinaryOp(const Node& n);
QString emitAtom(const Node& n);
QString emitSeq(View seq);

// ---- jetcalls.cpp: Jet's functions ----------------------------------------------------

QString emitCall(const QString& name, View inside);

// ---- jetstatements.cpp: statements ----------------------------------------------------

struct SelectOut
{
    QString sql;
    int top = -1;
    int tieKeys = 0;
};

SelectOut translateSelect(View seq, bool nested);
// The inside of a bracket: a sub-select or an expression.
QString emitGroupInside(View inside);
QString translateUpdate(View seq);
QString translateDelete(View seq);
QString translateInsert(View seq);

// ---- jetparameters.cpp: what parameters meet ------------------------------------------

// Notes in `out` the use of each named parameter and the tables the statement names.
void collectParameterUses(View seq, JetTranslation& out);

} // namespace jet
