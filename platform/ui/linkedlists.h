#pragma once

#include "db/value.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class DataGrid;
class RecordSet;

// A master-detail link: whenever another row of the master grid becomes current, each
// detail RecordSet is opened on its statement with parameters read from that row. When
// the master has no rows, or loading the details fails, every detail is empty: never
// the rows of another master row. A failure is dropped or shown by the standard error
// box, as the page chooses.
class MasterDetailLink final : public QObject
{
    Q_OBJECT

public:
    enum class OnError
    {
        Drop,
        Show
    };

    MasterDetailLink(DataGrid& master, OnError onError, QObject* parent = nullptr);

    // A detail list and the statement it is opened on; details load in this order.
    void addDetail(RecordSet& detail, const QString& jetSelect);
    // The statements' parameter `parameter` takes the master row's value of `masterField`.
    void bindParameter(const QString& parameter, const QString& masterField);
    // A detail whose statement is chosen anew at each load (a report switching views, a
    // filter deciding the statement's shape).
    void addDetail(RecordSet& detail, std::function<QString()> jetSelect);
    // Parameters that do not come from the master row (a report's date range, a member
    // filter), asked for afresh at every load, so a detail always reads them as they are
    // at that moment.
    void bindParameters(std::function<QHash<QString, Value>()> source);

    // Loads the details of a master row; a row out of range empties them.
    void follow(int masterRow);

private:
    struct Detail
    {
        RecordSet* records;
        std::function<QString()> jetSelect;
    };

    QHash<QString, Value> parametersOf(int masterRow) const;
    void loadDetails(int masterRow);
    void emptyDetails();
    void followEmptyMaster();

    DataGrid& m_master;
    OnError m_onError;
    std::vector<Detail> m_details;
    std::vector<std::pair<QString, QString>> m_parameters; // parameter, master field
    std::vector<std::function<QHash<QString, Value>()>> m_parameterSources;
};
