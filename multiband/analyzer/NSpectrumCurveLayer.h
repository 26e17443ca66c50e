#pragma once
// The spectrum analyzer's curve layers. A curve layer renders one averaging
// kind of one graph into a 1024-point display curve (points evenly spaced in
// log frequency from 20 Hz to 20 kHz), normalises it, maps it onto 0..1 over
// the analyzer's level range, reads it per pixel, finds the peaks to label
// and paints it. The comparison layer paints a stored curve instead. The
// steps are public so that the display data can be checked without a
// drawer. GUI thread, except where noted.

#include <array>
#include <cstdint>
#include <vector>

#include "core/threads/NCriticalSection.h"
#include "drawer/NGraphLayer.h"
#include "multiband/analyzer/NAnalyzerCurveProcessor.h"
#include "multiband/analyzer/NSpectrumGraph.h"
#include "text/strings/NString.h"

class NCurveDrawer;

inline constexpr int32_t kDisplayPoints = 1024;

// Renders a graph's averaging kind into a display curve: the analyzer.
class NSpectrumRenderer {
public:
  // output: kDisplayPoints values, linear power. Takes the graph's lock.
  virtual void RenderSpectrum(NSpectrumGraph& graph, float* output, int32_t kind,
                              double deharmonize) = 0;
  // Multiplies curve (kDisplayPoints values) by the prefilter's gains when
  // the prefilter is on.
  virtual void ApplyPrefilter(float* curve) { (void)curve; }

protected:
  ~NSpectrumRenderer() = default;
};

// What keeps a layer's curve current and turns it into the values the level
// range is laid over (the analyzer display's data object).
class NSpectrumCurveData {
public:
  // Updates curve (kDisplayPoints values); true when it is new.
  virtual bool UpdateCurve(float* curve) = 0;
  // Converts the normalised curve in place for display.
  virtual void ConvertForDisplay(float* curve) = 0;

protected:
  ~NSpectrumCurveData() = default;
};

// One refined peak: where it lies (0..1 over the frequency range), its
// frequency, its display value (0..1) and its label lines.
struct NPeakLabel {
  double position = 0;
  double frequency = 0;
  float value = 0;
  NString frequencyText;
  NString noteText;
};

class NSpectrumCurveLayer : public NScaledGraphLayer, public NSpectrumGraphListener {
public:
  using Curve = std::array<float, kDisplayPoints>;

  static constexpr int32_t kMaxLabels = 4;
  // The bottom of the level range without an analyzer, dB.
  static constexpr float kUnboundBottom = -80.0f;
  // log10 of the display's frequency range, 20 Hz to 20 kHz.
  static constexpr double kLogMinFrequency = 1.3010299956639813;
  static constexpr double kLogMaxFrequency = 4.301029995663981;

  NSpectrumCurveLayer() = default;
  // Leaves its graph.
  ~NSpectrumCurveLayer() override;

  // Binds the layer to graph (or none) and listens to it.
  void SetGraph(NSpectrumGraph* graph);
  NSpectrumGraph* GetGraph() const { return mGraph; }
  void OnGraphDestroyed(NSpectrumGraph& graph) override;

  // Both ranges 0..1, following the control's zoom, mapped onto its graph
  // area: x is the display point over 1023, y the normalised level.
  void Update(NGraphControl& control) override;

  // The render slot: the layer's kind of its graph through the renderer into
  // output (kDisplayPoints values); a cleared curve without either.
  virtual void Render(float* output);

  // The curve the analyzer keeps the common maximum from: rendered, through
  // the prefilter, the decay (with a decay bound: the kept curve falls by
  // sqrt("Decay") per update and rises to each new one) and the display
  // processing. Returns its maximum.
  float ComputeCurve();
  // The processor's steps on the curve.
  virtual void ApplyDisplayProcessing();

  // Step 1: normalises the curve by the common maximum or its own maximum
  // (the processor's rule), always when isNew.
  void NormalizeCurve(bool isNew);
  // Step 2: display (kDisplayPoints) from the converted curve, the bottom
  // level mapping to 0 and 0 dB to 1.
  void MapToUnitRange(const float* converted, float* display) const;
  float GetBottomLevel() const { return bottomLevel ? *bottomLevel : kUnboundBottom; }
  // Step 3: the value a pixel at x (0..1 over the range) reads of display,
  // for e display points per pixel.
  static float ReadPixel(const float* display, double x, double pointsPerPixel);
  // Step 5: the strongest peaks of display (at most four, largest first)
  // whose frequency lies from 20 Hz to 20 kHz.
  static std::vector<NPeakLabel> FindPeakLabels(const float* display);
  // Linear values (kDisplayPoints) to dB in place: 20 log10 of each, raised
  // to 1e-10 first, as the analyzer's displays show levels.
  static void ToDecibels(float* curve);
  // White on a dark curve colour, black on a light one; alpha from opacity.
  static uint32_t LabelColor(uint32_t curveColor, uint8_t opacity);
  // The layer's alpha times its opacity factor, at most 255.
  uint8_t GetOpacity() const;
  // Colour and opacity factor from the thread that applies the settings,
  // while the GUI thread may paint: Paint reads both under the same lock.
  void SetStyle(uint32_t newColor, float newAlphaFactor);
  // 0 draws the curve itself; other selections skip the peak labels.
  int32_t GetCurveSelection() const {
    return processor.viewType ? *processor.viewType : curveSelection;
  }

  // The paint slot: runs the painting steps with data keeping the curve and
  // draws through drawer (step 6); peak labels need a drawer that writes
  // text (NCurveDrawer). Does nothing without a data object.
  void Paint(NGraphControl& control, NDrawer& drawer) override;

  const Curve& GetCurve() const { return mCurve; }
  Curve& GetCurve() { return mCurve; }
  float GetCurveMaximum() const { return mCurveMaximum; }
  const Curve& GetDisplay() const { return mDisplay; }
  // The pixel samples of the last paint, one per pixel column.
  const std::vector<float>& GetPixels() const { return mPixels; }
  const std::vector<NPeakLabel>& GetLabels() const { return mLabels; }

  // Bindings; null means unbound. The processor's hold the deharmonize
  // value, the normalisation switches, the common maximum and "ViewType".
  NAnalyzerCurveProcessor processor;
  NSpectrumRenderer* renderer = nullptr;
  NSpectrumCurveData* data = nullptr;
  const float* bottomLevel = nullptr; // the analyzer's bottom level, dB
  const double* decay = nullptr;      // "Decay"

  int32_t kind = 0; // averaging kind 0 to 3
  int32_t curveSelection = 0;
  bool peakLabels = false;

private:
  void UpdateMaximum();
  struct Style {
    uint32_t color;
    uint8_t opacity;
  };
  Style TakeStyle();
  void DrawLabels(NGraphControl& control, NCurveDrawer& drawer, const Style& style) const;
  void DrawCurve(NGraphControl& control, NDrawer& drawer, const Style& style);

  NSpectrumGraph* mGraph = nullptr;
  Curve mCurve{};
  float mCurveMaximum = 0;
  Curve mDecayed{};
  Curve mDisplay{};
  std::vector<float> mPixels;
  std::vector<NPeakLabel> mLabels;
  std::vector<NDrawPoint> mPoints;
  NCriticalSection mStyleLock; // color and alphaFactor against SetStyle
};

// The comparison curve: its render slot copies the stored curve.
class NComparisonCurveLayer : public NSpectrumCurveLayer {
public:
  void Render(float* output) override;

  Curve stored{};
};
