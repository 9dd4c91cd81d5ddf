/*
 * Converts the value bound to a named parameter into the type implied by what the parameter meets
 * in a translated statement. ColumnTypes gathers each column's declared type, keyed both by table
 * and by bare column name. parameterType reads the parameter's ParameterUse from the
 * JetTranslation: Number and Text uses settle the type directly, and Column uses go to a
 * caller-supplied ColumnTypeOf. typedValue then converts the value to that type or throws DbError
 * naming the parameter; Null passes through untouched.
 */
#include "parametertypes.h"

#include "dberror.h"
#include "jettranslator.h"

#include <QHash>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

std::optional<ParameterType> found(const QHash<QString, ParameterType>& types,
                                   const QString& column)
{
    const auto type = types.constFind(column);
    return type == types.constEnd() ? std::nullopt : std::optional(*type);
}

[[noreturn]] void refuse(const Value& value, const QString& name, const char* what)
{
    throw DbError(QStringLiteral("参数 :%1 的值“%2”不是%3")
                      .arg(name, value.toText(), QString::fromUtf8(what)));
}

// "2026-5-3", "2026/05/03", optionally with a time of day after a space.
std::optional<QDate> dateOfText(const QString& text)
{
    const QString t = text.trimmed();
    // The time of day is only checked, in H:m:s or H:m, and then dropped, so "2026-5-3 9:30" gives
    // the same date as "2026-5-3".
    const qsizetype space = t.indexOf(u' ');
    const QStringView day = QStringView(t).left(space < 0 ? t.size() : space);
    if (space >= 0) {
        const QString time = t.mid(space + 1).trimmed();
        if (!QTime::fromString(time, QStringLiteral("H:m:s")).isValid() &&
            !QTime::fromString(time, QStringLiteral("H:m")).isValid())
            return std::nullopt;
    }
    // The year must be exactly four digits, so the separator must sit at index 4: "2026/05/03"
    // gives '/', while "26-5-3" is refused here.
    const QChar separator = day.size() > 4 ? day[4] : QChar();
    if (separator != u'-' && separator != u'/')
        return std::nullopt;
    const auto parts = day.split(separator);
    if (parts.size() != 3 || parts[0].size() != 4 || parts[1].size() > 2 || parts[2].size() > 2)
        return std::nullopt;
    int numbers[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (parts[k].isEmpty() || !std::all_of(parts[k].begin(), parts[k].end(),
                                               [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        numbers[k] = parts[k].toInt();
    }
    // QDate checks the month and day ranges, so "2026-2-30" passes the digit checks above but
    // still gives nullopt.
    const QDate date(numbers[0], numbers[1], numbers[2]);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<Value> numberOfText(const QString& text, bool wholeOnly)
{
    bool ok = false;
    // Whole text is tried first so that "12" binds as an Integer rather than a Real; with
    // wholeOnly set, "12.5" stops here.
    const qlonglong whole = text.trimmed().toLongLong(&ok);
    if (ok)
        return Value(std::int64_t(whole));
    if (wholeOnly)
        return std::nullopt;
    const double real = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(real))
        return Value(real);
    return std::nullopt;
}

Value asMoney(const Value& v, const QString& name)
{
    switch (v.kind()) {
    case Value::Kind::Integer:
        // fromInt and fromDouble throw DbError when the amount is out of range; fromDouble also
        // rounds to the ten-thousandth.
        return Money::fromInt(v.toInt());
    case Value::Kind::Real:
        return Money::fromDouble(v.toDouble());
    case Value::Kind::Text:
        if (const auto m = Money::parse(v.toText()))
            return *m;
        // refuse never returns, so control cannot fall through into the Money case.
        refuse(v, name, "金额");
    case Value::Kind::Money:
        return v;
    default:
        refuse(v, name, "金额");
    }
}

Value asDate(const Value& v, const QString& name)
{
    if (v.kind() == Value::Kind::Date)
        return v;
    if (v.kind() == Value::Kind::Text)
        if (const auto d = dateOfText(v.toText()))
            return *d;
    refuse(v, name, "日期");
}

// A whole number held as a double or as money, as the integer it is; nothing for a
// fraction (12.5 is no id) or a double past the integers.
std::optional<Value> wholeOf(const Value& v)
{
    if (v.kind() == Value::Kind::Money)
        return v.toMoney().isWhole() ? std::optional(Value(v.toInt())) : std::nullopt;
    const double d = v.toDouble();
    // 2^63 is the first magnitude int64 cannot hold. The negated comparison also rejects NaN,
    // which fails every comparison.
    if (!(std::fabs(d) < 9223372036854775808.0) || std::trunc(d) != d)
        return std::nullopt;
    return Value(std::int64_t(d));
}

Value asNumber(const Value& v, const QString& name, bool wholeOnly)
{
    const char* what = wholeOnly ? "整数" : "数值";
    switch (v.kind()) {
    case Value::Kind::Text:
        if (const auto n = numberOfText(v.toText(), wholeOnly))
            return *n;
        refuse(v, name, what);
    case Value::Kind::Real:
    case Value::Kind::Money:
        // With wholeOnly set, a Real or Money becomes an Integer only when it has no fraction:
        // Money 12.0000 gives 12, and 12.5 is refused.
        if (!wholeOnly)
            return v;
        if (const auto n = wholeOf(v))
            return *n;
        refuse(v, name, what);
    case Value::Kind::Date:
    case Value::Kind::Blob:
        refuse(v, name, what);
    default:
        // Integer values and any remaining kinds pass through unchanged.
        return v;
    }
}

// What no column takes whatever its type: a date that is no date (it would be stored as
// empty text) and a double that is no number (NaN would be stored as Null, an infinity
// as a figure no page can show).
void refuseNonValues(const Value& v, const QString& name, ParameterType type)
{
    // These checks run before any conversion, so the message names the type the parameter needs,
    // not the converter's own reason.
    if (v.kind() == Value::Kind::Date && !v.toDate().isValid())
        refuse(v, name, "日期");
    if (v.kind() == Value::Kind::Real && !std::isfinite(v.toDouble()))
        refuse(v, name,
               type == ParameterType::Money     ? "金额"
               : type == ParameterType::Integer ? "整数"
               : type == ParameterType::Date    ? "日期"
                                                : "数值");
}

Value asText(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Integer:
    case Value::Kind::Real:
    case Value::Kind::Money:
    case Value::Kind::Date:
        // Numbers, money and dates are bound as their text; other kinds are left as they are.
        return v.toText();
    default:
        return v;
    }
}

} // namespace

ParameterType typeOfDeclaration(const QString& declared)
{
    const QString d = declared.toUpper();
    // The first match wins. "TEXT(50)" and "character varying" give Text, but "DATETIME" gives
    // AsGiven because only an exact "DATE" counts as a date.
    if (d == u"CURRENCY" || d == u"MONEY" || d.startsWith(u"NUMERIC"))
        return ParameterType::Money;
    if (d == u"DATE")
        return ParameterType::Date;
    if (d.contains(u"INT"))
        return ParameterType::Integer;
    if (d.contains(u"TEXT") || d.contains(u"CHAR"))
        return ParameterType::Text;
    return ParameterType::AsGiven;
}

void ColumnTypes::add(const QString& table, const QString& column, const QString& declared)
{
    const QString t = table.toLower();
    const QString c = column.toLower();
    const ParameterType type = typeOfDeclaration(declared);
    // Adding the same table and column again overwrites the earlier type.
    m_byTable[t].insert(c, type);
    // A name declared as two kinds in different tables tells nothing alone.
    const auto known = m_byColumn.constFind(c);
    // If "amount" is CURRENCY in one table and TEXT in another, the bare name becomes AsGiven. It
    // stays AsGiven, because no later type equals it.
    m_byColumn.insert(c, known == m_byColumn.constEnd() || *known == type ? type
                                                                          : ParameterType::AsGiven);
}

std::optional<ParameterType> ColumnTypes::typeOf(const QString& table, const QString& column,
                                                 const JetTranslation& translation) const
{
    // A qualifier is first looked up as an alias; if it is not one, it is taken as the table name
    // itself.
    if (!table.isEmpty())
        return inTable(translation.aliases.value(table, table), column);
    // Tables are searched in the statement's order, and the first one with the column decides its
    // type.
    for (const QString& t : translation.tables) {
        const auto columns = m_byTable.constFind(t);
        if (columns == m_byTable.constEnd())
            continue;
        if (const auto type = columns->constFind(column); type != columns->constEnd())
            return *type;
    }
    return found(m_byColumn, column);
}

std::optional<ParameterType> ColumnTypes::inTable(const QString& table, const QString& column) const
{
    const auto t = m_byTable.constFind(table);
    // An unknown table falls back to the by-name map.
    return found(t == m_byTable.constEnd() ? m_byColumn : *t, column);
}

ParameterType parameterType(const QString& name, const JetTranslation& translation,
                            const ColumnTypeOf& columnType)
{
    const auto use = translation.parameters.constFind(name);
    // A parameter with no recorded use is bound as given.
    if (use == translation.parameters.constEnd())
        return ParameterType::AsGiven;
    switch (use->kind) {
    case ParameterUse::Kind::Number:
        return ParameterType::Number;
    case ParameterUse::Kind::Text:
        return ParameterType::Text;
    case ParameterUse::Kind::Column:
        break;
    }
    // Column uses are left to the caller's lookup, which reads the engine's catalogue.
    return columnType(*use, translation);
}

Value typedValue(const Value& value, ParameterType type, const QString& name)
{
    // Null skips every check, so any parameter may be bound to Null.
    if (value.isNull())
        return value;
    refuseNonValues(value, name, type);
    switch (type) {
    case ParameterType::Money:
        return asMoney(value, name);
    case ParameterType::Date:
        return asDate(value, name);
    case ParameterType::Integer:
        return asNumber(value, name, true);
    case ParameterType::Number:
        return asNumber(value, name, false);
    case ParameterType::Text:
        return asText(value);
    case ParameterType::AsGiven:
        break;
    }
    return value;
}
