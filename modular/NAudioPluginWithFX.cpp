// The with-FX layer: the hosted plug-in base and the host operations that
// reach every hosted plug-in.

#include "modular/NAudioPluginWithFX.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NTriedLock.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/channels/MeterFollowers.h"
#include "text/format/NInstructionSet.h"

namespace {

// Indexed by Meter in CreatePlugin, so the order must follow that enumeration and the entries must
// reach kMeterCount.
constexpr const char* kMeterIds[] = {
    "Meters - In",     "Meters - In dB",          "Meters - Out",
    "Meters - Out dB", "Meters - Gain reduction", "Meters - Level detector"};
// Intelligent sleep: configured (option byte Q bit 2) and active (bit 3).
constexpr uint8_t kSleepActive = 0x08;

void SetRange(NAudioPluginWithFX::HostedPlugin::MeterParameter& meter, double min, double max,
              double value) {
  meter.Value().SetRange(min, max);
  meter.Value().SetValue(value);
  meter.Value().UpdateRange();
}

// The largest magnitude over the non-null channels (null first: none); NaN
// samples are passed over. Every host meters each module's input and output,
// so the scan runs through the vectorised maximum.
float PeakOf(float** channels, int32_t count, uint32_t samples) {
  // The IPP length is a signed int, so a larger count is cut to INT32_MAX instead of turning
  // negative.
  const auto length = static_cast<int>(std::min<uint32_t>(samples, INT32_MAX));
  float peak = 0;
  for (int32_t c = 0; c < count; ++c) {
    float channelPeak = 0;
    if (const float* channel = channels[c];
        channel && ippsMaxAbs_32f(channel, length, &channelPeak) == ippStsNoErr)
      peak = std::max(peak, channelPeak);
  }
  return peak;
}

// The channel's samples from .. samples folded into gain; std::min keeps
// gain for a NaN sample.
float SmallestGainTail(const float* channel, int32_t from, int32_t samples, float gain) {
  for (int32_t i = from; i < samples; ++i)
    gain = std::min(gain, channel[i]);
  return gain;
}

// The smallest gain over the non-null channels, 1 at most; NaN samples are
// passed over. Four running minima of four lanes each: _mm_min_ps(x, m)
// gives m when x is NaN. Which of two zeros of opposite sign the lanes keep
// makes no difference to the reduction (1 - gain) the meter shows.
float SmallestGainSse2(float** channels, int32_t count, int32_t samples) {
  __m128 m0 = _mm_set1_ps(1.0f), m1 = m0, m2 = m0, m3 = m0;
  float gain = 1.0f;
  for (int32_t c = 0; c < count; ++c) {
    const float* x = channels[c];
    if (!x) continue;
    int32_t i = 0;
    // Sixteen samples a round: of 37 samples, 32 go through the lanes and the last 5 through
    // SmallestGainTail. The minima carry over from channel to channel and are folded together only
    // after the last one.
    for (; i + 16 <= samples; i += 16) {
      m0 = _mm_min_ps(_mm_loadu_ps(x + i), m0);
      m1 = _mm_min_ps(_mm_loadu_ps(x + i + 4), m1);
      m2 = _mm_min_ps(_mm_loadu_ps(x + i + 8), m2);
      m3 = _mm_min_ps(_mm_loadu_ps(x + i + 12), m3);
    }
    gain = SmallestGainTail(x, i, samples, gain);
  }
  float lanes[4];
  // No lane can hold a NaN here: each minimum starts at 1 and keeps its old value when a sample is
  // NaN.
  _mm_storeu_ps(lanes, _mm_min_ps(_mm_min_ps(m0, m1), _mm_min_ps(m2, m3)));
  for (const float lane : lanes)
    gain = std::min(gain, lane);
  return gain;
}

// The same scan with eight lanes a minimum, where the processor has AVX2.
[[gnu::target("avx2")]] float SmallestGainAvx2(float** channels, int32_t count, int32_t samples) {
  __m256 m0 = _mm256_set1_ps(1.0f), m1 = m0, m2 = m0, m3 = m0;
  float gain = 1.0f;
  for (int32_t c = 0; c < count; ++c) {
    const float* x = channels[c];
    if (!x) continue;
    int32_t i = 0;
    // Thirty-two samples a round, so the tail takes up to 31: a block of 63 leaves 31, one of 64
    // none.
    for (; i + 32 <= samples; i += 32) {
      m0 = _mm256_min_ps(_mm256_loadu_ps(x + i), m0);
      m1 = _mm256_min_ps(_mm256_loadu_ps(x + i + 8), m1);
      m2 = _mm256_min_ps(_mm256_loadu_ps(x + i + 16), m2);
      m3 = _mm256_min_ps(_mm256_loadu_ps(x + i + 24), m3);
    }
    gain = SmallestGainTail(x, i, samples, gain);
  }
  float lanes[8];
  _mm256_storeu_ps(lanes, _mm256_min_ps(_mm256_min_ps(m0, m1), _mm256_min_ps(m2, m3)));
  for (const float lane : lanes)
    gain = std::min(gain, lane);
  return gain;
}

// The AVX2 version holds instructions an older processor cannot run, so it may be called only
// behind this level check. With only null channels or no samples both versions give 1, which means
// no reduction.
float SmallestGain(float** channels, int32_t count, int32_t samples) {
  if (GetInstructionSetLevel() >= kInstructionSetAvx2)
    return SmallestGainAvx2(channels, count, samples);
  return SmallestGainSse2(channels, count, samples);
}

} // namespace

// -- The hosted plug-in ---------------------------------------------------------

NAudioPluginWithFX::HostedPlugin::HostedPlugin() {
  enabled.BindVariable(enabledState);
  // The peak meters start at silence: from full scale they would take
  // seconds to fall to what a module carries.
  for (Meter linear : {kIn, kOut, kLevelDetector})
    SetRange(meters[linear], 0, 1, 0.0);
  // These ranges last until CreatePlugin runs for an active owner, which sets -80 to 0 for the two
  // level meters and -40 to 0 for the reduction.
  for (Meter decibels : {kInDb, kOutDb, kGainReduction})
    SetRange(meters[decibels], -24, 24, 0);
}

NAudioPluginWithFX::HostedPlugin::~HostedPlugin() = default;

// Must run before Setup, IsActive, OnNameChanged and the meter updates, which use host or plugin
// without a null check. GetPostOwner alone allows for a host not yet set.
void NAudioPluginWithFX::HostedPlugin::CreatePlugin(NAudioPluginWithFX& owner,
                                                    NString typeShortName, NString moduleId,
                                                    NString typeName, ModuleFactory factory) {
  host = &owner;
  shortName = std::move(typeShortName);
  id = std::move(moduleId);
  name = std::move(typeName);
  nameChanged = false;
  std::unique_ptr<NAudioPlugin> made = factory(owner.GetDescription());
  plugin = std::move(made);
  owner.AttachSubPlugin(*plugin, owner.LinksModuleLatency());
  // Under an inactive owner the meters are not declared; RegisterParameters tests the same state
  // and registers none, so the two conditions must stay alike.
  if (!owner.IsInactive()) {
    SetRange(meters[kInDb], -80, 0, -80);
    SetRange(meters[kOutDb], -80, 0, -80);
    SetRange(meters[kGainReduction], -40, 0, 0);
    for (int m = 0; m < kMeterCount; ++m)
      meters[m].Declare(
          this, NString::FromLiteral(kMeterIds[m], static_cast<int32_t>(std::strlen(kMeterIds[m]))),
          NString("~"), NString());
  }
  // Connected last, so a name change the plug-in reports while it is being made and attached does
  // not reach this object.
  plugin->GetNameChangedEvent().Connect(*this, &HostedPlugin::OnPluginNameChanged);
}

void NAudioPluginWithFX::HostedPlugin::Setup() {
  host->SetupSubPlugin(*plugin, true);
}

void NAudioPluginWithFX::HostedPlugin::RegisterParameters(NAudioPluginWithFX& registry,
                                                          const NString& group) {
  if (registry.IsInactive() || !registry.HasModuleMeters()) return;
  for (Meter m : {kIn, kInDb, kOut, kOutDb})
    registry.RegisterParameter(meters[m], group);
  if (plugin->ReportsGainReduction()) registry.RegisterParameter(meters[kGainReduction], group);
  if (plugin->ReportsDetectorLevel()) registry.RegisterParameter(meters[kLevelDetector], group);
}

bool NAudioPluginWithFX::HostedPlugin::IsActive() const {
  return !plugin->IsInactive();
}

void NAudioPluginWithFX::HostedPlugin::OnNameChanged() {
  nameChanged = true;
  host->UpdateEditor();
}

NGuiOwner NAudioPluginWithFX::HostedPlugin::GetPostOwner() noexcept {
  return host ? host->GetPostOwner() : NGuiOwner{};
}

void NAudioPluginWithFX::HostedPlugin::UpdateInputMeters(float** channels, uint32_t samples,
                                                         int32_t channelCount) noexcept {
  UpdatePeakMeters(channels, samples, channelCount, kIn, kInDb);
}

void NAudioPluginWithFX::HostedPlugin::UpdateOutputMeters(float** channels, uint32_t samples,
                                                          int32_t channelCount) noexcept {
  UpdatePeakMeters(channels, samples, channelCount, kOut, kOutDb);
}

void NAudioPluginWithFX::HostedPlugin::UpdatePeakMeters(float** channels, uint32_t samples,
                                                        int32_t channelCount, Meter linear,
                                                        Meter decibels) noexcept {
  // A null first channel skips the update even if later channels hold samples, while a later null
  // channel is merely passed over by PeakOf. An empty block is not skipped: it counts as silence.
  if (!channels || !host->HasModuleMeters() || !channels[0] || !host->BlockWritesMeters()) return;
  const double peak = samples == 0 ? 0.0 : PeakOf(channels, channelCount, samples);
  const auto n = static_cast<int32_t>(std::min<uint32_t>(samples, INT32_MAX));
  // The linear meter shows the square root of the peak, which spreads out quiet levels: a peak of
  // 0.25 gives 0.5 here and about -12 dB on the next line. The floor of 1e-10 keeps the logarithm
  // finite: silence gives -200 dB, well under the meter's -80.
  UpdatePeakMeter(*host, meters[linear], std::sqrt(peak), n);
  UpdateDecibelMeter(*host, meters[decibels], 20 * std::log10(std::max(peak, 1e-10)), n);
}

// The meters fall by n samples at the host's rate, while the plug-in gets the milliseconds, since
// a with-FX plug-in converts them by its own rate. It is called even when the host has no module
// meters.
void NAudioPluginWithFX::HostedPlugin::ReleaseMeters(int32_t n, int32_t milliseconds) noexcept {
  if (host->HasModuleMeters()) {
    for (Meter linear : {kIn, kOut, kLevelDetector})
      ReleasePeakMeter(*host, meters[linear], n);
    for (Meter decibels : {kInDb, kOutDb})
      ReleaseDecibelMeter(*host, meters[decibels], n);
    ReleaseReductionMeter(*host, meters[kGainReduction], n);
  }
  plugin->ReleaseMeters(milliseconds);
}

// -- The host ---------------------------------------------------------------------

NAudioPluginWithFX::NAudioPluginWithFX(const NPluginDescription& description)
    : NAudioPlugin(description.name), mDescription(description) {
  SetModule(description.module);
}

NAudioPluginWithFX::~NAudioPluginWithFX() = default;

// Tries base 1, base 2 and so on, ignoring case: with "Comp 1" and "comp 2" hosted, "Comp" gives
// "Comp 3". Each hosted id can block one number, so the search ends. The plug-in passed as
// replaced is not compared, so its successor can take over its id; null compares with all of them.
NString NAudioPluginWithFX::MakeUniqueId(const NString& base, const HostedPlugin* replaced) const {
  for (int64_t n = 1;; ++n) {
    NString candidate = base;
    candidate.Append(NString(" ")).Append(NString::FromInt(n, 10, 0, ' '));
    const bool taken = std::any_of(mHosted.begin(), mHosted.end(), [&](const auto& hosted) {
      return hosted.get() != replaced && EqualsNoCase(hosted->id, candidate);
    });
    if (!taken) return candidate;
  }
}

NAudioPluginWithFX::HostedPlugin* NAudioPluginWithFX::HostedAt(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(mHosted.size()) ? mHosted[index].get()
                                                                    : nullptr;
}

// The base goes first, while the hosted plug-ins are still in the list. Clearing the list then
// drops them, so pointers handed out by HostedAt or CollectPlugins must not be kept past this
// call.
void NAudioPluginWithFX::Uninitialize() {
  NAudioPlugin::Uninitialize();
  mHosted.clear();
  mHosted.shrink_to_fit();
}

void NAudioPluginWithFX::OnSettingsChanged() {
  for (size_t i = 0, n = mHosted.size(); i < n; ++i)
    mHosted[i]->plugin->OnSettingsChanged();
  NAudioPlugin::OnSettingsChanged();
}

void NAudioPluginWithFX::ProcessPendingEditorResize() {
  for (size_t i = 0, n = mHosted.size(); i < n; ++i)
    mHosted[i]->plugin->ProcessPendingEditorResize();
  NAudioPlugin::ProcessPendingEditorResize();
}

void NAudioPluginWithFX::Setup_Locked() {
  NAudioPlugin::Setup_Locked();
  for (size_t i = 0; i < mHosted.size(); ++i) {
    // The index equals the list position and is set before the plug-in's setup. CopyInputMeter and
    // UpdateOutputMeterFrom find the meters by it, so a change of the list's order needs the
    // indices set again.
    mHosted[i]->plugin->SetPluginIndex(static_cast<int32_t>(i));
    mHosted[i]->Setup();
  }
}

void NAudioPluginWithFX::ProcessUpdate() {
  NGuardedCall(
      "NAudioPluginWithFX::ProcessUpdate",
      [&] {
        // The host's own update runs outside the lock and so happens even when the try below
        // fails.
        NAudioPlugin::ProcessUpdate();
        // Module creation and a load change the list under the root's
        // registry lock: only tried, a busy one leaves the hosted plug-ins'
        // updates to the next call.
        const NTriedLock registry(GetRoot().GetRegistryLock());
        if (!registry.Held()) return;
        for (size_t i = 0, n = mHosted.size(); i < n; ++i)
          mHosted[i]->plugin->ProcessUpdate();
      },
      [](NException&) {});
}

void NAudioPluginWithFX::ReleaseMeters(int32_t milliseconds) noexcept {
  // The meters fall by the samples of the host's own rate.
  const auto n = static_cast<int32_t>(std::lround(milliseconds * GetBaseSampleRate() / 1000));
  // At 48000 Hz, 20 ms are 960 samples. An interval that rounds to no samples ends the call for
  // the hosted plug-ins too.
  if (n <= 0) return;
  for (const auto& hosted : mHosted)
    hosted->ReleaseMeters(n, milliseconds);
}

void NAudioPluginWithFX::ResetArpeggiator() {
  for (size_t i = 0, n = mHosted.size(); i < n; ++i)
    mHosted[i]->plugin->ResetArpeggiator();
  NAudioPlugin::ResetArpeggiator();
}

void NAudioPluginWithFX::RegisterParameters() {
  NAudioPlugin::RegisterParameters();
  for (size_t i = 0, n = mHosted.size(); i < n; ++i) {
    HostedPlugin& hosted = *mHosted[i];
    const NString group = hosted.id;
    hosted.RegisterParameters(*this, group);
    AddSubPluginParameters(*hosted.plugin, group, mHideModuleParameters);
  }
}

bool NAudioPluginWithFX::ClearAll() {
  bool changed = NAudioPlugin::ClearAll();
  // The |= evaluates its right side even when changed is already true, so each hosted plug-in is
  // cleared; a short-circuiting || would stop clearing at the first change.
  for (size_t i = 0, n = mHosted.size(); i < n; ++i)
    changed |= mHosted[i]->plugin->ClearAll();
  return changed;
}

bool NAudioPluginWithFX::IsParameterLinked(const NParameterBase& parameter) {
  if (NAudioPlugin::IsParameterLinked(parameter)) return true;
  for (size_t i = 0, n = mHosted.size(); i < n; ++i)
    if (mHosted[i]->plugin->IsParameterLinked(parameter)) return true;
  return false;
}

void NAudioPluginWithFX::CollectPlugins(std::vector<NAudioPlugin*>& plugins) {
  // The list is appended to, not cleared: the host first, then its hosted plug-ins in order. They
  // are added directly and not asked for plug-ins of their own.
  plugins.push_back(this);
  for (size_t i = 0, n = mHosted.size(); i < n; ++i)
    plugins.push_back(mHosted[i]->plugin.get());
}

void NAudioPluginWithFX::InvalidateLatency() {
  NAudioPlugin::InvalidateLatency();
  for (size_t i = 0, n = mHosted.size(); i < n; ++i)
    mHosted[i]->plugin->InvalidateLatency();
}

// Every active module is reset; the host keeps its intelligent sleep only
// when every one of them keeps theirs.
void NAudioPluginWithFX::Reset() {
  NAudioPlugin::Reset();
  if ((Config().optionQ & kSleepActive) == 0) return;
  bool allSleep = true;
  for (size_t i = 0, n = mHosted.size(); i < n; ++i) {
    HostedPlugin& hosted = *mHosted[i];
    // An inactive module is neither reset nor counted, so with no active module at all the host
    // keeps its sleep.
    if (!hosted.IsActive()) continue;
    hosted.plugin->Reset();
    allSleep &= (hosted.plugin->Config().optionQ & kSleepActive) != 0;
  }
  // Only the active bit goes: 0x0C becomes 0x04, so the configured bit survives.
  if (!allSleep) Config().optionQ &= static_cast<uint8_t>(~kSleepActive);
}

void NAudioPluginWithFX::UpdateMaxBlockSize() {
  NGuardedCall(
      "NAudioPluginWithFX::UpdateMaxBlockSize",
      [&] {
        NAudioPlugin::UpdateMaxBlockSize();
        // The smallest limit wins: a host length of 512 with requests of 256 and 1024 gives 256. A
        // smallest value of zero or less ends as 1, so the block length stays positive.
        int32_t length = GetMaxBlockLength();
        for (size_t i = 0, n = mHosted.size(); i < n; ++i)
          length = std::min(length, mHosted[i]->plugin->GetRequestedMaxBlockLength());
        SetMaxBlockLength(std::max(length, 1));
      },
      [](NException&) {});
}

// The longest tail among the active modules, not their sum: tails of 4800 and 12000 give 12000.
// Without an active module it is 0.
int32_t NAudioPluginWithFX::GetTailLength() {
  int32_t tail = 0;
  for (size_t i = 0, n = mHosted.size(); i < n; ++i)
    if (mHosted[i]->IsActive()) tail = std::max(tail, mHosted[i]->plugin->GetTailLength());
  return tail;
}

bool NAudioPluginWithFX::CanSleep() {
  // A module keeps the host awake only when it is active, enabled, not bypassed and unable to
  // sleep; an empty list lets the host sleep.
  for (size_t i = 0, n = mHosted.size(); i < n; ++i) {
    HostedPlugin& hosted = *mHosted[i];
    if (hosted.IsActive() && hosted.enabledState && !hosted.plugin->IsBypassed() &&
        !hosted.plugin->CanSleep())
      return false;
  }
  return true;
}

void NAudioPluginWithFX::RunMainThreadTasks() {
  NAudioPlugin::RunMainThreadTasks();
  for (size_t i = 0, n = mHosted.size(); i < n; ++i)
    mHosted[i]->plugin->RunMainThreadTasks();
}

void NAudioPluginWithFX::CopyInputMeter(NAudioPlugin* source, float** channels, int32_t count,
                                        int32_t samples) noexcept {
  // Without a source the call is left to the base; with one, source picks the hosted plug-in whose
  // reduction meter is to move.
  if (!source) {
    NAudioPlugin::CopyInputMeter(source, channels, count, samples);
    return;
  }
  if (mHosted.empty() || !BlockWritesMeters()) return;
  // The channels hold gain factors here, and the smallest one is the block's strongest reduction:
  // a single 0.5 among ones gives 0.5. A null array gives 1, so the meter is still updated, with
  // no reduction.
  const float gain = channels ? SmallestGain(channels, count, samples) : 1.0f;
  if (HostedPlugin* hosted = HostedAt(source->GetPluginIndex()))
    UpdateReductionMeter(*this, hosted->meters[HostedPlugin::kGainReduction], gain, samples);
}

void NAudioPluginWithFX::UpdateOutputMeterFrom(NAudioPlugin& source, float** channels,
                                               int32_t count, int32_t samples) noexcept {
  if (mHosted.empty() || !BlockWritesMeters()) return;
  // The test for samples > 0 also keeps a negative count from becoming a huge unsigned one in
  // PeakOf. An empty block or a null array updates the meter with level 0, and a source whose
  // index is outside the list is ignored.
  const float level = samples > 0 && channels ? PeakOf(channels, count, samples) : 0.0f;
  if (HostedPlugin* hosted = HostedAt(source.GetPluginIndex()))
    UpdatePeakMeter(*this, hosted->meters[HostedPlugin::kLevelDetector], level, samples);
}
