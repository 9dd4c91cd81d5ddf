#pragma once

#include "pageidentity.h"

class QWidget;

// A new page of the class, not yet created (see Page::create). Pages that are not
// built yet come as a page with only their background and side tabs.
Page* newPage(PageClass pageClass, QWidget* parent);
