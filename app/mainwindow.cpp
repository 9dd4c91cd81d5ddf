#include "mainwindow.h"

#include "pagefaces.h"

#include "core/clock.h"
#include "datamodule.h"
#include "helpdocument.h"
#include "loginform.h"
#include "skinlibrary.h"
#include "ui/clickarea.h"
#include "ui/handlers.h"
#include "ui/page.h"
#include "ui/uiservices.h"
#include "updatecheck.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>

#include <array>

namespace {

constexpr int WindowWidth = 972;
constexpr int BannerHeight = 58;
constexpr int BarHeight = 34;
constexpr int PanelHeight = 486;

// The pages of the navigation buttons Image12, Image5 ... Image11, Image3, left to
// right; where they sit and which bar picture marks them comes from the skin's table.
constexpr std::array<PageClass, 9> navigationPages = {
    PageClass::Tf_main, PageClass::Tsrjz, PageClass::Tsrfl, PageClass::Tzhgl, PageClass::Tjrjc,
    PageClass::Tysgl,   PageClass::Tjtcy, PageClass::Twdrj, PageClass::Tsjgl,
};

// A picture that cannot be decoded is reported by the standard error box and leaves
// the box empty; the window goes on. The picture is the one drawn for the box's screen.
void showPicture(QLabel* box, const QString& name)
{
    runUnder(OnError::Show, [&] {
        box->setPixmap(QPixmap::fromImage(LoadSkinPictureForScreen(name, box->devicePixelRatio())));
    });
}

} // namespace

QString clockText(const QDateTime& moment)
{
    static const char16_t* const weekdays[] = {u"星期天 ", u"星期一 ", u"星期二 ", u"星期三 ",
                                               u"星期四 ", u"星期五 ", u"星期六 "};
    // Qt counts Monday as 1 and Sunday as 7.
    const int sundayFirst = moment.date().dayOfWeek() % 7;
    return moment.toString(QStringLiteral("yyyy年MM月dd日  hh:mm:ss")) + QStringLiteral("  ") +
           QString::fromUtf16(weekdays[sundayFirst]);
}

TForm1::TForm1(const QString& skinFile, QWidget* parent)
    : TForm1(skinFile, QCoreApplication::applicationDirPath(), parent)
{
}

TForm1::TForm1(const QString& skinFile, const QString& skinFolder, QWidget* parent)
    : QWidget(parent), m_skinFile(skinFile), m_programFolder(skinFolder)
{
    setWindowTitle(applicationTitle());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(WindowWidth, BannerHeight + BarHeight + PanelHeight + BarHeight);
    buildFrame();
    buildNavigation();
    buildPopupMenu();
    SkinLibrary::load(skinFile, skinFolder);
    // The pages live in this window and share its screen.
    Page::setPictureLoader(
        [this](const QString& name) { return LoadSkinPictureForScreen(name, devicePixelRatio()); });
    loadFramePictures();
    Page::setModuleOpener([this](int moduleNumber) { ShowModule(moduleNumber); });
    Timer1.setInterval(1000);
    wire(&Timer1, &QTimer::timeout, this, OnError::Show, &TForm1::Timer1Timer);
    Timer1.start();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TForm1::~TForm1()
{
    Page::setModuleOpener({});
    Page::setPictureLoader({});
    SkinLibrary::unload();
}

void TForm1::buildFrame()
{
    auto* panel1 = new QWidget(this);
    panel1->setGeometry(0, 0, WindowWidth, BannerHeight);
    Image1 = new QLabel(panel1);
    Image1->setGeometry(panel1->rect());
    Image1->installEventFilter(this);
    // Help, menu, minimise and close, where the banner picture draws them.
    const auto banner = PageFaces::bannerButtons();
    Image13 = new ClickArea(panel1, banner[0].rect);
    Image14 = new ClickArea(panel1, banner[1].rect);
    Image15 = new ClickArea(panel1, banner[2].rect);
    Image16 = new ClickArea(panel1, banner[3].rect);
    connect(Image13, &ClickArea::clicked, this, [this] { openHelp(); });
    // F1 opens the same help from anywhere in the window.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { openHelp(); });
    connect(Image14, &ClickArea::clicked, this, [this] { showPopupMenu(QCursor::pos()); });
    connect(Image15, &ClickArea::clicked, this, [this] { showMinimized(); });
    connect(Image16, &ClickArea::clicked, this, [this] { close(); });

    auto* panel2 = new QWidget(this);
    panel2->setGeometry(0, BannerHeight, WindowWidth, BarHeight);
    Image2 = new QLabel(panel2);
    Image2->setGeometry(panel2->rect());

    PnlShow = new QWidget(this);
    PnlShow->setGeometry(0, BannerHeight + BarHeight, WindowWidth, PanelHeight);

    auto* panel3 = new QWidget(this);
    panel3->setGeometry(0, BannerHeight + BarHeight + PanelHeight, WindowWidth, BarHeight);
    Image4 = new QLabel(panel3);
    Image4->setGeometry(panel3->rect());
    L_time = new QLabel(panel3);
    L_time->setGeometry(648, 8, 297, 13);
    L_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_time->setAttribute(Qt::WA_TranslucentBackground);
}

void TForm1::buildNavigation()
{
    QWidget* bar = Image2->parentWidget();
    const auto buttons = PageFaces::navigationButtons();
    for (size_t i = 0; i < navigationPages.size(); ++i) {
        auto* area = new ClickArea(bar, buttons[i].rect);
        navigationButtons << area;
        const PageClass page = navigationPages[i];
        const QString barPicture = buttons[i].barPicture.toString();
        connect(area, &ClickArea::clicked, this, [this, page, barPicture] {
            ShowPage(page);
            showPicture(Image2, barPicture);
        });
    }
}

void TForm1::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addSeparator();
    QAction* p1 = PopupMenu1->addAction(QStringLiteral("使用帮助"));
    PopupMenu1->addSeparator();
    QAction* N3 = PopupMenu1->addAction(QStringLiteral("在线升级"));
    PopupMenu1->addSeparator();
    QAction* N1 = PopupMenu1->addAction(QStringLiteral("版权声明"));
    connect(p1, &QAction::triggered, this, [this] { openHelp(); });
    connect(N3, &QAction::triggered, this, [this] { N3Click(); });
    connect(N1, &QAction::triggered, this, [this] {
        ShowPage(PageClass::Thzgy);
        showPicture(Image2, QStringLiteral("f_9"));
    });
}

void TForm1::loadFramePictures()
{
    showPicture(Image1, QStringLiteral("top"));
    showPicture(Image2, QStringLiteral("f_1"));
    showPicture(Image4, QStringLiteral("bottom"));
}

void TForm1::FreeHostedPages()
{
    for (Page* page : PnlShow->findChildren<Page*>(Qt::FindDirectChildrenOnly))
        runUnder(OnError::Drop, [page] { delete page; });
}

void TForm1::hostPage(PageClass pageClass)
{
    Page* page = nullptr;
    // Errors while making, placing or showing the page are dropped; an error of the
    // page's own creation handler is shown, and the page is shown all the same.
    runUnder(OnError::Drop, [&] {
        page = newPage(pageClass, PnlShow);
        page->move(0, 0);
    });
    if (!page)
        return;
    runUnder(OnError::Show, [page] { page->create(); });
    runUnder(OnError::Drop, [page] { page->show(); });
}

void TForm1::ShowPage(PageClass pageClass)
{
    FreeHostedPages();
    hostPage(pageClass);
}

void TForm1::ShowModule(int moduleNumber)
{
    hostPage(pageClassForModule(moduleNumber));
}

void TForm1::FormShow()
{
    ShowPage(PageClass::Tf_main);
    Tf_login login(this);
    emit loginShowing();
    // Checking the book takes about a second on a large one: it runs beside the window.
    if (login.exec() == QDialog::Accepted && DataModule22)
        DataModule22->checkBookInBackground();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the window is on screen, so the login dialog opens over it.
    QTimer::singleShot(0, this, [this] { runUnder(OnError::Show, [this] { FormShow(); }); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    Timer1.stop();
    SkinLibrary::unload();
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Image1)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        m_dragStart = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() & Qt::LeftButton)
            this->move(pos() + move->position().toPoint() - m_dragStart);
    }
    return false;
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    showPopupMenu(event->globalPos());
}

void TForm1::showPopupMenu(const QPoint& globalPos)
{
    // Centred on the click point.
    const QSize size = PopupMenu1->sizeHint();
    PopupMenu1->popup(globalPos - QPoint(size.width() / 2, 0));
}

void TForm1::Timer1Timer()
{
    L_time->setText(clockText(Clock::now()));
}

void TForm1::openHelp()
{
    // Nothing is reported when the desktop cannot open it.
    UiServices::instance().openDocument(HelpDocument::pathFor(m_skinFile, m_programFolder));
}

void TForm1::N3Click()
{
    const UpdateCheck result = checkForUpdate(updateServerAddress());
    if (result == UpdateCheck::Unreachable) {
        UiServices::instance().notice(this, QStringLiteral("无法连接到服务器"));
        return;
    }
    if (result == UpdateCheck::Current) {
        UiServices::instance().notice(this, QStringLiteral("当前版本已经是最新版，无需更新"));
        return;
    }
    // The updater's own result is not waited for: the program closes either way.
    UiServices::instance().startProgram(updaterPath());
    close();
}
