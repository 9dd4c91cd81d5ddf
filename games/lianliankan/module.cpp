// xxyx1.dll: the game module of 连连看.
#include "gamehost/gamemodule.h"
#include "lianliankangame.h"

VORMEL_GAME_EXPORT QWidget* vormel_game_create(QWidget* parent)
{
    return new LianliankanGame(parent);
}
