#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>

// Twin pages (income and expense entry, the two category editors, the two ledgers, the
// two plan pages) share their statements: each is written once with the tables that
// tell the twins apart as {placeholders}, and each twin fills them from its own table
// of names: fillTwin(u"select * from {records}", {{u"records", u"s_shouru"}}).
using TwinNames = std::initializer_list<std::pair<QStringView, QStringView>>;

// The statement with every {name} replaced; a placeholder the names lack is a fault of
// the page and throws std::logic_error rather than reach the database half filled.
QString fillTwin(QStringView pattern, TwinNames names);
