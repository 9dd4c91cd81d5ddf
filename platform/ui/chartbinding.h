#pragma once

#include "db/recordset.h"

#include <QColor>
#include <QObject>
#include <QString>

class Chart;

// A chart series bound to a list, as a chart bound to a data set: it shows the list's
// rows (the label field against the value field, in row order) and follows every change
// of them, unsaved edits, additions and deletions included. With `ownColors` each point
// takes the next colour of the palette, so every bar stands in a colour of its own.
class ChartListBinding final : public QObject, private RecordSetObserver
{
    Q_OBJECT

public:
    struct Fields
    {
        QString label;
        QString value;
    };

    // Owned by the chart; the series is loaded at once.
    ChartListBinding(Chart& chart, int series, RecordSet& records, Fields fields,
                     bool ownColors = false);
    ~ChartListBinding() override;
    Q_DISABLE_COPY_MOVE(ChartListBinding)

    // The colours points take one after another, starting over after the last.
    static QColor paletteColor(int index);

    // The series anew from the list's rows.
    void reload();

private:
    void recordsReset() override { reload(); }
    void rowInserted(int) override { reload(); }
    void rowRemoved(int) override { reload(); }
    void valueChanged(int, int) override { reload(); }
    void recordSetDestroyed() override { m_records = nullptr; }

    Chart& m_chart;
    int m_series;
    RecordSet* m_records;
    Fields m_fields;
    bool m_ownColors;
};
