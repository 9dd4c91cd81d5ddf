// xxyx.dll: the game module of 休闲台球.
#include "billiardsgame.h"
#include "gamehost/gamemodule.h"

VORMEL_GAME_EXPORT QWidget* vormel_game_create(QWidget* parent)
{
    return new BilliardsGame(parent);
}
