/*
 * Measures and places children along a line in two phases. A gather pass totals fixed lengths and
 * ratios and stores a computed size in each shown plastic child; the place pass reads those sizes,
 * so it must follow a gather over the same children at the matching thickness. Ratio children draw
 * one after another from a surplus and a ratio sum that shrink together. Hidden children get
 * neither a cell nor a gap.
 */
#include "gui/layouts/NLineStack.h"

#include <algorithm>

#include "core/containers/NVariant.h"
#include "gui/controls/NControl.h"
#include "gui/controls/NLayout.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "io/xml/NXmlElement.h"

using NLayoutMetrics::Share;
using NLayoutMetrics::Sum;

namespace {

// A ratio child's share of what the ratio children before it left, held to
// its cap (the maximum when resizable, else its minimal size, scaled).
int32_t TakeShare(int32_t ratio, int32_t cap, int32_t scaledCap, int32_t& surplus,
                  int32_t& ratioSum) {
  // Dividing by the ratios still to come lets later children absorb rounding and what a capped
  // child left. Surplus 100 over ratios 1, 1, 1 gives 33, then 67 / 2 = 33, then 34; with the
  // first capped at 20, the others get 40 each. Both running values must drop together, or an
  // uncapped last child would not receive exactly the rest.
  int32_t size = Share(ratio, surplus, ratioSum);
  if (cap != NControl::kUnlimited) size = std::min(size, scaledCap);
  surplus = Sum(surplus, -int64_t{size});
  ratioSum = Sum(ratioSum, -int64_t{ratio});
  return size;
}

// Edges are inclusive: size 10 at pos 20 covers 20..29 going forward. In reverse pos is the last
// pixel, so it covers 11..20.
NRect VerticalCell(const NRect& rect, int32_t pos, int32_t size, bool reverse) {
  if (reverse) return {rect.Left, Sum(pos, 1 - int64_t{size}), rect.Right, pos};
  return {rect.Left, pos, rect.Right, Sum(pos, int64_t{size} - 1)};
}

NRect HorizontalCell(const NRect& rect, int32_t pos, int32_t size, bool reverse) {
  if (reverse) return {Sum(pos, 1 - int64_t{size}), rect.Top, pos, rect.Bottom};
  return {pos, rect.Top, Sum(pos, int64_t{size} - 1), rect.Bottom};
}

} // namespace

// A plastic child's height depends on the width, so it is computed here, after the layout border
// is taken off both sides. It is totalled apart from Fixed, so that callers choose whether to
// reserve the height of plastic children with a ratio; the ratio joins RatioSum either way.
NLineGather NLineStack::GatherVertical(int32_t width, const NLayoutMeasurer& measurer) const {
  NLineGather gather;
  for (NControl* child : mChildren) {
    if (!child->visible) continue;
    const int32_t ratio = child->LayoutRatio.Height;
    if (child->plastic) {
      const int32_t height = NLayoutMetrics::PlasticHeight(
          *child, Sum(width, -2 * int64_t{child->EffectiveLayoutBorder.Width}));
      child->Size.Height = height;
      int32_t& plastic = ratio != 0 ? gather.PlasticRatio : gather.PlasticFixed;
      plastic = Sum(plastic, height);
      gather.RatioSum = Sum(gather.RatioSum, ratio);
    } else if (ratio != 0 && !child->IsCollapsed()) {
      gather.RatioSum = Sum(gather.RatioSum, ratio);
    } else {
      // A collapsed child lands here even with a ratio: PlaceVertical gives it its collapsed
      // height and no share, so its ratio must stay out of the sum.
      gather.Fixed = Sum(gather.Fixed, measurer.height(*child));
    }
    gather.Fixed = Sum(gather.Fixed, int64_t{child->space} + mGap);
    ++gather.Count;
  }
  return gather;
}

NLineGather NLineStack::GatherHorizontal(int32_t height, const NLayoutMeasurer& measurer) const {
  NLineGather gather;
  for (NControl* child : mChildren) {
    if (!child->visible) continue;
    const int32_t ratio = child->LayoutRatio.Width;
    if (child->plastic) {
      const int32_t width = NLayoutMetrics::PlasticWidth(
          *child, Sum(height, -2 * int64_t{child->EffectiveLayoutBorder.Height}));
      child->Size.Width = width;
      int32_t& plastic = ratio != 0 ? gather.PlasticRatio : gather.PlasticFixed;
      plastic = Sum(plastic, width);
      gather.RatioSum = Sum(gather.RatioSum, ratio);
    } else if (ratio != 0) {
      // No collapse test here, unlike in the column: a collapsed child with a width ratio stays in
      // the ratio sum, and PlaceHorizontal does not test for it among ratio children either.
      gather.RatioSum = Sum(gather.RatioSum, ratio);
    } else {
      gather.Fixed = Sum(gather.Fixed, measurer.width(*child));
    }
    gather.Fixed = Sum(gather.Fixed, int64_t{child->space} + mGap);
    ++gather.Count;
  }
  return gather;
}

// Finds the length at which the neediest ratio child reaches its measured height. Heights 30 and
// 40 with ratios 1 and 2 ask for 30 * 3 / 1 = 90 and 40 * 3 / 2 = 60, so need is 90. One gap comes
// off because the gather counted one after the last child too; the clamp keeps a stack with
// nothing shown at 0 rather than below it.
int32_t NLineStack::VerticalRequirement(int32_t reserved, int32_t ratioSum,
                                        const NLayoutMeasurer& measurer) const {
  int32_t need = 0;
  if (ratioSum > 0)
    for (NControl* child : mChildren)
      if (child->visible && child->LayoutRatio.Height > 0 && !child->plastic &&
          !child->IsCollapsed())
        need = std::max(need, Share(measurer.height(*child), ratioSum, child->LayoutRatio.Height));
  return std::clamp<int64_t>(int64_t{reserved} - mGap + need, 0, INT32_MAX);
}

int32_t NLineStack::HorizontalRequirement(int32_t reserved, int32_t ratioSum,
                                          const NLayoutMeasurer& measurer) const {
  int32_t need = 0;
  if (ratioSum > 0)
    for (NControl* child : mChildren)
      if (child->visible && child->LayoutRatio.Width > 0 && !child->plastic)
        need = std::max(need, Share(measurer.width(*child), ratioSum, child->LayoutRatio.Width));
  return std::clamp<int64_t>(int64_t{reserved} - mGap + need, 0, INT32_MAX);
}

bool NLineStack::LargestWidth(const NLayoutMeasurer& measurer, int32_t& width) const {
  bool found = false;
  width = 0;
  for (NControl* child : mChildren)
    if (child->visible) {
      // The first shown child sets the value outright, so a negative measure is not masked by the
      // initial 0.
      width = found ? std::max(width, measurer.width(*child)) : measurer.width(*child);
      found = true;
    }
  return found;
}

bool NLineStack::LargestHeight(const NLayoutMeasurer& measurer, int32_t& height) const {
  bool found = false;
  height = 0;
  for (NControl* child : mChildren)
    if (child->visible) {
      height = found ? std::max(height, measurer.height(*child)) : measurer.height(*child);
      found = true;
    }
  return found;
}

// A lone child gets the full rect whatever its ratio, cap or collapsed state. A second shown child
// ends the search before anything is placed, so on false the caller still has to place them all.
bool NLineStack::PlaceFewerThanTwo(const NRect& rect) const {
  NControl* only = nullptr;
  for (NControl* child : mChildren) {
    if (!child->visible) continue;
    if (only) return false;
    only = child;
  }
  if (only) only->PlaceClientControl(rect);
  return true;
}

int32_t NLineStack::Surplus(int32_t length, int32_t fixed) const {
  bool keep = false;
  for (NControl* child : mChildren)
    keep |= child->visible && (child->layoutsaveratiox || child->layoutsaveratioy);
  // The fixed total holds one gap per child, one more than lies between them.
  const int64_t reserved = keep ? mGap : int64_t{fixed} - mGap;
  // Length 100, a fixed total of 35 and a gap of 5 leave 100 - 30 = 70. When the fixed children
  // overflow the line, the ratio children start from 0 rather than from a negative length.
  return std::clamp<int64_t>(length - reserved, 0, INT32_MAX);
}

void NLineStack::PlaceVertical(const NRect& rect, int32_t fixed, int32_t ratioSum) const {
  if (PlaceFewerThanTwo(rect)) return;
  int32_t surplus = Surplus(Sum(int64_t{rect.Bottom} - rect.Top, 1), fixed);
  int32_t pos = mReverse ? rect.Bottom : rect.Top;
  const int32_t count = static_cast<int32_t>(mChildren.size());
  for (int32_t n = 0; n < count; ++n) {
    // Reverse walks the list backwards from the bottom edge, so the children keep their list order
    // from top to bottom but are packed against the bottom, and the last in the list draws its
    // share first.
    NControl& child = *mChildren[mReverse ? count - 1 - n : n];
    if (!child.visible) continue;
    const int32_t ratio = child.LayoutRatio.Height;
    int32_t size;
    if (ratio == 0 || child.IsCollapsed()) {
      // For an expanded plastic child, Size.Height is the value the gather pass stored.
      size = Sum(child.IsCollapsed() ? child.CollapsedSize.Height : child.Size.Height,
                 2 * int64_t{child.EffectiveLayoutBorder.Height});
    } else {
      const int32_t cap = child.ResizableY ? child.MaxSize.Height : child.MinSize.Height;
      size = TakeShare(ratio, cap, NLayoutMetrics::ScaleY(child, cap), surplus, ratioSum);
    }
    child.PlaceClientControl(VerticalCell(rect, pos, size, mReverse));
    const int64_t advance = int64_t{size} + mGap + child.space;
    pos = Sum(pos, mReverse ? -advance : advance);
  }
}

void NLineStack::PlaceHorizontal(const NRect& rect, int32_t fixed, int32_t ratioSum) const {
  if (PlaceFewerThanTwo(rect)) return;
  int32_t surplus = Surplus(Sum(int64_t{rect.Right} - rect.Left, 1), fixed);
  int32_t pos = mReverse ? rect.Right : rect.Left;
  const int32_t count = static_cast<int32_t>(mChildren.size());
  // The minimal widths of the children after the current one in the list,
  // shown or not, which a keep-ratio child leaves room for.
  int64_t after = 0;
  if (!mReverse)
    for (NControl* child : mChildren)
      after += child->MinSize.Width;
  for (int32_t n = 0; n < count; ++n) {
    const int32_t index = mReverse ? count - 1 - n : n;
    NControl& child = *mChildren[index];
    // Comes before the visibility test because the total counts hidden children too; skipping them
    // would leave their widths in it.
    if (!mReverse) after -= child.MinSize.Width;
    const int64_t minimalAfter = after;
    if (mReverse) after += child.MinSize.Width;
    if (!child.visible) continue;
    const int32_t ratio = child.LayoutRatio.Width;
    const NSize minimal = child.MinSize;
    int32_t size;
    if ((child.layoutsaveratiox || child.layoutsaveratioy) && minimal.Width > 0 &&
        minimal.Height > 0) {
      // The child keeps the aspect of its minimal size within the row.
      const int64_t rest = surplus - minimalAfter;
      const int64_t height =
          int64_t{rect.Bottom} - rect.Top + 1 - 2 * int64_t{child.EffectiveLayoutBorder.Height};
      // Picks the smaller of the free width and the width the full height allows, with both
      // multiplied by the minimal height so that one division is enough. A minimal size of 40 x 20
      // in a row 50 high with 300 free gives min(6000, 2000) / 20 = 100.
      size = Share(std::min(rest * minimal.Height, height * minimal.Width), 1, minimal.Height);
      surplus = Sum(surplus, -int64_t{size});
      ratioSum = Sum(ratioSum, -int64_t{ratio});
    } else if (index == 0 && child.CaptionPanel) {
      // A leading caption panel takes all that the row left of it.
      size = Sum(int64_t{pos} - rect.Left, 1);
      if (ratio != 0) {
        surplus = Sum(surplus, -int64_t{size});
        ratioSum = Sum(ratioSum, -int64_t{ratio});
      }
    } else if (ratio != 0) {
      const int32_t cap = child.ResizableX ? child.MaxSize.Width : minimal.Width;
      size = TakeShare(ratio, cap, NLayoutMetrics::ScaleX(child, cap), surplus, ratioSum);
    } else {
      const int32_t width = child.IsCollapsed()
                                ? std::max(child.Size.Width, child.CollapsedSize.Width)
                                : child.Size.Width;
      size = Sum(width, 2 * int64_t{child.EffectiveLayoutBorder.Width});
    }
    child.PlaceClientControl(HorizontalCell(rect, pos, size, mReverse));
    const int64_t advance = int64_t{size} + mGap + child.space;
    pos = Sum(pos, mReverse ? -advance : advance);
  }
}

void NReadChildSpace(NControl& child, NXmlElement& element) {
  if (element.HasAttribute("space")) child.space = element.GetAttribute().ToInt();
}
