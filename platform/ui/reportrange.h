#pragma once

#include "db/value.h"

#include <QDate>
#include <QHash>
#include <QPoint>
#include <QString>

class Page;
class QDateEdit;
class QLabel;

// The date range of the report pages: a "从" and a "到" picker, both ends included, the
// first starting on the first day of the current month and the second on today.
class ReportRange final
{
public:
    // Where the range sits: the labels at the pickers' left, the pickers 89 x 21.
    struct Places
    {
        QPoint fromLabel;
        QPoint fromPicker;
        QPoint toLabel;
        QPoint toPicker;
    };

    ReportRange(Page& page, const Places& places);

    // From the first of this month (by the program's clock) to today.
    void startOnThisMonth();

    QDate from() const;
    QDate to() const;
    // The two ends as date parameters, named as the page's statement names them.
    QHash<QString, Value> parameters(const QString& fromName = QStringLiteral("t1"),
                                     const QString& toName = QStringLiteral("t2")) const;

    // The four controls kept in the page's members named for them, in one call.
    void keepIn(QLabel** fromLabelName, QDateEdit** fromPickerName, QLabel** toLabelName,
                QDateEdit** toPickerName) const;

    QLabel* fromLabel = nullptr;
    QDateEdit* fromPicker = nullptr;
    QLabel* toLabel = nullptr;
    QDateEdit* toPicker = nullptr;
};
