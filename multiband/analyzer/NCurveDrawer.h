#pragma once
// The drawing surface of the spectrum curve layers: the module graphs'
// drawer with text added for the peak labels. GUI thread.

#include "drawer/NDrawer.h"
#include "text/strings/NString.h"

class NCurveDrawer : public NDrawer {
public:
  // Text in color, its lines (split at '\n') one under the other, the
  // bottom centre of the first at (x, y).
  virtual void DrawText(double x, double y, const NString& text, uint32_t color) = 0;
};
