#pragma once

#include "handlers.h"

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <tuple>
#include <vector>

class ClickArea;
class Connection;
class QDateEdit;
class QPushButton;

// Who a page is, read from the program's one page table: the background picture it
// fetches from the skin, its module number and the side tabs drawn down its right edge.
struct PageIdentity
{
    struct SideTab
    {
        QRect area;
        int module;
    };
    QString skinName;
    int module = -1;
    std::vector<SideTab> sideTabs = {}; // top to bottom, the page's own tab among them
};

// A page hosted in the main window's panel: a borderless child widget, its background
// fetched from the skin as the first step of its creation, and transparent side tabs
// that close the page and ask the main window for a sibling page by module number.
// The helpers lay the page's controls out to the pixel and wire their handlers with
// wire() (ui/handlers.h), so an error a handler does not catch reaches the standard box.
class Page : public QWidget
{
    Q_OBJECT

public:
    Page(PageIdentity identity, QWidget* parent = nullptr);
    // A page known only by its background picture, without side tabs.
    Page(const QString& skinName, QWidget* parent = nullptr);

    // The book the pages read and write: the one connection the whole program shares.
    static Connection& connection();

    const QString& skinName() const { return m_identity.skinName; }
    const PageIdentity& identity() const { return m_identity; }

    // The creation sequence: the background picture first, then FormCreate(). Errors
    // are not caught here; the main window shows them and still shows the page.
    void create();

    // Where pages fetch their background: the skin's LoadSkinPicture (or its sharper
    // drawing for a scaled screen, with the device pixel ratio set), installed by the
    // program at start (the platform does not link the skin library). Until then, and
    // for nullptr, every picture is empty. The page takes the picture's logical size.
    using PictureLoader = std::function<QImage(const QString& skinName)>;
    static void setPictureLoader(PictureLoader loader);

    // Where side tabs send the user: the main window's ShowModule.
    using ModuleOpener = std::function<void(int moduleNumber)>;
    static void setModuleOpener(ModuleOpener opener);
    static void openModule(int moduleNumber);

    // The member who logged in, whom new records belong to unless the user says
    // otherwise: set by the login, member 1 (the default member, never deleted) before.
    static void setLoggedInMember(int memberId);
    static int loggedInMember();

    // A side tab: a transparent click area with the hand cursor over the tab drawn in
    // the background; a click closes (hides) this page, then opens the module.
    QLabel* addSideTab(const QRect& area, int moduleNumber);
    // The side tabs of the page's siblings from its identity, top to bottom (its own
    // tab gets none).
    std::vector<QLabel*> addSiblingTabs();
    // The same, each tab kept in the page's member named for it, top to bottom (a name
    // without a tab gets nullptr).
    void addSiblingTabs(std::initializer_list<QLabel**> names);

    // A push button whose clicks run `handler`, wired under OnError::Show: a button's
    // failure always reaches the standard error box.
    QPushButton* addButton(const QString& text, const QRect& area, std::function<void()> handler);
    template <class P>
    QPushButton* addButton(const QString& text, const QRect& area, void (P::*handler)())
    {
        P* page = static_cast<P*>(this);
        return addButton(text, area, [page, handler] { (page->*handler)(); });
    }
    // The 增加, 删除 and 保存 buttons over a list edited in a batch, left to right from
    // `first` (the place of 增加), `step` pixels apart, each wired as addButton's:
    //   std::tie(Button1, Button2, Button3) = addBatchButtons(QRect(656, 40, 75, 25), 80,
    //       &Tzhgl::Button1Click, &Tzhgl::Button2Click, &Tzhgl::Button3Click);
    template <class P>
    std::tuple<QPushButton*, QPushButton*, QPushButton*>
    addBatchButtons(const QRect& first, int step, void (P::*add)(), void (P::*remove)(),
                    void (P::*save)())
    {
        // Braces create the buttons left to right, the order the tab key follows.
        return {addButton(QStringLiteral("增加"), first, add),
                addButton(QStringLiteral("删除"), first.translated(step, 0), remove),
                addButton(QStringLiteral("保存"), first.translated(2 * step, 0), save)};
    }
    // A click area over a face drawn in the background, its clicks wired as above.
    ClickArea* addClickArea(const QRect& area, std::function<void()> handler);
    // A label with its text, sized to it, its top left corner at `at`.
    QLabel* addLabel(const QString& text, const QPoint& at);
    // A date picker showing yyyy-MM-dd with a Chinese calendar drop-down.
    QDateEdit* addDatePicker(const QRect& area);

    // The background picture box.
    QLabel* Image1 = nullptr;

protected:
    // The page's own creation handler, after the background is loaded.
    virtual void FormCreate() {}

private:
    // The page takes the size of its picture; without one it fills the panel.
    void showBackground(const QImage& picture);

    PageIdentity m_identity;
};
