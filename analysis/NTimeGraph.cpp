/*
 * Keeps the sources, meters and graph layers of one host in step with its settings and decides
 * which of them work. Setup and SetSampleRate pass rate and channel count down and derive the
 * samples per history point again. On the audio thread Process lets the views chosen by the mode
 * publish numbers and raises a pending flag, which RefreshViews takes on the GUI timer before it
 * shows them. The activity queries all build on IsMeasuring, so the same flags gate feeding and
 * display.
 */
#include "analysis/NTimeGraph.h"

#include <algorithm>
#include <cmath>

#include "analysis/NMeterSource.h"
#include "core/threads/NLockable.h"
#include "core/threads/NScopedLock.h"
#include "dsp/spectral/NPitchAnalyzer.h"
#include "text/format/NFormat.h"
#include "text/format/NUnits.h"

namespace {

NString PercentLabel(double value) {
  return FormatPercent(value);
}

// Squares the axis position first, so position 0.5 is labelled as the level 0.25.
NString SquaredDecibelLabel(double value) {
  return FormatDecibels(value * value);
}

NString DecibelLabel(double value) {
  return NFormat(NString("{+0.2} dB")).ArgDouble(value).GetText();
}

NString LoudnessLabel(double value) {
  return NString::FromDouble(value, 2).Append(NString(" LU"));
}

// The range table of the axes: index, range, labels.
const NTimeGraphScale kScales[NTimeGraph::kScaleCount] = {
    {0, 0, 1, nullptr},          {1, 0, 1, PercentLabel},
    {2, -1, 1, PercentLabel},    {3, 0, 1, SquaredDecibelLabel},
    {4, -48, 48, DecibelLabel},  {5, -80, 0, DecibelLabel},
    {6, -40, 0, DecibelLabel},   {7, -18, 9, LoudnessLabel},
    {8, -36, 18, LoudnessLabel}, {9, -54, 27, LoudnessLabel},
};

// The power of two nearest to n (n itself below 3), the lower one on a tie.
int32_t NearestPowerOfTwo(int32_t n) {
  if (n < 3) return n;
  int32_t g = 1;
  // Stops at the first power not below n; the bound keeps the shift from overflowing.
  while (g < n && g < (1 << 30))
    g <<= 1;
  // For 3763, g is 4096 and 333 < 1715 keeps it; for 6 the distances are 2 and 2, so the tie gives
  // 4.
  return g - n < n - g / 2 ? g : g / 2;
}

} // namespace

NTimeGraph::NTimeGraph(const NString& name) : mName(name) {}

NTimeGraph::~NTimeGraph() {
  if (mPanel) mPanel->ForgetHost();
}

void NTimeGraph::AddSource(NMeterSource* source) {
  source->SetHost(this);
  mSources.Add(source);
}

void NTimeGraph::AddMeter(NTimeGraphView* meter) {
  meter->host = this;
  mMeters.Add(meter);
  // Before the first Setup this passes the default 2 channels and a rate of 0.
  meter->SetChannelCount(mChannelCount, GetSampleRate());
  if (mPanel) mPanel->AddMeterControls(*meter);
}

void NTimeGraph::AddGraph(NTimeGraphView* graph) {
  graph->host = this;
  mGraphs.Add(graph);
  if (mPanel) mPanel->AddGraphLayer(*graph);
}

void NTimeGraph::SetPanel(NTimeGraphPanel* panel) {
  // A replaced panel no longer hears of the host's end: it lets go now.
  if (mPanel && mPanel != panel) mPanel->ForgetHost();
  mPanel = panel;
  if (!panel) return;
  // Meters and graphs registered before the panel came are handed over here, later ones by
  // AddMeter and AddGraph, so either order works.
  for (int32_t i = 0; i < mMeters.Count(); ++i)
    panel->AddMeterControls(*mMeters[i]);
  for (int32_t i = 0; i < mGraphs.Count(); ++i)
    panel->AddGraphLayer(*mGraphs[i]);
}

void NTimeGraph::Setup(int32_t ownerChannels, double sampleRate) {
  ownerChannels = std::max(ownerChannels, 0);
  mChannelCount = std::min(ownerChannels, kMaxChannelCount);
  // With 12 owner channels a first channel of 6 becomes 4, so that 8 still follow; with 8 or fewer
  // it becomes 0.
  mFirstChannel = std::max(std::min(mFirstChannel, ownerChannels - kMaxChannelCount), 0);
  SetSampleRate(sampleRate);
}

void NTimeGraph::SetSampleRate(double sampleRate) {
  // The rate goes in first because ComputeSamplesPerPoint reads it back.
  mSampleRate.store(sampleRate, std::memory_order_relaxed);
  mSamplesPerPoint.store(ComputeSamplesPerPoint(), std::memory_order_relaxed);
  // A rate below 1, or one that is no number, leaves sources and views at their last set-up;
  // Process idles on the same test.
  if (sampleRate >= 1) {
    for (int32_t i = 0; i < mSources.Count(); ++i)
      mSources[i]->Setup(mChannelCount, sampleRate);
    for (int32_t i = 0; i < mMeters.Count(); ++i)
      mMeters[i]->SetChannelCount(mChannelCount, sampleRate);
    for (int32_t i = 0; i < mGraphs.Count(); ++i)
      mGraphs[i]->SetChannelCount(mChannelCount, sampleRate);
  }
  SetupPeriodDetector();
  RequestRefresh(); // the GUI timer repaints
}

int32_t NTimeGraph::ComputeSamplesPerPoint() const {
  // Nearest, ties to even; a time scale that is no number counts as none.
  const double samples = std::nearbyint(secondsPerPixel * GetSampleRate());
  // The negated test also catches a NaN, which would pass a plain samples <= 1.
  if (!(samples > 1)) return 1;
  // Bounded before the cast, since converting a double too large for int32_t is undefined.
  return samples >= kMaxSamplesPerPoint ? kMaxSamplesPerPoint : static_cast<int32_t>(samples);
}

void NTimeGraph::ApplySamplesPerPoint() {
  const int32_t samples = ComputeSamplesPerPoint();
  // Settings that leave the time scale alone return here and never wait for the lock.
  if (samples == GetSamplesPerPoint()) return;
  NScopedLock lock = NScopedLock::NScopedLockOptional(mOwnerLock, true, true);
  mSamplesPerPoint.store(samples, std::memory_order_relaxed);
  for (int32_t i = 0; i < mSources.Count(); ++i)
    mSources[i]->SetSamplesPerPoint(samples);
}

void NTimeGraph::Reset() {
  {
    NScopedLock lock = NScopedLock::NScopedLockOptional(mOwnerLock, true, true);
    for (int32_t i = 0; i < mSources.Count(); ++i)
      mSources[i]->Reset();
    for (int32_t i = 0; i < mMeters.Count(); ++i)
      mMeters[i]->Reset();
  }
  RequestRefresh(); // the GUI timer repaints
}

void NTimeGraph::ApplySettings() {
  UpdateViews();
  if (mPanel) {
    for (int32_t side = 0; side < 2; ++side)
      mPanel->SetAxis(side, GetScale(scales[side]));
  }
  ApplySamplesPerPoint();
  if (attached.load(std::memory_order_relaxed)) {
    for (int32_t i = 0; i < mMeters.Count(); ++i)
      mMeters[i]->UpdateLayout();
    for (int32_t i = 0; i < mGraphs.Count(); ++i)
      mGraphs[i]->UpdateLayout();
  }
  // UpdateViews laid the panel out before the views updated their own layouts, so it is done
  // again.
  if (mPanel) mPanel->LayoutMeterPanel();
}

void NTimeGraph::UpdateViews() {
  const bool on = enabled.load(std::memory_order_relaxed);
  const bool graphMode = IsMode();
  if (mPanel) {
    NTimeGraphPanel::Pane pane = NTimeGraphPanel::kMeterPane;
    // The off pane needs a graph view: without one a disabled host still shows its meters, or its
    // graphs in graph mode.
    if (HasGraphView() && !on)
      pane = NTimeGraphPanel::kOffPane;
    else if (graphMode)
      pane = NTimeGraphPanel::kGraphPane;
    mPanel->ShowPane(pane, on, graphMode);
  }
  // Static graphs all continue at the same column.
  if (graphMode && !processHiddenGraphs.load(std::memory_order_relaxed)) {
    NScopedLock lock = NScopedLock::NScopedLockOptional(mOwnerLock, true, true);
    const int32_t position = GetStaticWritePosition();
    for (int32_t i = 0; i < mSources.Count(); ++i)
      mSources[i]->SetWritePosition(position);
  }
  if (mPanel) mPanel->LayoutMeterPanel();
  RequestRefresh();
}

// mViewsShown starts true and changes only in RefreshViews, so a host that never had a panel can
// still measure.
bool NTimeGraph::IsMeasuring() const noexcept {
  return attached.load(std::memory_order_relaxed) && !suspended.load(std::memory_order_relaxed) &&
         enabled.load(std::memory_order_relaxed) &&
         (mViewsShown.load(std::memory_order_relaxed) ||
          countsAsShown.load(std::memory_order_relaxed));
}

bool NTimeGraph::IsMeterActive(const NTimeGraphView* meter) const noexcept {
  return IsMeasuring() && !(IsMode() && HasGraphView()) && meter && meter->IsViewEnabled();
}

bool NTimeGraph::IsGraphActive(const NTimeGraphView* graph) const noexcept {
  if (!IsMeasuring()) return false;
  // Answers before graph is looked at, so even a null or disabled graph counts as active here.
  if (processHiddenGraphs.load(std::memory_order_relaxed)) return true;
  return (IsMode() || !HasGraphView()) && graph && graph->IsViewEnabled() && graph->IsViewVisible();
}

bool NTimeGraph::IsSourceActive(Source which) const noexcept {
  const NTimeGraphSource* source = GetSource(which);
  return source && source->enabled.load(std::memory_order_relaxed) && IsMeasuring() &&
         !(IsMode() && HasGraphView());
}

// Asks for graphs as a whole: unlike the overload, it ignores whether a single view is enabled or
// visible.
bool NTimeGraph::IsGraphActive() const noexcept {
  return IsMeasuring() &&
         (processHiddenGraphs.load(std::memory_order_relaxed) || IsMode() || !HasGraphView());
}

void NTimeGraph::Process() noexcept {
  if (!(GetSampleRate() >= 1) || !IsMeasuring()) return;
  const bool graphMode = IsMode();
  // Without a graph view both loops run; with one, the mode picks exactly one of them. Graphs fed
  // only through processHiddenGraphs are not updated here.
  if (!HasGraphView() || graphMode) {
    for (int32_t i = 0; i < mGraphs.Count(); ++i)
      mGraphs[i]->UpdateDisplay();
  }
  if (!HasGraphView() || !graphMode) {
    for (int32_t i = 0; i < mMeters.Count(); ++i)
      mMeters[i]->UpdateDisplay();
  }
  RequestRefresh();
}

void NTimeGraph::RefreshViews() {
  // Must come before the pending test: a hidden view stops Process and with it the refresh
  // requests, so behind the return the host would not notice the view being shown again.
  if (mPanel && HasGraphView())
    mViewsShown.store(mPanel->IsGraphViewShown(), std::memory_order_relaxed);
  // The flag is cleared before showing, so a request arriving meanwhile is kept for the next tick.
  if (!mRefreshPending.exchange(false, std::memory_order_acquire)) return;
  for (int32_t i = 0; i < mMeters.Count(); ++i)
    mMeters[i]->ShowDisplay();
  for (int32_t i = 0; i < mGraphs.Count(); ++i)
    mGraphs[i]->ShowDisplay();
  if (mPanel) mPanel->Repaint();
}

NTimeGraphScale NTimeGraph::GetScale(int32_t index) {
  // An index outside the table falls back to row 0, which has no label function.
  return index >= 0 && index < kScaleCount ? kScales[index] : kScales[0];
}

void NTimeGraph::EnablePeriodDetector() {
  optionFlags |= kDetectsPeriod;
  if (!mPeriodDetector) mPeriodDetector = std::make_unique<NPitchAnalyzer>();
  SetupPeriodDetector();
}

void NTimeGraph::FeedPeriodDetector(const float* samples, int32_t count) noexcept {
  if (!mPeriodDetector || !samples || count < 1) return;
  // The whole piece is checked before the detector gets any of it, so a rejected piece changes
  // neither the detector nor the published frequency.
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(samples[i])) return;
  NPitchAnalyzer& detector = *mPeriodDetector;
  detector.Process(samples, count);
  const double frequency = detector.settings.resultFrequency;
  // A block without a usable result keeps the last frequency, so the period holds until the
  // detector is set up anew.
  if (std::isfinite(frequency) && frequency > 0)
    mDetectedFrequency.store(frequency, std::memory_order_relaxed);
}

double NTimeGraph::GetDetectedPeriod() const noexcept {
  const double frequency = mDetectedFrequency.load(std::memory_order_relaxed);
  return frequency > 0 ? 1.0 / frequency : 0.0;
}

void NTimeGraph::SetupPeriodDetector() {
  if (!(optionFlags & kDetectsPeriod) || !mPeriodDetector) return;
  NPitchAnalyzer& detector = *mPeriodDetector;
  NPitchSettings& settings = detector.settings;
  settings.levelThreshold = 0.001;
  if (std::fabs(settings.holdTime - 0.001) >= 1e-10) {
    settings.holdTime = 0.001;
    settings.UpdateFrameRate();
  }
  if (std::fabs(detector.overlap - 0.8) >= 1e-10) {
    detector.overlap = 0.8;
    // With no frame length yet there is nothing to rebuild; detector.Setup below does it once the
    // size is known.
    if (detector.frameLength > 0) detector.NFFTAnalyzer::Setup();
  }
  if (std::fabs(settings.stabilizationSpeed - 0.75) >= 1e-10) {
    settings.stabilizationSpeed = 0.75;
    settings.UpdateSmoothing();
  }
  settings.minFrequency = 20;
  // The settings above need no rate, the frame size does; SetSampleRate comes back here when one
  // arrives.
  if (!(GetSampleRate() >= 1)) return;
  // About 85 ms of signal: 4096 samples at 48000 Hz.
  const double frame = std::min(std::nearbyint(0.08533333333333333 * GetSampleRate()), 1e9);
  const int32_t size = NearestPowerOfTwo(static_cast<int32_t>(frame));
  // Same size and rate: returning keeps the detector's state and the frequency already found.
  // 44100 Hz gives 3763 samples and 48000 Hz gives 4096, both a frame of 4096, so the rate is
  // compared too.
  if (size == detector.frameLength && settings.sampleRate == GetSampleRate()) return;
  detector.frameLength = size;
  settings.sampleRate = GetSampleRate();
  detector.Setup();
  // A frequency found with the former set-up is dropped; GetDetectedPeriod returns 0 until a new
  // one is found.
  mDetectedFrequency.store(0, std::memory_order_relaxed);
}
