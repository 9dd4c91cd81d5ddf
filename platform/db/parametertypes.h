#pragma once

#include "value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

struct JetTranslation;
struct ParameterUse;

// The type a parameter is bound as, from what it meets in its statement.
enum class ParameterType
{
    AsGiven, // met nothing that fixes a type: bound as the value is
    Integer,
    Number,
    Money,
    Date,
    Text,
};

// The type a column is declared as ("CURRENCY", "DATE", "INTEGER", "TEXT(50)"; on a
// server "numeric", "date", "integer", "character varying" ...).
ParameterType typeOfDeclaration(const QString& declared);

// The declared column types of one book, by table and by column name (lower case), as
// each engine reads them from its catalogue.
class ColumnTypes final
{
public:
    void add(const QString& table, const QString& column, const QString& declared);
    // The type of the column, nullopt when no table has it.
    std::optional<ParameterType> typeOf(const QString& table, const QString& column,
                                        const JetTranslation& translation) const;

private:
    std::optional<ParameterType> inTable(const QString& table, const QString& column) const;

    QHash<QString, QHash<QString, ParameterType>> m_byTable;
    QHash<QString, ParameterType> m_byColumn;
};

// The type of the column a parameter meets, from the engine's catalogue.
using ColumnTypeOf = std::function<ParameterType(const ParameterUse&, const JetTranslation&)>;

// The type of a parameter of a translated statement: the column's type when it meets a
// column, a number or text when it meets year() or format().
ParameterType parameterType(const QString& name, const JetTranslation& translation,
                            const ColumnTypeOf& columnType);

// The value converted to the type, to be bound: money rounded to the ten-thousandth,
// dates as dates, whole numbers and numbers from their text. Throws DbError (naming the
// parameter) for a value that is not of the type, such as "12元" for money or 12.5 for a
// whole number, and whatever the type for a date that is no date or a NaN or infinity.
Value typedValue(const Value& value, ParameterType type, const QString& name);
