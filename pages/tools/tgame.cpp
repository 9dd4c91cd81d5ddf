#include "tgame.h"

#include "pageidentity.h"
#include "ui/clickarea.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct Game
{
    QStringView caption;
    QStringView file;
};

// The first game is shown when the page opens.
constexpr std::array Games{Game{u"休闲台球", u"xxyx.dll"}, Game{u"连连看", u"xxyx1.dll"}};

const Game& gameForCounter(int counter)
{
    return Games[std::size_t(counter % 2)];
}

} // namespace

// The application-wide filter of the most recently created games page: a right press on
// the player or on the game inside it opens the page's menu and never reaches the game;
// every other event passes unchanged.
class RightButtonFilter final : public QObject
{
public:
    RightButtonFilter(QWidget* player, QMenu* menu, QObject* parent)
        : QObject(parent), m_player(player), m_menu(menu)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!onPlayer(watched))
            return false;
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            m_menu->popup(QCursor::pos());
            return true;
        }
        // The context menu the window system derives from that press is the game's own.
        return event->type() == QEvent::ContextMenu &&
               static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;
    }

private:
    bool onPlayer(QObject* watched) const
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        return widget == m_player || m_player->isAncestorOf(widget);
    }

    QWidget* m_player;
    QMenu* m_menu;
};

namespace {
// The filter in force: the newest games page's, as long as that page exists.
QPointer<RightButtonFilter> g_installedFilter;
} // namespace

Tgame::Tgame(QWidget* parent) : Page(pageIdentity(PageClass::Tgame), parent)
{
    // The caption sits in the 13 pixels above the player, in the program's 12-pixel font;
    // centred, the glyphs of the CJK font just fit.
    Label1 = addLabel(QString(), QPoint(61, 27));
    QFont captionFont = Label1->font();
    captionFont.setPixelSize(12);
    Label1->setFont(captionFont);
    Label1->setFixedSize(60, 13);
    ShockwaveFlash1 = new GameHost(this);
    ShockwaveFlash1->setGeometry(40, 40, 849, 425);
    createSideTabs();
    createMenu();
}

Tgame::~Tgame()
{
    // The game goes before the page's menu and filter, as the player stops with the page.
    ShockwaveFlash1->unload();
    if (g_installedFilter == m_rightButtonFilter)
        qApp->removeEventFilter(m_rightButtonFilter);
}

void Tgame::createSideTabs()
{
    addSiblingTabs({&Image3, &Image2});
    const PageIdentity::SideTab& ownTab = identity().sideTabs.at(2);
    Image4 = addClickArea(ownTab.area, [this] { Image4Click(); });
}

void Tgame::createMenu()
{
    RightPM = new QMenu(this);
    // The one entry does nothing when chosen.
    RightPM->addAction(u"Vormel家庭记账本"_s);
}

void Tgame::FormCreate()
{
    installRightButtonFilter();
    m_gameCounter = 0;
    showGame();
}

void Tgame::installRightButtonFilter()
{
    if (g_installedFilter)
        qApp->removeEventFilter(g_installedFilter);
    m_rightButtonFilter = new RightButtonFilter(ShockwaveFlash1, RightPM, this);
    qApp->installEventFilter(m_rightButtonFilter);
    g_installedFilter = m_rightButtonFilter;
}

void Tgame::Image4Click()
{
    ++m_gameCounter;
    showGame();
}

void Tgame::showGame()
{
    const Game& game = gameForCounter(m_gameCounter);
    Label1->setText(game.caption.toString());
    // A missing or broken file leaves the player empty; the page reports nothing.
    ShockwaveFlash1->load(QDir(GameHost::gameFolder()).filePath(game.file.toString()));
}
