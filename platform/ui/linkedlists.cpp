#include "linkedlists.h"

#include "datagrid.h"
#include "grideditor.h"
#include "handlers.h"
#include "uiservices.h"

#include <QScopedValueRollback>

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

void MasterDetailLink::setEditedDetail(GridEditor& editor, const QString& jetSelect,
                                       EditedDetail how)
{
    m_details.push_back({&editor.records(), [jetSelect] { return jetSelect; }, true});
    m_edited = Edited{&editor, std::move(how)};
    // A row pressed after it was typed into belongs to the master row in view. A key
    // that cannot be written now has no one to be told: the save writes it.
    wire(&editor.grid(), &QAbstractItemView::pressed, this, OnError::Drop,
         [this] { giveParentKey(editedRecords().currentRow()); });
}

void MasterDetailLink::bindParameter(const QString& parameter, const QString& masterField)
{
    m_parameters.emplace_back(parameter, masterField);
}

void MasterDetailLink::bindParameters(std::function<QHash<QString, Value>()> source)
{
    m_parameterSources.push_back(std::move(source));
}

RecordSet& MasterDetailLink::editedRecords() const
{
    return m_edited->editor->records();
}

bool MasterDetailLink::canAddDetailRow() const
{
    return m_edited && !m_parentKey.isNull() && editedRecords().isOpen();
}

int MasterDetailLink::addDetailRow()
{
    if (!canAddDetailRow())
        return -1;
    const int row = m_edited->editor->add();
    if (row >= 0)
        giveParentKey(row);
    return row;
}

bool MasterDetailLink::saveDetail()
{
    if (!m_edited || !m_edited->editor->grid().commitPendingEdit())
        return false;
    giveChangedRowsTheirParent();
    return m_edited->editor->save();
}

void MasterDetailLink::reloadDetails()
{
    load(m_master.currentRow(), false);
}

void MasterDetailLink::followEmptyMaster()
{
    if (m_master.records().rowCount() != 0)
        return;
    if (m_edited && m_edited->how.keptWhenMasterEmpties)
        return;
    m_parentKey = Value();
    emptyDetails();
}

void MasterDetailLink::follow(int masterRow)
{
    // Going back to the row of unsaved details announces that row again.
    if (m_goingBack)
        return;
    if (!mayLeaveFollowedRow(masterRow)) {
        goBackToFollowedRow();
        return;
    }
    load(masterRow, true);
}

// Unsaved details stay with their master row unless the policy lets them go. A row that
// is gone or reloaded cannot be gone back to: its details follow the master as it is.
bool MasterDetailLink::mayLeaveFollowedRow(int masterRow)
{
    if (!m_edited || m_edited->how.unsaved == UnsavedDetails::Discard || !m_followed.isValid())
        return true;
    // Text still in a detail cell counts as typed; text the cell refuses keeps it there.
    if (m_edited->editor->grid().commitPendingEdit() && !m_edited->editor->hasUnsavedChanges())
        return true;
    if (m_followed.row() == masterRow || m_edited->how.unsaved == UnsavedDetails::Keep)
        return false;
    return UiServices::instance().confirm(&m_master, m_edited->how.discardQuestion);
}

void MasterDetailLink::goBackToFollowedRow()
{
    if (!m_followed.isValid() || m_followed.row() == m_master.currentRow())
        return;
    const QScopedValueRollback goingBack(m_goingBack, true);
    m_master.setCurrentRow(m_followed.row());
}

void MasterDetailLink::load(int masterRow, bool offerNewRow)
{
    const bool inRange = masterRow >= 0 && masterRow < m_master.records().rowCount();
    m_followed = inRange ? QPersistentModelIndex(m_master.gridModel()->index(masterRow, 0))
                         : QPersistentModelIndex();
    m_parentKey = keyOf(masterRow);
    if (!inRange) {
        emptyDetails();
        return;
    }
    try {
        loadDetails(masterRow, offerNewRow);
    } catch (...) {
        emptyDetails();
        if (m_onError == OnError::Show)
            reportUncaught(std::current_exception());
    }
}

Value MasterDetailLink::keyOf(int masterRow) const
{
    if (!m_edited || masterRow < 0 || masterRow >= m_master.records().rowCount())
        return Value();
    return m_master.records().value(masterRow, m_edited->how.masterKey);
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

void MasterDetailLink::loadDetails(int masterRow, bool offerNewRow)
{
    const QHash<QString, Value> parameters = parametersOf(masterRow);
    for (const Detail& detail : m_details) {
        if (detail.edited && m_parentKey.isNull())
            detail.records->close();
        else
            detail.records->open(detail.jetSelect(), parameters);
    }
    if (offerNewRow && m_edited && m_edited->how.offersNewRow && canAddDetailRow())
        m_edited->editor->add();
}

void MasterDetailLink::emptyDetails()
{
    for (const Detail& detail : m_details)
        detail.records->close();
}

// Only a row being added or edited takes the key; a loaded row pressed stays unchanged.
void MasterDetailLink::giveParentKey(int detailRow)
{
    RecordSet& records = editedRecords();
    if (m_parentKey.isNull() || detailRow < 0 || detailRow >= records.rowCount() ||
        records.rowState(detailRow) == RecordSet::RowState::Unchanged)
        return;
    const QString& field = m_edited->how.parentField;
    if (records.value(detailRow, field) != m_parentKey)
        records.setValue(detailRow, field, m_parentKey);
}

void MasterDetailLink::giveChangedRowsTheirParent()
{
    for (int row = 0; row < editedRecords().rowCount(); ++row)
        giveParentKey(row);
}
