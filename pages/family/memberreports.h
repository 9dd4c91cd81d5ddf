#pragma once

#include "db/value.h"

#include <QDate>
#include <QHash>
#include <QRect>
#include <QString>

#include <optional>

class Connection;
class QComboBox;
class QWidget;

// What the family pages share: the member filter of the two reports and the monthly
// totals per member in the scratch table s_renls.
namespace MemberReports {

// The member filter: a selection-only drop-down, "全部用户" first, then the name of every
// member in table order. The chosen name goes into statements as the bound parameter
// :member, so any name (小王's 妈) is ordinary data.
class MemberFilter final
{
public:
    MemberFilter(QWidget* parent, const QRect& area);

    // "全部用户" and the members anew, the first item selected.
    void fill(Connection& connection);
    // The chosen member's name; nullopt for "全部用户" (the first item, whatever a member
    // may be called).
    std::optional<QString> member() const;
    bool isOneMember() const { return member().has_value(); }
    // :member, when one is chosen.
    QHash<QString, Value> parameters() const;

    QComboBox* comboBox = nullptr;
};

// Empties s_renls and fills it with each member's income and expense per month over
// the days from `from` to `to` (both included), in one transaction: never half filled.
void fillMemberMonths(Connection& connection, QDate from, QDate to);

} // namespace MemberReports
