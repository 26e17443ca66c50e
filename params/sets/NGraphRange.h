#pragma once
// The zoom state of a graph editor that an owner keeps with its stored
// settings: the visible part of the graph as fractions of its axes and the
// two zoom locks. The editor's view bounds bind to the four doubles in order.

#include <cstdint>

class NString;
struct NStoreContext;

struct NGraphRange {
  double MinX = 0;
  double MaxX = 1;
  double MinY = 0;
  double MaxY = 1;
  uint8_t LX = 0;
  uint8_t LY = 0;

  // Writes or reads the sub-element called name; a range at its defaults
  // leaves no sub-element behind. A read keeps every start below 1 and every
  // end above its start and at most 1.
  void Store(const NStoreContext& context, const NString& name);
};
