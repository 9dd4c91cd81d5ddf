#pragma once

#include "money.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <variant>

// One typed field value as the pages see it: Null, a whole number, exact money,
// a floating number, text, a date without time of day, or bytes.
class Value final
{
public:
    enum class Kind
    {
        Null,
        Integer,
        Money,
        Real,
        Text,
        Date,
        Blob
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : m_data(std::int64_t(v)) {}
    Value(std::int64_t v) : m_data(v) {}
    Value(Money v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(const QString& v) : m_data(v) {}
    Value(const char16_t* v) : m_data(QString::fromUtf16(v)) {}
    Value(const QDate& v) : m_data(v) {}
    Value(const QByteArray& v) : m_data(v) {}

    Kind kind() const { return Kind(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Conversions in the way the pages read fields: Null gives 0, "" or an invalid date;
    // text is parsed when it holds a number or a YYYY-MM-DD date.
    std::int64_t toInt() const;
    Money toMoney() const;
    double toDouble() const;
    QDate toDate() const;
    QByteArray toBlob() const;
    // Text as a page shows a field: money and reals as plain number text ("1234.5"),
    // dates as YYYY-MM-DD, Null as "".
    QString toText() const;

    bool operator==(const Value& o) const { return m_data == o.m_data; }

private:
    std::variant<std::monostate, std::int64_t, Money, double, QString, QDate, QByteArray> m_data;
};
