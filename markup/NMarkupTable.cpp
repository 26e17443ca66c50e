// Rows of cells side by side, and cells as stacks inside their padding and
// border.

#include <algorithm>
#include <cstdint>

#include "drawer/NDrawer.h"
#include "markup/NMarkupBox.h"
#include "markup/NMarkupMeasure.h"
#include "markup/NMarkupPaint.h"
#include "markup/NMarkupParagraph.h"
#include "markup/NMarkupRow.h"
#include "markup/NMarkupText.h"

namespace {

// Widths and heights are added in 64 bits and held to the 32-bit range, so
// that an unlimited width or a negative padding never overflows.
int32_t Held(int64_t length) {
  return static_cast<int32_t>(std::clamp<int64_t>(length, INT32_MIN, INT32_MAX));
}

// value percent of width, in 64 bits, truncated toward zero.
int32_t PercentOf(int64_t value, int64_t width) {
  return static_cast<int32_t>(value * width / 100);
}

// The smallest width whose share of value percent reaches length.
int64_t NeededFree(int64_t length, int32_t value) {
  // Rounds up to undo the truncation in PercentOf. For length 50 and 33 percent it gives 152, of
  // which 33 percent is 50; 151 would give 49. The value must be above 0, which the callers check
  // before dividing by it.
  return (length * 100 + value - 1) / value;
}

bool IsPercentCell(const NMarkupCell& cell) {
  // Autosize overrides a stated width. A cell without any width also counts here, as a percentage
  // of 0.
  return cell.width.kind == NMarkupSize::kPercent && !cell.autosize;
}

int32_t CellInset(const NMarkupContext& context, const NMarkupCell& cell) {
  // The inset of one side, so callers double it. The same horizontally scaled amount is used above
  // and below the content.
  return context.drawer->ScaleX(cell.padding) + context.drawer->ScaleX(cell.border);
}

bool HasHeight(const NMarkupSize& size) {
  // A metric counts as set even at index 0, since its value field is not used; for pixels and
  // percent, 0 means no height.
  return size.kind == NMarkupSize::kMetric || size.value != 0;
}

// The fixed height of a row whose height is set and not a percentage.
int32_t FixedHeight(const NMarkupContext& context, const NMarkupSize& size) {
  return size.kind == NMarkupSize::kMetric ? context.drawer->GetMetric(size.metric)
                                           : context.drawer->ScaleY(size.value);
}

NMarkupCell& CellAt(const NMarkupRow& row, size_t index) {
  return *row.GetCell(static_cast<int32_t>(index));
}

int32_t RowInset(const NMarkupContext& context, const NMarkupRow& row) {
  return context.drawer->ScaleX(row.padding) + context.drawer->ScaleX(row.border);
}

int64_t Gaps(const NMarkupRow& row) {
  // The max keeps an empty row from counting minus one gap.
  return int64_t{std::max(0, row.GetChildCount() - 1)} * row.cellSpaces;
}

// The width left to the percentage cells of a row laid out width wide; the
// insets and spaces may be negative, so it is worked in 64 bits and held in range.
int32_t FreeWidth(const NMarkupContext& context, const NMarkupRow& row, int32_t width,
                  int32_t fixed) {
  // At scale 1, a row 200 wide with padding 5, no border, three cells spaced by 2 and 50 of fixed
  // cells leaves 200 - 10 - 4 - 50 = 136.
  return Held(int64_t{width} - 2 * int64_t{RowInset(context, row)} - Gaps(row) - fixed);
}

// Shares rest percent among the cells without a width, in cell order.
void ShareRest(NMarkupRow& row, int32_t rest, int32_t waiting) {
  for (size_t i = 0; i < static_cast<size_t>(row.GetChildCount()) && waiting > 0; ++i) {
    NMarkupCell& cell = CellAt(row, i);
    if (!IsPercentCell(cell) || cell.width.value != 0) continue;
    // Dividing what is left by the cells still waiting gives the rounding remainder to the later
    // cells: 100 among three becomes 33, 33 and 34. The loop ends at waiting 0, so the division is
    // never by zero.
    const int32_t share = rest / waiting--;
    // The share is written into the cell's own width, so later calls treat a nonzero share as a
    // stated percentage.
    cell.width.value = share;
    rest -= share;
  }
}

void ResolvePercentWidths(NMarkupRow& row, int32_t freeWidth) {
  for (size_t i = 0; i < static_cast<size_t>(row.GetChildCount()); ++i) {
    NMarkupCell& cell = CellAt(row, i);
    // Each width is truncated separately, so a few pixels can stay unused at the right: 33, 33 and
    // 34 percent of 101 give 33, 33 and 34, one short.
    if (IsPercentCell(cell)) cell.resolvedWidth = PercentOf(cell.width.value, freeWidth);
  }
}

// Resolves every width of the row laid out width wide.
void ResolveWidths(const NMarkupContext& context, NMarkupRow& row, int32_t width) {
  // This must run first: it yields the fixed sum that the free width depends on, and it gives
  // unsized cells the percentage that the next step turns into pixels.
  const int32_t fixed = row.ResolveCellWidths(context);
  ResolvePercentWidths(row, FreeWidth(context, row, width, fixed));
}

} // namespace

// ---- rows

int32_t NMarkupRow::ResolveCellWidths(const NMarkupContext& context) {
  NDrawer& drawer = *context.drawer;
  int64_t fixed = 0;
  int32_t percentTotal = 0;
  int32_t unsized = 0;
  for (size_t i = 0; i < mChildren.size(); ++i) {
    NMarkupCell& cell = CellAt(*this, i);
    const int32_t inset = 2 * CellInset(context, cell);
    if (cell.autosize) {
      int32_t used = 0;
      // Measured at unlimited width, so that the used width reflects the content rather than a
      // limit.
      cell.GetHeightForWidth(context, kMarkupUnlimitedWidth, used);
      cell.resolvedWidth = Held(int64_t{inset} + used);
    } else if (cell.width.kind == NMarkupSize::kPercent) {
      percentTotal += cell.width.value;
      if (cell.width.value == 0) ++unsized;
      // Percentage cells stay out of the fixed sum; their pixels depend on the row's width, which
      // is not known here.
      continue;
    } else if (cell.width.kind == NMarkupSize::kMetric) {
      cell.resolvedWidth = Held(int64_t{drawer.GetMetric(cell.width.metric)} + inset);
    } else {
      cell.resolvedWidth = Held(int64_t{drawer.ScaleX(cell.width.value)} + inset);
    }
    fixed += cell.resolvedWidth;
  }
  // With 40 percent stated and two cells unsized, each of the two gets 30. When the stated
  // percentages already reach 100 there is nothing to share, and the unsized cells stay at 0.
  if (unsized > 0 && percentTotal < 100) ShareRest(*this, 100 - percentTotal, unsized);
  return Held(fixed);
}

int32_t NMarkupRow::Layout(const NMarkupContext& context, int32_t width, int32_t availableHeight) {
  // Cell widths must be settled before the loop, because each cell wraps its content to its
  // resolvedWidth.
  ResolveWidths(context, *this, width);
  const int32_t inset = 2 * RowInset(context, *this);
  int32_t tallest = 0;
  for (size_t i = 0; i < mChildren.size(); ++i) {
    NMarkupCell& cell = CellAt(*this, i);
    tallest = std::max(
        tallest, cell.Layout(context, cell.resolvedWidth, Held(int64_t{availableHeight} - inset)));
  }
  height = Held(int64_t{inset} + tallest);
  // A set height is a lower bound here, so taller content still wins. Pixels and metrics are
  // capped at the height offered; a percentage is taken from it: 50 percent of 300 lifts a row of
  // 80 to 150.
  if (HasHeight(rowHeight)) {
    int32_t least = 0;
    if (rowHeight.kind == NMarkupSize::kMetric)
      least = std::min(availableHeight, context.drawer->GetMetric(rowHeight.metric));
    else if (rowHeight.kind == NMarkupSize::kPercent)
      least = PercentOf(rowHeight.value, availableHeight);
    else
      least = std::min(availableHeight, context.drawer->ScaleY(rowHeight.value));
    height = std::max(height, least);
  }
  return height;
}

int32_t NMarkupRow::GetHeightForWidth(const NMarkupContext& context, int32_t width,
                                      int32_t& usedWidth) {
  // A height in pixels or from a metric answers without measuring at the given width. A percentage
  // cannot be resolved, since no available height is passed in, so such a row is measured by its
  // content.
  if (HasHeight(rowHeight) && rowHeight.kind != NMarkupSize::kPercent) {
    usedWidth = GetMinWidth(context);
    return FixedHeight(context, rowHeight);
  }
  const int32_t fixed = ResolveCellWidths(context);
  ResolvePercentWidths(*this, FreeWidth(context, *this, width, fixed));
  int32_t tallest = 0;
  int64_t neededFree = 0;
  for (size_t i = 0; i < mChildren.size(); ++i) {
    NMarkupCell& cell = CellAt(*this, i);
    int32_t used = 0;
    tallest = std::max(tallest, cell.GetHeightForWidth(context, cell.resolvedWidth, used));
    // Converts the width a cell used into the free width that would give it that much: a 25
    // percent cell using 40 needs 160. The largest need is taken, not the sum, because the
    // percentage cells divide one common free width.
    if (IsPercentCell(cell) && cell.width.value > 0)
      neededFree = std::max(neededFree, NeededFree(used, cell.width.value));
  }
  const int32_t inset = 2 * RowInset(context, *this);
  // Summed in 64 bits and capped, so large contents measured at unlimited width cannot wrap to a
  // negative width.
  usedWidth = static_cast<int32_t>(
      std::min<int64_t>(kMarkupUnlimitedWidth, int64_t{inset} + Gaps(*this) + fixed + neededFree));
  return Held(int64_t{tallest} + inset);
}

int32_t NMarkupRow::GetMinWidth(const NMarkupContext& context) {
  // Fixed and autosized cells enter with their resolved width; percentage cells enter through the
  // free width their own minimum asks for.
  const int32_t fixed = ResolveCellWidths(context);
  int64_t neededFree = 0;
  for (size_t i = 0; i < mChildren.size(); ++i) {
    NMarkupCell& cell = CellAt(*this, i);
    if (IsPercentCell(cell) && cell.width.value > 0)
      neededFree = std::max(neededFree, NeededFree(cell.GetMinWidth(context), cell.width.value));
  }
  return static_cast<int32_t>(std::min<int64_t>(
      kMarkupUnlimitedWidth, fixed + neededFree + 2 * RowInset(context, *this) + Gaps(*this)));
}

int32_t NMarkupRow::GetNaturalHeight(const NMarkupContext& context) {
  if (HasHeight(rowHeight) && rowHeight.kind != NMarkupSize::kPercent)
    return FixedHeight(context, rowHeight);
  // Asks the cells directly without resolving widths, as natural height does not depend on the
  // width offered.
  int32_t tallest = 0;
  for (auto& cell : mChildren)
    tallest = std::max(tallest, cell->GetNaturalHeight(context));
  return Held(int64_t{tallest} + 2 * RowInset(context, *this));
}

void NMarkupRow::Paint(const NMarkupContext& context, const NRect& rect, bool inverse) {
  NMarkupBackground background;
  background.borderLines = context.drawer->ScaleX(border);
  background.borderAlpha = borderAlpha;
  background.invert = invert;
  // A copy, because painting the background shrinks the rectangle it is given. The inner area is
  // taken from the untouched rect, as RowInset already includes the border.
  NRect area = rect;
  const bool content = PaintMarkupBackground(*context.drawer, area, inverse, background);
  const int32_t inset = RowInset(context, *this);
  const NRect inner{rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
  // Widths are resolved again for the painted rectangle, since a measurement at another width may
  // have overwritten resolvedWidth since the layout.
  const int32_t fixed = ResolveCellWidths(context);
  ResolvePercentWidths(*this, FreeWidth(context, *this, rect.Right - rect.Left + 1, fixed));
  int32_t x = inner.Left;
  for (size_t i = 0; i < mChildren.size(); ++i) {
    NMarkupCell& cell = CellAt(*this, i);
    // Every cell gets the full inner height, whatever its own content height, so neighbouring
    // backgrounds and borders line up. The right edge is inclusive: a cell 50 wide at x 10 covers
    // 10 to 59.
    cell.Paint(context, {x, inner.Top, Held(int64_t{x} + cell.resolvedWidth - 1), inner.Bottom},
               content);
    x = Held(int64_t{x} + cell.resolvedWidth + cellSpaces);
  }
}

// ---- cells

int32_t NMarkupCell::Layout(const NMarkupContext& context, int32_t width, int32_t availableHeight) {
  const int32_t inset = 2 * CellInset(context, *this);
  // The container lays out the content area alone. A cell narrower than its insets offers it 0
  // rather than a negative width.
  NMarkupContainer::Layout(context, Held(std::max<int64_t>(0, int64_t{width} - inset)),
                           Held(std::max<int64_t>(0, int64_t{availableHeight} - inset)));
  // Reads the content height the container's Layout has just stored and replaces it with the outer
  // height, which Paint later takes the insets off again.
  return height = Held(int64_t{height} + inset);
}

int32_t NMarkupCell::GetHeightForWidth(const NMarkupContext& context, int32_t width,
                                       int32_t& usedWidth) {
  const int32_t inset = 2 * CellInset(context, *this);
  const int32_t content =
      NMarkupContainer::GetHeightForWidth(context, Held(std::max<int64_t>(0, int64_t{width} - inset)),
                                          usedWidth);
  // The container reported the content's width; callers expect the outer width, insets included.
  usedWidth = Held(int64_t{usedWidth} + inset);
  return Held(int64_t{content} + inset);
}

int32_t NMarkupCell::GetMinWidth(const NMarkupContext& context) {
  int32_t widest = NMarkupContainer::GetMinWidth(context);
  // A stated metric or pixel width is a floor for the content, applied before the insets: a width
  // of 50 with 4 on each side gives at least 58. A percentage adds nothing here, since the row
  // accounts for it.
  if (width.kind == NMarkupSize::kMetric)
    widest = std::max(widest, context.drawer->GetMetric(width.metric));
  else if (width.kind == NMarkupSize::kPixels)
    widest = std::max(widest, context.drawer->ScaleX(width.value));
  return Held(int64_t{widest} + 2 * CellInset(context, *this));
}

int32_t NMarkupCell::GetNaturalHeight(const NMarkupContext& context) {
  return Held(int64_t{NMarkupContainer::GetNaturalHeight(context)} + 2 * CellInset(context, *this));
}

void NMarkupCell::Paint(const NMarkupContext& context, const NRect& rect, bool inverse) {
  NMarkupBackground background;
  background.invert = invert;
  background.fillAlpha = fillAlpha;
  background.fillColor = fillColour.Value();
  background.borderLines = context.drawer->ScaleX(border);
  background.borderAlpha = borderAlpha;
  NRect area = rect;
  const bool content = PaintMarkupBackground(*context.drawer, area, inverse, background);
  const int32_t inset = CellInset(context, *this);
  const NRect inner{rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
  // The content height less one, matching inclusive edges. It comes from the last Layout, so that
  // must have run. With height 60 and inset 4, t is 51 and the content spans 52 rows.
  const int32_t t = Held(int64_t{height} - 2 * inset - 1);
  int32_t top = inner.Top;
  // In a rectangle of rows 0 to 99 with those numbers, bottom alignment starts at 95 - 51 = 44 and
  // middle at 49 / 2 = 24. The max keeps content taller than the cell starting at the inner top,
  // so its beginning stays in place.
  if (valign == 2)
    top = std::max(inner.Top, inner.Bottom - t);
  else if (valign == 1)
    top = std::max(inner.Top, (rect.Top + rect.Bottom - t + 1) / 2);
  // The children are stacked from the aligned top, with the inverse flag the background returned
  // rather than the one passed in.
  PaintMarkupStack(context, *this, inner.Left, top, inner.Right, content);
}
