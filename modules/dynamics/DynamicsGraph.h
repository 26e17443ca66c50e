#pragma once
// The transfer graph of the dynamics module as the editor sees it: the
// envelope in the square-root-of-amplitude scale (a coordinate v stands for
// the amplitude v squared; 1 is 0 dB), its visible range ("Zoom"), whether
// its points are edited (custom-shape mode) and the text of a point.
//
// The envelope's Lock is the module's parameter lock: the editor and loads
// write it exclusively, the audio thread and saves read it shared.

#include <atomic>

#include "signal/envelope/NEnvelope.h"
#include "text/strings/NString.h"

struct NStoreContext;

// The visible range of the transfer graph: "MinX", "MaxX", "MinY", "MaxY"
// (the graph editors' general zoom state is params/sets/NGraphRange).
struct DynamicsZoomRange {
  // Writes the values that differ from 0 .. 1, or reads them back (absent
  // ones as 0 or 1); a value that is not finite keeps the one held.
  void Store(const NStoreContext& context);

  double MinX = 0;
  double MaxX = 1;
  double MinY = 0;
  double MaxY = 1;
};

struct DynamicsGraph {
  using PointText = NString (*)(double x, double y);

  NEnvelope envelope;
  DynamicsZoomRange zoom;
  // The points are shown for editing; written on the audio thread.
  std::atomic<bool> editable{false};
  PointText pointText = nullptr;
};
