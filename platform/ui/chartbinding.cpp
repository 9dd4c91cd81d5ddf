#include "chartbinding.h"

#include "chart.h"

#include <array>

ChartListBinding::ChartListBinding(Chart& chart, int series, RecordSet& records, Fields fields,
                                   bool ownColors)
    : QObject(&chart), m_chart(chart), m_series(series), m_records(&records),
      m_fields(std::move(fields)), m_ownColors(ownColors)
{
    records.addObserver(this);
    reload();
}

ChartListBinding::~ChartListBinding()
{
    if (m_records)
        m_records->removeObserver(this);
}

// The bright colours first, as a chart control hands them out; no white, which would
// vanish on the white background.
QColor ChartListBinding::paletteColor(int index)
{
    static const std::array<QColor, 12> colors{
        QColor(Qt::red),   QColor(Qt::green),   QColor(Qt::yellow),  QColor(Qt::blue),
        QColor(Qt::gray),  QColor(Qt::magenta), QColor(0, 128, 128), QColor(0, 0, 128),
        QColor(128, 0, 0), QColor(0, 255, 0),   QColor(128, 128, 0), QColor(128, 0, 128),
    };
    return colors[std::size_t(index < 0 ? 0 : index) % colors.size()];
}

// A closed list, or one without the fields, shows an empty series; an empty figure
// (a new row before the balances are computed) draws nothing.
void ChartListBinding::reload()
{
    m_chart.clear(m_series);
    if (!m_records || !m_records->isOpen())
        return;
    const int label = m_records->columnIndex(m_fields.label);
    const int value = m_records->columnIndex(m_fields.value);
    if (label < 0 || value < 0)
        return;
    for (int row = 0; row < m_records->rowCount(); ++row) {
        const Value figure = m_records->value(row, value);
        m_chart.addPoint(m_records->value(row, label).toText(),
                         figure.isNull() ? std::nullopt : std::optional(figure.toDouble()),
                         m_series, m_ownColors ? paletteColor(row) : QColor());
    }
}
