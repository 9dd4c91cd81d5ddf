#include "tzddr.h"

#include "pageidentity.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

namespace {

const QRect PreviewArea(30, 76, 870, 262);

const QStringList PreviewTitles = {
    u"导入"_s,     u"日期"_s,     u"收支"_s,     u"金额"_s,
    u"交易对方"_s, u"商品说明"_s, u"支付方式"_s, u"账户"_s,
    u"分类"_s,     u"成员"_s,     u"备注"_s,     u"状态"_s,
};

} // namespace

Tzddr::Tzddr(QWidget *parent) : Page(pageIdentity(PageClass::Tzddr), parent) {
  createToolbar();
  createPreview();
  createBottom();
  addSiblingTabs({&Image2, &Image3});
}

void Tzddr::createToolbar() {
  Button1 = addButton(u"选择账单"_s, QRect(330, 36, 80, 25), [] {});
  Button2 = addButton(u"导入"_s, QRect(416, 36, 70, 25), [] {});
  Button3 = addButton(u"撤销导入"_s, QRect(492, 36, 80, 25), [] {});
  Button4 = addButton(u"导入规则"_s, QRect(578, 36, 80, 25), [] {});
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(670, 40, 220, 17);
  ProgressBar1->hide();
}

void Tzddr::createPreview() {
  Grid1 = new QTableWidget(0, int(PreviewTitles.size()), this);
  Grid1->setGeometry(PreviewArea);
  Grid1->setHorizontalHeaderLabels(PreviewTitles);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid1->verticalHeader()->setDefaultSectionSize(22);
}

void Tzddr::createBottom() {
  List1 = new QListWidget(this);
  List1->setGeometry(36, 412, 554, 56);
  Label1 = new QLabel(this);
  Label1->setGeometry(610, 412, 284, 56);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
