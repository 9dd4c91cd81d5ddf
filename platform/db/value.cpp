/*
 * Converts a Value to the kind a page asks for. Each to* method switches on kind(), which is the
 * variant's index, so the order of Kind must match the order of the variant's types. Text is
 * trimmed and parsed for numbers, money text goes through Money::parse, and a kind that means
 * nothing for the target gives 0, empty money, an invalid date or empty text.
 */
#include "value.h"

#include <cmath>

namespace {
QDate parseIsoDate(const QString& text)
{
    // Dates are stored as YYYY-MM-DD; a time part (from a hand-edited file) is ignored.
    return QDate::fromString(text.left(10), Qt::ISODate);
}
} // namespace

std::int64_t Value::toInt() const
{
    switch (kind()) {
    case Kind::Integer:
        return std::get<std::int64_t>(m_data);
    case Kind::Money:
        // Integer division drops the fraction, toward zero for negative amounts too.
        return std::get<Money>(m_data).units() / Money::Scale;
    case Kind::Real:
        return std::int64_t(std::get<double>(m_data));
    case Kind::Text:
        // toLongLong gives 0 when the whole text is no integer, so "12.5" gives 0, not 12.
        return std::get<QString>(m_data).trimmed().toLongLong();
    default:
        return 0;
    }
}

Money Value::toMoney() const
{
    switch (kind()) {
    case Kind::Integer:
        return Money::fromInt(std::get<std::int64_t>(m_data));
    case Kind::Money:
        return std::get<Money>(m_data);
    case Kind::Real:
        return Money::fromDouble(std::get<double>(m_data));
    case Kind::Text:
        // Text that does not parse as money gives an empty Money.
        return Money::parse(std::get<QString>(m_data)).value_or(Money());
    default:
        return Money();
    }
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Integer:
        return double(std::get<std::int64_t>(m_data));
    case Kind::Money:
        return std::get<Money>(m_data).toDouble();
    case Kind::Real:
        return std::get<double>(m_data);
    case Kind::Text:
        return std::get<QString>(m_data).trimmed().toDouble();
    default:
        return 0.0;
    }
}

QDate Value::toDate() const
{
    switch (kind()) {
    case Kind::Date:
        return std::get<QDate>(m_data);
    case Kind::Text:
        return parseIsoDate(std::get<QString>(m_data));
    default:
        return {};
    }
}

QByteArray Value::toBlob() const
{
    if (kind() == Kind::Blob)
        return std::get<QByteArray>(m_data);
    // Other kinds become the UTF-8 bytes of their text, so Null gives empty bytes.
    return toText().toUtf8();
}

QString Value::toText() const
{
    switch (kind()) {
    case Kind::Integer:
        return QString::number(std::get<std::int64_t>(m_data));
    case Kind::Money:
        return std::get<Money>(m_data).toPlainText();
    case Kind::Real: {
        // Shown as money where it is one; a larger figure still shows, never wrapped.
        const double d = std::get<double>(m_data);
        const std::optional<Money> m = Money::tryFromDouble(d);
        // tryFromDouble is empty when the figure does not fit Money; the figure is then written
        // with 15 significant digits.
        return m ? m->toPlainText() : QString::number(d, 'g', 15);
    }
    case Kind::Text:
        return std::get<QString>(m_data);
    case Kind::Date:
        return std::get<QDate>(m_data).toString(Qt::ISODate);
    case Kind::Blob:
        return QString::fromUtf8(std::get<QByteArray>(m_data));
    default:
        return {};
    }
}
