// Statements on a book on a server.

#include "pgquery.h"

#include "core/clock.h"
#include "db/dberror.h"
#include "db/jettranslator.h"
#include "db/parametertypes.h"
#include "pgbook.h"

#include <QHash>

#include <optional>

namespace {

bool startsName(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool continuesName(char c)
{
    return startsName(c) || (c >= '0' && c <= '9');
}

// Past the quoted text that starts at `i` ('text' or "name", the quote doubled inside).
qsizetype pastQuoted(const QByteArray& sql, qsizetype i)
{
    // Returns the index just past the closing quote. Two quotes in a row are skipped as one quoted
    // character, and an unclosed quote runs to the end of the text.
    const char quote = sql[i];
    for (++i; i < sql.size(); ++i) {
        if (sql[i] != quote)
            continue;
        if (i + 1 < sql.size() && sql[i + 1] == quote)
            ++i;
        else
            return i + 1;
    }
    return i;
}

// Whether the statement may change the tables, so that their types are read again.
bool changesSchema(const QString& jetText)
{
    // Looks only at the first word of the dialect text, so create, alter and drop count in any
    // case, whatever follows.
    const QString first = jetText.trimmed().section(u' ', 0, 0).toLower();
    return first == u"create" || first == u"alter" || first == u"drop";
}

// "select top N ... order by ...": the rows past the N-th are kept while they are tied
// with it on every order key; the keys' trailing columns are then dropped.
void keepTopWithTies(StatementResult& result, int top, int tieKeyColumns)
{
    // A negative top keeps every row. The tie keys are the last tieKeyColumns values of each row.
    // With top 2 and keys 9, 7, 7, 5, the third row ties with the second and is kept, and the
    // fourth is not. A top of 0 keeps none.
    if (top >= 0 && int(result.rows.size()) > top) {
        size_t kept = size_t(top);
        if (top > 0 && tieKeyColumns > 0) {
            const std::vector<Value>& last = result.rows[kept - 1];
            const size_t keys = last.size() - size_t(tieKeyColumns);
            auto tied = [&](const std::vector<Value>& row) {
                for (size_t k = keys; k < row.size(); ++k)
                    if (!(row[k] == last[k]))
                        return false;
                return true;
            };
            while (kept < result.rows.size() && tied(result.rows[kept]))
                ++kept;
        }
        result.rows.resize(kept);
    }
    // The key columns are dropped from names, types and every row even when no row was cut.
    if (tieKeyColumns > 0) {
        const qsizetype visible = result.columns.size() - tieKeyColumns;
        result.columns = result.columns.first(visible);
        result.types = result.types.first(visible);
        for (auto& row : result.rows)
            row.resize(size_t(visible));
    }
}

// The program's day and time, which date() and now() stand for on the server.
std::optional<Value> clockParameter(const QString& name)
{
    // runOnServer checks these before the bindings, so a binding with one of these names is never
    // used.
    if (name == u"vormel_today")
        return Value(Clock::today());
    if (name == u"vormel_now")
        return Value(Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return std::nullopt;
}

} // namespace

NumberedParameters numberParameters(const QByteArray& sql)
{
    NumberedParameters out;
    QHash<QByteArray, int> numbers;
    qsizetype i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const qsizetype end = pastQuoted(sql, i);
            out.sql += sql.mid(i, end - i);
            i = end;
            continue;
        }
        // A colon starts a parameter only when a letter or underscore follows and the character
        // before is neither a colon nor part of a name. So the cast x::int and a:b stay as
        // written.
        const bool parameter = c == ':' && i + 1 < sql.size() && startsName(sql[i + 1]) &&
                               (i == 0 || (sql[i - 1] != ':' && !continuesName(sql[i - 1])));
        if (!parameter) {
            out.sql += c;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && continuesName(sql[end]))
            ++end;
        const QByteArray name = sql.mid(i + 1, end - i - 1);
        // Numbers start at 1, so 0 from QHash::value marks a name not seen yet, and a repeated
        // name reuses its number: ":a + :b - :a" becomes "$1 + $2 - $1" with names a, b.
        int number = numbers.value(name);
        if (number == 0) {
            out.names << QString::fromUtf8(name);
            number = int(out.names.size());
            numbers.insert(name, number);
        }
        out.sql += '$' + QByteArray::number(number);
        i = end;
    }
    return out;
}

StatementResult runOnServer(PgBook& book, const QString& jetText, const Bindings& bindings)
{
    const JetTranslation translation = translateJet(jetText, JetTarget::Postgres);
    const NumberedParameters numbered = numberParameters(translation.sql);
    std::vector<Value> values;
    values.reserve(size_t(numbered.names.size()));
    // The book's column types are read only when parameterType calls this, and a column not found
    // gives ParameterType::AsGiven.
    const ColumnTypeOf columnType = [&book](const ParameterUse& use, const JetTranslation& t) {
        return book.columnTypes().typeOf(use.table, use.column, t).value_or(ParameterType::AsGiven);
    };
    for (const QString& name : numbered.names) {
        if (const std::optional<Value> clock = clockParameter(name)) {
            values.push_back(*clock);
            continue;
        }
        const auto it = bindings.constFind(name);
        // A name with no binding throws before anything is sent to the server.
        if (it == bindings.constEnd())
            throw DbError(QStringLiteral("参数 :%1 没有值").arg(name));
        values.push_back(typedValue(*it, parameterType(name, translation, columnType), name));
    }
    StatementResult result = book.run(numbered.sql, values);
    // The cache is dropped after the statement ran, so the next statement's parameters are typed
    // from the changed schema.
    if (changesSchema(jetText))
        book.forgetColumnTypes();
    keepTopWithTies(result, translation.top, translation.tieKeyColumns);
    return result;
}
