#pragma once
// The meter layer: a meter source's history drawn as a curve in a time
// graph. It copies the source's ring into its own array, which its embedded
// curve (NHistoryGraphLayer) draws; it owns the curve's look (colour, alpha,
// fill, line, dots), stores it with the host under its name followed by "T",
// and adapts its colour to the editor's style.
//
// Threads: GUI thread; the enabled and visible flags are read on the audio
// thread (relaxed).

#include <cstdint>

#include "core/containers/NArray.h"
#include "editors/meters/NHistoryGraphLayer.h"
#include "editors/meters/NMeterView.h"

class NControl;
class NGraphEditor;

// What a time-graph layer of a meter source is: it joins a graph control and
// refreshes its history with the number of points the graph shows.
class NMeterGraph : public NMeterView {
public:
  using NMeterView::NMeterView;

  virtual void AttachToGraph(NGraphEditor& editor) = 0;
  // The source's history length; false while its owner's lock was busy.
  virtual bool UpdateHistory(int32_t points);
  // Once per processed block from the host: nothing by default.
  virtual void Refresh() {}

  // NTimeGraphView: a layer publishes nothing on the audio thread.
  void UpdateDisplay() noexcept override {}
};

class NMeterLayer : public NMeterGraph {
public:
  explicit NMeterLayer(const NString& viewName) : NMeterGraph(viewName) {}

  // Hidden while the host is disabled; else the look handed to the curve
  // (the fill only when filled, the late pass when on top).
  void UpdateLayout() override;
  // The source's history cleared to its neutral value.
  void Reset() override;
  // "Visible", "Alpha" and, when colorStored, "Color".
  void Store(const NStoreContext& context) override;
  void RestoreDefaultLook() override;
  // The curve, reading the history copy, added to editor's layers.
  void AttachToGraph(NGraphEditor& editor) override;
  // The history length, then the copy and the curve's points.
  bool UpdateHistory(int32_t points) override;
  // The history at the width of the graph the curve is in, repainted.
  void ShowDisplay() override;

  // Colour (BGRA) adapted to a style whose shape colour is reference: to
  // the reference's brightness on a light style, at most half bright on a
  // dark one; alpha kept.
  static uint32_t AdaptColor(uint32_t colour, uint32_t reference);

  float fillOpacity = 0.5f;
  float lineOpacity = 1.0f;
  // The draw option: the area is filled at the fill opacity; off, none.
  bool filled = true;
  // The layer flag: the curve is painted in the late pass, above the
  // graph's other layers.
  bool onTop = false;
  int32_t lineWidth = 1;
  int32_t dotSize = 0;
  uint32_t color = 0; // BGRA
  uint32_t defaultColor = 0;
  bool colorStored = true;
  float alpha = 0.5f;
  float defaultAlpha = 0.5f;
  NHistoryGraphLayer curve;
  NAlignedFloatArray history;
  // The control whose style colour 1 the colour adapts to; null: none.
  NControl* colorReference = nullptr;
};
