/*
 * Replaces each {name} in a shared statement for one twin and throws if a placeholder is left.
 */
#include "twinstatements.h"

#include <stdexcept>

QString fillTwin(QStringView pattern, TwinNames names)
{
    QString filled = pattern.toString();
    for (const auto& [name, value] : names)
        filled.replace(u'{' + name.toString() + u'}', value.toString());
    // Any '{' with a '}' after it counts as unfilled, even one that came in with a replaced value.
    const qsizetype open = filled.indexOf(u'{');
    if (open >= 0 && filled.indexOf(u'}', open) > open)
        throw std::logic_error("a twin statement has a placeholder without a name: " +
                               filled.toStdString());
    return filled;
}
