// Expressions: operands, Jet's operator precedence folded into SQLite calls, and a month
// comparison written as a range on the day.

#include "jetsyntax.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace jet {

namespace {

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

} // namespace

bool isBinaryOp(const Node& n)
{
    if (n.type == Tok::Op)
        return n.text == u"+" || n.text == u"-" || n.text == u"*" || n.text == u"/" ||
               n.text == u"\\" || n.text == u"^" || n.text == u"&" || n.text == u"|" ||
               n.text == u"%";
    return n.isWord(u"mod");
}

QString emitAtom(const Node& n)
{
    switch (n.type) {
    case Tok::Quoted:
        return u'"' + QString(n.text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    case Tok::String:
        return quoteString(n.text);
    case Tok::Date:
        // The server takes a quoted text for whatever its neighbour is; a day must stay a
        // day, also beside + and -.
        return (forServer() ? QStringLiteral("DATE '") : QStringLiteral("'")) + n.text + u'\'';
    case Tok::Group:
        return u'(' + emitGroupInside(n.children) + u')';
    default:
        return n.text;
    }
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

} // namespace jet
