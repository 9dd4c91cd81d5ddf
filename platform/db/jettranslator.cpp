#include "jettranslator.h"

#include "dberror.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace {

// ---- tokens -----------------------------------------------------------------------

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

[[noreturn]] void fail(const QString& what)
{
    throw DbError(QStringLiteral("无法翻译的语句: ") + what);
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127;
}

QString normaliseDateLiteral(const QString& body)
{
    const QString t = body.trimmed().section(u' ', 0, 0);
    for (const char* f : {"yyyy-M-d", "yyyy/M/d", "M/d/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d.toString(Qt::ISODate);
    }
    fail(QStringLiteral("日期 #%1#").arg(body));
}

QString readQuoted(const QString& s, int& i, QChar quote)
{
    QString out;
    ++i;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            ++i;
            return out;
        }
        out += s[i++];
    }
    fail(QStringLiteral("未结束的字符串"));
}

Seq tokenize(const QString& s)
{
    Seq out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') {
            out.push_back({Tok::String, readQuoted(s, i, c), {}});
        } else if (c == u'[' || c == u'`') {
            const int end = s.indexOf(c == u'[' ? u']' : u'`', i + 1);
            if (end < 0)
                fail(QStringLiteral("未结束的名称"));
            out.push_back({Tok::Quoted, s.mid(i + 1, end - i - 1), {}});
            i = end + 1;
        } else if (c == u'#') {
            const int end = s.indexOf(u'#', i + 1);
            if (end < 0)
                fail(QStringLiteral("未结束的日期"));
            out.push_back({Tok::Date, normaliseDateLiteral(s.mid(i + 1, end - i - 1)), {}});
            i = end + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            const int start = i;
            while (i < n && (s[i].isDigit() || s[i] == u'.'))
                ++i;
            if (i < n && (s[i] == u'e' || s[i] == u'E') && i + 1 < n &&
                (s[i + 1].isDigit() ||
                 ((s[i + 1] == u'+' || s[i + 1] == u'-') && i + 2 < n && s[i + 2].isDigit()))) {
                i += 2;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            out.push_back({Tok::Number, s.mid(start, i - start), {}});
        } else if (c == u':' && i + 1 < n && isWordChar(s[i + 1])) {
            const int start = i++;
            while (i < n && isWordChar(s[i]))
                ++i;
            out.push_back({Tok::Param, s.mid(start, i - start), {}});
        } else if (c == u'?') {
            out.push_back({Tok::Param, QStringLiteral("?"), {}});
            ++i;
        } else if (isWordChar(c)) {
            const int start = i;
            while (i < n && isWordChar(s[i]))
                ++i;
            out.push_back({Tok::Word, s.mid(start, i - start), {}});
        } else if (c == u'(' || c == u')') {
            out.push_back({Tok::Op, QString(c), {}});
            ++i;
        } else if (c == u',') {
            out.push_back({Tok::Comma, QStringLiteral(","), {}});
            ++i;
        } else if (c == u'.') {
            out.push_back({Tok::Dot, QStringLiteral("."), {}});
            ++i;
        } else if (c == u';') {
            out.push_back({Tok::Semicolon, QStringLiteral(";"), {}});
            ++i;
        } else {
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="),
                                                QStringLiteral(">="), QStringLiteral("!="),
                                                QStringLiteral("==")};
            const QString two = s.mid(i, 2);
            if (twoChar.contains(two)) {
                out.push_back({Tok::Op, two == u"==" ? QStringLiteral("=") : two, {}});
                i += 2;
            } else if (QStringLiteral("+-*/\\^&=<>|%").contains(c)) {
                out.push_back({Tok::Op, QString(c), {}});
                ++i;
            } else {
                fail(QStringLiteral("字符 '%1'").arg(c));
            }
        }
    }
    return out;
}

// Folds ( ... ) into Group nodes, refusing nesting deeper than maxJetNesting.
Seq nest(const Seq& flat, size_t& i, int depth)
{
    if (depth > maxJetNesting)
        fail(QStringLiteral("语句嵌套过深（括号或函数超过 %1 层）").arg(maxJetNesting));
    Seq out;
    while (i < flat.size()) {
        const Node& t = flat[i++];
        if (t.isOp(u"(")) {
            out.push_back({Tok::Group, {}, nest(flat, i, depth + 1)});
        } else if (t.isOp(u")")) {
            if (depth == 0)
                fail(QStringLiteral("多余的右括号"));
            return out;
        } else {
            out.push_back(t);
        }
    }
    if (depth > 0)
        fail(QStringLiteral("缺少右括号"));
    return out;
}

// ---- helpers over sequences -------------------------------------------------------

const QSet<QString>& keywords()
{
    static const QSet<QString> k = [] {
        QSet<QString> s;
        for (const char* w :
             {"select", "from",     "where",       "and",    "or",     "not",    "like",
              "is",     "in",       "between",     "as",     "on",     "inner",  "left",
              "right",  "outer",    "join",        "group",  "by",     "order",  "having",
              "asc",    "desc",     "set",         "into",   "values", "insert", "update",
              "delete", "distinct", "distinctrow", "top",    "union",  "all",    "case",
              "when",   "then",     "else",        "end",    "exists", "limit",  "escape",
              "cross",  "natural",  "using",       "default"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return k;
}

bool isKeyword(const Node& n)
{
    if (n.type != Tok::Word)
        return false;
    // Statements are mostly written in lower case: look up without a copy first.
    if (keywords().contains(n.text))
        return true;
    const bool hasUpper =
        std::any_of(n.text.begin(), n.text.end(), [](QChar c) { return c.isUpper(); });
    return hasUpper && keywords().contains(n.text.toLower());
}

// Index of the first top-level word `w` at or after `from`, or -1.
int findWord(View seq, QStringView w, size_t from = 0)
{
    for (size_t i = from; i < seq.size(); ++i)
        if (seq[i].isWord(w))
            return int(i);
    return -1;
}

std::vector<View> splitOnCommas(View seq)
{
    std::vector<View> parts;
    size_t start = 0;
    for (size_t i = 0; i < seq.size(); ++i) {
        if (seq[i].type == Tok::Comma) {
            parts.push_back(seq.subspan(start, i - start));
            start = i + 1;
        }
    }
    if (!seq.empty())
        parts.push_back(seq.subspan(start));
    return parts;
}

QString quoteString(const QString& s)
{
    QString out = s;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

// Writes nodes back as Jet text (used to rebuild DSum criteria).
QString jetText(View seq)
{
    QString out;
    for (const Node& n : seq) {
        if (!out.isEmpty())
            out += u' ';
        switch (n.type) {
        case Tok::String:
            out += quoteString(n.text);
            break;
        case Tok::Date:
            out += u'#' + n.text + u'#';
            break;
        case Tok::Quoted:
            out += u'[' + n.text + u']';
            break;
        case Tok::Group:
            out += u'(' + jetText(n.children) + u')';
            break;
        default:
            out += n.text;
        }
    }
    return out;
}

// ---- expressions ------------------------------------------------------------------

QString emitSeq(View seq);
QString emitGroupInside(View inside);

bool isBinaryOp(const Node& n)
{
    if (n.type == Tok::Op)
        return n.text == u"+" || n.text == u"-" || n.text == u"*" || n.text == u"/" ||
               n.text == u"\\" || n.text == u"^" || n.text == u"&" || n.text == u"|" ||
               n.text == u"%";
    return n.isWord(u"mod");
}

bool isSign(const Node& n)
{
    return n.isOp(u"-") || n.isOp(u"+");
}

bool startsOperand(View seq, size_t i)
{
    while (i < seq.size() && isSign(seq[i]))
        ++i;
    if (i >= seq.size())
        return false;
    const Node& n = seq[i];
    switch (n.type) {
    case Tok::Word:
        return !isKeyword(n) && !n.isWord(u"mod");
    case Tok::Quoted:
    case Tok::Number:
    case Tok::String:
    case Tok::Date:
    case Tok::Param:
    case Tok::Raw:
    case Tok::Group:
        return true;
    default:
        return false;
    }
}

QString emitAtom(const Node& n)
{
    switch (n.type) {
    case Tok::Quoted:
        return u'"' + QString(n.text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    case Tok::String:
        return quoteString(n.text);
    case Tok::Date:
        return u'\'' + n.text + u'\'';
    case Tok::Group:
        return u'(' + emitGroupInside(n.children) + u')';
    default:
        return n.text;
    }
}

// A DSum criteria can become part of a sub-select when every value spliced into it
// means the same inside the sub-select: literals, parameters, and columns named with
// a table other than the summed one. An unqualified name would bind to the summed
// table instead, so such a criteria is built as text while the statement runs.
bool criteriaCanBeInlined(View criteria, const QString& domain)
{
    const QString domainTable = domain.trimmed().section(u' ', 0, 0);
    size_t start = 0;
    for (size_t i = 0; i <= criteria.size(); ++i) {
        if (i < criteria.size() && !criteria[i].isOp(u"&") && !criteria[i].isOp(u"+"))
            continue;
        View piece = criteria.subspan(start, i - start);
        start = i + 1;
        if (piece.size() == 1 && (piece[0].type == Tok::String || piece[0].type == Tok::Number ||
                                  piece[0].type == Tok::Param || piece[0].type == Tok::Date))
            continue;
        const bool qualifiedElsewhere =
            piece.size() == 3 && piece[1].type == Tok::Dot &&
            (piece[0].type == Tok::Word || piece[0].type == Tok::Quoted) &&
            piece[0].text.compare(domainTable, Qt::CaseInsensitive) != 0;
        if (!qualifiedElsewhere)
            return false;
    }
    return true;
}

QString translateDSum(const std::vector<View>& args)
{
    const bool literalNames = args.size() >= 2 && args[0].size() == 1 &&
                              args[0][0].type == Tok::String && args[1].size() == 1 &&
                              args[1][0].type == Tok::String;
    if (!literalNames || args.size() > 3 ||
        (args.size() == 3 && !criteriaCanBeInlined(args[2], args[1][0].text))) {
        QStringList emitted;
        for (View a : args)
            emitted << emitSeq(a);
        return QStringLiteral("jet_dsum(") + emitted.join(QStringLiteral(", ")) + u')';
    }
    // The criteria is text joined with & from literals and values; in Jet the values
    // are spliced in as text. Here each value goes in as a bracketed expression, and a
    // value between two quotes ("name='" & x & "'") is compared as a value.
    QString criteria;
    if (args.size() == 3) {
        View crit = args[2];
        size_t start = 0;
        std::vector<View> pieces;
        for (size_t i = 0; i <= crit.size(); ++i) {
            if (i == crit.size() || crit[i].isOp(u"&") || crit[i].isOp(u"+")) {
                pieces.push_back(crit.subspan(start, i - start));
                start = i + 1;
            }
        }
        bool openQuote = false;
        for (View piece : pieces) {
            if (piece.size() == 1 && piece[0].type == Tok::String) {
                QString text = piece[0].text;
                if (openQuote && text.startsWith(u'\''))
                    text.remove(0, 1);
                openQuote = false;
                criteria += text;
            } else {
                if (criteria.endsWith(u'\'')) {
                    criteria.chop(1);
                    openQuote = true;
                }
                criteria += u'(' + jetText(piece) + u')';
            }
        }
    }
    QString jet = QStringLiteral("select sum(%1) from %2").arg(args[0][0].text, args[1][0].text);
    if (!criteria.trimmed().isEmpty())
        jet += QStringLiteral(" where ") + criteria;
    return u'(' + QString::fromUtf8(translateJetUncached(jet).sql) + u')';
}

QString emitCall(const QString& name, View inside)
{
    const QString lower = name.toLower();
    const std::vector<View> args = splitOnCommas(inside);
    if (lower == u"dsum")
        return translateDSum(args);
    static const QHash<QString, QString> renamed = {
        {QStringLiteral("sum"), QStringLiteral("jet_sum")},
        {QStringLiteral("now"), QStringLiteral("jet_now")},
        {QStringLiteral("year"), QStringLiteral("jet_year")},
        {QStringLiteral("month"), QStringLiteral("jet_month")},
        {QStringLiteral("day"), QStringLiteral("jet_day")},
        {QStringLiteral("dateadd"), QStringLiteral("jet_dateadd")},
        {QStringLiteral("format"), QStringLiteral("jet_format")},
        {QStringLiteral("isnull"), QStringLiteral("jet_isnull")},
        {QStringLiteral("nz"), QStringLiteral("ifnull")},
        {QStringLiteral("len"), QStringLiteral("length")},
        {QStringLiteral("mid"), QStringLiteral("substr")},
        {QStringLiteral("ucase"), QStringLiteral("upper")},
        {QStringLiteral("lcase"), QStringLiteral("lower")},
    };
    QString target = renamed.value(lower, name);
    if (lower == u"date") {
        if (!inside.empty())
            fail(QStringLiteral("date() 不带参数"));
        target = QStringLiteral("jet_date");
    }
    QStringList emitted;
    for (View a : args)
        emitted << emitSeq(a);
    return target + u'(' + emitted.join(QStringLiteral(", ")) + u')';
}

// Any run of unary signs is one negation or two: "--" written out would start an SQL
// comment, and a long run would nest as deep as it is long. Unary plus changes nothing.
QString withSigns(const QString& operand, int minuses)
{
    if (minuses == 0)
        return operand;
    if (minuses % 2 == 1)
        return u'-' + operand;
    return QStringLiteral("-(-") + operand + u')';
}

// One operand: unary signs, then a literal, a name (dotted), a call or a bracket.
QString parseOperand(View seq, size_t& i)
{
    int minuses = 0;
    while (isSign(seq[i]))
        minuses += seq[i++].isOp(u"-") ? 1 : 0;
    const Node& n = seq[i++];
    QString out;
    if (n.type == Tok::Word && i < seq.size() && seq[i].type == Tok::Group) {
        out = emitCall(n.text, seq[i++].children);
    } else {
        out = emitAtom(n);
        while (i + 1 < seq.size() && seq[i].type == Tok::Dot &&
               (seq[i + 1].type == Tok::Word || seq[i + 1].type == Tok::Quoted ||
                seq[i + 1].isOp(u"*"))) {
            out += u'.' + emitAtom(seq[i + 1]);
            i += 2;
        }
    }
    return withSigns(out, minuses);
}

// Jet's binary operators from the loosest: & ; + - ; Mod ; \ ; * /. The products bind
// tightest and are written as SQLite operators; every looser level folds from the left
// through a function.
enum Level
{
    JoinLevel,
    SumLevel,
    ModLevel,
    IntDivLevel,
    ProductLevel,
};

Level levelOf(const QString& op)
{
    if (op == u"&")
        return JoinLevel;
    if (op == u"+" || op == u"-")
        return SumLevel;
    if (op.compare(u"mod", Qt::CaseInsensitive) == 0)
        return ModLevel;
    if (op == u"\\")
        return IntDivLevel;
    if (op == u"^")
        fail(QStringLiteral("运算符 ^"));
    return ProductLevel;
}

// The one-letter code of a folded operator in jet_chain, and its two-operand function.
QChar chainCode(const QString& op)
{
    return op.compare(u"mod", Qt::CaseInsensitive) == 0 ? QChar(u'm') : op[0];
}

QString binaryFunction(QChar code)
{
    switch (code.unicode()) {
    case u'&':
        return QStringLiteral("jet_concat");
    case u'+':
        return QStringLiteral("jet_add");
    case u'-':
        return QStringLiteral("jet_subtract");
    case u'm':
        return QStringLiteral("jet_mod");
    default:
        return QStringLiteral("jet_intdiv");
    }
}

// Up to this many operators fold as nested two-operand calls; a longer run goes through
// jet_chain, many operands per call, so that SQLite's parser never nests deeply.
constexpr size_t maxNestedFold = 8;
// jet_chain's accumulated operand, its operands and the operator codes stay within
// SQLite's 127 arguments of a function.
constexpr size_t maxChainStep = 120;

// Operands of one jet_concat call, within SQLite's 127 arguments of a function.
constexpr size_t maxJoinArguments = 100;

// A run of & as one call that joins every operand in one pass; a longer run joins its
// groups the same way, so the calls nest only as deep as the logarithm of its length and
// every character is copied that many times, never once per operator after it.
QString joinAll(std::span<const QString> terms)
{
    if (terms.size() == 1)
        return terms[0];
    std::vector<QString> groups;
    for (size_t k = 0; k < terms.size(); k += maxJoinArguments) {
        const std::span<const QString> group =
            terms.subspan(k, std::min(maxJoinArguments, terms.size() - k));
        QString call = QStringLiteral("jet_concat(") + group[0];
        for (size_t j = 1; j < group.size(); ++j)
            call += QStringLiteral(", ") + group[j];
        groups.push_back(call + u')');
    }
    return groups.size() == 1 ? groups[0] : joinAll(groups);
}

QString foldLeft(std::span<const QString> terms, std::span<const QChar> codes)
{
    // & is the loosest level: a run of it is never mixed with another operator.
    if (std::all_of(codes.begin(), codes.end(), [](QChar c) { return c == u'&'; }))
        return joinAll(terms);
    QString out = terms[0];
    if (codes.size() <= maxNestedFold) {
        for (size_t k = 0; k < codes.size(); ++k)
            out =
                binaryFunction(codes[k]) + u'(' + out + QStringLiteral(", ") + terms[k + 1] + u')';
        return out;
    }
    for (size_t k = 0; k < codes.size();) {
        const size_t n = std::min(maxChainStep, codes.size() - k);
        QString call = QStringLiteral("jet_chain(") + out;
        QString code;
        for (size_t j = k; j < k + n; ++j) {
            call += QStringLiteral(", ") + terms[j + 1];
            code += codes[j];
        }
        out = call + QStringLiteral(", '") + code + QStringLiteral("')");
        k += n;
    }
    return out;
}

// * and / as SQLite operators. Jet's / divides as real numbers: a leading 1.0 makes the
// whole left-to-right product real, where SQLite would divide integers as integers.
QString emitProducts(std::span<const QString> operands, std::span<const QString> ops)
{
    QString out = operands[0];
    bool divides = false;
    for (size_t k = 0; k < ops.size(); ++k) {
        divides = divides || ops[k] == u"/";
        out += u' ' + ops[k] + u' ' + operands[k + 1];
    }
    return divides ? QStringLiteral("1.0 * ") + out : out;
}

QString emitLevel(std::span<const QString> operands, std::span<const QString> ops,
                  std::span<const Level> levels, int level)
{
    while (level < ProductLevel && std::find(levels.begin(), levels.end(), level) == levels.end())
        ++level;
    if (level == ProductLevel)
        return emitProducts(operands, ops);
    std::vector<QString> terms;
    std::vector<QChar> codes;
    size_t start = 0;
    terms.reserve(ops.size() + 1);
    for (size_t k = 0; k <= ops.size(); ++k) {
        if (k < ops.size() && levels[k] != level)
            continue;
        const size_t n = k - start;
        terms.push_back(emitLevel(operands.subspan(start, n + 1), ops.subspan(start, n),
                                  levels.subspan(start, n), level + 1));
        if (k < ops.size())
            codes.push_back(chainCode(ops[k]));
        start = k + 1;
    }
    return foldLeft(terms, codes);
}

QString combine(std::span<const QString> operands, std::span<const QString> ops)
{
    if (ops.empty())
        return operands[0];
    std::vector<Level> levels;
    levels.reserve(ops.size());
    for (const QString& op : ops)
        levels.push_back(levelOf(op));
    return emitLevel(operands, ops, levels, JoinLevel);
}

QString joinPieces(const QStringList& pieces)
{
    QString out;
    for (const QString& p : pieces) {
        if (!out.isEmpty() && p != u"," && !out.endsWith(u'('))
            out += u' ';
        out += p;
    }
    return out;
}

// Whether a run of nodes holds no column: only literals, parameters and calls.
bool isConstant(View seq)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.type == Tok::Quoted || n.type == Tok::Raw)
            return false;
        if (n.type == Tok::Word && !(i + 1 < seq.size() && seq[i + 1].type == Tok::Group))
            return false;
        if (n.type == Tok::Group && !isConstant(n.children))
            return false;
    }
    return true;
}

// "format(col,'yyyy-mm')=<constant>" compares a stored day with a month. As a range on
// the day (first of the month up to the first of the next) it gives the same rows and
// lets the day's index answer, instead of formatting every row.
std::optional<QString> monthComparisonAsRange(View seq, size_t& i)
{
    if (i + 3 >= seq.size() || !seq[i].isWord(u"format") || seq[i + 1].type != Tok::Group ||
        !seq[i + 2].isOp(u"="))
        return std::nullopt;
    View inside = seq[i + 1].children;
    const bool columnThenMonth =
        (inside.size() == 3 || inside.size() == 5) && inside.back().type == Tok::String &&
        inside.back().text.compare(u"yyyy-mm", Qt::CaseInsensitive) == 0 &&
        inside[inside.size() - 2].type == Tok::Comma && inside[0].type == Tok::Word &&
        !isKeyword(inside[0]) &&
        (inside.size() == 3 || (inside[1].type == Tok::Dot && inside[2].type == Tok::Word));
    if (!columnThenMonth)
        return std::nullopt;
    // The other side: one call, string or parameter, ending the comparison.
    size_t end = i + 3;
    if (seq[end].type == Tok::Word && end + 1 < seq.size() && seq[end + 1].type == Tok::Group)
        end += 2;
    else if (seq[end].type == Tok::String || seq[end].type == Tok::Param)
        end += 1;
    else
        return std::nullopt;
    if (end < seq.size() && (isBinaryOp(seq[end]) || seq[end].type == Tok::Dot))
        return std::nullopt;
    View month = seq.subspan(i + 3, end - i - 3);
    if (!isConstant(month))
        return std::nullopt;
    const QString column = emitSeq(inside.first(inside.size() - 2));
    const QString key = emitSeq(month);
    i = end;
    return QStringLiteral("(%1 >= jet_month_first(%2) AND %1 < jet_month_next(%2))")
        .arg(column, key);
}

QString emitSeq(View seq)
{
    QStringList pieces;
    size_t i = 0;
    while (i < seq.size()) {
        if (auto range = monthComparisonAsRange(seq, i)) {
            pieces << *range;
            continue;
        }
        if (!startsOperand(seq, i)) {
            const Node& n = seq[i++];
            if (n.type != Tok::Semicolon)
                pieces << emitAtom(n);
            continue;
        }
        std::vector<QString> operands{parseOperand(seq, i)};
        std::vector<QString> ops;
        while (i < seq.size() && isBinaryOp(seq[i]) && startsOperand(seq, i + 1)) {
            ops.push_back(seq[i++].text);
            operands.push_back(parseOperand(seq, i));
        }
        pieces << combine(operands, ops);
    }
    return joinPieces(pieces);
}

// ---- statements -------------------------------------------------------------------

struct SelectOut
{
    QString sql;
    int top = -1;
    int tieKeys = 0;
};

// The select list items with their aliases, to resolve "order by alias" and "order by 2".
View resolveOrderKey(View key, View selectList)
{
    const std::vector<View> items = splitOnCommas(selectList);
    if (key.size() == 1 && key[0].type == Tok::Number) {
        const int index = key[0].text.toInt();
        if (index >= 1 && index <= int(items.size())) {
            View item = items[index - 1];
            const int as = findWord(item, u"as");
            return as >= 0 ? item.first(as) : item;
        }
    }
    if (key.size() == 1 && (key[0].type == Tok::Word || key[0].type == Tok::Quoted)) {
        for (View item : items) {
            const int as = findWord(item, u"as");
            if (as >= 0 && size_t(as) + 1 < item.size() &&
                item[as + 1].text.compare(key[0].text, Qt::CaseInsensitive) == 0)
                return item.first(as);
        }
    }
    return key;
}

int topCount(const QString& text)
{
    bool whole = false;
    const qlonglong n = text.toLongLong(&whole);
    if (!whole)
        fail(QStringLiteral("top 后应是行数: %1").arg(text));
    if (n > std::numeric_limits<int>::max())
        fail(QStringLiteral("top 的行数太大: %1").arg(text));
    return int(n);
}

SelectOut translateSelect(View seq, bool nested)
{
    SelectOut out;
    size_t listStart = 1;
    while (listStart < seq.size() &&
           (seq[listStart].isWord(u"distinct") || seq[listStart].isWord(u"all") ||
            seq[listStart].isWord(u"distinctrow")))
        ++listStart;
    const bool hasTop = listStart + 1 < seq.size() && seq[listStart].isWord(u"top") &&
                        seq[listStart + 1].type == Tok::Number;
    const bool hasDistinctRow =
        std::any_of(seq.begin(), seq.end(), [](const Node& n) { return n.isWord(u"distinctrow"); });
    // The statement is copied only when it has to change.
    Seq body;
    View all = seq;
    if (hasTop || hasDistinctRow) {
        body.assign(seq.begin(), seq.end());
        if (hasTop) {
            out.top = topCount(seq[listStart + 1].text);
            body.erase(body.begin() + listStart, body.begin() + listStart + 2);
            if (body.size() > listStart && body[listStart].isWord(u"percent"))
                fail(QStringLiteral("top ... percent"));
        }
        // DISTINCTROW means nothing different for the statements used here.
        for (Node& n : body)
            if (n.isWord(u"distinctrow"))
                n.text = QStringLiteral("DISTINCT");
        all = body;
    }
    const int orderAt = [&] {
        for (size_t i = 0; i + 1 < all.size(); ++i)
            if (all[i].isWord(u"order") && all[i + 1].isWord(u"by"))
                return int(i);
        return -1;
    }();
    if (out.top < 0) {
        out.sql = emitSeq(all);
        return out;
    }
    if (orderAt < 0 || nested || out.top == 0) {
        // Without an order there are no ties; inside a sub-select ties are not kept; no
        // row has none to tie with.
        out.sql = emitSeq(all) + QStringLiteral(" LIMIT ") + QString::number(out.top);
        out.top = -1;
        return out;
    }
    const int fromAt = findWord(all, u"from");
    const size_t listEnd = fromAt >= 0 ? size_t(fromAt) : size_t(orderAt);
    View selectList = all.subspan(listStart, listEnd - listStart);
    QString tieColumns;
    size_t end = all.size();
    while (end > 0 && all[end - 1].type == Tok::Semicolon)
        --end;
    for (View key : splitOnCommas(all.subspan(orderAt + 2, end - orderAt - 2))) {
        if (!key.empty() && (key.back().isWord(u"asc") || key.back().isWord(u"desc")))
            key = key.first(key.size() - 1);
        tieColumns += QStringLiteral(", ") + emitSeq(resolveOrderKey(key, selectList)) +
                      QStringLiteral(" AS vormel_tie_") + QString::number(out.tieKeys++);
    }
    out.sql = emitSeq(all.first(listEnd)) + tieColumns + u' ' + emitSeq(all.subspan(listEnd));
    return out;
}

QString emitGroupInside(View inside)
{
    if (!inside.empty() && inside[0].isWord(u"select"))
        return translateSelect(inside, true).sql;
    return emitSeq(inside);
}

// Replaces `alias.column` in an assignment's value with a lookup in the joined table.
void replaceJoinedReferences(Seq& seq, const QString& alias, const QString& lookupTemplate)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        if (seq[i].type == Tok::Group) {
            replaceJoinedReferences(seq[i].children, alias, lookupTemplate);
            continue;
        }
        if ((seq[i].type == Tok::Word || seq[i].type == Tok::Quoted) &&
            seq[i].text.compare(alias, Qt::CaseInsensitive) == 0 && i + 2 < seq.size() &&
            seq[i + 1].type == Tok::Dot &&
            (seq[i + 2].type == Tok::Word || seq[i + 2].type == Tok::Quoted)) {
            const QString column = emitAtom(seq[i]) + u'.' + emitAtom(seq[i + 2]);
            seq[i] = {
                Tok::Raw, QString(lookupTemplate).replace(QStringLiteral("%COLUMN%"), column), {}};
            seq.erase(seq.begin() + i + 1, seq.begin() + i + 3);
        }
    }
}

QString emitAssignments(View assigns, const QString& joinedAlias, const QString& lookupTemplate)
{
    QStringList out;
    for (View item : splitOnCommas(assigns)) {
        size_t eq = 0;
        while (eq < item.size() && !item[eq].isOp(u"="))
            ++eq;
        if (eq == 0 || eq == item.size())
            fail(QStringLiteral("SET 子句"));
        // SQLite names the assigned column without its table.
        const QString column = emitAtom(item[eq - 1]);
        View value = item.subspan(eq + 1);
        Seq replaced;
        if (!joinedAlias.isEmpty()) {
            replaced.assign(value.begin(), value.end());
            replaceJoinedReferences(replaced, joinedAlias, lookupTemplate);
            value = replaced;
        }
        out << column + QStringLiteral(" = ") + emitSeq(value);
    }
    return out.join(QStringLiteral(", "));
}

QString translateUpdate(View seq)
{
    const int setAt = findWord(seq, u"set");
    if (setAt < 0)
        fail(QStringLiteral("UPDATE 缺少 SET"));
    const int whereAt = findWord(seq, u"where", setAt);
    View target = seq.subspan(1, setAt - 1);
    View assigns = seq.subspan(setAt + 1, (whereAt < 0 ? seq.size() : size_t(whereAt)) - setAt - 1);
    View where = whereAt < 0 ? View() : seq.subspan(whereAt + 1);
    const int joinAt = findWord(target, u"join");
    if (joinAt < 0) {
        QString out = QStringLiteral("UPDATE ") + emitSeq(target) + QStringLiteral(" SET ") +
                      emitAssignments(assigns, {}, {});
        if (!where.empty())
            out += QStringLiteral(" WHERE ") + emitSeq(where);
        return out;
    }
    // UPDATE a INNER JOIN b ON c SET ...: the rows of a that have a match in b.
    int kindAt = joinAt - 1;
    if (kindAt < 1 || !target[kindAt].isWord(u"inner"))
        fail(QStringLiteral("UPDATE 只支持 INNER JOIN"));
    const int onAt = findWord(target, u"on", joinAt);
    if (onAt < 0 || findWord(target, u"join", joinAt + 1) >= 0 || target[0].type == Tok::Group)
        fail(QStringLiteral("UPDATE 的联接"));
    View updated = target.first(kindAt);
    View joined = target.subspan(joinAt + 1, onAt - joinAt - 1);
    View condition = target.subspan(onAt + 1);
    if (joined.empty())
        fail(QStringLiteral("UPDATE 的联接表"));
    const QString joinedAlias = joined.back().text;
    QString match = emitSeq(condition);
    if (!where.empty())
        match = u'(' + match + QStringLiteral(") AND (") + emitSeq(where) + u')';
    const QString joinedTable = emitSeq(joined);
    const QString lookup = QStringLiteral("(SELECT %COLUMN% FROM ") + joinedTable +
                           QStringLiteral(" WHERE ") + match + QStringLiteral(" LIMIT 1)");
    return QStringLiteral("UPDATE ") + emitSeq(updated) + QStringLiteral(" SET ") +
           emitAssignments(assigns, joinedAlias, lookup) +
           QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ") + joinedTable +
           QStringLiteral(" WHERE ") + match + u')';
}

QString translateDelete(View seq)
{
    // Jet allows "delete * from t" and "delete t.* from t".
    const int fromAt = findWord(seq, u"from");
    if (fromAt < 0)
        fail(QStringLiteral("DELETE 缺少 FROM"));
    View rest = seq.subspan(fromAt);
    const int whereAt = findWord(rest, u"where");
    const bool hasSubSelect =
        whereAt == 2 && std::any_of(rest.begin() + whereAt, rest.end(), [](const Node& n) {
            return n.type == Tok::Group && !n.children.empty() && n.children[0].isWord(u"select");
        });
    if (!hasSubSelect)
        return QStringLiteral("DELETE ") + emitSeq(rest);
    // SQLite reads the whole table for a one-pass delete with a sub-select ("not in
    // (select id from ...)"); choosing the rows first lets a covering index answer.
    const QString table = emitAtom(rest[1]);
    return QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 WHERE %2)")
        .arg(table, emitSeq(rest.subspan(whereAt + 1)));
}

QString translateInsert(View seq)
{
    const int selectAt = findWord(seq, u"select");
    if (selectAt < 0)
        return emitSeq(seq);
    return emitSeq(seq.first(selectAt)) + u' ' + translateSelect(seq.subspan(selectAt), true).sql;
}

// ---- what parameters meet --------------------------------------------------------

bool isComparison(const Node& n)
{
    return n.type == Tok::Op &&
           (n.text == u"=" || n.text == u"<>" || n.text == u"<" || n.text == u">" ||
            n.text == u"<=" || n.text == u">=" || n.text == u"!=");
}

bool isName(const Node& n)
{
    if (n.type == Tok::Quoted)
        return true;
    return n.type == Tok::Word && !isKeyword(n) && !n.isWord(u"mod") && !n.isWord(u"null") &&
           !n.isWord(u"true") && !n.isWord(u"false");
}

// Whether a node glues its neighbour into a larger expression.
bool bindsNeighbour(const Node& n)
{
    return isBinaryOp(n) || n.type == Tok::Dot;
}

// A parameter standing alone as an operand: ":p" or "(:p)".
const Node* loneParameter(const Node& n)
{
    if (n.type == Tok::Group && n.children.size() == 1)
        return loneParameter(n.children[0]);
    return n.type == Tok::Param && n.text.size() > 1 ? &n : nullptr;
}

std::optional<ParameterUse> useOfCall(const Node& name)
{
    if (name.isWord(u"year") || name.isWord(u"month") || name.isWord(u"day"))
        return ParameterUse{ParameterUse::Kind::Number, {}, {}};
    if (name.isWord(u"format"))
        return ParameterUse{ParameterUse::Kind::Text, {}, {}};
    return std::nullopt;
}

ParameterUse useOfColumn(const Node* qualifier, const Node& column)
{
    return {ParameterUse::Kind::Column, qualifier ? qualifier->text.toLower() : QString(),
            column.text.toLower()};
}

// What the whole operand that ends at `last` is, when it is a column or a typed call.
std::optional<ParameterUse> useOfOperandEndingAt(View seq, size_t last)
{
    if (last >= seq.size())
        return std::nullopt;
    size_t first = last;
    std::optional<ParameterUse> use;
    if (seq[last].type == Tok::Group && last >= 1 && seq[last - 1].type == Tok::Word) {
        first = last - 1;
        use = useOfCall(seq[first]);
    } else if (isName(seq[last])) {
        const bool qualified = last >= 2 && seq[last - 1].type == Tok::Dot && isName(seq[last - 2]);
        first = qualified ? last - 2 : last;
        use = useOfColumn(qualified ? &seq[last - 2] : nullptr, seq[last]);
    }
    if (first >= 1 && bindsNeighbour(seq[first - 1]))
        return std::nullopt;
    return use;
}

// What the whole operand that starts at `first` is, when it is a column or a typed call.
std::optional<ParameterUse> useOfOperandStartingAt(View seq, size_t first)
{
    if (first >= seq.size())
        return std::nullopt;
    size_t end = first + 1;
    std::optional<ParameterUse> use;
    if (seq[first].type == Tok::Word && end < seq.size() && seq[end].type == Tok::Group) {
        use = useOfCall(seq[first]);
        ++end;
    } else if (isName(seq[first])) {
        const bool qualified =
            end + 1 < seq.size() && seq[end].type == Tok::Dot && isName(seq[end + 1]);
        use = useOfColumn(qualified ? &seq[first] : nullptr, seq[qualified ? end + 1 : first]);
        end += qualified ? 2 : 0;
    }
    if (end < seq.size() && (bindsNeighbour(seq[end]) || seq[end].type == Tok::Group))
        return std::nullopt;
    return use;
}

// For "x between :a and :b": the index of the `between` that the `and` at `andAt` closes.
std::optional<size_t> betweenBefore(View seq, size_t andAt)
{
    for (size_t j = andAt; j-- > 0;) {
        if (seq[j].isWord(u"between"))
            return j;
        if (isKeyword(seq[j]))
            return std::nullopt;
    }
    return std::nullopt;
}

// The column or call a parameter at `i` is compared with, when it stands alone there.
std::optional<ParameterUse> useOfParameterAt(View seq, size_t i)
{
    if (i + 1 < seq.size() && bindsNeighbour(seq[i + 1]))
        return std::nullopt;
    if (i >= 1 && (isComparison(seq[i - 1]) || seq[i - 1].isWord(u"between")))
        return i >= 2 ? useOfOperandEndingAt(seq, i - 2) : std::nullopt;
    if (i >= 1 && seq[i - 1].isWord(u"and")) {
        if (const auto between = betweenBefore(seq, i - 1); between && *between >= 1)
            return useOfOperandEndingAt(seq, *between - 1);
        return std::nullopt;
    }
    if (i + 2 < seq.size() && (isComparison(seq[i + 1]) || seq[i + 1].isWord(u"between")))
        if (i == 0 || !bindsNeighbour(seq[i - 1]))
            return useOfOperandStartingAt(seq, i + 2);
    return std::nullopt;
}

void noteUse(JetTranslation& out, const Node& parameter, const std::optional<ParameterUse>& use)
{
    if (use && !out.parameters.contains(parameter.text.mid(1)))
        out.parameters.insert(parameter.text.mid(1), *use);
}

// "x in (:a, :b)": every lone parameter of the list meets x.
void noteInList(View seq, size_t inAt, JetTranslation& out)
{
    if (inAt + 1 >= seq.size() || seq[inAt + 1].type != Tok::Group || inAt == 0)
        return;
    const size_t last = seq[inAt - 1].isWord(u"not") ? inAt - 2 : inAt - 1;
    const auto use = last < inAt ? useOfOperandEndingAt(seq, last) : std::nullopt;
    for (View item : splitOnCommas(seq[inAt + 1].children))
        if (item.size() == 1)
            if (const Node* p = loneParameter(item[0]))
                noteUse(out, *p, use);
}

// "insert into t (a, b) values (:x, :y)": each parameter meets its column of t.
void noteInsertValues(View seq, size_t valuesAt, JetTranslation& out)
{
    if (valuesAt < 2 || valuesAt + 1 >= seq.size() || seq[valuesAt + 1].type != Tok::Group ||
        seq[valuesAt - 1].type != Tok::Group || !isName(seq[valuesAt - 2]))
        return;
    const std::vector<View> columns = splitOnCommas(seq[valuesAt - 1].children);
    const std::vector<View> values = splitOnCommas(seq[valuesAt + 1].children);
    for (size_t k = 0; k < columns.size() && k < values.size(); ++k)
        if (values[k].size() == 1 && !columns[k].empty())
            if (const Node* p = loneParameter(values[k][0]))
                noteUse(out, *p, useOfColumn(&seq[valuesAt - 2], columns[k].back()));
}

// "from a [as] x, b": the tables and their aliases.
void noteTables(View seq, size_t at, JetTranslation& out)
{
    size_t k = at + 1;
    while (k < seq.size() && isName(seq[k])) {
        const QString table = seq[k].text.toLower();
        out.tables << table;
        ++k;
        if (k < seq.size() && seq[k].isWord(u"as"))
            ++k;
        if (k < seq.size() && isName(seq[k]))
            out.aliases.insert(seq[k++].text.toLower(), table);
        if (k >= seq.size() || seq[k].type != Tok::Comma || !seq[at].isWord(u"from"))
            return;
        ++k;
    }
}

// The words that start a list of parameters or of tables.
void noteAtWord(View seq, size_t i, JetTranslation& out)
{
    const Node& n = seq[i];
    // Most words are names: their length rules them out before any comparison.
    switch (n.text.size()) {
    case 2:
        if (n.isWord(u"in"))
            noteInList(seq, i, out);
        break;
    case 4:
        if (n.isWord(u"from") || n.isWord(u"join") || n.isWord(u"into"))
            noteTables(seq, i, out);
        break;
    case 6:
        if (n.isWord(u"values"))
            noteInsertValues(seq, i, out);
        else if (n.isWord(u"update"))
            noteTables(seq, i, out);
        break;
    default:
        break;
    }
}

void collectParameterUses(View seq, JetTranslation& out)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.type == Tok::Group) {
            if (const Node* p = loneParameter(n))
                noteUse(out, *p, useOfParameterAt(seq, i));
            collectParameterUses(n.children, out);
        } else if (n.type == Tok::Param && n.text.size() > 1) {
            noteUse(out, n, useOfParameterAt(seq, i));
        } else if (n.type == Tok::Word) {
            noteAtWord(seq, i, out);
        }
    }
}

} // namespace

JetTranslation translateJetUncached(const QString& jet)
{
    Seq flat = tokenize(jet);
    size_t pos = 0;
    Seq seq = nest(flat, pos, 0);
    while (!seq.empty() && seq.back().type == Tok::Semicolon)
        seq.pop_back();
    if (seq.empty())
        fail(QStringLiteral("空语句"));
    JetTranslation out;
    // Only parameters need the uses and the tables.
    if (std::any_of(flat.begin(), flat.end(), [](const Node& n) { return n.type == Tok::Param; }))
        collectParameterUses(seq, out);
    const Node& first = seq.front();
    QString sql;
    if (first.isWord(u"select")) {
        SelectOut s = translateSelect(seq, false);
        sql = s.sql;
        out.top = s.top;
        out.tieKeyColumns = s.tieKeys;
        out.returnsRows = true;
    } else if (first.isWord(u"update")) {
        sql = translateUpdate(seq);
    } else if (first.isWord(u"delete")) {
        sql = translateDelete(seq);
    } else if (first.isWord(u"insert")) {
        sql = translateInsert(seq);
    } else {
        sql = emitSeq(seq);
        out.returnsRows = first.isWord(u"pragma") || first.isWord(u"explain") ||
                          first.isWord(u"with") || first.isWord(u"values") ||
                          first.type == Tok::Group;
    }
    out.sql = sql.toUtf8();
    return out;
}

JetTranslation translateJet(const QString& jet)
{
    static thread_local QHash<QString, JetTranslation> cache;
    if (auto it = cache.constFind(jet); it != cache.constEnd())
        return *it;
    JetTranslation t = translateJetUncached(jet);
    if (cache.size() > 2000)
        cache.clear();
    cache.insert(jet, t);
    return t;
}
