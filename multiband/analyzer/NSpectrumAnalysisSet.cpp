/*
 * Turns blocks of mono samples into averaged spectra for two graphs. A block has its non-finite
 * values silenced, is reduced in rate and appended to the graph's level-0 frame; a full frame is
 * analysed, added to the averaging units and slid down by one hop. With resolution levels on, a
 * full frame also hands its newest hop, halved in rate, to the next level, so one level-0 frame
 * can recurse through the deeper ones. Scratch buffers and the frame analysis are shared by both
 * graphs, so two feeds must not run at once.
 */
#include "multiband/analyzer/NSpectrumAnalysisSet.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

bool AllFinite(const float* values, int32_t count) {
  bool finite = true;
  for (int32_t i = 0; i < count; ++i)
    finite &= std::isfinite(values[i]);
  return finite;
}

} // namespace

// The steps depend on each other: the window length, averaging lengths and display maps are
// computed from mAnalysisRate, and SetupGraph divides by mHop.
NSpectrumAnalysisSet::NSpectrumAnalysisSet(const NAnalysisSetup& setup) : mSetup(setup) {
  const int32_t n = mSetup.fftSize;
  mSetup.maxBlock = std::max(mSetup.maxBlock, 1);
  const int32_t factor = AnalyzerReductionFactor(mSetup.rate);
  mAnalysisRate = mSetup.rate / factor;
  mOverlap = AnalyzerOverlapLength(n, mSetup.overlapPow);
  // An fftSize of 4096 with an overlap of 3072, for example, gives a new frame every 1024 reduced
  // samples.
  mHop = n - mOverlap;
  for (NAnalyzerRateReducer& reducer : mReducers)
    reducer.Setup(factor, mSetup.rate, mSetup.maxBlock);
  NFrameAnalysisSettings analysis;
  analysis.fftSize = n;
  analysis.windowLength = AnalyzerWindowLength(n, mAnalysisRate, mSetup.timeResolution);
  analysis.windowType = mSetup.windowType;
  analysis.logValues = mSetup.logValues;
  analysis.peakAmount = mSetup.peakAmount;
  analysis.peakThreshold = mSetup.peakThreshold;
  mAnalysis.Setup(analysis);
  SetupDecimationSections(mDecimation);
  mMono.SetCount(mSetup.maxBlock);
  mClean.SetCount(mSetup.maxBlock);
  mReduced.SetCount(mSetup.maxBlock);
  if (mSetup.levels) {
    mFiltered.SetCount(n);
    // Each level needs its own halved buffer: Append still reads it while a frame completed there
    // decimates further down. mFiltered can be shared, being used up before Append is called.
    for (NAlignedArray<float>& decimated : mDecimated)
      decimated.SetCount(n / 2);
  }
  for (NSpectrumGraph& graph : graphs)
    SetupGraph(graph);
  core.BuildMaps(n, mAnalysisRate, mSetup.levels);
}

// Frames for every level in use and a unit per kind that is on, each
// averaging over the set's seconds at its level's rate.
void NSpectrumAnalysisSet::SetupGraph(NSpectrumGraph& graph) {
  const int32_t n = mSetup.fftSize;
  const int32_t levels = mSetup.levels ? kAnalyzerLevels : 1;
  graph.levels = mSetup.levels;
  graph.logValues = mSetup.logValues;
  graph.spectrum.SetCount(n / 2);
  double rate = mAnalysisRate;
  // Each level runs at half the rate above it with the same hop. At 48000 Hz and a hop of 1024,
  // level 0 makes about 46.9 frames a second and level 1 about 23.4.
  for (int32_t level = 0; level < levels; ++level, rate /= 2) {
    graph.frames[level].samples.SetCount(n);
    graph.frames[level].fill = 0;
    for (int32_t kind = 0; kind < NSpectrumAverager::kKinds; ++kind) {
      if (!mSetup.kinds[kind]) continue;
      std::unique_ptr<NSpectrumAverager> unit = NSpectrumAverager::Create(kind);
      unit->Setup(AnalyzerAveragingLength(mSetup.averageSeconds, rate, mHop), n, rate / mHop);
      graph.SetUnit(kind, level, std::move(unit));
    }
  }
}

void NSpectrumAnalysisSet::Feed(int32_t graph, const float* samples, int32_t count,
                                NSpectrumGraph& display) noexcept {
  // Samples beyond the set's largest block are dropped, since the buffers hold no more.
  count = std::clamp(count, 0, mSetup.maxBlock);
  if (!AllFinite(samples, count)) {
    float* clean = mClean.Items();
    for (int32_t i = 0; i < count; ++i)
      clean[i] = std::isfinite(samples[i]) ? samples[i] : 0.0f;
    samples = clean;
  }
  const int32_t reduced = mReducers[graph].Reduce(samples, count, mReduced.Items());
  Append(graph, 0, mReduced.Items(), reduced, display);
}

// After the first frame there is room for one hop at a time. With n 4096, a hop of 1024 and a fill
// of 3072, 2500 samples complete two frames and leave 452 pending.
void NSpectrumAnalysisSet::Append(int32_t graph, int32_t level, const float* samples, int32_t count,
                                  NSpectrumGraph& display) noexcept {
  const int32_t n = mSetup.fftSize;
  NSpectrumGraph::Frame& frame = graphs[graph].frames[level];
  while (count > 0) {
    const int32_t taken = std::min(count, n - frame.fill);
    ippsCopy_32f(samples, frame.samples.Items() + frame.fill, taken);
    frame.fill += taken;
    samples += taken;
    count -= taken;
    if (frame.fill == n) ProcessFrame(graph, level, display);
  }
}

void NSpectrumAnalysisSet::ProcessFrame(int32_t graph, int32_t level,
                                        NSpectrumGraph& display) noexcept {
  NSpectrumGraph& data = graphs[graph];
  NSpectrumGraph::Frame& frame = data.frames[level];
  // Decimation comes first because the move below overwrites the newest hop it reads, and because
  // deeper frames use the same data.spectrum, which this level fills afterwards.
  if (mSetup.levels && level < kAnalyzerLevels - 1) Decimate(graph, level, display);
  float* spectrum = data.spectrum.Items();
  mAnalysis.Analyse(frame.samples.Items(), spectrum);
  // A power that overflowed would stay in the moving and gated sums for good.
  if (AllFinite(spectrum, mAnalysis.GetBinCount()))
    for (int32_t kind = 0; kind < NSpectrumAverager::kKinds; ++kind)
      if (NSpectrumAverager* unit = data.GetUnit(kind, level)) unit->AddFrame(spectrum);
  // Source and destination overlap when the overlap exceeds the hop, which ippsMove allows and
  // ippsCopy does not.
  ippsMove_32f(frame.samples.Items() + mHop, frame.samples.Items(), mOverlap);
  frame.fill = mOverlap;
  // By now the deeper levels completed by this frame are averaged too, so listeners are told once
  // for all of them.
  if (level == 0) display.NotifyListeners();
}

// The frame's newest hop, low-passed at a quarter of the level's rate, every
// second sample into the next level's frame. A hop is a multiple of 4, so
// the halving keeps its phase from hop to hop.
void NSpectrumAnalysisSet::Decimate(int32_t graph, int32_t level,
                                    NSpectrumGraph& display) noexcept {
  const float* newest = graphs[graph].frames[level].samples.Items() + mOverlap;
  float* filtered = mFiltered.Items();
  // The filter state is kept per graph and level, and successive hops adjoin, so the filter runs
  // on without a seam.
  gSimdKernels.BiquadCascadeProcess(mDecimation, mDecimationStates[graph][level],
                                    NAnalyzerRateReducer::kSections, newest, filtered, mHop, true);
  float* halved = mDecimated[level].Items();
  for (int32_t i = 0; i < mHop / 2; ++i)
    halved[i] = filtered[2 * i];
  Append(graph, level + 1, halved, mHop / 2, display);
}
