#pragma once

#include "value.h"

struct JetTranslation;
struct ParameterUse;
struct sqlite3;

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

// The type of a parameter of a translated statement on an open database; a column's type
// comes from its declaration ("CURRENCY", "DATE", "INTEGER", "TEXT(50)"), read from the
// database once per connection.
ParameterType parameterType(const QString& name, const JetTranslation& translation, sqlite3* db);

// The value converted to the type, to be bound: money rounded to the ten-thousandth,
// dates as dates, whole numbers and numbers from their text. Throws DbError (naming the
// parameter) for a value that is not of the type, such as "12元" for money or 12.5 for a
// whole number, and whatever the type for a date that is no date or a NaN or infinity.
Value typedValue(const Value& value, ParameterType type, const QString& name);
