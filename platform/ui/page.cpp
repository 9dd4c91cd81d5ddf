/*
 * Holds the program-wide page hooks and builds each page's controls. The picture loader, the
 * module opener and the logged-in member live in function-local statics, so every page reads the
 * same values and the setters can run at any time. A page starts at panel size with one background
 * label covering it. create() loads the background and then calls FormCreate(). The add helpers
 * create controls as children of the page, place them by absolute rectangles and route clicks
 * through wire() under OnError::Show.
 */
#include "page.h"

#include "clickarea.h"
#include "datepicker.h"
#include "db/connection.h"

#include <QDateEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The working area of the main window, the size of a page without a picture.
constexpr QSize PanelSize(972, 486);

Page::PictureLoader& pictureLoader()
{
    // The default loader returns a null QImage, which showBackground treats as no picture, so
    // pages can be created before the program installs a loader.
    static Page::PictureLoader loader = [](const QString&) { return QImage(); };
    return loader;
}

Page::ModuleOpener& moduleOpener()
{
    // Starts empty; openModule tests it, so a tab clicked before setModuleOpener does nothing.
    static Page::ModuleOpener opener;
    return opener;
}

constexpr int DefaultMember = 1;

// A reference is returned so setLoggedInMember writes the shared value in place.
int& loggedInMemberId()
{
    static int member = DefaultMember;
    return member;
}

} // namespace

Page::Page(PageIdentity identity, QWidget* parent)
    : QWidget(parent, Qt::Widget), m_identity(std::move(identity))
{
    setFixedSize(PanelSize);
    // Created first among the page's children, so controls added later stack above it.
    Image1 = new QLabel(this);
    Image1->setGeometry(rect());
}

Page::Page(const QString& skinName, QWidget* parent) : Page(PageIdentity{skinName}, parent) {}

Connection& Page::connection()
{
    return Connection::shared();
}

void Page::create()
{
    showBackground(pictureLoader()(skinName()));
    FormCreate();
}

void Page::showBackground(const QImage& picture)
{
    if (picture.isNull()) {
        Image1->clear();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(picture));
    // A picture drawn for a scaled screen has more pixels than the page has logical ones.
    setFixedSize(picture.deviceIndependentSize().toSize());
    Image1->setGeometry(rect());
}

void Page::setPictureLoader(PictureLoader loader)
{
    // A null loader is replaced by the empty default, so pictureLoader() always holds a callable.
    pictureLoader() = loader ? std::move(loader) : [](const QString&) { return QImage(); };
}

void Page::setModuleOpener(ModuleOpener opener)
{
    moduleOpener() = std::move(opener);
}

void Page::openModule(int moduleNumber)
{
    if (moduleOpener())
        moduleOpener()(moduleNumber);
}

void Page::setLoggedInMember(int memberId)
{
    loggedInMemberId() = memberId;
}

int Page::loggedInMember()
{
    return loggedInMemberId();
}

QLabel* Page::addSideTab(const QRect& area, int moduleNumber)
{
    // The opener only creates or shows pages (it frees none), so the tab outlives it.
    ClickArea* tab = addClickArea(area, [this, moduleNumber] {
        // The page is hidden before the sibling is opened.
        close();
        openModule(moduleNumber);
    });
    // Puts the tab above every widget already on the page, the background label among them, so it
    // receives the clicks.
    tab->raise();
    return tab;
}

std::vector<QLabel*> Page::addSiblingTabs()
{
    std::vector<QLabel*> tabs;
    for (const PageIdentity::SideTab& tab : m_identity.sideTabs)
        if (tab.module != m_identity.module)
            tabs.push_back(addSideTab(tab.area, tab.module));
    return tabs;
}

void Page::addSiblingTabs(std::initializer_list<QLabel**> names)
{
    const std::vector<QLabel*> tabs = addSiblingTabs();
    std::size_t i = 0;
    // Names are filled in tab order. For example, three names and two tabs leave the third
    // nullptr, and tabs beyond the last name go into no name.
    for (QLabel** name : names) {
        *name = i < tabs.size() ? tabs[i] : nullptr;
        ++i;
    }
}

QPushButton* Page::addButton(const QString& text, const QRect& area, std::function<void()> handler)
{
    auto* button = new QPushButton(text, this);
    button->setGeometry(area);
    wire(button, &QPushButton::clicked, this, OnError::Show, std::move(handler));
    return button;
}

ClickArea* Page::addClickArea(const QRect& area, std::function<void()> handler)
{
    auto* clickArea = new ClickArea(this, area);
    wire(clickArea, &ClickArea::clicked, this, OnError::Show, std::move(handler));
    return clickArea;
}

QLabel* Page::addLabel(const QString& text, const QPoint& at)
{
    auto* label = new QLabel(text, this);
    label->move(at);
    label->adjustSize();
    return label;
}

QDateEdit* Page::addDatePicker(const QRect& area)
{
    QDateEdit* picker = newDatePicker(this);
    picker->setGeometry(area);
    return picker;
}
