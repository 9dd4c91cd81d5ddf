// What each named parameter of a statement meets (a column, year(), format()...), which
// decides the type its value is bound as, and the tables the statement names.

#include "jetsyntax.h"

#include <optional>

namespace jet {

namespace {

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

} // namespace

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

} // namespace jet
