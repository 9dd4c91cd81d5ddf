// The tokens of a Jet statement, their nesting into brackets, and the helpers that read
// and write runs of them.

#include "jetsyntax.h"

#include "dberror.h"

#include <QDate>
#include <QSet>

#include <algorithm>

namespace jet {

namespace {

// Any character outside ASCII counts as part of a word, so names in other scripts tokenize as
// single words.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127;
}

// Only the text before the first space is read, so a time part is dropped. The formats are tried
// in order: year first with "-" or "/", then month/day/year. The result is always ISO yyyy-MM-dd,
// and a body that none of them accepts throws.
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

// On entry i is at the opening quote; on return it is just past the closing one. A doubled quote
// inside stands for one quote, so 'it''s' reads as it's. Reaching the end without a closing quote
// throws.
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

// The set is built once, on first use, and holds lower-case words only.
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

} // namespace

// Every translation error goes out as a DbError with a common prefix before the detail.
[[noreturn]] void fail(const QString& what)
{
    throw DbError(QStringLiteral("无法翻译的语句: ") + what);
}

// A single pass that advances i per token. Parentheses stay Op tokens here and are folded later by
// nest.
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
            // Both single and double quotes delimit strings, and both become Tok::String with the
            // content unescaped.
            out.push_back({Tok::String, readQuoted(s, i, c), {}});
        } else if (c == u'[' || c == u'`') {
            // Bracketed and backquoted names have no escape: the name ends at the first closing
            // character.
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
            // An exponent is taken only when a digit, or a sign and a digit, follows the e. So
            // "1.5e-3" is one number, while "2e" yields the number "2" and the word "e".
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
            // Two-character operators are matched before single ones so that "<=" is not split.
            // "==" is stored as "=".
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
                // Any character no branch accepts, such as a lone "!", throws.
                fail(QStringLiteral("字符 '%1'").arg(c));
            }
        }
    }
    return out;
}

// Folds ( ... ) into Group nodes, refusing nesting deeper than maxJetNesting.
Seq nest(const Seq& flat, size_t& i, int depth)
{
    // `i` is shared across the recursion. Each "(" recurses one level deeper, and the matching ")"
    // returns to the caller with `i` just past it. Example: "a (b (c))" becomes a, Group[b,
    // Group[c]]. An unmatched ")" at depth 0 or a missing ")" at the end throws.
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

// A word in mixed or upper case is lowered only when it has an upper-case letter, so "SELECT"
// matches through the second lookup.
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
int findWord(View seq, QStringView w, size_t from)
{
    // Matching ignores case through isWord. A `from` at or past the end returns -1.
    for (size_t i = from; i < seq.size(); ++i)
        if (seq[i].isWord(w))
            return int(i);
    return -1;
}

// The returned spans point into `seq` and stay valid only while its storage does. Empty input
// gives no parts. "a,,b" gives an empty middle part, and a trailing comma gives an empty last
// part.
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

// Single quotes inside are doubled, so it's becomes 'it''s'.
QString quoteString(const QString& s)
{
    QString out = s;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

// Writes nodes back as Jet text (used to rebuild DSum criteria).
QString jetText(View seq)
{
    // Tokens are joined by single spaces. Strings always come back in single quotes, whichever
    // quote they were read with. Params, operators and Raw nodes are written as their stored text.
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

} // namespace jet
