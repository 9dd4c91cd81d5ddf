#include "query.h"

#include "connection.h"
#include "dberror.h"
#include "jettranslator.h"
#include "parametertypes.h"

#include <QScopeGuard>

#include <sqlite3.h>

Query::Query(Connection& connection) : m_connection(connection) {}

Query::Query(Connection& connection, const QString& jetText,
             const QHash<QString, Value>& parameters)
    : m_connection(connection), m_sql(jetText)
{
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        bind(it.key(), it.value());
}

void Query::setSql(const QString& jetText)
{
    close();
    m_sql = jetText;
}

void Query::bind(const QString& name, const Value& value)
{
    m_bindings.insert(name.startsWith(u':') ? name.mid(1) : name, value);
}

namespace {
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
        rc = m.isWhole() ? sqlite3_bind_int64(stmt, index, m.units() / Money::Scale)
                         : sqlite3_bind_double(stmt, index, m.toDouble());
        break;
    }
    case Value::Kind::Real:
        rc = sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    case Value::Kind::Blob: {
        const QByteArray bytes = v.toBlob();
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

bool isMoneyType(const QString& t)
{
    return t.compare(u"CURRENCY", Qt::CaseInsensitive) == 0 ||
           t.compare(u"MONEY", Qt::CaseInsensitive) == 0;
}
} // namespace

sqlite3_stmt* Query::prepareAndBind(const JetTranslation& translation)
{
    sqlite3_stmt* stmt = m_connection.prepare(translation.sql);
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt, i);
        if (!rawName)
            throw DbError(QStringLiteral("语句含有未命名的参数"));
        const QString name = QString::fromUtf8(rawName + 1);
        const auto it = m_bindings.constFind(name);
        if (it == m_bindings.constEnd()) {
            sqlite3_reset(stmt);
            throw DbError(QStringLiteral("参数 :%1 没有值").arg(name));
        }
        bindValue(m_connection, stmt, i,
                  typedValue(*it, parameterType(name, translation, m_connection.handle()), name));
    }
    return stmt;
}

Value Query::readColumn(sqlite3_stmt* stmt, int column, const QString& declaredType)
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

void Query::open()
{
    close();
    const JetTranslation t = translateJet(m_sql);
    sqlite3_stmt* stmt = prepareAndBind(t);
    // A value refused while reading (an amount out of range) must not leave the book locked.
    const auto resetOnExit = qScopeGuard([stmt] { sqlite3_reset(stmt); });
    const int visible = sqlite3_column_count(stmt) - t.tieKeyColumns;
    for (int c = 0; c < visible; ++c) {
        m_columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
        const char* decl = sqlite3_column_decltype(stmt, c);
        m_types << (decl ? QString::fromUtf8(decl) : QString());
    }
    std::vector<Value> tieKeyOfLast;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (t.top > 0 && int(m_rows.size()) >= t.top) {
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
            row.push_back(readColumn(stmt, c, m_types[c]));
        m_rows.push_back(std::move(row));
        if (t.top >= 0 && int(m_rows.size()) == t.top)
            for (int k = 0; k < t.tieKeyColumns; ++k)
                tieKeyOfLast.push_back(readColumn(stmt, visible + k, {}));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        m_rows.clear();
        m_columns.clear();
        m_types.clear();
        m_connection.fail();
    }
    sqlite3_reset(stmt);
    m_current = 0;
    m_open = true;
}

int Query::execute()
{
    close();
    const JetTranslation t = translateJet(m_sql);
    sqlite3_stmt* stmt = prepareAndBind(t);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        m_connection.fail();
    }
    sqlite3_reset(stmt);
    return m_connection.changes();
}

void Query::close()
{
    m_columns.clear();
    m_types.clear();
    m_rows.clear();
    m_current = 0;
    m_open = false;
}

int Query::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Value& Query::field(const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0)
        throw DbError(QStringLiteral("找不到字段 %1").arg(name));
    if (eof() || m_current < 0)
        throw DbError(QStringLiteral("没有当前记录"));
    return m_rows[m_current][c];
}

Value Query::scalar(Connection& connection, const QString& jetText,
                    const QHash<QString, Value>& parameters)
{
    Query q(connection, jetText, parameters);
    q.open();
    return q.rowCount() && q.columnCount() ? q.value(0, 0) : Value();
}

int Query::exec(Connection& connection, const QString& jetText,
                const QHash<QString, Value>& parameters)
{
    Query q(connection, jetText, parameters);
    return q.execute();
}
