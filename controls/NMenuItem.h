#pragma once
// The items of pop-up menus and the row markup their captions show: an
// icon cell as wide as the widest standard icon beside the text. GUI thread.

#include <cstdint>

#include "text/NString.h"

// The menu-item row of text (escaped for the markup, bold with bold) beside
// standard icon icon (-1: an empty icon cell).
NString BuildMenuItemRowMarkup(const NString& text, int32_t icon, bool bold);
