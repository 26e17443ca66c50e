/*
 * Joins the audio feed, the settings and the display of a spectrum analyzer. The feed methods try
 * their locks and drop a block rather than wait; they adopt a newly published analysis set, pick a
 * mono signal and feed it to a graph. Setup and Rebuild turn the settings into such a set and copy
 * the switches the feed reads into atomics. A finished frame marks the curve layers, and the first
 * layer to update afterwards recomputes the curves of all active ones. Sets are published and
 * collected under both graphs' locks.
 */
#include "multiband/analyzer/NSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "platform/ipp/NIppVector.h"
#include "signal/envelope/NEnvelopeCurve.h"

namespace {

// ln(10) / 20: a level in dB times this is the natural logarithm of its gain.
constexpr double kDecibelToLn = 0.11512925464970228;
constexpr int32_t kMainGraph = -1;

// A setting that is not a number reads as its default, so that it neither
// sizes anything nor makes every rebuild look like a change.
double NumberOr(double value, double fallback) {
  // Only NaN is replaced; an infinity passes through.
  return std::isnan(value) ? fallback : value;
}

// The source code by the "Source" value when one option bit is set: table A
// with input and output to choose from, table B with a side chain.
constexpr int32_t kSourceTableA[6] = {0, 1, 3, 3, 3, 3};
constexpr int32_t kSourceTableB[6] = {1, 2, 5, 1, 1, 1};

// Holds a lock the feed tried and got.
class NTriedLock {
public:
  // The lock is tried once, here. Callers must check Held() before touching what the lock guards;
  // the destructor releases only a lock that was got.
  explicit NTriedLock(NCriticalSection& lock)
      : mLock(lock), mHeld(lock.Acquire(false, true, false)) {}
  ~NTriedLock() {
    if (mHeld) mLock.Release(true);
  }
  NTriedLock(const NTriedLock&) = delete;
  NTriedLock& operator=(const NTriedLock&) = delete;
  bool Held() const { return mHeld; }

private:
  NCriticalSection& mLock;
  bool mHeld;
};

} // namespace

void NSpectrumAnalyzer::CurveLayer::Render(float* output) {
  NSpectrumCurveLayer::Render(output);
  float peak = 0;
  ippsMax_32f(output, kDisplayPoints, &peak);
  // Only the number itself is shared, with no other data depending on it, so relaxed order is
  // enough.
  mPeak.store(peak, std::memory_order_relaxed);
}

// Returns false, leaving curve untouched, when there is no analyzer or no update to take.
// Otherwise the first layer to come after a frame recomputes every active layer, and the others
// find the mark taken and just copy their result.
bool NSpectrumAnalyzer::CurveLayer::UpdateCurve(float* curve) {
  if (!analyzer || !TakeUpdate()) return false;
  analyzer->UpdateCurvesAfterAFrame();
  // The caller may pass the layer's own curve, which then needs no copy.
  if (curve != GetCurve().data()) ippsCopy_32f(GetCurve().data(), curve, kDisplayPoints);
  return true;
}

void NSpectrumAnalyzer::CurveLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  if (IsActive()) NSpectrumCurveLayer::Paint(control, drawer);
}

// Taking the mark before looking at the curve means that a frame arriving meanwhile sets it again
// and leads to another refresh. The acquire pairs with the release in OnGraphUpdated.
void NSpectrumAnalyzer::CurveLayer::Refresh() {
  if (!owner || !mRefreshDue.exchange(false, std::memory_order_acquire)) return;
  bool silent = !IsActive();
  if (!silent && analyzer) {
    analyzer->UpdateCurvesAfterAFrame();
    // Silent only once the render has cleared the whole curve, so that the
    // last picture painted is the cleared one.
    const float peak = GetCurveMaximum();
    // Written as a negation so that a peak that is not a number counts as silent too.
    silent = !(peak > 0);
  }
  // The first silent refresh still repaints, which removes the last visible curve; further ones
  // are skipped until the layer has something to show again.
  if (silent && mShownSilent) return;
  mShownSilent = silent;
  owner->RepaintLayer(*this);
}

// Reached from the feed while it processes a frame, so it only sets marks and leaves the computing
// to the display side.
void NSpectrumAnalyzer::CurveLayer::OnGraphUpdated(NSpectrumGraph& graph) noexcept {
  (void)graph;
  // The analyzer's mark first: a layer that sees its own has the frame's curves.
  if (analyzer) analyzer->mFrameSinceCurves.store(true, std::memory_order_release);
  mUpdated.store(true, std::memory_order_release);
  // A mark of its own, consumed by Refresh, so that asking for a repaint does not use up mUpdated.
  mRefreshDue.store(true, std::memory_order_release);
}

// Layers come in pairs, one pair per averaging kind and one layer per graph: layer 5 has kind 2
// and graph 1. ShowLayers and ApplyDisplaySettings rely on the same numbering.
NSpectrumAnalyzer::NSpectrumAnalyzer()
    : mFrequencyScale(true, kAnalyzerMinFrequency, kAnalyzerMaxFrequency),
      mLevelScale(false, -30, 0, 10, NString::FromAnsi("dB")) {
  for (int32_t i = 0; i < kCurveLayers; ++i) {
    CurveLayer& layer = mLayers[i];
    layer.kind = i / 2;
    layer.renderer = this;
    layer.analyzer = this;
    layer.data = &layer;
    BindProcessor(layer.processor);
    layer.bottomLevel = &mBottomLevel;
    layer.decay = &Decay;
    layer.SetGraph(&mGraphs[i % kGraphs]);
    extraSources.push_back({&layer, true});
  }
  // The comparison layer is given the display floor and the normalisation settings, but no slope,
  // gain or smoothing.
  mComparisonLayer.bottomLevel = &mBottomLevel;
  mComparisonLayer.processor.normalize = &Normalize;
  mComparisonLayer.processor.normalizeAbove0 = &NormalizeAbove0;
  mComparisonLayer.processor.commonMaximum = &commonMaximum;
  mComparisonLayer.processor.usePeakMax = &UsePeakMax;
  mSmoothing.SetEnvelope(&SmoothnessEnvelope);
  SetSmoothing();
  ShowLayers();
  ApplyDisplaySettings();
}

NSpectrumAnalyzer::~NSpectrumAnalyzer() = default;

// Binds pointers to this object's own members, so a changed setting is seen at the next
// computation without binding again.
void NSpectrumAnalyzer::BindProcessor(NAnalyzerCurveProcessor& processor) {
  processor.slope = &Slope;
  processor.gain = &Gain;
  processor.deharmonize = &Deharmonize;
  processor.smoothing = &mSmoothing;
  processor.viewType = &ViewType;
  processor.maximizedSmoothing = &MaximizedSmoothing;
  processor.normalize = &Normalize;
  processor.normalizeAbove0 = &NormalizeAbove0;
  processor.commonMaximum = &commonMaximum;
  processor.usePeakMax = &UsePeakMax;
}

// Returns the largest value of the active curves, 0 when there are none. A result that is not a
// number is passed over, since std::max keeps its first argument when the comparison fails.
float NSpectrumAnalyzer::UpdateCurves() {
  NScopedLock hold(mCurveLock, true, true);
  float maximum = 0;
  for (CurveLayer& layer : mLayers)
    if (layer.IsActive()) maximum = std::max(maximum, layer.ComputeCurve());
  if (ComparisonEnable) maximum = std::max(maximum, mComparisonLayer.ComputeCurve());
  // Set only after the loop, so whatever reads commonMaximum while the curves are computed sees
  // the value of the previous round.
  commonMaximum = maximum;
  return maximum;
}

void NSpectrumAnalyzer::UpdateCurvesAfterAFrame() {
  // The mark is cleared before computing: a frame that arrives during UpdateCurves sets it again
  // and is picked up next time.
  if (mFrameSinceCurves.exchange(false, std::memory_order_acq_rel)) UpdateCurves();
}

void NSpectrumAnalyzer::SetSonogram(std::unique_ptr<DisplayLayer> layer) {
  // A null layer removes the sonogram. The settings are applied afterwards so that a new layer
  // gets its alpha factor.
  mSonogram = std::move(layer);
  ApplyDisplaySettings();
}

NAnalysisSetup NSpectrumAnalyzer::MakeSetup() const {
  NAnalysisSetup setup;
  setup.rate = mRate;
  setup.maxBlock = mMaxBlock;
  setup.fftSize = AnalyzerFFTSize(FFTSizePow, SuperResolution);
  setup.windowType = WindowType;
  setup.timeResolution = NumberOr(TimeResolution, 0);
  setup.overlapPow = AnalyzerOverlapPow(OverlapPow);
  setup.levels = SuperResolution;
  setup.logValues = LogAveraging;
  setup.averageSeconds = AnalyzerAverageSeconds(AverageLength);
  for (int32_t kind = 0; kind < kAnalyzerKinds; ++kind)
    setup.kinds[kind] = APEnabled[kind];
  setup.peakAmount = NumberOr(PeakDetection, 0);
  setup.peakThreshold = NumberOr(PeakDetectionThreshold, -40);
  return setup;
}

bool NSpectrumAnalyzer::Setup(double rate, bool rebuild, int32_t maxBlock) {
  // The negated test also refuses a rate that is not a number. The earlier rate and set stay in
  // use, and true is returned because no build has failed.
  if (!(rate >= 1) || !std::isfinite(rate)) return true;
  // Rebuild takes this lock again on the same thread, so it has to be recursive. Holding it here
  // keeps the rate and block size unchanged until the set is built from them.
  std::scoped_lock hold(mSets.BuildLock());
  mRate = rate;
  mMaxBlock = std::max(maxBlock, 1);
  return Rebuild(rebuild);
}

bool NSpectrumAnalyzer::Rebuild(bool rebuild) {
  std::scoped_lock hold(mSets.BuildLock());
  UpdatePrefilter();
  bool built = true;
  if (mRate >= 1) {
    const NAnalysisSetup setup = MakeSetup();
    // A new set starts with empty frames and averages, so one is built only when forced, when none
    // exists yet or when a setting that sizes it has changed.
    if (rebuild || !mHasBuilt || !(setup == mBuilt)) built = PublishSet(setup);
  }
  // The display follows the settings even when the build failed and the previous set stays in use.
  ShowLayers();
  UpdateSwitches();
  ApplyDisplaySettings();
  return built;
}

// Built without a lock; handed over under both graphs' locks, so that a set
// the feed let go is never freed while the display renders from it.
bool NSpectrumAnalyzer::PublishSet(const NAnalysisSetup& setup) {
  std::unique_ptr<NSpectrumAnalysisSet> set;
  try {
    set = std::make_unique<NSpectrumAnalysisSet>(setup);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const NException&) {
    return false;
  }
  // Graph 0 before graph 1, as in CollectRetired; taking them in different orders could deadlock.
  NScopedLock first(mGraphs[0].GetLock(), true, true);
  NScopedLock second(mGraphs[1].GetLock(), true, true);
  mSets.Publish(std::move(set));
  // Recorded only after a successful build, so that after a failure the next Rebuild still sees a
  // difference and tries again.
  mBuilt = setup;
  mHasBuilt = true;
  return true;
}

// RenderSpectrum works on the current set under one graph's lock, so both are held while retired
// sets are collected.
void NSpectrumAnalyzer::CollectRetired() {
  std::scoped_lock hold(mSets.BuildLock());
  NScopedLock first(mGraphs[0].GetLock(), true, true);
  NScopedLock second(mGraphs[1].GetLock(), true, true);
  mSets.Collect();
}

// The prefilter's gains over the display points: the envelope (dB) negated
// and scaled by "Depth"; off when the envelope is flat at 0 dB.
void NSpectrumAnalyzer::UpdatePrefilter() {
  // While neither the curves nor the sonogram are shown, the earlier gains stay as they were.
  if (!IsShown() && !SonogramEnabled) return;
  float curve[kAnalyzerDisplayPoints];
  bool on = !(PrefilteringDepth > 1e-10 && PrefilteringEnvelope.IsFlatAt(0));
  if (on) {
    try {
      NEnvelopeCurve shape;
      shape.Build(PrefilteringEnvelope, true, true);
      const double from = PrefilteringEnvelope.MinX;
      // Dividing by one less than the number of points puts the first point on MinX and the last
      // on MaxX.
      const double step = (PrefilteringEnvelope.MaxX - from) / (kAnalyzerDisplayPoints - 1);
      shape.RenderRamp(curve, from, step, kAnalyzerDisplayPoints);
      // At depth 1 an envelope value of +6 dB becomes 6 * -0.1151 = -0.691, and the exponential
      // below turns that into a gain of about 0.50.
      const auto scale = static_cast<float>(-PrefilteringDepth * kDecibelToLn);
      ippsMulC_32f_I(scale, curve, kAnalyzerDisplayPoints);
      ippsExp_32f_I(curve, kAnalyzerDisplayPoints);
    } catch (const NException&) {
      on = false;
    } catch (const std::bad_alloc&) {
      on = false;
    }
  }
  // The gains are worked out in a local array first, so the lock is held only for the copy. When
  // building the shape failed, the array may be unfilled and the prefilter is switched off
  // instead.
  NScopedLock hold(mPrefilterLock, true, true);
  mPrefilterOn = on;
  if (on) ippsCopy_32f(curve, mPrefilterCurve, kAnalyzerDisplayPoints);
}

void NSpectrumAnalyzer::ApplyPrefilter(float* curve) {
  NScopedLock hold(mPrefilterLock, true, true);
  if (mPrefilterOn) ippsMul_32f_I(mPrefilterCurve, curve, kAnalyzerDisplayPoints);
}

// The result tells whether the analyzer is shown, not whether output was written: with the
// prefilter off it returns true and leaves output untouched.
bool NSpectrumAnalyzer::GetPrefilterCurve(float* output) {
  NScopedLock hold(mPrefilterLock, true, true);
  const bool shown = IsShown() || SonogramEnabled;
  if (shown && mPrefilterOn) ippsCopy_32f(mPrefilterCurve, output, kAnalyzerDisplayPoints);
  return shown;
}

// Returns -1 when neither option bit is set, otherwise a code from 0 to 5. "Source" 2, for
// example, gives 3 with only the input/output choice, 5 with only the side chain and 2 with both;
// a value outside 0 to 5 is read as 3 first.
int32_t NSpectrumAnalyzer::GetSourceCode() const noexcept {
  const bool inputOutput = (AnalyzerFlags & kAnalyzerInputOutputChoice) != 0;
  const bool sideChain = (AnalyzerFlags & kAnalyzerSideChainChoice) != 0;
  if (!inputOutput && !sideChain) return -1;
  const int32_t s = Source >= 0 && Source <= 5 ? Source : 3;
  if (inputOutput && sideChain) return s;
  return inputOutput ? kSourceTableA[s] : kSourceTableB[s];
}

// The feed reads these atomics instead of the settings, so a changed setting reaches it only after
// this has run.
void NSpectrumAnalyzer::UpdateSwitches() {
  const bool wanted = IsShown() || SonogramEnabled || EnableWhenHidden;
  // EnableWhenHidden outweighs both a hidden display and Freeze; without it, freezing stops the
  // feed.
  mFeedOn.store(wanted && (EnableWhenHidden || !Freeze), std::memory_order_relaxed);
  mNeedsDisplay.store(!EnableWhenHidden, std::memory_order_relaxed);
  mSourceCode.store(GetSourceCode(), std::memory_order_relaxed);
  mChannelMode.store(AnalyzerChannelMode, std::memory_order_relaxed);
}

// Graph 0 carries the main and the first comparison signal; graph 1 only
// the sources that compare two signals.
void NSpectrumAnalyzer::ShowLayers() {
  const int32_t code = GetSourceCode();
  // Codes 3 to 5 are the ones for which the feed methods fill graph 1.
  const bool second = code >= 3;
  for (int32_t i = 0; i < kCurveLayers; ++i)
    mLayers[i].SetActive(APEnabled[i / 2] && (i % kGraphs == 0 || second));
}

void NSpectrumAnalyzer::ApplyDisplaySettings() {
  for (int32_t i = 0; i < kCurveLayers; ++i) {
    const NAnalyzerGraphStyle& style = APStyles[i / 2];
    mLayers[i].SetStyle(i % kGraphs == 0 ? style.color0 : style.color1, Alpha);
  }
  mComparisonLayer.SetStyle(ComparisonStyle.color0, Alpha);
  if (mSonogram) mSonogram->alphaFactor = Alpha * SonogramAlpha;
  // "ResolutiondB" is kept as stored; the scale needs a floor below 0 dB.
  NAxisRange scale(false, std::min(ResolutiondB, -1), 0, 10, NString::FromAnsi("dB"));
  const NScopedLock lock(mLevelScaleLock, true, true);
  // Swapping keeps the locked part short. The old range ends up in scale, which was declared
  // before the lock and so is destroyed after its release.
  std::swap(mLevelScale, scale);
}

NAxisRange NSpectrumAnalyzer::GetLevelScale() const {
  const NScopedLock lock(mLevelScaleLock, true, true);
  // The copy is made before the lock is released, so the caller gets a consistent range of its
  // own.
  return mLevelScale;
}

void NSpectrumAnalyzer::ApplyDisplaySettings(NAnalyzerGraph& graph) {
  (void)graph;
  // IsFeeding reads this count on the audio side, where walking the list of graphs would race with
  // changes to it.
  mDisplayCount.store(static_cast<int32_t>(GetGraphs().size()), std::memory_order_relaxed);
  ApplyDisplaySettings();
}

void NSpectrumAnalyzer::SetSmoothing() {
  // Smoothness is a fraction of the display width and MinSmoothness a fraction of the result: 0.1
  // and 0.5 give widths from 5 % to 10 % of the display points.
  const double x = std::min(Smoothness * kAnalyzerDisplayPoints, 1.0 * kAnalyzerDisplayPoints);
  // "MinSmoothness" is read unbounded; no kernel is wider than the display.
  const double minimum = std::min(MinSmoothness * x, 1.0 * kAnalyzerDisplayPoints);
  try {
    mSmoothing.SetRange(minimum, x);
  } catch (const std::bad_alloc&) {
    // The bank keeps the kernels it had.
  }
}

int32_t NSpectrumAnalyzer::GetLayerCount() const {
  return kCurveLayers + (mSonogram ? 1 : 0);
}

// The index after the last curve layer is the sonogram, if there is one. Any other index is
// clamped, so -1 gives layer 0.
NAnalyzerLayer& NSpectrumAnalyzer::GetLayer(int32_t index) {
  if (index == kCurveLayers && mSonogram) return *mSonogram;
  return mLayers[std::clamp(index, 0, kCurveLayers - 1)];
}

// The variant for callers that must not wait: it returns false, with output untouched, when there
// is no set, the graph index is out of range or another render holds the lock.
bool NSpectrumAnalyzer::TryRenderSpectrum(int32_t graph, float* output, int32_t kind,
                                          double deharmonize) noexcept {
  NSpectrumAnalysisSet* set = mSets.Current();
  if (!set || graph < 0 || graph >= kGraphs) return false;
  const NTriedLock render(mRenderLock);
  if (!render.Held()) return false;
  const NSpectrumGraph& data = set->graphs[graph];
  const NSpectrumAverager* units[NSpectrumGraph::kLevels];
  data.GetUnitsOfKind(kind, units);
  set->core.RenderSpectrum(units, data.levels, data.logValues, output, deharmonize);
  return true;
}

bool NSpectrumAnalyzer::IsFeeding() const noexcept {
  if (!mFeedOn.load(std::memory_order_relaxed)) return false;
  return !mNeedsDisplay.load(std::memory_order_relaxed) ||
         mDisplayCount.load(std::memory_order_relaxed) > 0;
}

// Call with mFeedLock held, as all the feed methods do, so that the current set cannot change in
// the middle of a block.
void NSpectrumAnalyzer::TakeSet() noexcept {
  if (mSets.TakePublished())
    mAnalysisLength.store(mSets.Current()->GetFFTSize(), std::memory_order_relaxed);
}

void NSpectrumAnalyzer::FeedInput(float* const* inputs, float* const* sideChain, int32_t count,
                                  int32_t channels) noexcept {
  if (!IsFeeding()) return;
  const NTriedLock feed(mFeedLock);
  // The audio thread never waits here; when another feed holds the lock, the block is skipped.
  if (!feed.Held()) return;
  TakeSet();
  // FeedInput and FeedOutput share the codes between them: 0 input, 1 output, 2 side chain, 3
  // input against output, 4 input against side chain, 5 output against side chain. A code handled
  // here must not be fed to the same graph there.
  switch (mSourceCode.load(std::memory_order_relaxed)) {
  case 0:
    FeedGraphLocked(inputs, count, channels, kMainGraph);
    break;
  case 2:
    FeedGraphLocked(sideChain, count, channels, kMainGraph);
    break;
  case 3:
    FeedGraphLocked(inputs, count, channels, 0);
    break;
  case 4:
    FeedGraphLocked(inputs, count, channels, 0);
    FeedGraphLocked(sideChain, count, channels, 1);
    break;
  case 5:
    FeedGraphLocked(sideChain, count, channels, 1);
    break;
  default:
    break;
  }
}

void NSpectrumAnalyzer::FeedOutput(float* const* outputs, int32_t count,
                                   int32_t channels) noexcept {
  if (!IsFeeding()) return;
  const NTriedLock feed(mFeedLock);
  if (!feed.Held()) return;
  TakeSet();
  switch (mSourceCode.load(std::memory_order_relaxed)) {
  // With neither choice offered, the output is what is analysed.
  case -1:
  case 1:
    FeedGraphLocked(outputs, count, channels, kMainGraph);
    break;
  case 3:
    FeedGraphLocked(outputs, count, channels, 1);
    break;
  case 5:
    FeedGraphLocked(outputs, count, channels, 0);
    break;
  default:
    break;
  }
}

// Mind the parameter order, which is source 0, 2, 1; the sources array below puts them back in
// index order.
void NSpectrumAnalyzer::FeedSources(float* const* source0, float* const* source2,
                                    float* const* source1, int32_t count,
                                    int32_t channels) noexcept {
  if (!IsFeeding()) return;
  const NTriedLock feed(mFeedLock);
  if (!feed.Held()) return;
  TakeSet();
  // Source codes 0 to 2 show one source, 3 to 5 two (first, second).
  constexpr int8_t kFirst[6] = {0, 1, 2, 0, 0, 1};
  // -1 stands for no second source. Code 5 reads 1 and 2 from the tables, so source1 goes to graph
  // 0 and source2 to graph 1.
  constexpr int8_t kSecond[6] = {-1, -1, -1, 1, 2, 2};
  float* const* sources[3] = {source0, source1, source2};
  const int32_t code = mSourceCode.load(std::memory_order_relaxed);
  if (code < 0 || code > 5) return FeedGraphLocked(source1, count, channels, kMainGraph);
  if (kSecond[code] < 0) return FeedGraphLocked(sources[kFirst[code]], count, channels, kMainGraph);
  FeedGraphLocked(sources[kFirst[code]], count, channels, 0);
  FeedGraphLocked(sources[kSecond[code]], count, channels, 1);
}

// Neither IsFeeding nor the source code is consulted: the caller decides what is fed and where.
void NSpectrumAnalyzer::FeedGraph(float* const* rows, int32_t count, int32_t channels,
                                  int32_t graph) noexcept {
  const NTriedLock feed(mFeedLock);
  if (!feed.Held()) return;
  TakeSet();
  FeedGraphLocked(rows, count, channels, graph);
}

void NSpectrumAnalyzer::Feed(float** channels, int32_t samples, int32_t channelCount) {
  FeedGraph(channels, samples, channelCount, kMainGraph);
}

// The caller holds mFeedLock and has called TakeSet. kMainGraph feeds graph 0 like index 0 does,
// but makes PickMono treat channel mode 3 differently.
void NSpectrumAnalyzer::FeedGraphLocked(float* const* rows, int32_t count, int32_t channels,
                                        int32_t graph) noexcept {
  NSpectrumAnalysisSet* set = mSets.Current();
  if (!set || !rows || count <= 0 || channels <= 0 || graph < kMainGraph || graph >= kGraphs)
    return;
  const bool main = graph == kMainGraph;
  const int32_t index = main ? 0 : graph;
  NSpectrumGraph& display = mGraphs[index];
  const NTriedLock hold(display.GetLock());
  // While the display holds this graph's lock the block is dropped, leaving a gap in the analysed
  // signal instead of a stalled audio thread.
  if (!hold.Held()) return;
  for (int32_t offset = 0; offset < count;) {
    // Split to fit the set's buffers: 1000 samples with a largest block of 512 go in as 512 and
    // 488.
    const int32_t part = std::min(count - offset, set->GetMaxBlock());
    const float* mono = PickMono(*set, rows, offset, part, channels, main);
    // The rows are the same for each part, so a missing one shows at the first part, before
    // anything is fed or counted.
    if (!mono) return;
    set->Feed(index, mono, part, display);
    offset += part;
  }
  mBlocksFed.fetch_add(1, std::memory_order_relaxed);
}

// The mono signal "AnalyzerChannelMode" picks: channel 0, channel 1, the
// mean of all channels, or channel 0 for the main graph and the mean for the
// comparison graphs. One channel is always channel 0. Null when a row it
// needs is missing.
const float* NSpectrumAnalyzer::PickMono(NSpectrumAnalysisSet& set, float* const* rows,
                                         int32_t offset, int32_t count, int32_t channels,
                                         bool main) const noexcept {
  const int32_t mode = mChannelMode.load(std::memory_order_relaxed);
  // A mode outside 0 to 3 also means the mean. With more than one channel guaranteed here, the sum
  // below can start from rows 0 and 1.
  const bool mean = channels > 1 && (mode == 2 || (mode == 3 && !main) || mode < 0 || mode > 3);
  if (!mean) {
    const int32_t channel = channels > 1 && mode == 1 ? 1 : 0;
    // Points straight into the caller's row, with no copy; the mono buffer is used only for a
    // mean.
    return rows[channel] ? rows[channel] + offset : nullptr;
  }
  for (int32_t c = 0; c < channels; ++c)
    if (!rows[c]) return nullptr;
  float* mono = set.GetMonoBuffer();
  ippsAdd_32f(rows[0] + offset, rows[1] + offset, mono, count);
  for (int32_t c = 2; c < channels; ++c)
    ippsAdd_32f_I(rows[c] + offset, mono, count);
  ippsMulC_32f_I(channels == 2 ? 0.5f : 1.0f / channels, mono, count);
  return mono;
}

// Waits for its locks, unlike TryRenderSpectrum. The graph's lock keeps the feed from adding
// frames to the averages being read, and mRenderLock keeps the two render methods from using the
// core together.
void NSpectrumAnalyzer::RenderSpectrum(NSpectrumGraph& graph, float* output, int32_t kind,
                                       double deharmonize) {
  const int32_t index = &graph == &mGraphs[0] ? 0 : &graph == &mGraphs[1] ? 1 : -1;
  NScopedLock hold(graph.GetLock(), true, true);
  NScopedLock render(mRenderLock, true, true);
  NSpectrumAnalysisSet* set = mSets.Current();
  // A graph that is not one of this analyzer's two, or a missing set, gives an all-zero curve, so
  // output is filled in every case.
  if (index < 0 || !set) {
    ippsZero_32f(output, kAnalyzerDisplayPoints);
    return;
  }
  const NSpectrumGraph& data = set->graphs[index];
  const NSpectrumAverager* units[NSpectrumGraph::kLevels];
  data.GetUnitsOfKind(kind, units);
  set->core.RenderSpectrum(units, data.levels, data.logValues, output, deharmonize);
}
