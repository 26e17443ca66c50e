/*
 * Arranges children in a table whose cells are stored row after row and filled by a moving cursor.
 * Measure works out minimal column widths and row heights; Place derives them again from the
 * children's current sizes, stretches ratio columns and, on request, ratio rows, and sets each
 * shown child into its cells. Both passes work in the same width and ratio vectors and leave
 * heights and PlasticOnly flags in Rows, which the next Place reads before it renews them. Plastic
 * children trade width for height, so the order of the steps within a pass matters.
 */
#include "gui/layouts/NGridLayout.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "gui/controls/NControl.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NFormat.h"

using NLayoutMetrics::PlasticHeight;
using NLayoutMetrics::PlasticWidth;
using NLayoutMetrics::Share;
using NLayoutMetrics::Sum;

namespace {

// A collapsed child still takes the larger of its two widths, so collapsing it does not narrow its
// column; its height, below, does shrink to the collapsed one.
int32_t PlacedWidth(const NControl& child) {
  const int32_t width = child.IsCollapsed() ? std::max(child.Size.Width, child.CollapsedSize.Width)
                                            : child.Size.Width;
  return Sum(width, 2 * int64_t{child.EffectiveLayoutBorder.Width});
}

int32_t PlacedHeight(const NControl& child) {
  return Sum(child.IsCollapsed() ? child.CollapsedSize.Height : child.Size.Height,
             2 * int64_t{child.EffectiveLayoutBorder.Height});
}

// The upper limit keeps the sign bit clear, so GetHSpan reads back the same positive number.
int16_t SpanValue(int32_t span) {
  return static_cast<int16_t>(std::clamp(span, 1, int32_t{INT16_MAX}));
}

// Too many columns raise an error, while zero and negative counts become 1. The constructor
// differs: it clamps at both ends without raising.
int32_t CheckedColumns(int32_t columns) {
  if (columns > NGridLayout::kMaxColumns)
    throw NException(NString(), NFormat("Grid of {0} columns is too wide.").ArgInt(columns).GetText(),
                     kNExceptionGeneral);
  return std::max(1, columns);
}

} // namespace

NGridLayout::NGridLayout(NControl& control, int32_t columns)
    : NLayout(control), Columns(std::clamp(columns, 1, kMaxColumns)) {
  // Columns is already set here, as AddRow sizes the cells by it. The first row gives the cursor a
  // valid cell from the start.
  AddRow();
}

// Both spans share child.space: columns in the low 16 bits, rows in the high 16. A child over 2
// columns and 3 rows holds 3 * 65536 + 2 = 196610.
int32_t NGridLayout::GetHSpan(const NControl& child) {
  return static_cast<int16_t>(static_cast<uint32_t>(child.space) & 0xffff);
}

int32_t NGridLayout::GetVSpan(const NControl& child) {
  return static_cast<int16_t>(static_cast<uint32_t>(child.space) >> 16);
}

// Replaces the high half only, so the column span survives. Zero and negative values are stored as
// given, unlike in SetChildSpan.
void NGridLayout::SetVSpan(NControl& child, int32_t span) {
  const uint32_t rows =
      static_cast<uint16_t>(std::clamp(span, int32_t{INT16_MIN}, int32_t{INT16_MAX}));
  child.space = static_cast<int32_t>((static_cast<uint32_t>(child.space) & 0xffff) | rows << 16);
}

// With advance set, the cursor must already stand just past the child's first cell, where AddChild
// leaves it; a span of 3 then skips two more cells.
void NGridLayout::SetChildSpan(NControl& child, int32_t span, bool advance) {
  const uint32_t columns = static_cast<uint16_t>(SpanValue(span));
  child.space = static_cast<int32_t>((static_cast<uint32_t>(child.space) & 0xffff0000u) | columns);
  // The covered cells stay empty; the stored span bounds the skip.
  if (advance)
    for (int32_t i = 1; i < GetHSpan(child); ++i)
      SkipCell();
}

void NGridLayout::AddRow() {
  Rows.push_back(Row{});
  // Keeps Cells at Columns times the number of rows, which Index relies on.
  Cells.resize(Cells.size() + static_cast<size_t>(Columns), nullptr);
  CursorRow = RowCount() - 1;
  CursorColumn = 0;
}

void NGridLayout::SkipCell() {
  // The cursor may rest one row past the end; that row is made only when a cell in it is needed,
  // so a filled last row brings no empty one after it.
  if (CursorRow == RowCount()) AddRow();
  if (++CursorColumn == Columns) {
    CursorColumn = 0;
    ++CursorRow;
  }
}

void NGridLayout::AddChild(NControl& child) {
  // The row has to exist before the reference to the cell is taken, because growing Cells can move
  // its storage.
  if (CursorRow == RowCount()) AddRow();
  NControl*& cell = Cells[Index(CursorRow, CursorColumn)];
  if (cell) RemoveChild(*cell);
  cell = &child;
  InsertChild(child);
  // Both spans start at 1, overwriting whatever space held before, so ReadChildAttributes has to
  // come after this call.
  SetChildSpan(child, 1, false);
  SetVSpan(child, 1);
  SkipCell();
}

void NGridLayout::RemoveChild(NControl& child) {
  NLayout::RemoveChild(child);
  // The cell is emptied but stays in place: the other children do not move up and the cursor is
  // untouched.
  const auto found = std::find(Cells.begin(), Cells.end(), &child);
  if (found != Cells.end()) *found = nullptr;
}

void NGridLayout::SetColumns(int32_t columns) {
  // The check comes first, so a count that is too large raises before anything has changed.
  // Afterwards all cells are empty, and children added earlier no longer have one.
  Columns = CheckedColumns(columns);
  Cells.assign(static_cast<size_t>(Columns) * Rows.size(), nullptr);
  // The cursor stays in its row, or moves to the next one when the row
  // became too short for it.
  if (CursorColumn >= Columns) {
    // With the cursor in column 3 and 2 new columns, the next child goes to column 0 of the
    // following row, which AddChild creates if need be.
    CursorColumn = 0;
    ++CursorRow;
  }
}

void NGridLayout::ReadAttributes(NXmlElement& element) {
  NLayout::ReadAttributes(element);
  if (element.HasAttribute("columns")) SetColumns(element.GetAttribute().ToInt());
  if (element.HasAttribute("verticalfill")) VerticalFill = element.GetAttribute().ToBool();
}

void NGridLayout::ReadChildAttributes(NControl& child, NXmlElement& element) {
  if (element.HasAttribute("hspan")) {
    SetChildSpan(child, element.GetAttribute().ToInt(), true);
  }
  if (element.HasAttribute("vspan")) SetVSpan(child, element.GetAttribute().ToInt());
}

// Hidden children count as empty cells in measuring, placing and resizing alike.
NControl* NGridLayout::ShownAt(int32_t row, int32_t column) const {
  NControl* child = Cells[Index(row, column)];
  return child && child->visible ? child : nullptr;
}

// The span is cut at the right border and is at least 1: in 4 columns, a span of 3 starting in
// column 2 covers 2.
int32_t NGridLayout::SpanAt(const NControl& child, int32_t column) const {
  return std::min(std::max(1, GetHSpan(child)), Columns - column);
}

void NGridLayout::MeasureRowHeights(const NLayoutMeasurer& measurer) {
  for (int32_t r = 0; r < RowCount(); ++r) {
    Row& row = Rows[r];
    // The flag stays 1 for a row that is empty or holds only plastic children and children over
    // several rows. Such a row has no say in the column widths when Measure gathers them.
    row.PlasticOnly = 1;
    row.Height = 0;
    for (int32_t c = 0; c < Columns; ++c) {
      NControl* child = ShownAt(r, c);
      if (!child || GetVSpan(*child) > 1) continue;
      row.Height = std::max(row.Height, measurer.height(*child));
      if (!child->plastic) row.PlasticOnly = 0;
    }
  }
}

// These heights follow from column widths, so this must run after mWidths is final. Rows with an
// ordinary child keep the height they have.
void NGridLayout::PlasticRowHeights() {
  for (int32_t r = 0; r < RowCount(); ++r) {
    Row& row = Rows[r];
    if (!row.PlasticOnly) continue;
    row.Height = 0;
    for (int32_t c = 0; c < Columns; ++c) {
      NControl* child = ShownAt(r, c);
      if (child && GetVSpan(*child) <= 1 && child->plastic)
        row.Height = std::max(row.Height, PlasticHeight(*child, mWidths[c]));
    }
  }
}

// The widths of a span's columns: those without a ratio, the ratios' sum
// and largest ratio.
struct NGridSpanSums {
  int64_t Widths = 0;
  int64_t FixedWidths = 0;
  int64_t Ratios = 0;
  int32_t LargestRatio = 0;
};

static NGridSpanSums SumSpan(const std::vector<int32_t>& widths, const std::vector<int32_t>& ratios,
                             int32_t column, int32_t end) {
  NGridSpanSums sums;
  for (int32_t k = column; k < end; ++k) {
    sums.Widths += widths[k];
    if (ratios[k] == 0) sums.FixedWidths += widths[k];
    sums.Ratios += ratios[k];
    sums.LargestRatio = std::max(sums.LargestRatio, ratios[k]);
  }
  return sums;
}

// The ratio columns of a span share what the fixed ones leave of width.
static void WidenRatioColumns(std::vector<int32_t>& widths, const std::vector<int32_t>& ratios,
                              int32_t column, int32_t end, int32_t width,
                              const NGridSpanSums& sums) {
  // Widths 20, 10, 10 with ratios 0, 1, 3 and a width of 100 leave a rest of 80, so the ratio
  // columns become 20 and 60. Columns only grow, and callers make sure that the sum of the ratios
  // is not zero.
  const int64_t rest = width - sums.FixedWidths;
  for (int32_t k = column; k < end; ++k)
    if (ratios[k] != 0) widths[k] = std::max(widths[k], Share(ratios[k], rest, sums.Ratios));
}

void NGridLayout::SpreadMeasuredSpan(const NControl& child, int32_t column, int32_t span,
                                     int32_t width) {
  const int32_t end = column + span;
  const NGridSpanSums sums = SumSpan(mWidths, mRatios, column, end);
  if (sums.Ratios != 0) {
    // Widened only when the fixed columns before the first ratio column
    // are not already wide enough.
    int64_t partial = 0;
    for (int32_t k = column; k < end && mRatios[k] == 0; ++k)
      partial += mWidths[k];
    if (width > partial) WidenRatioColumns(mWidths, mRatios, column, end, width, sums);
    return;
  }
  int64_t sum = sums.Widths;
  int64_t extra = width - sum;
  if (extra <= 0) return;
  // Without any widths there is no proportion to follow, so the first column takes the whole width
  // and the child's ratio.
  if (sum == 0) {
    mWidths[column] = width;
    mRatios[column] = std::max(mRatios[column], child.LayoutRatio.Width);
    return;
  }
  // In proportion to the widths; the last column takes the remainder.
  for (int32_t k = column; k < end && sum != 0; ++k) {
    // Widths 10 and 30 for a child of 60 give an extra of 20: the first column gets 10 * 20 / 40 =
    // 5, the second all of the remaining 15. Taking each column out of sum and extra leaves no
    // rounding loss, and the loop stops before sum could divide as zero.
    const int32_t old = mWidths[k];
    const int32_t add = Share(old, extra, sum);
    mWidths[k] = Sum(old, add);
    sum -= old;
    extra -= add;
  }
}

void NGridLayout::SpreadPlacedSpan(const NControl& child, int32_t column, int32_t span,
                                   int32_t width) {
  const int32_t end = column + span;
  const NGridSpanSums sums = SumSpan(mWidths, mRatios, column, end);
  const int32_t ratio = child.LayoutRatio.Width;
  // A ratio child asks for no width here. Its ratio goes to the first column, and only when it
  // exceeds every ratio already in the span.
  if (ratio != 0) {
    if (ratio > sums.LargestRatio) mRatios[column] = ratio;
    return;
  }
  const int64_t extra = width - sums.Widths;
  if (extra <= 0) return;
  if (sums.Ratios != 0) {
    WidenRatioColumns(mWidths, mRatios, column, end, width, sums);
    return;
  }
  // Evenly, the first column taking the remainder.
  const int64_t each = extra / span;
  // An extra of 11 over 3 columns makes each 3; the first column gets 11 - 2 * 3 = 5.
  mWidths[column] = Sum(mWidths[column], extra - (span - 1) * each);
  for (int32_t k = column + 1; k < end; ++k)
    mWidths[k] = Sum(mWidths[k], each);
}

void NGridLayout::Measure(NControl& control, NLayoutTotals& totals,
                          const NLayoutMeasurer& measurer) {
  (void)control;
  const int32_t rowGap = SpacingOf(4), columnGap = SpacingOf(5);
  // Row heights come first, because the width of a plastic child is asked for at its row's height.
  MeasureRowHeights(measurer);
  mWidths.assign(Columns, 0);
  mRatios.assign(Columns, 0);
  int32_t counted = 0, nonEmpty = 0, smallestSpan = INT32_MAX, largestSpan = 0;
  for (int32_t c = 0; c < Columns; ++c) {
    bool used = false;
    for (int32_t r = 0; r < RowCount(); ++r) {
      NControl* child = Rows[r].PlasticOnly ? nullptr : ShownAt(r, c);
      if (!child) continue;
      ++counted;
      used = true;
      const int32_t span = SpanAt(*child, c);
      smallestSpan = std::min(smallestSpan, span);
      largestSpan = std::max(largestSpan, span);
      if (span != 1) continue;
      if (child->plastic) {
        mWidths[c] = std::max(mWidths[c], PlasticWidth(*child, Rows[r].Height));
      } else {
        mWidths[c] = std::max(mWidths[c], measurer.width(*child));
        mRatios[c] = std::max(mRatios[c], child->LayoutRatio.Width);
      }
    }
    nonEmpty += used;
  }
  // With no child counted, the totals stay just as they came in.
  if (counted == 0) return;
  // Narrow spans go before wide ones, so a wide span adds only what the narrower ones have not
  // already provided. Span 1 was handled above.
  for (int32_t span = std::max(2, smallestSpan); span <= largestSpan; ++span)
    for (int32_t c = 0; c < Columns; ++c)
      for (int32_t r = 0; r < RowCount(); ++r) {
        NControl* child = Rows[r].PlasticOnly ? nullptr : ShownAt(r, c);
        if (child && SpanAt(*child, c) == span)
          SpreadMeasuredSpan(*child, c, span, measurer.width(*child));
      }
  // Ratio columns in proportion to their ratios, each as wide as it needs.
  int64_t ratioSum = 0;
  for (int32_t q : mRatios)
    ratioSum += q;
  int32_t largest = 0;
  // Finds the total at which every ratio column gets its width. Widths 30 and 40 with ratios 1 and
  // 2 need totals of 90 and 60; at 90 the columns become 30 and 60.
  for (int32_t c = 0; c < Columns; ++c)
    if (mRatios[c] > 0) largest = std::max(largest, Share(mWidths[c], ratioSum, mRatios[c]));
  for (int32_t c = 0; c < Columns; ++c)
    if (mRatios[c] > 0) mWidths[c] = Share(mRatios[c], largest, ratioSum);
  PlasticRowHeights();

  int64_t totalW = int64_t{nonEmpty - 1} * columnGap, totalH = 0;
  for (int32_t w : mWidths)
    totalW += w;
  for (const Row& row : Rows)
    if (row.Height > 0) totalH += int64_t{row.Height} + rowGap;
  // Each row with a height added a gap, so one is taken back; the lower bound covers a grid where
  // no row has a height.
  totalH = std::max<int64_t>(0, totalH - rowGap);
  // As a top strip.
  const int64_t taken = totalH + rowGap;
  totals.usedH = Sum(totals.usedH, taken);
  totals.clientH = Sum(totals.clientH, -taken);
  totals.trimL = totals.trimR = 0;
  // Must read clientH while it can still be negative. With 57 available, 60 taken and a gap of 5,
  // clientH is -3: trimT becomes 3, and clientH is then raised to 0.
  totals.trimT = std::max(0, std::min(-totals.clientH, rowGap));
  totals.clientH = std::max(0, totals.clientH);
  totals.clientW = std::max<int64_t>(totals.clientW, std::min<int64_t>(totalW, INT32_MAX));
}

// Gives the ratio rows what fixed rows and gaps leave of height. With 100, a gap of 5, a fixed row
// of 30 and ratios 1 and 2, the rest is 60, shared as 20 and 40. Fixed rows without height cost
// neither space nor gap.
void NGridLayout::FillRows(int32_t height, int32_t rowGap) {
  int64_t rest = height, ratioSum = 0;
  int32_t rows = 0;
  for (int32_t r = 0; r < RowCount(); ++r) {
    if (mRowRatios[r] == 0 && Rows[r].Height > 0) {
      rest -= Rows[r].Height;
      ++rows;
    } else if (mRowRatios[r] != 0) {
      ratioSum += mRowRatios[r];
      ++rows;
    }
  }
  rest -= int64_t{rows - 1} * rowGap;
  rest = std::clamp<int64_t>(rest, INT32_MIN, INT32_MAX);
  for (int32_t r = 0; r < RowCount(); ++r) {
    if (mRowRatios[r] == 0) continue;
    // The share replaces the height found from the children. Rest and ratioSum shrink together, so
    // the last ratio row takes whatever rounding left over.
    Rows[r].Height = Share(mRowRatios[r], rest, ratioSum);
    rest -= Rows[r].Height;
    ratioSum -= mRowRatios[r];
  }
}

void NGridLayout::PlaceCells(const NRect& rect, int32_t columnGap, int32_t rowGap, int32_t& y) {
  // mEnds[c]: the x where column c + 1 starts.
  mEnds.assign(Columns, 0);
  int64_t x = rect.Left;
  for (int32_t c = 0; c < Columns; ++c) {
    // Unused columns add no gap. From Left 0, widths 20 and 30 with a gap of 5 give ends 25 and
    // 60, so a child in column 1 reaches from 25 to 60 - 5 - 1 = 54.
    x += int64_t{mWidths[c]} + (mUses[c] > 0 ? columnGap : 0);
    mEnds[c] = Sum(x, 0);
  }
  for (int32_t r = 0; r < RowCount(); ++r) {
    if (Rows[r].Height <= 0) continue;
    for (int32_t c = 0; c < Columns; ++c) {
      NControl* child = ShownAt(r, c);
      if (!child) continue;
      const int32_t span = SpanAt(*child, c);
      const int32_t rows = std::min(GetVSpan(*child), RowCount() - r);
      // The gaps between covered rows belong to the child: from y 0, rows of 20 and 30 with a gap
      // of 5 end at -1 + 5 + 50 = 54.
      int64_t bottom = int64_t{y} - 1 + int64_t{rows - 1} * rowGap;
      for (int32_t k = r; k < r + rows; ++k)
        bottom += Rows[k].Height;
      child->PlaceClientControl(NRect{c == 0 ? rect.Left : mEnds[c - 1], y,
                                      Sum(int64_t{mEnds[c + span - 1]} - columnGap, -1),
                                      Sum(bottom, 0)});
    }
    // After the last row y lies one gap below it, which is where Place lets the remaining
    // rectangle begin.
    y = Sum(int64_t{y} + Rows[r].Height, rowGap);
  }
}

NRect NGridLayout::Place(NControl& control, const NRect& rect) {
  (void)control;
  const int32_t rowGap = SpacingOf(4), columnGap = SpacingOf(5);
  mWidths.assign(Columns, 0);
  mRatios.assign(Columns, 0);
  mUses.assign(Columns, 0);
  mRowRatios.assign(Rows.size(), 0);
  // Columns, over the rows the last pass found not plastic only.
  for (int32_t r = 0; r < RowCount(); ++r) {
    if (Rows[r].PlasticOnly) continue;
    for (int32_t c = 0; c < Columns; ++c) {
      NControl* child = ShownAt(r, c);
      if (!child) continue;
      const int32_t span = SpanAt(*child, c);
      if (span == 1) {
        if (child->plastic)
          mWidths[c] = std::max(mWidths[c], PlasticWidth(*child, Rows[r].Height));
        else if (child->LayoutRatio.Width == 0)
          mWidths[c] = std::max(mWidths[c], PlacedWidth(*child));
        else
          mRatios[c] = std::max(mRatios[c], child->LayoutRatio.Width);
      }
      // A column counts as used when a span merely covers it, and so receives its gap.
      for (int32_t k = c; k < c + span; ++k)
        ++mUses[k];
    }
  }
  for (int32_t r = 0; r < RowCount(); ++r)
    for (int32_t c = 0; c < Columns; ++c) {
      NControl* child = ShownAt(r, c);
      const int32_t span = child ? SpanAt(*child, c) : 1;
      if (span < 2) continue;
      const int32_t width =
          child->plastic ? PlasticWidth(*child, Rows[r].Height) : child->MinSize.Width;
      SpreadPlacedSpan(*child, c, span, width);
    }
  // Only now may the row flags and heights be renewed, since the column steps above still needed
  // those of the pass before.
  for (int32_t r = 0; r < RowCount(); ++r) {
    Row& row = Rows[r];
    row.PlasticOnly = 1;
    row.Height = 0;
    for (int32_t c = 0; c < Columns; ++c) {
      NControl* child = ShownAt(r, c);
      if (!child || GetVSpan(*child) > 1) continue;
      row.Height = std::max(row.Height, PlacedHeight(*child));
      mRowRatios[r] = std::max(mRowRatios[r], child->LayoutRatio.Height);
      if (!child->plastic) row.PlasticOnly = 0;
    }
  }
  if (VerticalFill) FillRows(Sum(int64_t{rect.Bottom} - rect.Top, 1), rowGap);
  // Ratio columns share what the fixed ones and the gaps leave.
  int32_t usedColumns = 0;
  int64_t available = int64_t{rect.Right} - rect.Left + 1, ratioSum = 0;
  for (int32_t c = 0; c < Columns; ++c) {
    usedColumns += mUses[c] > 0;
    if (mRatios[c] == 0) available -= mWidths[c];
    ratioSum += mRatios[c];
  }
  // The inner maximum keeps the gap count at zero, not -1, when no column is in use.
  available -= int64_t{std::max(1, usedColumns) - 1} * columnGap;
  available = std::clamp<int64_t>(available, INT32_MIN, INT32_MAX);
  for (int32_t c = 0; c < Columns; ++c) {
    if (mRatios[c] <= 0) continue;
    // For 180 pixels, a fixed column of 50, a gap of 5 and ratios 1 and 2, 120 are available and
    // shared as 40 and 80. A column already widened by a span keeps its larger width, and the
    // later ones share what remains.
    mWidths[c] = std::max(mWidths[c], Share(mRatios[c], available, ratioSum));
    available -= mWidths[c];
    ratioSum -= mRatios[c];
  }
  PlasticRowHeights();
  int32_t y = rect.Top;
  PlaceCells(rect, columnGap, rowGap, y);
  NRect left = rect;
  left.Top = y;
  return left;
}

void NGridLayout::GetResizableDirections(int32_t& bits) {
  bits = 0;
  for (int32_t r = 0; r < RowCount(); ++r)
    for (int32_t c = 0; c < Columns; ++c) {
      NControl* child = ShownAt(r, c);
      if (!child) continue;
      int32_t answer = 0;
      child->GetResizableDirections(answer);
      if (child->LayoutRatio.Width > 0) bits |= answer & 1;
      // Height ratios take effect only through FillRows, so without VerticalFill no child makes
      // the grid resizable in height.
      if (VerticalFill && child->LayoutRatio.Height > 0) bits |= answer & 2;
    }
}
