#pragma once

#include "value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// What an engine gives back for one statement of the program's dialect: the columns with
// the types they are declared as ("CURRENCY", "DATE", ...; empty for expressions), the
// rows read into values, and how many rows the statement changed.
struct StatementResult
{
    QStringList columns;
    QStringList types;
    std::vector<std::vector<Value>> rows;
    int changes = 0;
};

// The named parameters' values, by name without the colon.
using Bindings = QHash<QString, Value>;
