#pragma once

#include "gamehost/gamehost.h"
#include "ui/page.h"

#include <QLabel>
#include <QMenu>

class RightButtonFilter;

// The games page: one of two games at a time in the player area, the page's own side
// tab switching between them, and the page's one-entry menu in place of the game's own
// on a right press.
class Tgame final : public Page
{
    Q_OBJECT

public:
    explicit Tgame(QWidget* parent = nullptr);
    ~Tgame() override;

    // The game switch: the other game, started from its beginning.
    void Image4Click();

    int gameCounter() const { return m_gameCounter; }

    GameHost* ShockwaveFlash1 = nullptr; // the player area
    QLabel* Label1 = nullptr;            // caption of the current game
    QLabel* Image2 = nullptr;            // side tab: diary
    QLabel* Image3 = nullptr;            // side tab: calendar
    QLabel* Image4 = nullptr;            // the game switch, on the page's own tab
    QMenu* RightPM = nullptr;

protected:
    void FormCreate() override;

private:
    void createSideTabs();
    void createMenu();
    void installRightButtonFilter();
    void showGame();

    // Even: the first game, odd: the second. Reset with each new page.
    int m_gameCounter = 0;
    RightButtonFilter* m_rightButtonFilter = nullptr;
};
