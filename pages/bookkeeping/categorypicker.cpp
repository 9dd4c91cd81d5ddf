#include "categorypicker.h"

#include "db/connection.h"
#include "db/query.h"
#include "ui/handlers.h"
#include "ui/twinstatements.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const CategoryTable IncomeCategories{.table = u"s_fl_s"};
const CategoryTable ExpenseCategories{.table = u"s_fl_z"};

namespace {

// The picker's statements on {categories}. The search takes its pattern as :pattern
// with '\' escaping the wildcards, the one-major list the major's id as :f_id.
const char16_t* const FullListSql =
    u"SELECT f_name as 项目,f_pinyin as 助记码,f_id FROM {categories} where f_id<>0";
const char16_t* const MajorsSql = u"select id,f_name from {categories} where f_id=0";
const char16_t* const SearchSql = u"SELECT f_name as 项目, f_pinyin as 助记码, f_id FROM "
                                  u"{categories} where f_id<>0  and "
                                  u"f_name+f_pinyin like :pattern escape '\\'";
const char16_t* const OneMajorSql =
    u"select  f_name as 项目 ,f_pinyin as 助记码 ,f_id from {categories} where  f_id=:f_id";

std::vector<GridColumn> categoryColumns()
{
    // The parent id is only carried for the month figures; it is never shown.
    return {
        {.field = u"项目"_s, .title = u"项目"_s, .width = 130},
        {.field = u"助记码"_s, .title = u"助记码"_s, .width = 80},
        {.field = u"f_id"_s, .title = u"f_id"_s, .width = 0, .hidden = true},
    };
}

} // namespace

CategoryPicker::CategoryPicker(QLineEdit* Edit1, const CategoryTable& categories,
                               OnError listErrors, ChosenHandler chosen, QWidget* parent)
    : QGroupBox(u"项目列表"_s, parent), m_input(Edit1), m_categoryTable(categories),
      m_listErrors(listErrors), m_chosen(std::move(chosen)),
      m_categories(Connection::shared(), RecordSet::ReadOnly{})
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    createFilterPanel();
    createGrid();
    layout->addWidget(Panel25);
    layout->addWidget(DBGridEh2);
    // It lies over the inputs below the category: they must not show through.
    setAutoFillBackground(true);
    hide();
    m_input->installEventFilter(this);
    wire(m_input, &QLineEdit::textChanged, this, m_listErrors, &CategoryPicker::Edit1Change);
}

void CategoryPicker::createFilterPanel()
{
    Panel25 = new QWidget(this);
    Panel25->setFixedHeight(26);
    Label55 = new QLabel(u"项目大类："_s, Panel25);
    Label55->move(8, 7);
    Label55->adjustSize();
    DBLookupComboboxEh3 = new QComboBox(Panel25);
    DBLookupComboboxEh3->setGeometry(72, 0, 161, 21);
    wire(DBLookupComboboxEh3, &QComboBox::currentIndexChanged, this, OnError::Show,
         &CategoryPicker::DBLookupComboboxEh3Change);
}

void CategoryPicker::createGrid()
{
    DBGridEh2 = new DataGrid(m_categories, categoryColumns(), DataGrid::Mode::ReadOnly, this);
    DBGridEh2->fitColumnsToWidth();
    // A choice that fails half way ends without a message.
    wire(DBGridEh2, &DataGrid::cellClicked, this, OnError::Drop,
         &CategoryPicker::DBGridEh2CellClick);
}

bool CategoryPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Qt hands a disabled input's mouse events to its filters all the same.
    if (watched == m_input && event->type() == QEvent::MouseButtonRelease && m_input->isEnabled()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            m_input->rect().contains(mouse->position().toPoint()))
            runUnder(m_listErrors, [this] { Edit1Click(); });
    }
    return QGroupBox::eventFilter(watched, event);
}

// A list that failed to load shows empty where its errors are dropped (the income
// page), so no stale rows stand there unexplained; the error goes on to the policy the
// handler is wired with.
template <class Load> void CategoryPicker::loadList(Load&& load)
{
    try {
        std::forward<Load>(load)();
    } catch (...) {
        if (m_listErrors == OnError::Drop)
            m_categories.close();
        throw;
    }
}

QString CategoryPicker::statement(QStringView pattern) const
{
    return fillTwin(pattern, {{u"categories", m_categoryTable.table}});
}

void CategoryPicker::openList(QStringView pattern, const QHash<QString, Value>& parameters)
{
    m_categories.open(statement(pattern), parameters);
}

void CategoryPicker::Edit1Click()
{
    loadList([this] {
        show();
        raise();
        openList(FullListSql);
        reloadMajors();
    });
}

void CategoryPicker::Edit1Change()
{
    loadList([this] {
        openList(SearchSql, {{u"pattern"_s, searchPattern(m_input->text())}});
        show();
        raise();
    });
}

QString CategoryPicker::searchPattern(const QString& typed)
{
    QString escaped = typed;
    escaped.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return u'%' + escaped + u'%';
}

// The chosen major stays chosen when it is still in the list; nothing is run for it.
void CategoryPicker::reloadMajors()
{
    Query majors(Connection::shared());
    majors.setSql(statement(MajorsSql));
    majors.open();
    const QVariant chosen = DBLookupComboboxEh3->currentData();
    const QSignalBlocker quiet(DBLookupComboboxEh3);
    DBLookupComboboxEh3->clear();
    for (majors.first(); !majors.eof(); majors.next())
        DBLookupComboboxEh3->addItem(majors.field(u"f_name"_s).toText(),
                                     qlonglong(majors.field(u"id"_s).toInt()));
    DBLookupComboboxEh3->setCurrentIndex(chosen.isValid() ? DBLookupComboboxEh3->findData(chosen)
                                                          : -1);
}

void CategoryPicker::DBLookupComboboxEh3Change()
{
    if (DBLookupComboboxEh3->currentIndex() < 0)
        return;
    const Value major = std::int64_t(DBLookupComboboxEh3->currentData().toLongLong());
    openList(OneMajorSql, {{u"f_id"_s, major}});
}

void CategoryPicker::DBGridEh2CellClick(int row)
{
    if (row < 0 || row >= m_categories.rowCount() || !m_input->isEnabled())
        return;
    // Read before the name goes into the input: its search opens the list anew.
    const QString name = m_categories.value(row, u"项目"_s).toText();
    const QString parentId = m_categories.value(row, u"f_id"_s).toText();
    m_input->setText(name);
    hide();
    if (m_chosen)
        m_chosen(parentId);
}
