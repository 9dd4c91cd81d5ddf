#pragma once

#include "namedpicture.h"

// The pictures kept with the program rather than in a skin: the login dialog's
// background "login", the star levels "star1" to "star5", the skin chooser's previews
// "skin1", "skin2" and "skin_placeholder", the notice "notice" and the plain white
// decoration "blank". They are drawn in the look of the default skin.
PictureSet programPictures();
