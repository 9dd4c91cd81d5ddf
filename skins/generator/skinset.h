#pragma once

#include "namedpicture.h"

struct Theme;

// Every picture of one skin library: "top", "bottom", "f_1" to "f_9", "main_bg" and one
// background per page of the face table.
PictureSet skinPictures(const Theme& theme);
