/*
 * Measures and paints a whole text by handing a context to its root element. The context keeps
 * plain pointers to text and drawer, so both must outlive it. Natural width has no direct answer
 * and is searched for by measuring repeatedly.
 */
#include "markup/NMarkupMeasure.h"

#include <algorithm>

#include "drawer/NDrawer.h"

namespace {

// The context's text is the one it was made for, which the caller holds.
NMarkupText& Root(const NMarkupContext& context) { return const_cast<NMarkupText&>(*context.text); }

} // namespace

NMarkupContext MakeMarkupContext(NMarkupText& text, NDrawer& drawer, int32_t fontIndex,
                                 uint32_t color) {
  NMarkupContext context;
  context.text = &text;
  context.drawer = &drawer;
  context.font = fontIndex == -1 ? 0 : fontIndex;
  context.colour = NColor((color >> 24) == 0 ? drawer.GetColor(0) : color);
  return context;
}

int32_t GetMarkupNaturalHeight(const NMarkupContext& context) {
  return Root(context).GetNaturalHeight(context);
}

int32_t GetMarkupHeightForWidth(const NMarkupContext& context, int32_t width, int32_t& used) {
  return Root(context).GetHeightForWidth(context, width, used);
}

int32_t GetMarkupMinWidth(const NMarkupContext& context) { return Root(context).GetMinWidth(context); }

// Binary search that relies on height not growing with width. With lo 10 and hi 14, 12 too tall
// and 13 fitting, it returns 13.
int32_t GetMarkupNaturalWidth(const NMarkupContext& context) {
  const int32_t target = GetMarkupNaturalHeight(context);
  int32_t lo = GetMarkupMinWidth(context);
  int32_t hi = 0;
  GetMarkupHeightForWidth(context, kMarkupUnlimitedWidth, hi);
  int32_t used = 0;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (GetMarkupHeightForWidth(context, mid, used) > target)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

void PaintMarkup(const NMarkupContext& context, const NRect& rect) {
  NMarkupText& root = Root(context);
  // Rectangle edges are inclusive, hence the + 1. Layout comes first because painting uses the
  // heights it stores.
  root.Layout(context, rect.Right - rect.Left + 1, rect.Bottom - rect.Top + 1);
  root.Paint(context, rect, false);
}
