#pragma once
// The sweep cursor of a static time graph: a short band, fading in from the
// left, that ends at the column the graphs write next. It takes no input.
// GUI thread.

#include <cstdint>

#include "drawer/NGraphLayer.h"

class NTimeGraphCursorLayer : public NGraphLayer {
public:
  // Unscaled pixels of the band.
  static constexpr int32_t kWidth = 5;

  NTimeGraphCursorLayer() { flags &= ~kInteractive; }

  // The band over the whole height of the graph area, in the layer's colour
  // from alpha 0 to about half its alpha at the cursor.
  void Paint(NGraphControl& control, NDrawer& drawer) override;

  // Pixels from the graph area's left edge; the band's last column.
  int32_t position = 0;
};
