#pragma once

#include "ui/page.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

// Bill import: bills exported by 支付宝, 微信支付 and the banks read into a
// preview, the proposals corrected where the rules got them wrong, then
// imported in one go; a past import can be undone as a whole.
class Tzddr final : public Page {
  Q_OBJECT

public:
  explicit Tzddr(QWidget *parent = nullptr);

  QPushButton *Button1 = nullptr; // 选择账单
  QPushButton *Button2 = nullptr; // 导入
  QPushButton *Button3 = nullptr; // 撤销导入
  QPushButton *Button4 = nullptr; // 导入规则
  QProgressBar *ProgressBar1 = nullptr;
  QTableWidget *Grid1 = nullptr; // the preview, one row per line of the bills
  QListWidget *List1 = nullptr;  // lines that did not read
  QLabel *Label1 = nullptr;      // the outcome of the last import
  QLabel *Image2 = nullptr;      // side tab: data management
  QLabel *Image3 = nullptr;      // side tab: skin chooser

private:
  void createToolbar();
  void createPreview();
  void createBottom();
};
