#pragma once
// The spectrum analyzer's sonogram: the history of one of its curves as a
// scrolling picture in a graph control, one pixel row per analysis frame,
// the oldest at the top. A level (0 at "ResolutiondB", 1 at 0 dB) picks its
// colour from the five-colour ramp ("Colors"), or, in single-colour mode,
// the alpha of the layer's own colour.
//
// Threads: PushLine (through the graph's frame notification) on the thread
// that feeds the analyzer; everything else on the GUI thread. Frames wait in
// 256 buffers made when the graph's height is set; PushLine only tries the
// lock that guards them and drops the frame when it is busy or all 256 are
// full, so it allocates, waits and throws nothing.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/NArray.h"
#include "core/threads/NCriticalSection.h"
#include "graphics/bitmap/NBitmap.h"
#include "multiband/analyzer/NAnalyzerCurveProcessor.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"

class Sonogram : public NSpectrumAnalyzer::DisplayLayer {
public:
  static constexpr int32_t kPoints = kAnalyzerDisplayPoints;
  static constexpr int32_t kMaxPending = 256;
  static constexpr int32_t kStripRows = 64;
  static constexpr int32_t kRampColours = kSonogramColours;

  // Shows analyzer's averaging kind of its graph; listens to that graph's
  // frames and binds the processor to the analyzer's display settings.
  Sonogram(NSpectrumAnalyzer& analyzer, int32_t graph = 0, int32_t kind = 0);
  ~Sonogram() override;

  // The frame sink: appends the analyzer's current curve to the pending
  // ones. Feeding thread (inside the graph's frame notification); ignored
  // while the graph area has no height or the sonogram is off.
  void PushLine() noexcept;
  void OnGraphUpdated(NSpectrumGraph& graph) noexcept override;
  void OnGraphDestroyed(NSpectrumGraph& graph) override;
  // Repaints the sonogram in its graph control when rows arrived or the
  // setting switched it (the plug-in's GUI refresh).
  void Refresh() override;

  // Takes the pending rows, renders what is new (everything when the view,
  // the colours or the size changed) and blits the picture; with
  // "SonogramEnabled" off, only drops the pending rows and stops taking
  // frames until the next paint with it on.
  void Paint(NGraphControl& control, NDrawer& drawer) override;
  // Renders ring row into its strip for control's area.
  void CreateBitmap(NGraphControl& control, int32_t row);

  // The pixel of a level (0..1) through the five ramp colours (0xAARRGGBB).
  static uint32_t RampPixel(const uint32_t* ramp, float level);
  // The pixel of a level in colour c, the level scaling its alpha.
  static uint32_t SinglePixel(uint32_t c, float level);
  // The level curve of a processed curve: dB over "ResolutiondB" (bounded
  // at -1 here) onto 0..1, in place.
  static void ToLevels(float* curve, double resolutionDb);

  int32_t GetRowCount() const { return mRows; }
  int32_t GetWriteIndex() const { return mWriteIndex; }
  int32_t GetRenderIndex() const { return mRenderIndex; }
  // Curves waiting for the next paint, and frames dropped since the start.
  int32_t GetPendingCount();
  int64_t GetDroppedCount() const { return mDropped.load(std::memory_order_relaxed); }
  // Rows rendered since the start.
  int64_t GetRenderCount() const { return mRendered; }
  const float* GetRow(int32_t row) const { return mRing.Items() + int64_t{row} * kPoints; }

  NAnalyzerCurveProcessor processor;
  bool singleColor = false;
  const double* contrast = nullptr; // levels raised to 1 + 8 x contrast

private:
  struct View {
    double slope = 0, gain = 0, narrow = 0, wide = 0, xStart = 0, xEnd = 0, floor = 0;
    int32_t columns = -1;
    uint32_t colours[kRampColours] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                      0xFFFFFFFFu};
    bool operator==(const View& other) const;
  };
  View TakeView(NGraphControl& control, NDrawer& drawer) const;
  void Resize(int32_t rows);
  int32_t TakePending();
  void BlitRows(NGraphControl& control, NDrawer& drawer);
  void WriteRow(uint32_t* pixels, const float* levels, int32_t columns) const;

  NSpectrumAnalyzer& mAnalyzer;
  NSpectrumGraph* mGraph;
  int32_t mGraphIndex;
  int32_t mKind;

  NAlignedArray<float> mRing; // mRows curves
  std::vector<std::unique_ptr<NBitmap>> mStrips;
  int32_t mRows = 0;
  std::atomic<int32_t> mAcceptRows{0}; // mRows as PushLine reads it
  int32_t mWriteIndex = 0;
  int32_t mRenderIndex = 0;
  int64_t mRendered = 0;
  View mView;

  NCriticalSection mLock;        // the pending curves
  NAlignedArray<float> mPending; // kMaxPending curves
  int32_t mPendingCount = 0;
  std::atomic<int64_t> mDropped{0};
  std::atomic<double> mDeharmonize{0}; // the setting as PushLine reads it
  float mWork[kPoints] = {};
};
