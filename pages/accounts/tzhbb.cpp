#include "tzhbb.h"

#include "db/connection.h"
#include "pageidentity.h"
#include "storedpictures.h"

#include <QFont>
#include <QPixmap>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr ReportRange::Places RangePlaces{QPoint(456, 48), QPoint(472, 43), QPoint(568, 48),
                                          QPoint(588, 43)};

const QString AccountsSql = u"select * from s_zhanghu"_s;
const QString BalancesSql =
    u"select sum(z_yue) as s_y,sum(z_jiechu) as s_c,sum(z_jieru) as s_r from s_zhanghu"_s;
const QString BorrowedSql = u"select sum(j_yuMoney) as jr from s_jie_r"_s;
const QString LentSql = u"select sum(j_yuMoney) as jc from s_jie_c"_s;

// The account is bound, never spliced, so a name with a quote is matched like any other.
QString recordsSql(bool income, bool oneAccount)
{
    QString sql = u"select s_date as 时间, s_name as 收付款人,s_jine as 金额,f_name as 项目分类,"
                  u"s_other as 备注 from "_s +
                  (income ? u"v_shouru"_s : u"v_zhichu"_s) + u" where s_date between :t1 and :t2"_s;
    if (oneAccount)
        sql += u" and z_name=:zname"_s;
    // By day and, within a day, in the order entered: the date index carries the amount
    // and would list a day's records by amount.
    return sql + u" order by s_date, id"_s;
}

std::vector<GridColumn> recordColumns()
{
    return {
        totalsCaption(
            {.field = u"时间"_s, .title = u"时间"_s, .width = 90, .kind = ColumnKind::Date}),
        {.field = u"项目分类"_s, .title = u"项目分类"_s, .width = 100},
        {.field = u"收付款人"_s, .title = u"收付款人"_s, .width = 100},
        summedMoney({.field = u"金额"_s, .title = u"金额"_s, .width = 100}),
        {.field = u"备注"_s, .title = u"备注"_s, .width = 190},
    };
}

// Fixed-size labels in the weight of the captions beside them; a figure longer than its
// box is cut off at the edge.
QLabel* newFigureLabel(const QPoint& at, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setGeometry(QRect(at, QSize(121, 16)));
    QFont font = label->font();
    font.setPixelSize(14);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The stored picture at `path` as drawn for the screen of `box`.
QPixmap storedPicture(const QString& path, const QWidget* box)
{
    return QPixmap::fromImage(StoredPictures::forScreen(path, box->devicePixelRatio()));
}

// A sum over no rows is Null and shows as 0.
Money sumOf(const QString& sql)
{
    return Query::scalar(Page::connection(), sql).toMoney();
}

} // namespace

Tzhbb::Tzhbb(QWidget* parent)
    : Page(pageIdentity(PageClass::Tzhbb), parent), ADOQuery1(connection(), RecordSet::ReadOnly{}),
      ADOQuery2(connection()), m_range(*this, RangePlaces)
{
    createChoices();
    createFigures();
    createGrid();
    createSideTabs();
}

void Tzhbb::createChoices()
{
    ComboBox1 = new QComboBox(this);
    ComboBox1->setGeometry(307, 44, 145, 21);
    m_range.keepIn(&Label5, &DateTimePicker1, &Label6, &DateTimePicker2);
    RadioButton1 = new QRadioButton(u"收入"_s, this);
    RadioButton1->move(688, 47);
    RadioButton2 = new QRadioButton(u"支出"_s, this);
    RadioButton2->move(752, 47);
    RadioButton2->setChecked(true);
    Button1 = addButton(u"查询"_s, QRect(816, 41, 75, 25), &Tzhbb::Button1Click);
}

// The captions are drawn in the background; the white pictures sit beside them.
void Tzhbb::createFigures()
{
    Label1 = newFigureLabel(QPoint(144, 72), this);
    Label2 = newFigureLabel(QPoint(144, 120), this);
    Label3 = newFigureLabel(QPoint(144, 172), this);
    Label4 = newFigureLabel(QPoint(145, 221), this);
    const QPixmap blank = storedPicture(StoredPictures::blankDecoration(), this);
    for (const QPoint at : {QPoint(40, 88), QPoint(40, 136), QPoint(40, 192)}) {
        auto* decoration = new QLabel(this);
        decoration->setGeometry(QRect(at, QSize(49, 25)));
        decoration->setPixmap(blank);
    }
    // The box shows the upper 169 rows of the 184 the pictures have.
    Image8 = new QLabel(this);
    Image8->setGeometry(40, 288, 249, 169);
    Image8->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Tzhbb::createGrid()
{
    DBGridEh1 = newReportGrid(ADOQuery1, recordColumns(), QRect(298, 76, 599, 397), this);
    DBGridEh1->setCurrentRowColored(true);
}

// The sibling tabs top to bottom: account management and account transfer.
void Tzhbb::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

void Tzhbb::FormCreate()
{
    fillAccountChoice();
    m_range.startOnThisMonth();
    Button1Click();
    fillFigures();
}

void Tzhbb::fillAccountChoice()
{
    ADOQuery2.close();
    ADOQuery2.setSql(AccountsSql);
    ADOQuery2.open();
    ComboBox1->clear();
    ComboBox1->addItem(u"全部账户"_s);
    for (ADOQuery2.first(); !ADOQuery2.eof(); ADOQuery2.next())
        ComboBox1->addItem(ADOQuery2.field(u"z_name"_s).toText());
    ComboBox1->setCurrentIndex(0);
}

// Filled once: 查询 leaves the figures and the stars as they were at the opening.
void Tzhbb::fillFigures()
{
    const Money balance = sumOf(BalancesSql);
    Label1->setText(balance.toPlainText());
    Label2->setText(sumOf(BorrowedSql).toPlainText());
    Label3->setText(sumOf(LentSql).toPlainText());
    Label4->setText(Label1->text());
    showStars(starLevel(balance));
}

int Tzhbb::starLevel(Money totalBalance)
{
    constexpr std::array<std::int64_t, 4> StepsAbove{50000, 200000, 500000, 800000};
    int stars = 1;
    for (const std::int64_t step : StepsAbove)
        if (totalBalance > Money::fromInt(step))
            ++stars;
    return stars;
}

void Tzhbb::showStars(int stars)
{
    m_stars = stars;
    Image8->setPixmap(storedPicture(StoredPictures::starLevel(stars), Image8));
}

// The first entry stands for every account, whatever an account may be called. A
// failing statement reaches the standard error box and leaves the list closed.
void Tzhbb::Button1Click()
{
    const bool oneAccount = ComboBox1->currentIndex() > 0;
    QHash<QString, Value> parameters = m_range.parameters();
    if (oneAccount)
        parameters.insert(u"zname"_s, ComboBox1->currentText());
    ADOQuery1.close();
    ADOQuery1.open(recordsSql(RadioButton1->isChecked(), oneAccount), parameters);
}
