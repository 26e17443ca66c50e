#pragma once
// The curve of a meter layer: a series of display values (one per history
// point, the oldest at the start position of a ring) drawn across the graph
// area as a line, with an optional filled area between the curve and a base
// line and optional dots at the points off the base line. With a second
// series (upperPoints, read at the same positions) it draws the band between
// the two: filled, and a line along each. GUI thread.

#include <cstdint>

#include "drawer/NGraphLayer.h"

class NHistoryGraphLayer : public NScaledGraphLayer {
public:
  NHistoryGraphLayer() { flags &= ~kInteractive; }

  void Paint(NGraphControl& control, NDrawer& drawer) override;

  // Point k of the curve: points[(startPosition + k) mod pointCount].
  const float* points = nullptr;
  const float* upperPoints = nullptr; // null: no band
  int32_t pointCount = 0;
  int32_t startPosition = 0;
  float fillOpacity = 0.5f; // 0: no filled area
  float lineOpacity = 1.0f; // 0: no line
  int32_t lineWidth = 1;    // pixels; above 1 scaled by the drawer
  float dotOpacity = 0.0f;
  int32_t dotSize = 0; // radius; 0: no dots
  double baseLine = 0;
};
