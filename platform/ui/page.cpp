#include "page.h"

#include <QMouseEvent>

namespace {

// The working area of the main window, the size of a page without a picture.
constexpr QSize PanelSize(972, 486);

Page::PictureLoader& pictureLoader()
{
    static Page::PictureLoader loader = [](const QString&) { return QImage(); };
    return loader;
}

Page::ModuleOpener& moduleOpener()
{
    static Page::ModuleOpener opener;
    return opener;
}

// A transparent click area over a tab drawn in the page's background.
class SideTab final : public QLabel
{
public:
    SideTab(Page* page, int moduleNumber) : QLabel(page), m_page(page), m_module(moduleNumber)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    // A click is a press and release of the left button over the tab, as on a button.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        m_page->close();
        // The opener only creates or shows pages (it frees none), so this tab outlives it.
        Page::openModule(m_module);
    }

private:
    Page* m_page;
    int m_module;
};

} // namespace

Page::Page(const QString& skinName, QWidget* parent)
    : QWidget(parent, Qt::Widget), m_skinName(skinName)
{
    setFixedSize(PanelSize);
    Image1 = new QLabel(this);
    Image1->setGeometry(rect());
}

void Page::create()
{
    showBackground(pictureLoader()(m_skinName));
    FormCreate();
}

void Page::showBackground(const QImage& picture)
{
    if (picture.isNull()) {
        Image1->clear();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(picture));
    setFixedSize(picture.size());
    Image1->setGeometry(rect());
}

void Page::setPictureLoader(PictureLoader loader)
{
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

QLabel* Page::addSideTab(const QRect& area, int moduleNumber)
{
    auto* tab = new SideTab(this, moduleNumber);
    tab->setGeometry(area);
    tab->raise();
    return tab;
}
