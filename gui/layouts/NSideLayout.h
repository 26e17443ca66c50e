#pragma once
// A strip of children along one side of the rectangle ("left", "right",
// "top", "bottom"); the rest goes on to the layouts after it. GUI thread.

#include <cstdint>

#include "gui/controls/NLayout.h"

class NSideLayout : public NLayout {
public:
  enum : int32_t { Left, Right, Top, Bottom };

  NSideLayout(NControl& control, int32_t side) : NLayout(control), Side(side) {}

  // "space" of a child.
  void ReadChildAttributes(NControl& child, NXmlElement& element) override;
  // Takes a strip off the side; raises "Invalid side-layout direction." for
  // a side outside 0 to 3.
  NRect Place(NControl& control, const NRect& rect) override;
  void Measure(NControl& control, NLayoutTotals& totals, const NLayoutMeasurer& measurer) override;
  void ComputeMinimalSize(NControl& control, NLayoutTotals& totals) override;
  void GetResizableDirections(int32_t& bits) override;

  int32_t Side;
  bool Reverse = false;

private:
  bool IsVertical() const { return Side == Left || Side == Right; }
  void CheckSide() const;
  // A lone shown plastic child takes the minimal thickness it needs along a
  // strip of length.
  void FitLonePlasticChild(int32_t length);
};
