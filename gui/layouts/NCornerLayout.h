#pragma once
// Four corner children and four edge rows or columns around the rectangle
// ("corner"); the rest goes on to the layouts after it. The edges belong to
// the corner layout alone: they are measured and placed only through it.
// GUI thread.

#include <cstdint>

#include "gui/layouts/NLineLayout.h"

class NCornerLayout : public NLayout {
public:
  enum : int32_t { TopLeft, TopRight, BottomLeft, BottomRight };

  explicit NCornerLayout(NControl& control) : NLayout(control) {}

  // The child's required "target": a corner ("corner0" to "corner3") or an
  // edge ("left", "top", "right", "bottom"), without regard to case; raises
  // "Invalid target for corner layout." for any other.
  void ReadChildAttributes(NControl& child, NXmlElement& element) override;
  // Also empties the child's corner, so no corner outlives its child.
  void RemoveChild(NControl& child) override;
  // Nothing: a described child is attached by ReadChildAttributes alone.
  void AddChild(NControl& child) override { (void)child; }
  NRect Place(NControl& control, const NRect& rect) override;
  void Measure(NControl& control, NLayoutTotals& totals, const NLayoutMeasurer& measurer) override;
  void GetResizableDirections(int32_t& bits) override;

  // Puts child into a corner; a child already there leaves the layout.
  void SetCorner(int32_t corner, NControl& child);

  NLineLayout LeftEdge{NLineLayout::Vertical};
  NLineLayout RightEdge{NLineLayout::Vertical};
  NLineLayout TopEdge{NLineLayout::Horizontal};
  NLineLayout BottomEdge{NLineLayout::Horizontal};
  NControl* Corner[4] = {nullptr, nullptr, nullptr, nullptr};

private:
  struct EdgeSizes {
    int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;
    int32_t NeedW = 0, NeedH = 0;
  };
  EdgeSizes MeasureEdges(NControl& control);
  bool IsShown(int32_t corner) const;
  // The corner gap: max(0, the style's layout space when corner children
  // are present + LayoutSpace).
  int32_t CornerGap() const;
};
