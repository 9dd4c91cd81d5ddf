#include "linkedlists.h"

#include "datagrid.h"
#include "handlers.h"

MasterDetailLink::MasterDetailLink(DataGrid& master, OnError onError, QObject* parent)
    : QObject(parent), m_master(master), m_onError(onError)
{
    connect(&master, &DataGrid::currentRowChanged, this, &MasterDetailLink::follow);
    // A master loaded with no rows has no current row to announce.
    connect(master.gridModel(), &QAbstractItemModel::modelReset, this,
            &MasterDetailLink::followEmptyMaster);
}

void MasterDetailLink::addDetail(RecordSet& detail, const QString& jetSelect)
{
    m_details.push_back({&detail, [jetSelect] { return jetSelect; }});
}

void MasterDetailLink::addDetail(RecordSet& detail, std::function<QString()> jetSelect)
{
    m_details.push_back({&detail, std::move(jetSelect)});
}

void MasterDetailLink::bindParameter(const QString& parameter, const QString& masterField)
{
    m_parameters.emplace_back(parameter, masterField);
}

void MasterDetailLink::bindParameters(std::function<QHash<QString, Value>()> source)
{
    m_parameterSources.push_back(std::move(source));
}

void MasterDetailLink::followEmptyMaster()
{
    if (m_master.records().rowCount() == 0)
        emptyDetails();
}

void MasterDetailLink::follow(int masterRow)
{
    if (masterRow < 0 || masterRow >= m_master.records().rowCount()) {
        emptyDetails();
        return;
    }
    try {
        loadDetails(masterRow);
    } catch (...) {
        emptyDetails();
        if (m_onError == OnError::Show)
            reportUncaught(std::current_exception());
    }
}

QHash<QString, Value> MasterDetailLink::parametersOf(int masterRow) const
{
    QHash<QString, Value> parameters;
    for (const auto& source : m_parameterSources)
        parameters.insert(source());
    for (const auto& [parameter, field] : m_parameters)
        parameters.insert(parameter, m_master.records().value(masterRow, field));
    return parameters;
}

void MasterDetailLink::loadDetails(int masterRow)
{
    const QHash<QString, Value> parameters = parametersOf(masterRow);
    for (const Detail& detail : m_details)
        detail.records->open(detail.jetSelect(), parameters);
}

void MasterDetailLink::emptyDetails()
{
    for (const Detail& detail : m_details)
        detail.records->close();
}
