// The multiband plug-in's set-up, its latency, tail and gain queries, the
// per-block preparation and the crossover rebuilds: in place at set-up, into
// a second set on the changing thread, or on a pool thread for a change the
// audio thread saw.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/module/NFrameworkState.h"
#include "core/threads/NScopedLock.h"
#include "multiband/plugin/NAudioPluginMB.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"

namespace {

constexpr double kDbToLn = 0.11512925464970228;
// Option byte Q bit 3: the plug-in may sleep.
constexpr uint8_t kMaySleep = 0x08;
// The analog tree's own ringing after the input stops, samples.
constexpr int32_t kAnalogTail = 4096;

bool SleepAllowed(const NAudioPlugin& plugin) {
  return (plugin.Config().optionQ & kMaySleep) != 0;
}

} // namespace

void NAudioPluginMB::NCrossoverBuildTask::Execute(NThreadPool& pool, NThreadPoolWorker& worker) {
  (void)pool, (void)worker;
  mOwner.RunRequestedBuild();
}

bool NAudioPluginMB::ExtraPluginRuns() const {
  return mExtraPlugin && ((mFeatures2 & kOptionalExtraFeature) == 0 || mMasterEnabled);
}

void NAudioPluginMB::EnsurePoolThreads() {
  NThreadPool& pool = GetFrameworkState().GetThreadPool();
  if (pool.GetThreadCount() == 0) pool.SetThreadCount(-1);
}

void NAudioPluginMB::Setup_Locked() {
  NGuardedCall(
      "NAudioPluginMB::Setup_Locked",
      [&] {
        NAudioPlugin::Setup_Locked();
        mBandsUseSideChain = false;
        for (auto& band : mBands) {
          band->SetHostMaxBlockLength(GetMaxBlockLength());
          band->SetRequestedMaxBlockLength(GetMaxBlockLength());
          SetupSubPlugin(*band, true);
        }
        if (mExtraPlugin) {
          mExtraPlugin->SetHostMaxBlockLength(GetMaxBlockLength());
          mExtraPlugin->SetRequestedMaxBlockLength(GetMaxBlockLength());
          SetupSubPlugin(*mExtraPlugin, true);
        }
        EnsurePoolThreads();
        BuildCrossoverInPlace();
        const double rate = GetProcessingRate() > 0 ? GetProcessingRate() : GetSampleRate();
        mAnalyzer->Setup(rate, true, GetMaxBlockLength());
        mAnalyzer->CollectRetired();
        SettleRamps();
        // The base built its latency lines before the bands and the
        // crossover had theirs.
        SetupLatencyBuffers();
      },
      [](NException&) {});
}

void NAudioPluginMB::RunMainThreadTasks() {
  NAudioPlugin::RunMainThreadTasks();
  mAnalyzer->CollectRetired();
}

void NAudioPluginMB::SetupGUI() {
  NGuardedCall(
      "NAudioPluginMB::SetupGUI", [&] { NAudioPlugin::SetupGUI(); }, [](NException&) {});
}

void NAudioPluginMB::SettleRamps() {
  NParameterDouble* const globals[] = {&mInputGain, &mOutputGain, &mTempGain,
                                       &mDryWet,    &mDryWet2,    &mCrossoverLevelValue};
  for (NParameterDouble* p : globals)
    p->SetRampStartTo(p->GetProcessingValue());
  for (auto& gain : mBandGains)
    gain->SetRampStartTo(gain->GetProcessingValue());
  for (auto& pan : mBandPanoramas)
    pan->SetRampStartTo(pan->GetProcessingValue());
}

int32_t NAudioPluginMB::BandLatency(int32_t band) {
  return GetBand(band).GetLatency();
}

int32_t NAudioPluginMB::LongestBandLatency() {
  int32_t longest = 0;
  for (int32_t i = 0; i < std::min(GetBandCount(), GetBandSlots()); ++i)
    longest = std::max(longest, BandLatency(i));
  return longest;
}

int32_t NAudioPluginMB::GetInternalLatency() {
  const bool serial = GetBuiltCrossoverType() == kCrossoverSerial;
  int32_t latency = 0;
  for (int32_t i = 0; i < std::min(GetBandCount(), GetBandSlots()); ++i)
    latency = serial ? latency + BandLatency(i) : std::max(latency, BandLatency(i));
  if (ExtraPluginRuns()) latency += mExtraPlugin->GetLatency();
  return latency + GetCrossoverLatency();
}

int32_t NAudioPluginMB::GetTailLength() {
  const bool serial = GetBuiltCrossoverType() == kCrossoverSerial;
  int32_t tail = 0;
  for (int32_t i = 0; i < std::min(GetBandCount(), GetBandSlots()); ++i) {
    const int32_t band = GetBand(i).GetTailLength();
    tail = serial ? tail + band : std::max(tail, band);
  }
  if (ExtraPluginRuns()) tail += mExtraPlugin->GetTailLength();
  return tail + GetCrossoverLatency();
}

int32_t NAudioPluginMB::GetTailSamples() {
  const bool serial = GetBuiltCrossoverType() == kCrossoverSerial;
  const int32_t n = std::min(GetBandCount(), GetBandSlots());
  int64_t tail = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t band = GetBand(i).GetHostTailSamples();
    if (band < 0) return -1;
    tail = serial ? tail + band : std::max<int64_t>(tail, band);
  }
  if (mExtraPlugin) {
    const int32_t extra = mExtraPlugin->GetHostTailSamples();
    if (extra < 0) return -1;
    tail += extra;
  }
  if (n >= 2) {
    switch (GetBuiltCrossoverType()) {
    case kCrossoverAnalog:
      tail += kAnalogTail;
      break;
    case kCrossoverAnalogLP:
    case kCrossoverLinearPhase:
    case kCrossoverHybrid:
    case kCrossoverSpectrum:
    case kCrossoverTonalTransient:
      tail += 2 * int64_t{GetCrossoverLatency()};
      break;
    default:
      break;
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(tail, INT32_MAX));
}

void NAudioPluginMB::Reset() {
  NAudioPlugin::Reset();
  if (!SleepAllowed(*this)) return;
  for (int32_t i = 0; i < std::min(GetBandCount(), GetBandSlots()); ++i) {
    GetBand(i).Reset();
    if (!SleepAllowed(GetBand(i))) {
      Config().optionQ &= static_cast<uint8_t>(~kMaySleep);
      return;
    }
  }
  if (mExtraPlugin && mMasterEnabled) {
    mExtraPlugin->Reset();
    if (!SleepAllowed(*mExtraPlugin)) Config().optionQ &= static_cast<uint8_t>(~kMaySleep);
  }
}

void NAudioPluginMB::UpdateMaxBlockSize() {
  NAudioPlugin::UpdateMaxBlockSize();
  int32_t length = GetMaxBlockLength();
  if (mExtraPlugin) length = std::min(length, mExtraPlugin->GetRequestedMaxBlockLength());
  for (int32_t i = 0; i < std::min(GetBandCount(), GetBandSlots()); ++i)
    length = std::min(length, GetBand(i).GetRequestedMaxBlockLength());
  SetMaxBlockLength(length);
}

bool NAudioPluginMB::AnyModulatorUsesSideChain() {
  if (!ModulatorsCreated()) return false;
  for (const auto& modulator : GetModulators())
    if (modulator->IsEnabled() && modulator->UsesSideChain()) return true;
  return false;
}

void NAudioPluginMB::PrepareModulation() {
  NAudioPlugin::PrepareModulation();
  if (NCrossoverSet* set = mCrossover.Current()) InitMultiBandLatencyCompensation(*set);
  bool uses = false;
  if (GetInputBusCount() > 1) {
    uses =
        (ExtraPluginRuns() && mExtraPlugin->GetInputBusCount() > 1) || AnyModulatorUsesSideChain();
    for (int32_t i = 0; !uses && i < std::min(GetBandCount(), GetBandSlots()); ++i)
      uses = GetBand(i).GetInputBusCount() > 1;
  }
  mBandsUseSideChain = uses;
}

// A bypassed band is delayed by the whole of the longest latency, which
// counts every band, so the bands stay aligned to what the host is told.
void NAudioPluginMB::InitMultiBandLatencyCompensation(NCrossoverSet& set) noexcept {
  if ((mFeatures2 & kLatencyCompensationFeature) == 0) return;
  const int32_t n = std::min(set.bandCount, GetBandSlots());
  if (n < 1) return;
  int32_t lat[kMaxBands] = {};
  int32_t input[kMaxBands] = {};
  int32_t hi = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t full = BandLatency(i);
    hi = std::max(hi, full);
    lat[i] = GetBandBypass(i).GetState() ? 0 : full;
  }
  int32_t lo = hi;
  bool aligned = true;
  for (int32_t i = 0; i < n; ++i) {
    lo = std::min(lo, lat[i]);
    input[i] = hi - lat[i];
    aligned = aligned && input[i] == 0;
  }
  bool fits = true;
  if (n < 2 || aligned)
    set.bandInputDelays.Deactivate();
  else
    fits = set.bandInputDelays.SetLengths(input, n);
  const bool dryWet = (mFeatures & kDryWetFeature) != 0;
  const bool dryNeeded = dryWet && (n < 2 ? lat[0] != 0 : hi != 0 || lo != 0);
  if (dryNeeded)
    fits = set.dryDelays.SetLengths(lat, n) && fits;
  else
    set.dryDelays.Deactivate();
  // A latency beyond what the set reserved keeps the old lengths until a
  // set built for it arrives.
  if (!fits) {
    mCrossoverDirty.store(true);
    RequestCrossoverBuild();
  }
}

float NAudioPluginMB::GetInputGainFactor() {
  if ((mFeatures & kInputGainFeature) == 0) return 1.0f;
  return static_cast<float>(std::exp(mInputGain.GetValue().GetValue() * kDbToLn));
}

float NAudioPluginMB::GetOutputGainFactor() {
  double factor = mOutputScale;
  if ((mFeatures & kOutputGainFeature) != 0)
    factor *= std::exp(mOutputGain.GetValue().GetValue() * kDbToLn);
  return static_cast<float>(factor);
}

// -- Rebuilds ------------------------------------------------------------------

void NAudioPluginMB::BuildCrossoverInto(NCrossoverSet& set, bool reset) {
  std::vector<double> splits;
  NCrossoverInputs in = ReadCrossoverInputs(splits);
  in.longestBandLatency = LongestBandLatency();
  const int32_t type = std::min(mCrossoverType.GetValue().GetIndex(), int32_t(kCrossoverLastBuilt));
  BuildCrossover(set, in, std::max(type, int32_t(kCrossoverAnalog)), reset);
  for (auto& split : mSplits)
    split->SetTemplate(mSplitTemplates.For(set.splitTemplate));
  mBuiltCrossoverType.store(set.builtType);
  mCrossoverLatency.store(set.latency);
}

void NAudioPluginMB::ReInitializeCrossover(bool reset) {
  std::scoped_lock build(mCrossover.BuildLock());
  if (!(GetProcessingRate() > 0 || GetSampleRate() > 0)) return;
  mCrossoverDirty.store(false);
  auto set = std::make_unique<NCrossoverSet>();
  BuildCrossoverInto(*set, reset);
  mCrossover.Publish(std::move(set));
}

void NAudioPluginMB::BuildCrossoverInPlace() {
  std::scoped_lock build(mCrossover.BuildLock());
  if (!(GetProcessingRate() > 0 || GetSampleRate() > 0)) return;
  mCrossoverDirty.store(false);
  // The audio thread is held out: a set it has not taken yet goes first.
  mCrossover.TakePublished();
  mCrossover.Collect();
  if (!mCrossover.Current()) mCrossover.Install(std::make_unique<NCrossoverSet>());
  BuildCrossoverInto(*mCrossover.Current(), true);
}

void NAudioPluginMB::RequestCrossoverBuild() noexcept {
  NGuardedCall(
      "NAudioPluginMB::RequestCrossoverBuild",
      [&] {
        // A running build is left to finish and a busy pool is not waited
        // for: the mark (or the set let go) stays, and the next block asks
        // again.
        if (mBuildTask.GetState() != NTask::kIdle) return;
        GetFrameworkState().GetThreadPool().TryAddTask(mBuildTask,
                                                       NThreadPool::kNormalPriorityLevel);
      },
      [](NException&) {});
}

// The new set's latency reaches the host from the main-thread tick: the
// re-check counts down from the next block.
//
// The processing lock, shared, keeps a set-up (which holds it exclusively and
// writes what the build reads) out meanwhile; blocks share it as before.
void NAudioPluginMB::RunRequestedBuild() {
  CollectCrossover();
  if (!mCrossoverDirty.load()) return;
  bool latencyMoved = false;
  {
    NScopedLock processing(GetProcessingLock(), true, false);
    std::scoped_lock build(mCrossover.BuildLock());
    if (!mCrossoverDirty.load() || !(GetProcessingRate() > 0 || GetSampleRate() > 0)) return;
    mCrossoverDirty.store(false);
    const int32_t before = GetCrossoverLatency();
    auto set = std::make_unique<NCrossoverSet>();
    BuildCrossoverInto(*set, false);
    if (mBuildHook) mBuildHook(mBuildHookContext);
    mCrossover.Publish(std::move(set));
    latencyMoved = GetCrossoverLatency() != before || GetLatency() != GetKeptLatency();
  }
  if (latencyMoved) {
    NLatencyChangeData data;
    GetLatencyChangedEvent().ExecuteImmediately(data);
  }
}
