#pragma once

#include "pageregistry.h"

#include <QLabel>
#include <QPoint>
#include <QTimer>
#include <QWidget>

class ClickArea;
class QMenu;

// The main window: a borderless 972 x 612 frame drawn from skin pictures (banner,
// navigation bar, status strip with a clock) around the panel that hosts one page at
// a time. Pages are created here, from the navigation bar or by module number.
class TForm1 final : public QWidget
{
    Q_OBJECT

public:
    // Loads the skin library named by the skin setting `skinFile` and the frame pictures.
    // Help (its button, the menu and F1) opens the guide of that skin.
    explicit TForm1(const QString& skinFile, QWidget* parent = nullptr);
    // The same with the skins and the help taken from `skinFolder` instead of the program's
    // folder.
    TForm1(const QString& skinFile, const QString& skinFolder, QWidget* parent = nullptr);
    ~TForm1() override;

    // Frees every page in the panel, then creates and shows one of the class.
    void ShowPage(PageClass pageClass);
    // Creates and shows the page a module number names, freeing nothing.
    void ShowModule(int moduleNumber);

    // First showing: the home page, then the login dialog.
    void FormShow();

    // The update check of the menu.
    void N3Click();
    // The clock's tick.
    void Timer1Timer();

    QWidget* PnlShow = nullptr;
    QLabel* Image1 = nullptr; // banner
    QLabel* Image2 = nullptr; // navigation bar
    QLabel* Image4 = nullptr; // status strip
    QLabel* L_time = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer Timer1;
    // The navigation buttons by position, Image12 (home) first.
    QList<ClickArea*> navigationButtons;
    ClickArea* Image13 = nullptr; // help
    ClickArea* Image14 = nullptr; // menu
    ClickArea* Image15 = nullptr; // minimise
    ClickArea* Image16 = nullptr; // close

signals:
    // The login dialog is made and about to be shown.
    void loginShowing();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildFrame();
    void buildNavigation();
    void buildPopupMenu();
    void loadFramePictures();
    void FreeHostedPages();
    void hostPage(PageClass pageClass);
    void openHelp();
    void showPopupMenu(const QPoint& globalPos);

    QPoint m_dragStart;
    bool m_shownOnce = false;
    // The skin setting and the folder the skins come from, for the help of the skin in use.
    QString m_skinFile;
    QString m_programFolder;
};

// The text of the clock label for a moment: "2024年03月05日  14:03:09  星期二 ".
QString clockText(const QDateTime& moment);
