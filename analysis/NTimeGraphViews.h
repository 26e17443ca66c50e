#pragma once
// What a time graph reaches of its displays, declared here so that the
// measuring side never includes the editors. Meters and time-graph layers
// derive from NTimeGraphView and are owned by the NTimeGraph they are added
// to; the owner's editor implements NTimeGraphPanel and registers it while
// it lives.

#include <cstdint>

#include "text/strings/NString.h"

class NTimeGraph;
struct NStoreContext;

// A meter (bars and texts) or a time-graph layer (a source's history).
class NTimeGraphView {
public:
  virtual ~NTimeGraphView() = default;

  // Its settings live in the host's sub-element of this name followed by
  // "M" (meters) or "T" (graphs).
  virtual NString GetViewName() const = 0;
  // From the host's set-up. Control thread.
  virtual void SetChannelCount(int32_t channels, double sampleRate) = 0;
  // From the host's reset, under the owner's lock.
  virtual void Reset() = 0;
  // From the host's ApplySettings.
  virtual void UpdateLayout() = 0;
  virtual void Store(const NStoreContext& context) = 0;
  // Loading without the view's sub-element: a graph's visibility, alpha and
  // colour return to their defaults.
  virtual void RestoreDefaultLook() {}
  // Whether the host feeds what it shows: enabled, and for graphs visible.
  // Read on the audio thread; plain flags.
  virtual bool IsViewEnabled() const noexcept = 0;
  virtual bool IsViewVisible() const noexcept { return true; }
  // Once per processed block while shown, from NTimeGraph::Process: a meter
  // publishes its numbers (relaxed atomics). Audio thread: allocates, waits
  // and throws nothing.
  virtual void UpdateDisplay() noexcept = 0;
  // From NTimeGraph::RefreshViews after processed blocks: spans, texts,
  // invalidation. GUI thread.
  virtual void ShowDisplay() = 0;

  NTimeGraph* host = nullptr; // set by NTimeGraph::AddMeter or AddGraph
};

// A value axis of the time graph: one row of the host's range table.
struct NTimeGraphScale {
  int32_t index = 0; // 0: no axis
  double minimum = 0;
  double maximum = 1;
  NString (*format)(double value) = nullptr; // the labels' text
};

// The owner's editor side: switch layout, meter panel, time-graph view and
// refresh views. GUI thread, except where noted.
class NTimeGraphPanel {
public:
  enum Pane : int32_t { kOffPane = 0, kMeterPane = 1, kGraphPane = 2 };

  virtual ~NTimeGraphPanel() = default;

  // The time-graph view and its ancestors are shown, with a positive area.
  virtual bool IsGraphViewShown() const = 0;
  // The switch layout's pane; the enable controls take enabled, the control
  // group enabled and mode.
  virtual void ShowPane(Pane pane, bool enabled, bool mode) = 0;
  // side 0 left, 1 right; a scale of index 0 removes the axis.
  virtual void SetAxis(int32_t side, const NTimeGraphScale& scale) = 0;
  // A meter's controls appended to the meter panel (or the other host's).
  virtual void AddMeterControls(NTimeGraphView& meter) = 0;
  // A graph's layer placed in the time-graph view.
  virtual void AddGraphLayer(NTimeGraphView& graph) { (void)graph; }
  virtual void LayoutMeterPanel() = 0;
  // Repaints the refresh views.
  virtual void Repaint() = 0;
  // The host is going: the panel lets go of it and of its guide values.
  virtual void ForgetHost() {}
};
