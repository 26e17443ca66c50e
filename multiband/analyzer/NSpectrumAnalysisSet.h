#pragma once
// Everything one analysis set-up of the spectrum analyzer works with: the
// rate reduction per graph, the window and FFT, the decimation of the
// resolution levels, the frames and averaging units of both graphs and the
// display maps that match their FFT size. A change that sizes any of it
// builds a new set off the audio thread; the feed takes it whole
// (NRebuildSlot), so display maps never read units of another FFT size.
// Every buffer is sized here for the largest block: Feed allocates, locks
// and throws nothing.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/kernels/filter/NBiquadFilter.h"
#include "multiband/analyzer/NAnalyzerSizing.h"
#include "multiband/analyzer/NSpectrumCore.h"
#include "multiband/analyzer/NSpectrumFrameAnalysis.h"
#include "multiband/analyzer/NSpectrumGraph.h"

// What sizes a set, from the settings held to their bounds and the rate.
struct NAnalysisSetup {
  double rate = 0; // the owner's rate, before reduction
  int32_t maxBlock = 0;
  int32_t fftSize = 4096;
  int32_t windowType = 2;
  double timeResolution = 0;
  int32_t overlapPow = 2;
  bool levels = false;
  bool logValues = true;
  double averageSeconds = 0.3;
  bool kinds[NSpectrumAverager::kKinds] = {true, false, false, false};
  double peakAmount = 0;
  double peakThreshold = -40;

  bool operator==(const NAnalysisSetup&) const = default;
};

class NSpectrumAnalysisSet {
public:
  static constexpr int32_t kGraphs = 2;

  // Raises std::bad_alloc or the window's NException; nothing is kept then.
  explicit NSpectrumAnalysisSet(const NAnalysisSetup& setup);
  NSpectrumAnalysisSet(const NSpectrumAnalysisSet&) = delete;
  NSpectrumAnalysisSet& operator=(const NSpectrumAnalysisSet&) = delete;

  // Feeds count mono samples (at most GetMaxBlock(); not numbers count as
  // silence) to graph 0 or 1; display is the graph whose listeners hear of
  // each level-0 frame. The caller holds display's lock. Audio thread.
  void Feed(int32_t graph, const float* samples, int32_t count, NSpectrumGraph& display) noexcept;

  // A block of GetMaxBlock() samples the feed may build its mono signal in.
  float* GetMonoBuffer() noexcept { return mMono.Items(); }
  int32_t GetMaxBlock() const { return mSetup.maxBlock; }
  int32_t GetFFTSize() const { return mSetup.fftSize; }
  int32_t GetOverlap() const { return mOverlap; }
  int32_t GetReductionFactor() const { return mReducers[0].GetFactor(); }
  double GetAnalysisRate() const { return mAnalysisRate; }
  int32_t GetWindowLength() const { return mAnalysis.GetWindowLength(); }
  const NAnalysisSetup& GetSetup() const { return mSetup; }

  NSpectrumCore core;
  NSpectrumGraph graphs[kGraphs];

private:
  void SetupGraph(NSpectrumGraph& graph);
  void Append(int32_t graph, int32_t level, const float* samples, int32_t count,
              NSpectrumGraph& display) noexcept;
  void ProcessFrame(int32_t graph, int32_t level, NSpectrumGraph& display) noexcept;
  void Decimate(int32_t graph, int32_t level, NSpectrumGraph& display) noexcept;

  NAnalysisSetup mSetup;
  double mAnalysisRate = 0;
  int32_t mOverlap = 0;
  int32_t mHop = 0;
  NAnalyzerRateReducer mReducers[kGraphs];
  NSpectrumFrameAnalysis mAnalysis;
  NBiquadFilter mDecimation[NAnalyzerRateReducer::kSections];
  NBiquadState mDecimationStates[kGraphs][kAnalyzerLevels][NAnalyzerRateReducer::kSections] = {};
  NAlignedArray<float> mMono;
  NAlignedArray<float> mClean;   // a block with its non-numbers silenced
  NAlignedArray<float> mReduced; // the reduced block
  NAlignedArray<float> mFiltered;
  NAlignedArray<float> mDecimated[kAnalyzerLevels]; // per level: one hop halved
};
