#pragma once
// A row or column of children over the whole rectangle ("horizontal",
// "vertical"). GUI thread.

#include <cstdint>

#include "gui/controls/NLayout.h"

class NLineLayout : public NLayout {
public:
  enum : int32_t { Horizontal, Vertical };

  NLineLayout(NControl& control, int32_t orientation)
      : NLayout(control), Orientation(orientation) {}

  void ReadChildAttributes(NControl& child, NXmlElement& element) override;
  // Fills the whole rect and leaves nothing: {0, 0, -1, -1}.
  NRect Place(NControl& control, const NRect& rect) override;
  void Measure(NControl& control, NLayoutTotals& totals, const NLayoutMeasurer& measurer) override;
  void GetResizableDirections(int32_t& bits) override;

  int32_t Orientation;
  bool Reverse = false;
  // While no child is shown and expanded, the other orientation is used.
  bool FlipWhenCollapsed = false;

protected:
  // An edge of a corner layout, held by no control.
  explicit NLineLayout(int32_t orientation) : Orientation(orientation) {}
  friend class NCornerLayout;

private:
  int32_t EffectiveOrientation() const;
};
