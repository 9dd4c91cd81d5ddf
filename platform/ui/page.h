#pragma once

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

// A page hosted in the main window's panel: a borderless child widget, its background
// fetched from the skin as the first step of its creation, and transparent side tabs
// that close the page and ask the main window for a sibling page by module number.
class Page : public QWidget
{
    Q_OBJECT

public:
    // `skinName` is the name of the background picture in the skin library.
    Page(const QString& skinName, QWidget* parent = nullptr);

    const QString& skinName() const { return m_skinName; }

    // The creation sequence: the background picture first, then FormCreate(). Errors
    // are not caught here; the main window shows them and still shows the page.
    void create();

    // Where pages fetch their background: the skin's LoadSkinPicture, installed by the
    // program at start (the platform does not link the skin library). Until then, and
    // for nullptr, every picture is empty.
    using PictureLoader = std::function<QImage(const QString& skinName)>;
    static void setPictureLoader(PictureLoader loader);

    // Where side tabs send the user: the main window's ShowModule.
    using ModuleOpener = std::function<void(int moduleNumber)>;
    static void setModuleOpener(ModuleOpener opener);
    static void openModule(int moduleNumber);

    // A side tab: a transparent click area with the hand cursor over the tab drawn in
    // the background; a click closes (hides) this page, then opens the module.
    QLabel* addSideTab(const QRect& area, int moduleNumber);

    // The background picture box.
    QLabel* Image1 = nullptr;

protected:
    // The page's own creation handler, after the background is loaded.
    virtual void FormCreate() {}

private:
    // The page takes the size of its picture; without one it fills the panel.
    void showBackground(const QImage& picture);

    QString m_skinName;
};
