#pragma once
// Children in rows of a fixed number of columns ("grid"), filled by a
// cursor; a child may span columns and rows. Columns and rows follow the
// children's sizes; ratio columns share the spare width and, with
// VerticalFill, ratio rows share the height. The grid takes the top of the
// rectangle it is given. GUI thread.

#include <cstdint>
#include <vector>

#include "gui/controls/NLayout.h"

class NGridLayout : public NLayout {
public:
  struct Row {
    int32_t Height = 0;
    // No shown single-row child that is not plastic: the height comes from
    // the plastic children at the column widths.
    uint8_t PlasticOnly = 0;
  };

  // The most columns a grid takes: every row holds a cell per column.
  static constexpr int32_t kMaxColumns = 4096;

  // columns are held to 1..kMaxColumns.
  NGridLayout(NControl& control, int32_t columns);

  // The base keys, "columns" (keeps the rows, empties every cell) and
  // "verticalfill".
  void ReadAttributes(NXmlElement& element) override;
  // "hspan" (the covered cells stay empty: the cursor skips them), "vspan".
  void ReadChildAttributes(NControl& child, NXmlElement& element) override;
  void RemoveChild(NControl& child) override;
  // Into the cell at the cursor; a child already there leaves the grid.
  void AddChild(NControl& child) override;
  // span below 1 counts as 1; with advance the cursor skips the covered cells.
  void SetChildSpan(NControl& child, int32_t span, bool advance) override;
  NRect Place(NControl& control, const NRect& rect) override;
  void Measure(NControl& control, NLayoutTotals& totals, const NLayoutMeasurer& measurer) override;
  void GetResizableDirections(int32_t& bits) override;

  void AddRow();
  // Leaves the cell at the cursor empty.
  void SkipCell();

  // A child's spans, kept in its space field: columns low, rows high.
  static int32_t GetHSpan(const NControl& child);
  static int32_t GetVSpan(const NControl& child);
  static void SetVSpan(NControl& child, int32_t span);

  int32_t GetColumns() const { return Columns; }
  // Below 1 counts as 1; more than kMaxColumns raise NException and leave
  // the grid as it was.
  void SetColumns(int32_t columns);
  NControl* GetCell(int32_t row, int32_t column) const { return Cells[Index(row, column)]; }

  int32_t Columns;
  int32_t CursorRow = 0;
  int32_t CursorColumn = 0;
  std::vector<Row> Rows;
  // Row-major; a child is in the cell it was added to only.
  std::vector<NControl*> Cells;
  bool VerticalFill = false;

private:
  size_t Index(int32_t row, int32_t column) const {
    return static_cast<size_t>(row) * static_cast<size_t>(Columns) + static_cast<size_t>(column);
  }
  int32_t RowCount() const { return static_cast<int32_t>(Rows.size()); }
  // The shown child of a cell, or null.
  NControl* ShownAt(int32_t row, int32_t column) const;
  int32_t SpanAt(const NControl& child, int32_t column) const;
  void MeasureRowHeights(const NLayoutMeasurer& measurer);
  void PlasticRowHeights();
  // The measured span widths spread over their columns.
  void SpreadMeasuredSpan(const NControl& child, int32_t column, int32_t span, int32_t width);
  void SpreadPlacedSpan(const NControl& child, int32_t column, int32_t span, int32_t width);
  void FillRows(int32_t height, int32_t rowGap);
  void PlaceCells(const NRect& rect, int32_t columnGap, int32_t rowGap, int32_t& y);

  // Per pass: width, ratio and use count of each column, ratio of each row.
  std::vector<int32_t> mWidths;
  std::vector<int32_t> mRatios;
  std::vector<int32_t> mUses;
  std::vector<int32_t> mRowRatios;
  std::vector<int32_t> mEnds;
};
