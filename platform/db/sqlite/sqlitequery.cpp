// Statements on a book in a SQLite file.

#include "sqlitequery.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/jettranslator.h"
#include "db/parametertypes.h"
#include "sqlitecolumntypes.h"

#include <QScopeGuard>

#include <sqlite3.h>

namespace {
// Binds one value at a parameter position counted from 1, choosing the SQLite bind call by the
// value's kind; the return code of whichever bind ran goes to c.check.
void bindValue(Connection& c, sqlite3_stmt* stmt, int index, const Value& v)
{
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case Value::Kind::Null:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case Value::Kind::Integer:
        rc = sqlite3_bind_int64(stmt, index, v.toInt());
        break;
    case Value::Kind::Money: {
        const Money m = v.toMoney();
        // A whole amount is stored as an integer of units divided by Money::Scale, a fractional
        // one as a double; readColumn turns the integer back into money only in a column declared
        // CURRENCY or MONEY, and the double unless the column is declared floating.
        rc = m.isWhole() ? sqlite3_bind_int64(stmt, index, m.units() / Money::Scale)
                         : sqlite3_bind_double(stmt, index, m.toDouble());
        break;
    }
    case Value::Kind::Real:
        rc = sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    case Value::Kind::Blob: {
        const QByteArray bytes = v.toBlob();
        // SQLITE_TRANSIENT makes SQLite take its own copy, because the local array is freed when
        // the case ends; the text below is bound the same way.
        rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    default: { // text and dates (as YYYY-MM-DD)
        const QByteArray text = v.toText().toUtf8();
        rc = sqlite3_bind_text64(stmt, index, text.constData(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    }
    c.check(rc);
}

// Compares the whole declared type, ignoring case, so a type such as CURRENCY(19,4) does not count
// as money.
bool isMoneyType(const QString& t)
{
    return t.compare(u"CURRENCY", Qt::CaseInsensitive) == 0 ||
           t.compare(u"MONEY", Qt::CaseInsensitive) == 0;
}
} // namespace

namespace {
// Prepares the translated SQL through the connection and binds every parameter by its name.
// parameterType gives each parameter's type and may ask SQLite, through the lambda, for the type
// of the column the parameter meets; typedValue converts the supplied value to that type before it
// is bound.
sqlite3_stmt* prepareAndBind(Connection& connection, const JetTranslation& translation,
                             const Bindings& bindings)
{
    sqlite3_stmt* stmt = connection.prepare(translation.sql);
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt, i);
        // SQLite gives no name for a bare ?, and Bindings can only be searched by name.
        if (!rawName)
            throw DbError(QStringLiteral("语句含有未命名的参数"));
        // Skips the prefix character, the colon of :name, because Bindings keys are held without
        // it.
        const QString name = QString::fromUtf8(rawName + 1);
        const auto it = bindings.constFind(name);
        if (it == bindings.constEnd()) {
            sqlite3_reset(stmt);
            throw DbError(QStringLiteral("参数 :%1 没有值").arg(name));
        }
        const ParameterType type = parameterType(
            name, translation, [&connection](const ParameterUse& use, const JetTranslation& t) {
                return sqliteColumnType(connection.handle(), use, t);
            });
        bindValue(connection, stmt, i, typedValue(*it, type, name));
    }
    return stmt;
}

// Turns a column of the current row into a Value by its storage class and declared type: an
// integer in a CURRENCY column becomes money, a float becomes money unless the type names REAL,
// DOUB or FLOA, and text in a DATE column becomes a date when it parses.
Value readColumn(sqlite3_stmt* stmt, int column, const QString& declaredType)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const std::int64_t v = sqlite3_column_int64(stmt, column);
        return isMoneyType(declaredType) ? Value(Money::fromInt(v)) : Value(v);
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(stmt, column);
        // Reals are money unless a column says otherwise: every amount is Currency.
        const bool floating = declaredType.contains(u"REAL", Qt::CaseInsensitive) ||
                              declaredType.contains(u"DOUB", Qt::CaseInsensitive) ||
                              declaredType.contains(u"FLOA", Qt::CaseInsensitive);
        return floating ? Value(d) : Value(Money::fromDouble(d));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return Value(QByteArray(bytes, sqlite3_column_bytes(stmt, column)));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const QString s = QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
        if (declaredType.compare(u"DATE", Qt::CaseInsensitive) == 0) {
            // Only the first ten characters are parsed, so a time part is ignored; text that is no
            // valid date stays plain text.
            const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (d.isValid())
                return Value(d);
        }
        if (isMoneyType(declaredType))
            if (const auto m = Money::parse(s))
                return Value(*m);
        return Value(s);
    }
    }
}

} // namespace

// Runs a query and reads its rows into values typed by the declared column types. Past the N-th
// row of a translated TOP N, rows are kept only while they tie with it: with top 3 and order
// values 10, 20, 30, 30, 40, the third row records [30], the fourth ties and is kept, and the
// fifth ends the loop, giving four rows.
StatementResult openOnFile(Connection& connection, const QString& jetText, const Bindings& bindings)
{
    const JetTranslation t = translateJet(jetText);
    sqlite3_stmt* stmt = prepareAndBind(connection, t, bindings);
    // A value refused while reading (an amount out of range) must not leave the book locked.
    const auto resetOnExit = qScopeGuard([stmt] { sqlite3_reset(stmt); });
    StatementResult result;
    // The translation appends tieKeyColumns order-key columns after the selected ones; they serve
    // the tie test and never reach the result.
    const int visible = sqlite3_column_count(stmt) - t.tieKeyColumns;
    for (int c = 0; c < visible; ++c) {
        result.columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
        const char* decl = sqlite3_column_decltype(stmt, c);
        // An expression column has no declared type and is recorded as empty text.
        result.types << (decl ? QString::fromUtf8(decl) : QString());
    }
    std::vector<Value> tieKeyOfLast;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // A top of zero or less never stops the loop here.
        if (t.top > 0 && int(result.rows.size()) >= t.top) {
            // Past the N-th row only rows tied with it on every order key still count.
            bool tied = true;
            for (int k = 0; k < t.tieKeyColumns && tied; ++k)
                tied = readColumn(stmt, visible + k, {}) == tieKeyOfLast[k];
            if (!tied)
                break;
        }
        std::vector<Value> row;
        row.reserve(visible);
        for (int c = 0; c < visible; ++c)
            row.push_back(readColumn(stmt, c, result.types[c]));
        result.rows.push_back(std::move(row));
        if (t.top >= 0 && int(result.rows.size()) == t.top)
            for (int k = 0; k < t.tieKeyColumns; ++k)
                tieKeyOfLast.push_back(readColumn(stmt, visible + k, {}));
    }
    // Any code other than SQLITE_ROW or SQLITE_DONE is an error; the statement is reset before
    // connection.fail() reports it.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        connection.fail();
    }
    sqlite3_reset(stmt);
    return result;
}

// Runs a statement for its effect: any rows it returns are stepped past and dropped, and only
// changes is filled in the result.
StatementResult executeOnFile(Connection& connection, const QString& jetText,
                              const Bindings& bindings)
{
    const JetTranslation t = translateJet(jetText);
    sqlite3_stmt* stmt = prepareAndBind(connection, t, bindings);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        connection.fail();
    }
    sqlite3_reset(stmt);
    StatementResult result;
    result.changes = connection.changes();
    return result;
}
