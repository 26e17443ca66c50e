#pragma once
// A grid of child controls separated by bars the user drags to share the
// space between neighbouring columns or rows (a splitter). Every column and
// row keeps a size in pixels and a minimum; each realign scales the stored
// sizes to the space there is, so a drag changes the proportions later
// layouts keep, and the window state stores them. The cells point at the
// grid's children and own nothing. GUI thread.

#include <cstdint>
#include <vector>

#include "gui/controls/NControl.h"

class NItemGrid : public NControl {
public:
  struct Cell {
    int32_t MinWidth = 1;
    int32_t MinHeight = 1;
    NControl* Control = nullptr;
  };
  struct SizeEntry {
    double Size = 0.0;
    int32_t Minimum = 1;
  };

  // Cursor shapes of the window system.
  static constexpr int32_t kCursorDiagonal = 10;
  static constexpr int32_t kCursorVertical = 11;
  static constexpr int32_t kCursorHorizontal = 12;
  // Style metrics of the splitter bars.
  static constexpr int32_t kHSplitterSizeMetric = 22;
  static constexpr int32_t kVSplitterSizeMetric = 23;

  // With background the style's "panel", without it "nobackground" with
  // the parent's help.
  NItemGrid(NControl* parent, const NString& name, bool background);
  ~NItemGrid() override;

  // The base's attributes, "background", "columns", "rows"; the children
  // fill the cells row by row.
  void ReadAttributes(NXmlElement& element) override;
  void GetExtraSize(int32_t& x, int32_t& y) override;
  void GetResizableDirections(int32_t& bits) override;
  void Realign() override;
  void Paint(NDrawer& drawer) override;
  bool IsHelpSpecial() const override { return true; }
  int32_t OnMouse(NInputEvent& event) override;
  void OnCollapsedChanged() override;
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  // "row{0}" per row, "columns{0}" per column: their sizes.
  bool SaveWindowState(NXmlElement& element) override;
  void LoadWindowState(NXmlElement& element) override;

  // The most cells a grid holds.
  static constexpr int64_t kMaxCells = 65536;

  // Resizes the cells and the size entries; kept cells keep their
  // controls and entries their sizes. A laid-out grid is laid out again.
  // More than kMaxCells, or a side longer than that, raise NException and
  // change nothing.
  void SetGridSize(int32_t columns, int32_t rows);
  // Puts control (a child of the grid, or null) into a cell; an unsized
  // column or row takes the control's layout ratio as its size.
  void SetItem(int32_t column, int32_t row, NControl* control);

  // The cell and entry minimums from the children's minimal sizes.
  void ComputeMinimumSizes();
  // Shares available pixels over entries by their sizes, minimums first.
  static void Distribute(double available, std::vector<SizeEntry>& entries);
  // The separators under point (control coordinates): a column bar and a
  // row bar index, -1 for none; grab stores the offsets inside the bars.
  void HitTestSeparator(NPoint point, bool grab, int32_t& column, int32_t& row);

  int32_t GetColumnCount() const { return ColumnCount; }
  int32_t GetRowCount() const { return RowCount; }
  const Cell& GetCell(int32_t column, int32_t row) const {
    return Cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
  int32_t GetColumnGap();
  int32_t GetRowGap();

  // Rows of cells.
  std::vector<std::vector<Cell>> Cells;
  int32_t ColumnCount = 0;
  int32_t RowCount = 0;
  std::vector<SizeEntry> RowEntries;
  std::vector<SizeEntry> ColumnEntries;
  int32_t DraggedColumnBar = -1;
  int32_t DraggedRowBar = -1;
  int32_t GrabX = 0;
  int32_t GrabY = 0;
  int32_t BarMargin = 2;

private:
  void ResizeCells(int32_t columns, int32_t rows);
  // The window laid out again, or the grid realigned and repainted.
  void Relayout();
  int32_t DragColumn(int32_t x);
  int32_t DragRow(int32_t y);
};
