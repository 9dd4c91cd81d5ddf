#pragma once

#include "db/value.h"
#include "handlers.h"

#include <QHash>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class DataGrid;
class GridEditor;
class RecordSet;

// A master-detail link: whenever another row of the master grid becomes current, each
// detail RecordSet is opened on its statement with parameters read from that row. When
// the master has no rows (unless the edited detail is declared kept then), or loading
// the details fails, every detail is empty: never the rows of another master row. A
// failure is dropped or shown by the standard error box, as the page chooses.
//
// One detail may be edited: a held batch with its GridEditor (an editor page's second
// list). The key of the master row is written into the detail rows that belong to it,
// and what becomes of unsaved detail changes when another master row is chosen is the
// page's declared policy.
class MasterDetailLink final : public QObject
{
    Q_OBJECT

public:
    // What becomes of the edited detail's unsaved changes when another master row is
    // chosen. A master loaded anew (or its row deleted) has no row to go back to: the
    // page that reloads it decides, and the details load as the master then stands.
    enum class UnsavedDetails
    {
        Discard, // thrown away without a question; the other row's details load
        Ask,     // the user is asked: OK throws them away, anything else keeps them
        Keep     // kept: the master stays on their row until they are saved or discarded
    };

    // How the edited detail belongs to its master.
    struct EditedDetail
    {
        QString parentField = {};                 // the detail column holding the master key
        QString masterKey = QStringLiteral("id"); // the master column of that key
        UnsavedDetails unsaved = UnsavedDetails::Discard;
        QString discardQuestion = QStringLiteral("数据还没有保存，是否放弃修改？"); // for Ask
        // An empty row to type into whenever another master row's details come into view.
        // It gets the parent key when it is pressed or saved, so that left empty it is
        // still the untouched row a save drops.
        bool offersNewRow = false;
        // A master loaded anew without any row leaves the last row's details and key in
        // view (to go on with) instead of emptying them.
        bool keptWhenMasterEmpties = false;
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

    // The detail edited through `editor` (over its grid's RecordSet), opened on
    // `jetSelect` like any detail. A new, unsaved master row has no key, so nothing can
    // belong to it: its edited detail stays closed.
    void setEditedDetail(GridEditor& editor, const QString& jetSelect, EditedDetail how);

    // The key of the master row whose details are in view; Null for none, or for a new,
    // unsaved master row.
    const Value& parentKey() const { return m_parentKey; }
    // Whether a row can be added to the edited detail: it is open under a stored master row.
    bool canAddDetailRow() const;
    // 增加 in the edited detail: an empty row that already belongs to the master row, so
    // however it is filled in it is never stored under no parent. -1 when none can be
    // added (see canAddDetailRow) or the cell being edited holds refused text.
    int addDetailRow();
    // 保存 in the edited detail: every new or edited row takes the parent key, then the
    // editor saves with its own questions and texts. Whether the batch was written.
    bool saveDetail();
    // The details of the current master row loaded anew (after the page wrote a change
    // of its own); no new row is offered.
    void reloadDetails();

    // Loads the details of a master row; a row out of range empties them.
    void follow(int masterRow);

private:
    struct Detail
    {
        RecordSet* records;
        std::function<QString()> jetSelect;
        bool edited = false;
    };
    struct Edited
    {
        GridEditor* editor;
        EditedDetail how;
    };

    QHash<QString, Value> parametersOf(int masterRow) const;
    Value keyOf(int masterRow) const;
    bool mayLeaveFollowedRow(int masterRow);
    void goBackToFollowedRow();
    void load(int masterRow, bool offerNewRow);
    void loadDetails(int masterRow, bool offerNewRow);
    void emptyDetails();
    void followEmptyMaster();
    void giveParentKey(int detailRow);
    void giveChangedRowsTheirParent();
    RecordSet& editedRecords() const;

    DataGrid& m_master;
    OnError m_onError;
    std::vector<Detail> m_details;
    std::vector<std::pair<QString, QString>> m_parameters; // parameter, master field
    std::vector<std::function<QHash<QString, Value>()>> m_parameterSources;
    std::optional<Edited> m_edited;
    // The master row whose details are in view: a persistent index moves with rows
    // inserted or removed above it and is lost with the row or a reload.
    QPersistentModelIndex m_followed;
    Value m_parentKey;
    bool m_goingBack = false;
};
