#pragma once
// Measuring and painting a whole markup text through its root: what a
// caption, a menu row or a help window does with the text it owns. GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "drawer/NRect.h"
#include "markup/NMarkupText.h"

class NDrawer;

// The context of one call: font -1 becomes 0, a colour of alpha 0 the
// style's text colour.
NMarkupContext MakeMarkupContext(NMarkupText& text, NDrawer& drawer, int32_t fontIndex,
                                 uint32_t color);

int32_t GetMarkupNaturalHeight(const NMarkupContext& context);
// The height at width; used takes the widest width a child uses.
int32_t GetMarkupHeightForWidth(const NMarkupContext& context, int32_t width, int32_t& used);
int32_t GetMarkupMinWidth(const NMarkupContext& context);
// The narrowest width at which the text is no taller than its natural height.
int32_t GetMarkupNaturalWidth(const NMarkupContext& context);
// Lays the text out in rect and paints it there.
void PaintMarkup(const NMarkupContext& context, const NRect& rect);

// The children painted top to bottom from top, each in its band of its
// laid-out height.
void PaintMarkupStack(const NMarkupContext& context, const NMarkupContainer& children,
                      int32_t left, int32_t top, int32_t right, bool inverse);

// The widest a markup text is ever laid out.
constexpr int32_t kMarkupUnlimitedWidth = 0x7fffffff;
