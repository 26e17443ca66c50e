// The item grid: cells, the distribution of sizes, placement, the splitter
// bars and their drags, and the window state of the sizes.

#include "controls/lists/NItemGrid.h"

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NFormat.h"
#include "windows/NInputEvent.h"
#include "windows/styles/NStyleBase.h"

namespace {

// A size at or below this counts as not set yet. New entries start at 0.0, so SetItem can give
// them the ratio of the first control placed there.
constexpr double kUnsized = 1e-10;

int32_t Truncated(double value) {
  // NaN is the one value that differs from itself. It becomes 0 here because clamp would let it
  // through to the cast, and casting a NaN or out-of-range double to int32_t is undefined.
  if (!(value == value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

NString IndexedName(const char* pattern, size_t index) {
  return NFormat(NString::FromAnsi(pattern)).ArgInt(static_cast<int64_t>(index)).GetText();
}

// The stored sizes of entries as "pattern" attributes.
void SaveSizes(NXmlElement& element, const char* pattern,
               const std::vector<NItemGrid::SizeEntry>& entries) {
  // The index goes into the pattern, so entry 0 of "row{0}" is stored as "row0". LoadSizes builds
  // the same names.
  for (size_t i = 0; i < entries.size(); ++i)
    element.SetAttribute(NXmlKey(IndexedName(pattern, i)), NVariant(entries[i].Size));
}

// Sizes that are not finite are not taken: they would poison every share.
void LoadSizes(NXmlElement& element, const char* pattern,
               std::vector<NItemGrid::SizeEntry>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) {
    // GetAttribute takes no name and reads the attribute this test found, so the two calls must
    // stay together. An entry without a stored attribute keeps the size it has.
    if (!element.HasAttribute(NXmlKey(IndexedName(pattern, i)))) continue;
    const double size = element.GetAttribute().ToDouble();
    if (std::isfinite(size)) entries[i].Size = size;
  }
}

// The new size of entry b when its bar is dragged to wanted pixels: b and
// b + 1 share their total, each keeping its minimum.
void SharePair(std::vector<NItemGrid::SizeEntry>& entries, int32_t b, int32_t wanted) {
  NItemGrid::SizeEntry& first = entries[static_cast<size_t>(b)];
  NItemGrid::SizeEntry& second = entries[static_cast<size_t>(b) + 1];
  // The total is fixed before either size changes, so entries outside the pair do not move. With
  // sizes 100 and 60, minimums of 20 and wanted 150, the pair is 160, first is held to 140 and
  // second gets 20.
  const int32_t pair = Truncated(first.Size + second.Size);
  first.Size = std::max(first.Minimum, std::min(wanted, pair - second.Minimum));
  second.Size = pair - first.Size;
}

// The offset, from the client's edge, of the end of entry i and the gaps before it.
int32_t EndOf(const std::vector<NItemGrid::SizeEntry>& entries, size_t i, int32_t gap) {
  // Summed in 64 bits and clamped at the end, so large stored sizes cannot overflow. Each size
  // loses its fraction separately, as in Realign, which keeps bars next to the placed controls.
  // Sizes 100 and 50 with gap 8 put the end of entry 1 at 158.
  int64_t end = int64_t{gap} * static_cast<int64_t>(i);
  for (size_t k = 0; k <= i; ++k) end += Truncated(entries[k].Size);
  return static_cast<int32_t>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
}

// The bar index whose gap holds offset, -1 for none; grab gets the offset inside it.
int32_t HitBar(const std::vector<NItemGrid::SizeEntry>& entries, int32_t offset, int32_t gap,
               int32_t& grab) {
  // The last entry has no bar after it, so the loop stops one short, and a grid with one entry or
  // none has no bars.
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    const int32_t end = EndOf(entries, i, gap);
    // The end is exclusive: after an entry of 100 with gap 8, offsets 100 to 107 hit the bar, and
    // offset 103 gives a grab of 3.
    if (end <= offset && offset < end + gap) {
      grab = offset - end;
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

} // namespace

NItemGrid::NItemGrid(NControl* parent, const NString& name, bool background)
    : NControl(parent, name) {
  tabstop = false;
  SizeFromChildren = false;
  StyleElement = background ? 3 : 1;
  if (!background) useparenthelp = true;
}

NItemGrid::~NItemGrid() {
  RowEntries.clear();
  ColumnEntries.clear();
  Cells.clear();
}

// -- Cells ---------------------------------------------------------------------

void NItemGrid::ResizeCells(int32_t columns, int32_t rows) {
  ColumnCount = std::max(columns, 0);
  RowCount = std::max(rows, 0);
  // Rows are added or dropped first, then the loop gives old and new rows the same length. Code
  // that indexes Cells by row and column relies on this rectangle.
  Cells.resize(static_cast<size_t>(RowCount));
  for (std::vector<Cell>& row : Cells)
    row.resize(static_cast<size_t>(ColumnCount));
}

void NItemGrid::SetGridSize(int32_t columns, int32_t rows) {
  // Each side is bounded too: an empty grid still sizes the other side's
  // entries.
  const int64_t width = std::max(columns, 0), height = std::max(rows, 0);
  // Checked before any member changes. 256 x 256 is exactly 65536 and passes, 257 x 256 raises,
  // and 70000 x 0 is refused by its side although its product is 0.
  if (width > kMaxCells || height > kMaxCells || width * height > kMaxCells)
    throw NException(NString(),
                     NFormat("Grid of {0} x {1} cells is too large.").ArgInt(columns).ArgInt(rows)
                         .GetText(),
                     kNExceptionGeneral);
  ResizeCells(columns, rows);
  // The entry vectors must match the dimensions of Cells, since Realign and ComputeMinimumSizes
  // use one index for both.
  RowEntries.resize(static_cast<size_t>(RowCount));
  ColumnEntries.resize(static_cast<size_t>(ColumnCount));
  // A bar index from before the resize may no longer have two entries beside it, so a running drag
  // ends here.
  DraggedColumnBar = DraggedRowBar = -1;
  if (Window && Window->Aligned) Relayout();
}

void NItemGrid::SetItem(int32_t column, int32_t row, NControl* control) {
  // A position outside the grid is ignored without an error.
  if (column < 0 || column >= ColumnCount || row < 0 || row >= RowCount) return;
  Cells[static_cast<size_t>(row)][static_cast<size_t>(column)].Control = control;
  // Null empties the cell but leaves the column and row sizes as they were.
  if (!control) return;
  control->InLayout = true;
  SizeEntry& width = ColumnEntries[static_cast<size_t>(column)];
  SizeEntry& height = RowEntries[static_cast<size_t>(row)];
  // The first control with a usable ratio decides the size; later ones in the same column or row
  // leave it alone. The ratio is only a starting weight, which Distribute scales to pixels.
  if (width.Size <= kUnsized) width.Size = control->LayoutRatio.Width;
  if (height.Size <= kUnsized) height.Size = control->LayoutRatio.Height;
}

void NItemGrid::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  if (element.HasAttribute("background"))
    StyleElement = element.GetAttribute().ToBool() ? 4 : 1;
  // Without the attributes the grid is a single cell.
  int32_t columns = 1, rows = 1;
  if (element.HasAttribute("columns")) columns = element.GetAttribute().ToInt();
  if (element.HasAttribute("rows")) rows = element.GetAttribute().ToInt();
  SetGridSize(columns, rows);
  if (ColumnCount < 1 || RowCount < 1) return;
  const size_t cells = static_cast<size_t>(ColumnCount) * static_cast<size_t>(RowCount);
  // Surplus children get no cell, and surplus cells stay empty.
  const size_t placed = std::min(cells, Children.size());
  // Column is the remainder and row the quotient: with 3 columns, child 4 lands in column 1, row
  // 1.
  for (size_t i = 0; i < placed; ++i)
    SetItem(static_cast<int32_t>(i % static_cast<size_t>(ColumnCount)),
            static_cast<int32_t>(i / static_cast<size_t>(ColumnCount)), Children[i]);
}

// -- Sizes ---------------------------------------------------------------------

int32_t NItemGrid::GetColumnGap() {
  NStyleBase* style = GetStyleInstance();
  // The gap is the bar plus a margin on both sides, so a metric of 4 with the default margin of 2
  // gives 8. Without a style only the margins remain.
  return (style ? style->GetMetric(kVSplitterSizeMetric) : 0) + 2 * BarMargin;
}

int32_t NItemGrid::GetRowGap() {
  NStyleBase* style = GetStyleInstance();
  return (style ? style->GetMetric(kHSplitterSizeMetric) : 0) + 2 * BarMargin;
}

void NItemGrid::ComputeMinimumSizes() {
  // Minimums are rebuilt from 1 on every call; otherwise they could grow but never shrink after a
  // control collapses or leaves.
  for (SizeEntry& entry : RowEntries) entry.Minimum = 1;
  for (SizeEntry& entry : ColumnEntries) entry.Minimum = 1;
  for (size_t r = 0; r < Cells.size(); ++r)
    for (size_t c = 0; c < Cells[r].size(); ++c) {
      Cell& cell = Cells[r][c];
      cell.MinWidth = cell.MinHeight = 1;
      if (NControl* control = cell.Control) {
        const NSize minimal = control->IsCollapsed() ? control->CollapsedSize : control->MinSize;
        // The border counts on both sides: a minimal width of 40 with a border of 3 gives 46, and
        // the column then needs at least 47.
        cell.MinWidth = minimal.Width + 2 * control->EffectiveLayoutBorder.Width;
        cell.MinHeight = minimal.Height + 2 * control->EffectiveLayoutBorder.Height;
      }
      // An entry's minimum is the largest among its cells plus one pixel, so even an empty cell
      // asks for 2.
      RowEntries[r].Minimum = std::max(RowEntries[r].Minimum, 1 + cell.MinHeight);
      ColumnEntries[c].Minimum = std::max(ColumnEntries[c].Minimum, 1 + cell.MinWidth);
    }
}

void NItemGrid::Distribute(double available, std::vector<SizeEntry>& entries) {
  // Written as a negated comparison so that NaN is refused too. With less than one pixel to share,
  // the stored sizes stay untouched and keep their proportions.
  if (entries.empty() || !(available >= 1)) return;
  double total = 0;
  for (SizeEntry& entry : entries) {
    // Sizes are raised to their minimums before scaling, so total is positive and the division
    // below is defined.
    entry.Size = std::max(entry.Size, static_cast<double>(entry.Minimum));
    total += std::max(entry.Size, 1.0);
  }
  // Sizes 100 and 300 with 200 available become 50 and 150. Scaling can push an entry below its
  // minimum again, which the steps below repair.
  if (total != available)
    for (SizeEntry& entry : entries)
      entry.Size = std::max(1.0, std::min(available, entry.Size * available / total));
  int64_t deficit = 0, surplus = 0;
  for (const SizeEntry& entry : entries) {
    // Shortfall and spare room are counted in whole pixels per entry; fractions are dropped. In
    // the example, minimums of 80 and 20 give a deficit of 30 and a surplus of 130.
    if (entry.Size < entry.Minimum) deficit += static_cast<int64_t>(entry.Minimum - entry.Size);
    if (entry.Size > entry.Minimum) surplus += static_cast<int64_t>(entry.Size - entry.Minimum);
  }
  // When the spare room cannot cover the shortfall, the proportional sizes stand, and some entries
  // remain below their minimums.
  if (deficit < 1 || surplus < deficit) return;
  double open = static_cast<double>(deficit);
  for (SizeEntry& entry : entries) {
    if (entry.Size < entry.Minimum) {
      entry.Size = entry.Minimum;
    } else if (entry.Size > entry.Minimum) {
      // Entries give from front to back, each down to its minimum, until the deficit is paid. The
      // example ends at 80 and 120, still 200 together.
      const double given = std::min(entry.Size - entry.Minimum, open);
      entry.Size -= given;
      open -= given;
    }
  }
}

void NItemGrid::GetExtraSize(int32_t& x, int32_t& y) {
  // The minimums are refreshed first because the children may have changed since the last realign.
  // The result is their sum plus the gaps between entries.
  ComputeMinimumSizes();
  int64_t width = int64_t{std::max(ColumnCount - 1, 0)} * GetColumnGap();
  int64_t height = int64_t{std::max(RowCount - 1, 0)} * GetRowGap();
  for (const SizeEntry& entry : ColumnEntries) width += entry.Minimum;
  for (const SizeEntry& entry : RowEntries) height += entry.Minimum;
  x = static_cast<int32_t>(std::clamp<int64_t>(width, 0, INT32_MAX));
  y = static_cast<int32_t>(std::clamp<int64_t>(height, 0, INT32_MAX));
}

void NItemGrid::GetResizableDirections(int32_t& bits) {
  bits = 0;
  for (const std::vector<Cell>& row : Cells)
    for (const Cell& cell : row) {
      // Empty cells and hidden controls do not count. One visible control with a positive ratio is
      // enough to make that direction resizable.
      if (!cell.Control || !cell.Control->visible) continue;
      if (cell.Control->LayoutRatio.Width > 0) bits |= 1;
      if (cell.Control->LayoutRatio.Height > 0) bits |= 2;
    }
}

// -- Placement -----------------------------------------------------------------

void NItemGrid::Realign() {
  NControl::Realign();
  // Minimums must be current before Distribute, which reads them from the entries.
  ComputeMinimumSizes();
  const int32_t columnGap = GetColumnGap(), rowGap = GetRowGap();
  // The client rectangle includes its right and bottom edges, so 0 to 199 is 200 pixels.
  const int64_t width = int64_t{ClientRect.Right} - ClientRect.Left + 1;
  const int64_t height = int64_t{ClientRect.Bottom} - ClientRect.Top + 1;
  // Gaps are taken off first, so only the space left for the entries is shared. Distribute writes
  // the result back into the stored sizes.
  Distribute(static_cast<double>(width - int64_t{std::max(ColumnCount - 1, 0)} * columnGap),
             ColumnEntries);
  Distribute(static_cast<double>(height - int64_t{std::max(RowCount - 1, 0)} * rowGap),
             RowEntries);
  double x = ClientRect.Left;
  for (size_t c = 0; c < ColumnEntries.size(); ++c) {
    // The right edge is inclusive: from x 0, a size of 100.6 ends at 99, and with gap 8 the next
    // column starts at 108. The entry itself keeps its fraction.
    const int32_t right = Truncated(x - 1 + ColumnEntries[c].Size);
    double y = ClientRect.Top;
    for (size_t r = 0; r < RowEntries.size(); ++r) {
      const int32_t bottom = Truncated(y - 1 + RowEntries[r].Size);
      if (NControl* control = Cells[r][c].Control)
        control->PlaceClientControl({Truncated(x), Truncated(y), right, bottom});
      y = static_cast<double>(bottom) + 1 + rowGap;
    }
    x = static_cast<double>(right) + 1 + columnGap;
  }
}

void NItemGrid::Relayout() {
  // A grid that is neither a window nor shown does nothing here; its sizes wait in the entries for
  // a later realign.
  if (IsWindow()) {
    RelayoutWindow();
  } else if (IsShownInTree()) {
    Invalidate();
    RealignTree();
  }
}

// -- Painting ------------------------------------------------------------------

void NItemGrid::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NItemGrid::Paint",
      [&] {
        NStyleBase* style = GetStyleInstance();
        if (!style) return;
        const int32_t columnGap = GetColumnGap(), rowGap = GetRowGap();
        for (size_t i = 0; i + 1 < ColumnEntries.size(); ++i) {
          // The end is the first pixel of the gap, and the margins are cut from both sides of the
          // bar. An end of 100 with gap 8 and margin 2 paints 102 to 105.
          const int32_t end = ClientRect.Left + EndOf(ColumnEntries, i, columnGap);
          style->PaintSplitter(
              this, drawer,
              {end + BarMargin, ClientRect.Top, end + columnGap - BarMargin - 1, ClientRect.Bottom},
              NStyleBase::kSplitterBetweenColumns, static_cast<int32_t>(i) == DraggedColumnBar);
        }
        for (size_t i = 0; i + 1 < RowEntries.size(); ++i) {
          const int32_t end = ClientRect.Top + EndOf(RowEntries, i, rowGap);
          style->PaintSplitter(
              this, drawer,
              {ClientRect.Left, end + BarMargin, ClientRect.Right, end + rowGap - BarMargin - 1},
              NStyleBase::kSplitterBetweenRows, static_cast<int32_t>(i) == DraggedRowBar);
        }
      },
      [](NException&) {});
}

// -- Input ---------------------------------------------------------------------

void NItemGrid::HitTestSeparator(NPoint point, bool grab, int32_t& column, int32_t& row) {
  // Both results are set before the bounds test, so a point outside the client reports no bar.
  column = row = -1;
  if (point.X < ClientRect.Left || point.X > ClientRect.Right || point.Y < ClientRect.Top ||
      point.Y > ClientRect.Bottom)
    return;
  int32_t grabX = 0, grabY = 0;
  column = HitBar(ColumnEntries, point.X - ClientRect.Left, GetColumnGap(), grabX);
  row = HitBar(RowEntries, point.Y - ClientRect.Top, GetRowGap(), grabY);
  // Hovering passes grab as false and so leaves the stored offsets alone.
  if (!grab) return;
  if (column >= 0) GrabX = grabX;
  if (row >= 0) GrabY = grabY;
}

// The wanted size of a dragged entry: the pointer's offset from the
// client's edge less the grab and the entries and gaps before it.
int32_t NItemGrid::DragColumn(int32_t x) {
  // With sizes 100 and 50, gap 8 and grab 3, dragging bar 1 to x 170 gives 167 less 108, so column
  // 1 wants 59. Subtracting the grab keeps the bar from jumping to the pointer when a drag starts.
  int64_t wanted = int64_t{x} - ClientRect.Left - GrabX;
  for (int32_t k = 0; k < DraggedColumnBar; ++k)
    wanted -= Truncated(ColumnEntries[static_cast<size_t>(k)].Size + GetColumnGap());
  return static_cast<int32_t>(std::clamp<int64_t>(wanted, INT32_MIN, INT32_MAX));
}

int32_t NItemGrid::DragRow(int32_t y) {
  int64_t wanted = int64_t{y} - ClientRect.Top - GrabY;
  for (int32_t k = 0; k < DraggedRowBar; ++k)
    wanted -= Truncated(RowEntries[static_cast<size_t>(k)].Size + GetRowGap());
  return static_cast<int32_t>(std::clamp<int64_t>(wanted, INT32_MIN, INT32_MAX));
}

int32_t NItemGrid::OnMouse(NInputEvent& event) {
  return NGuardedCall(
      "NItemGrid::OnMouse",
      [&]() -> int32_t {
        // Event positions are turned into control coordinates, which the hit test and the drag
        // methods expect.
        const NPoint p{event.x - TotalPos.X, event.y - TotalPos.Y};
        switch (event.type) {
        case NInputEvent::kLeftDown: {
          int32_t column = -1, row = -1;
          HitTestSeparator(p, true, column, row);
          if (column < 0 && row < 0) return 1;
          // Where a column bar crosses a row bar both indices are set, and one drag then moves
          // both.
          DraggedColumnBar = column;
          DraggedRowBar = row;
          Invalidate();
          return 1;
        }
        case NInputEvent::kLeftUp:
          DraggedColumnBar = DraggedRowBar = -1;
          Invalidate();
          return 1;
        case NInputEvent::kMove: {
          // A move without the button held or without a grabbed bar changes nothing.
          if (!LeftPressed || (DraggedColumnBar < 0 && DraggedRowBar < 0)) return 1;
          if (DraggedColumnBar >= 0) SharePair(ColumnEntries, DraggedColumnBar, DragColumn(p.X));
          if (DraggedRowBar >= 0) SharePair(RowEntries, DraggedRowBar, DragRow(p.Y));
          // The shared sizes are stored even if no layout runs now.
          if (Window && Window->Aligned) Relayout();
          return 1;
        }
        default:
          return NControl::OnMouse(event);
        }
      },
      [](NException&) { return 1; }, 1);
}

int32_t NItemGrid::GetCursorShape(NPoint point, NCursor*& custom) {
  // During a drag the shape follows the grabbed bar, even when the pointer has left it because a
  // minimum stopped the bar.
  int32_t column = DraggedColumnBar, row = DraggedRowBar;
  if (column < 0 && row < 0) HitTestSeparator(point, false, column, row);
  if (column >= 0 && row >= 0) return kCursorDiagonal;
  if (column >= 0) return kCursorHorizontal;
  if (row >= 0) return kCursorVertical;
  return NControl::GetCursorShape(point, custom);
}

void NItemGrid::OnCollapsedChanged() {
  NControlEventData data;
  data.source = this;
  data.control = this;
  OnChange.Post(NEventQueue::ProcessQueue(), data);
}

// -- Window state --------------------------------------------------------------

bool NItemGrid::SaveWindowState(NXmlElement& element) {
  NControl::SaveWindowState(element);
  SaveSizes(element, "row{0}", RowEntries);
  SaveSizes(element, "columns{0}", ColumnEntries);
  return true;
}

void NItemGrid::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  // Only entries that exist are filled, so the grid needs its dimensions before this call. Nothing
  // is laid out here; the sizes take effect at the next realign.
  LoadSizes(element, "row{0}", RowEntries);
  LoadSizes(element, "columns{0}", ColumnEntries);
}
