// The block driver of a plug-in (sleep on silence, locks, output bound,
// latency re-check) and the locked block stages (bypass crossfade, surplus
// channels, automatic gain, input copy, oversampling, safety limiter).
//
// Rebuilds, here and in every module: what a block needs is sized at set-up
// for the largest block the host announced. A structural rebuild (latency
// lines, filter sections, designs) is made off the audio thread - on the
// thread that changed the setting, the GUI timer or a pool task - into a
// second set, which the audio thread takes at the start of a block with one
// atomic exchange (NRebuildSlot) and never waits for; until it is ready the
// old set runs, and the old set is freed off the audio thread. The audio
// thread neither calls the host nor waits for a lock for it: a new latency
// reaches the host from the main-thread tick (NAudioPluginInterface::Idle).

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "core/memory/NTryGrow.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NTriedLock.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "text/format/NInstructionSet.h"

namespace {

// A sample at least this loud is not silence.
constexpr float kSilence = 1e-8f;
constexpr int32_t kAsleepMarker = -100000000;
// The widest channel mode's count.
constexpr int32_t kMaxChannels = 64;
// A full crossfade lasts 1/20 s.
constexpr double kCrossfadeRate = 20;
// A position change beyond this counts as a jump.
constexpr double kJumpQuarterNotes = 2;

void Zero(float* channel, int32_t samples) {
  if (channel) ippsZero_32f(channel, samples);
}

void CopyUnlessSame(const float* source, float* destination, int32_t samples) {
  if (source && destination && source != destination) ippsCopy_32f(source, destination, samples);
}

// The clamp as max then min and the NaN test as a select, so the loop
// vectorises; for limit >= 0 it gives what std::clamp gives, signed zeros
// included.
inline void BoundLoop(float* samples, int32_t count, float limit) {
  for (int32_t i = 0; i < count; ++i) {
    const float x = samples[i];
    const float bounded = std::min(std::max(x, -limit), limit);
    samples[i] = x == x ? bounded : 0.0f;
  }
}

// The same loop built again for AVX2, taken where the processor has it:
// twice the lanes for a pass every module makes over every output channel.
[[gnu::target("avx2")]] void BoundLoopAvx2(float* samples, int32_t count, float limit) {
  BoundLoop(samples, count, limit);
}

} // namespace

void NAudioPlugin::BoundSamples(float* samples, int32_t count, float limit) noexcept {
  if (GetInstructionSetLevel() >= kInstructionSetAvx2)
    BoundLoopAvx2(samples, count, limit);
  else
    BoundLoop(samples, count, limit);
}

// -- The driver ----------------------------------------------------------------

void NAudioPlugin::ProcessBlock(float** inputs, float** outputs, int32_t samples,
                                NTransportInfo* transport) noexcept {
  MarkAudioThread();
  // The root's block leaves the meters alone while the editor's tick lets
  // them fall, and the tick leaves them to a block inside.
  const bool root = !mParent;
  // What the block pushes (its parameters' and modules' refreshes) is this
  // instance's work; a module's block runs inside its root's.
  const NPostOwnerScope instance(root ? GetGuiOwner() : NGuiOwner{});
  if (root) mBlockExclusion.EnterBlock();
  if (samples <= 0) {
    ApplyParameterChanges();
  } else {
    const bool recheck = NGuardedCall(
        "NAudioPlugin::ProcessBlock",
        [&] { return DriveBlock(inputs, outputs, samples, transport); },
        [](NException&) { return true; }, true);
    FinishMIDIBlock(samples);
    if (recheck) RecheckLatency(samples);
  }
  if (root) mBlockExclusion.LeaveBlock();
}

bool NAudioPlugin::MaySleep() const {
  // The block reads the stored option before it tries the processing lock,
  // so a state load may write it meanwhile.
  const bool stored = std::atomic_ref<bool>(const_cast<bool&>(mGlobalOptions.sleepOnSilence))
                          .load(std::memory_order_relaxed);
  return PluginProcessState().sleepOnSilence.load(std::memory_order_relaxed) && stored &&
         mSleepPermissions.allowed && (mSleepPermissions.allowedAsChild || !mParent);
}

// False when the block ends before the latency re-check.
bool NAudioPlugin::DriveBlock(float** inputs, float** outputs, int32_t samples,
                              NTransportInfo* transport) {
  if (!outputs) return false;
  const bool maySleep = MaySleep();
  const bool hasInput = GetInputBusCount() > 0 && inputs;
  const bool asleep = mAsleep.load(std::memory_order_relaxed);
  if (maySleep && asleep && GetMIDIQueue().Count() == 0 &&
      !(hasInput && AnyLoud(inputs, GetInputBusCount(), samples))) {
    ProcessAsleep(outputs, samples, transport);
    return true;
  }
  if (asleep) WakeUp();
  // Both only tried and shared: another thread holds either exclusively only
  // for a set-up, a state load or a registry build, and then the block passes.
  NTriedLock processing(GetProcessingLock());
  NTriedLock parameter(GetParameterLock(), false, processing.Held());
  if (!parameter.Held()) {
    if (!outputs[0]) return false;
    PassBusyBlock(inputs, outputs, samples);
    return true;
  }
  ApplyQueuedChanges();
  ProcessBlock_Locked(inputs, outputs, samples, transport);
  BoundOutputs(outputs, std::max(mProcessingChannels, mHostChannels), samples);
  if (maySleep) UpdateSleepState(inputs, outputs, samples);
  return true;
}

// The ramps are the parameter lock's; a busy one means a set-up or an edit
// holds it, and a set-up applies the stored values and frees the ramps
// itself. The MIDI queue waits for the next block.
void NAudioPlugin::ApplyParameterChanges() noexcept {
  NGuardedCall(
      "NAudioPlugin::ProcessBlock",
      [&] {
        NTriedLock processing(GetProcessingLock());
        NTriedLock parameter(GetParameterLock(), false, processing.Held());
        if (!parameter.Held()) return;
        ApplyQueuedChanges();
        SetRegistryFlag(kInterpolationReset, true);
        int32_t maxSubBlock = 0;
        InterpolationPrepare(0, maxSubBlock, 0);
      },
      [](NException&) {});
}

// The surplus channels are cleared too: they would pass silence.
void NAudioPlugin::ProcessAsleep(float** outputs, int32_t samples, NTransportInfo* transport) {
  const int32_t channels = std::max({mChannelStride, mProcessingChannels, mHostChannels});
  for (int32_t b = 0; b < GetOutputBusCount(); ++b)
    for (int32_t c = 0; c < channels; ++c)
      Zero(ChannelAt(outputs, b, c), samples);
  NTriedLock processing(GetProcessingLock());
  if (!processing.Held()) return;
  // Sleeping blocks count as arriving, so changes queue and apply here, at
  // once (asleep, nothing ramps).
  SetLastProcessTime(GetMillisecondTime());
  if (const NTriedLock parameter(GetParameterLock()); parameter.Held()) ApplyQueuedChanges();
  UpdateTransport(transport);
  AdvanceTimeKeeping(mConfig.oversamplingFactor * samples);
}

// What keeps time while the plug-in sleeps: modulation block lengths, the
// multiparameters and the arpeggiator.
void NAudioPlugin::AdvanceTimeKeeping(int32_t samples) {
  PrepareModulation();
  auto& multiParameters = GetMultiParameters();
  if (std::any_of(multiParameters.begin(), multiParameters.end(),
                  [](const auto& item) { return item->IsMeterType(); }))
    for (auto& item : multiParameters)
      item->UpdateFromMeter();
  if (IsMultiParameterLinkActive())
    for (auto& item : multiParameters)
      item->AdvanceBlock(samples);
  if (NPluginArpeggiator* arpeggiator = GetArpeggiator()) arpeggiator->Process(samples);
}

void NAudioPlugin::CompleteWaitingDrives() {
  if (!IsAnyDriveWaiting()) return;
  // The lock only tried, never waited for: a wait would take it from
  // between blocks that resumed. Blocks are looked for before the hold (one
  // inside, or one lately) and counted again under it: a block that begins
  // during the hold meets it, and the drives stop there, leaving the rest
  // to the blocks. The drives take the parameter lock after it, as a state
  // load does.
  const NBlockExclusion& blocks = GetRoot().mBlockExclusion;
  const uint32_t begun = blocks.BlocksBegun();
  if (blocks.IsBlockInside() || AreBlocksArriving()) return;
  const NTriedLock processing(GetProcessingLock(), true);
  if (!processing.Held()) return;
  for (const auto& multi : mMultiParameters) {
    if (blocks.BlocksBegun() != begun) return;
    multi->CompleteWaitingDrive();
  }
}

bool NAudioPlugin::IsAnyDriveWaiting() const {
  return std::any_of(mMultiParameters.begin(), mMultiParameters.end(),
                     [](const auto& multi) { return multi->IsDriveWaiting(); });
}

void NAudioPlugin::WakeUp() {
  mAsleep.store(false, std::memory_order_relaxed);
  mSleepCountdown = static_cast<int32_t>(std::lround(2 * mSampleRate));
  mTailAdded = false;
}

// Touches nothing set-up owns: the counts come from the last set-up's copy,
// and no crossfade or delay line moves. The surplus channels pass as well.
void NAudioPlugin::PassBusyBlock(float** inputs, float** outputs, int32_t samples) {
  const int32_t processing = mBusyProcessingChannels.load(std::memory_order_relaxed);
  const int32_t channels = std::max(processing, mBusyHostChannels.load(std::memory_order_relaxed));
  const int32_t common = inputs ? std::min(GetInputBusCount(), GetOutputBusCount()) : 0;
  for (int32_t b = 0; b < GetOutputBusCount(); ++b)
    for (int32_t c = 0; c < channels; ++c) {
      float* out = ChannelAt(outputs, b, c);
      if (b < common)
        CopyUnlessSame(ChannelAt(inputs, b, c), out, samples);
      else
        Zero(out, samples);
    }
  BoundOutputs(outputs, channels, samples);
}

void NAudioPlugin::BoundOutputs(float** outputs, int32_t channels, int32_t samples) {
  for (int32_t b = 0; b < GetOutputBusCount(); ++b)
    for (int32_t c = 0; c < channels; ++c)
      if (float* out = ChannelAt(outputs, b, c)) BoundSamples(out, samples, kOutputBound);
}

bool NAudioPlugin::AnyLoud(float** channels, int32_t buses, int32_t samples) const {
  if (!channels) return false;
  for (int32_t b = 0; b < buses; ++b)
    for (int32_t c = 0; c < mProcessingChannels; ++c) {
      const float* channel = ChannelAt(channels, b, c);
      if (channel && gSimdKernels.VecFindAbsAbove(channel, samples, kSilence)) return true;
    }
  return false;
}

bool NAudioPlugin::UpdateSleepState(float** inputs, float** outputs, int32_t samples) {
  if (AnyLoud(outputs, GetOutputBusCount(), samples) ||
      AnyLoud(inputs, GetInputBusCount(), samples)) {
    WakeUp();
    return false;
  }
  if (mSleepCountdown > 0) mSleepCountdown -= samples;
  if (!mTailAdded && mSleepCountdown <= 0) {
    mTailAdded = true;
    mSleepCountdown = GetTailLength();
  }
  if (mTailAdded && mSleepCountdown <= 0 && CanSleep()) mSleepCountdown = kAsleepMarker;
  if (mSleepCountdown != kAsleepMarker) return false;
  mAsleep.store(true, std::memory_order_relaxed);
  return true;
}

// Only counts: the check itself, the new lines and the report to the host
// are the main-thread tick's (RunDueLatencyCheck). A countdown restarted by
// another thread meanwhile is kept.
void NAudioPlugin::RecheckLatency(int32_t samples) noexcept {
  int32_t left = mLatencyRecheck.load(std::memory_order_relaxed);
  if (left < 0) return;
  const int32_t after = left - samples;
  if (!mLatencyRecheck.compare_exchange_strong(left, after, std::memory_order_relaxed) ||
      after >= 0)
    return;
  mLatencyCheckDue.store(true, std::memory_order_release);
}

void NAudioPlugin::UpdateTransport(const NTransportInfo* transport) {
  if (!transport) return;
  const NTransportInfo& block = *transport;
  NTransportInfo& own = GetTransport();
  const double lastTempo = own.tempo;
  own.tempo = block.tempo >= 0 ? block.tempo : (lastTempo >= 0 ? lastTempo : 120);
  own.samplePosition = block.samplePosition >= 0
                           ? block.samplePosition
                           : (own.samplePosition < 1 ? 0 : own.samplePosition) + mLastBlockLength;
  own.position = block.position >= 0 ? block.position
                                     : own.tempo * mLastBlockLength / (mSampleRate * 60) +
                                           (own.position < 0 ? 0 : own.position);
  if (block.numerator > 0) own.numerator = block.numerator;
  if (block.denominator > 0) own.denominator = block.denominator;
  if (block.barStart >= 0) {
    own.barStart = block.barStart;
  } else {
    if (own.numerator <= 0) own.numerator = 4;
    const auto whole = static_cast<int64_t>(own.position);
    own.barStart = static_cast<double>(whole - whole % own.numerator);
  }
  own.cycleStart = block.cycleStart;
  own.cycleEnd = block.cycleEnd;
  const bool playing = (block.flags & NTransportInfo::kPlaying) != 0;
  const bool wasPlaying = (own.flags & NTransportInfo::kPlaying) != 0;
  const bool changed =
      (block.flags & NTransportInfo::kPlayStateChanged) != 0 || playing != wasPlaying;
  const bool jumped = (block.flags & NTransportInfo::kPositionJumped) != 0 ||
                      std::abs(own.position - mLastBlockPosition) > kJumpQuarterNotes;
  constexpr uint8_t kOwnBits = NTransportInfo::kPlaying | NTransportInfo::kPositionJumped |
                               NTransportInfo::kPlayStateChanged;
  own.flags =
      static_cast<uint8_t>((own.flags & ~kOwnBits) | (playing ? NTransportInfo::kPlaying : 0) |
                           (jumped ? NTransportInfo::kPositionJumped : 0) |
                           (changed ? NTransportInfo::kPlayStateChanged : 0));
  mLastBlockPosition = own.position;
}

// -- The locked stages ---------------------------------------------------------

void NAudioPlugin::ProcessBlock_Locked(float** inputs, float** outputs, int32_t samples,
                                       NTransportInfo* transport) {
  // Latency lines rebuilt since the last block take over here, whole.
  mLatencyLines.TakePublished();
  UpdateTransport(transport);
  mLastBlockLength = samples;
  FollowBypass();
  PassSurplusChannels(inputs, outputs, samples);
  if (mBypassState != 0 &&
      (!mGlobalOptions.smartBypass || (Lines().dry.empty() && mCrossfade >= kCrossfadeEnd))) {
    ApplyDryPath(inputs, outputs, samples, true);
    return;
  }
  PrepareModulation();
  // Without input buses there is no loudness to match.
  const bool matchLoudness = Lines().autoGainOn && GetInputBusCount() > 0 && inputs;
  if (matchLoudness) MatchLoudness(inputs, samples, false);
  inputs = CopyInputs(inputs, outputs, samples);
  if (mConfig.oversamplingFactor < 2)
    ProcessRouted(inputs, outputs, samples);
  else
    ProcessOversampled(inputs, outputs, samples);
  if (matchLoudness) MatchLoudness(outputs, samples, true);
  ApplyLimiter(outputs, samples);
  if (mBypassState != 0 || mCrossfade < kCrossfadeEnd)
    ApplyDryPath(inputs, outputs, samples, true);
  else
    KeepDryLinesCurrent(inputs, samples);
}

// In pieces the stage measures on its stack, so it takes no scratch memory.
void NAudioPlugin::MatchLoudness(float** channels, int32_t samples, bool output) {
  float* piece[kMaxChannels];
  NAutoGain& autoGain = Lines().autoGain;
  const int32_t count = std::min(mProcessingChannels, kMaxChannels);
  for (int32_t done = 0; done < samples; done += NAutoGain::kStackBlock) {
    const int32_t n = std::min(samples - done, NAutoGain::kStackBlock);
    for (int32_t c = 0; c < count; ++c)
      piece[c] = channels[c] ? channels[c] + done : nullptr;
    if (output)
      autoGain.ApplyOutput(piece, n, count);
    else
      autoGain.MeasureInput(piece, n, count);
  }
}

void NAudioPlugin::FollowBypass() {
  const uint8_t bypassed = IsBypassed() ? 1 : 0;
  if (bypassed != mBypassState) {
    mBypassState = bypassed;
    mCrossfade = 0;
  }
  if (!mGlobalOptions.smartBypass) mCrossfade = 1.0f;
}

// The set-up clears what the blocks carried, so there is no wet signal to
// fade from: a bypass changed since the last block (a state load) is where
// the first block starts.
void NAudioPlugin::SettleBypass() {
  mBypassState = IsBypassed() ? 1 : 0;
  mCrossfade = 1.0f;
}

void NAudioPlugin::PassSurplusChannels(float** inputs, float** outputs, int32_t samples) {
  const int32_t surplus = mHostChannels - mProcessingChannels;
  if (surplus <= 0) return;
  const NLatencyLines::Lines& lines = Lines().surplus;
  const int32_t common = inputs ? std::min(GetInputBusCount(), GetOutputBusCount()) : 0;
  for (int32_t b = 0; b < GetOutputBusCount(); ++b)
    for (int32_t c = mProcessingChannels; c < mHostChannels; ++c) {
      float* out = ChannelAt(outputs, b, c);
      if (b >= common) {
        Zero(out, samples);
        continue;
      }
      const float* in = ChannelAt(inputs, b, c);
      const auto line = static_cast<size_t>(b * surplus + c - mProcessingChannels);
      if (line < lines.size() && in && out)
        lines[line]->Process(in, out, samples);
      else
        CopyUnlessSame(in, out, samples);
    }
}

// The inputs the routing may not overwrite: a copy when the plug-in works
// in place or its channel mode rewrites its inputs. It holds every channel
// the routing reads, which in the stereo modes is more than the processing
// uses.
float** NAudioPlugin::CopyInputs(float** inputs, float** outputs, int32_t samples) {
  const int32_t buses = GetInputBusCount();
  if (!inputs || buses <= 0 || (inputs[0] != outputs[0] && mEffectiveChannelMode == 0))
    return inputs;
  const int32_t channels = GetRoutedChannelCount();
  const int64_t needed = int64_t{samples} * channels * buses;
  const size_t slots = static_cast<size_t>(buses) * std::max(mChannelStride, channels);
  if (needed > INT32_MAX || !mInputCopy.Fit(static_cast<int32_t>(needed)) ||
      mCopyPointers.size() < slots)
    return inputs;
  float* block = mInputCopy.Data();
  for (int32_t b = 0; b < buses; ++b)
    for (int32_t c = 0; c < channels; ++c, block += samples) {
      const float* in = ChannelAt(inputs, b, c);
      if (in)
        ippsCopy_32f(in, block, samples);
      else
        ippsZero_32f(block, samples);
      mCopyPointers[static_cast<size_t>(b * mChannelStride + c)] = block;
    }
  return mCopyPointers.data();
}

// A block longer than the one the oversampled blocks were reserved for runs
// in pieces of that length, so that nothing grows on the audio thread and no
// oversampled length leaves the int32 range.
void NAudioPlugin::ProcessOversampled(float** inputs, float** outputs, int32_t samples) {
  const int32_t piece = std::max(mOversampledPiece, 1);
  if (samples <= piece) {
    ProcessOversampledPiece(inputs, outputs, 0, samples);
    return;
  }
  const int32_t factor = mConfig.oversamplingFactor;
  for (int32_t done = 0; done < samples; done += piece) {
    const int32_t length = std::min(piece, samples - done);
    // The routing moves the transport within a piece only; each piece
    // starts where the one before ended.
    const NTransportInfo start = GetTransport();
    ProcessOversampledPiece(inputs, outputs, done, length);
    GetTransport() = start;
    AdvanceTransport(static_cast<int32_t>(std::min<int64_t>(int64_t{length} * factor, INT32_MAX)));
  }
}

// The host samples offset .. offset + samples of the block.
void NAudioPlugin::ProcessOversampledPiece(float** inputs, float** outputs, int32_t offset,
                                           int32_t samples) {
  const int32_t factor = mConfig.oversamplingFactor;
  const int32_t channels = mProcessingChannels;
  const int32_t buses = std::max(GetInputBusCount(), GetOutputBusCount());
  const bool hasInput = GetInputBusCount() > 0;
  const size_t slots = static_cast<size_t>(buses) * std::max(mChannelStride, channels);
  const int64_t oversampled = int64_t{samples} * factor;
  const auto at = [offset](float* channel) { return channel ? channel + offset : nullptr; };
  bool sized = oversampled <= INT32_MAX && mOversampler &&
               mOversamplerStates.size() >= static_cast<size_t>(buses * channels) &&
               mUpsampledInputs.size() >= slots && mUpsampledOutputs.size() >= slots;
  for (int32_t b = 0; sized && b < buses; ++b)
    for (int32_t c = 0; c < channels; ++c) {
      NOversampler::ChannelState& state =
          *mOversamplerStates[static_cast<size_t>(b * channels + c)];
      const auto slot = static_cast<size_t>(b * mChannelStride + c);
      if (hasInput) {
        const bool busHasInput = inputs && b < GetInputBusCount();
        mOversampler->Upsample(state, busHasInput ? at(ChannelAt(inputs, b, c)) : nullptr, samples);
        mUpsampledInputs[slot] = state.input.Items();
      } else {
        mOversampler->PrepareOutput(state, samples);
        mUpsampledInputs[slot] = nullptr;
      }
      mUpsampledOutputs[slot] = state.output.Items();
      sized = state.length == oversampled;
    }
  if (sized)
    ProcessRouted(mUpsampledInputs.data(), mUpsampledOutputs.data(),
                  static_cast<int32_t>(oversampled));
  for (int32_t b = 0; b < GetOutputBusCount(); ++b)
    for (int32_t c = 0; c < channels; ++c) {
      float* out = at(ChannelAt(outputs, b, c));
      if (!sized)
        Zero(out, samples);
      else if (out)
        mOversampler->Downsample(*mOversamplerStates[static_cast<size_t>(b * channels + c)], out,
                                 samples);
    }
  const auto level = static_cast<float>(GetMeterLevel());
  if (level >= 0)
    for (int32_t c = 0; c < channels; ++c)
      if (float* out = at(ChannelAt(outputs, 0, c))) BoundSamples(out, samples, level);
}

// Samples that are not finite pass unlimited and leave the state as it is;
// the output bound catches them.
void NAudioPlugin::ApplyLimiter(float** outputs, int32_t samples) {
  if (!mLimiterOn || mProcessingChannels <= 0 || samples <= 0) return;
  const auto [a, b, attack, release, decay] = mLimiterCoefficients;
  const int32_t channels = std::min<int32_t>(mProcessingChannels, mLimiterStates.size());
  for (int32_t c = 0; c < channels; ++c) {
    float* out = ChannelAt(outputs, 0, c);
    if (!out) continue;
    LimiterState& state = mLimiterStates[static_cast<size_t>(c)];
    double env = state.envelope;
    double g = state.level;
    for (int32_t i = 0; i < samples; ++i) {
      const double x = out[i];
      if (!std::isfinite(x)) continue;
      env = std::max(env * decay, x * x * a + env * b);
      const double r = std::sqrt(env);
      g = r + (g - r) * (r > g ? attack : release);
      out[i] = static_cast<float>(x * (g >= kLimiterThreshold ? kLimiterThreshold / g : 1.0));
    }
    state.envelope = env;
    state.level = g;
  }
}

// What the lines put out is not used, so a block longer than the scratch
// block set-up sized passes in pieces of it.
void NAudioPlugin::KeepDryLinesCurrent(float** inputs, int32_t samples) {
  const NLatencyLines::Lines& lines = Lines().dry;
  if (lines.empty() || !inputs) return;
  const int32_t piece = mDryBlock.GetCapacity() > 0 ? mDryBlock.GetCapacity() : samples;
  if (!mDryBlock.Fit(std::min(piece, samples))) return;
  const int32_t common = std::min(GetInputBusCount(), GetOutputBusCount());
  size_t line = 0;
  for (int32_t b = 0; b < common; ++b)
    for (int32_t c = 0; c < mProcessingChannels && line < lines.size(); ++c, ++line)
      if (const float* in = ChannelAt(inputs, b, c))
        for (int32_t done = 0; done < samples; done += piece)
          lines[line]->Process(in + done, mDryBlock.Data(), std::min(piece, samples - done));
}

void NAudioPlugin::ApplyDryPath(float** inputs, float** outputs, int32_t samples, bool delayed) {
  const int32_t common = inputs ? std::min(GetInputBusCount(), GetOutputBusCount()) : 0;
  const NLatencyLines::Lines& lines = Lines().dry;
  if (mCrossfade >= kCrossfadeEnd) {
    const bool useLines = delayed && !lines.empty();
    size_t line = 0;
    for (int32_t b = 0; b < common; ++b)
      for (int32_t c = 0; c < mProcessingChannels; ++c, ++line) {
        const float* in = ChannelAt(inputs, b, c);
        float* out = ChannelAt(outputs, b, c);
        if (useLines && line < lines.size() && in && out)
          lines[line]->Process(in, out, samples);
        else
          CopyUnlessSame(in, out, samples);
      }
  } else {
    CrossfadeToDry(inputs, outputs, samples, delayed);
  }
  for (int32_t b = common; b < GetOutputBusCount(); ++b)
    for (int32_t c = 0; c < mProcessingChannels; ++c)
      Zero(ChannelAt(outputs, b, c), samples);
  // The meters of the plug-in and its parent stay current while it is dry.
  if (CapturesMeters()) UpdateInputMeter(mInputMeter.Pointers(), samples);
}

// out = (out - dry) x w + dry, the wet weight w stepping by 1/50 ms towards
// the new state.
void NAudioPlugin::CrossfadeToDry(float** inputs, float** outputs, int32_t samples, bool delayed) {
  const int32_t common = inputs ? std::min(GetInputBusCount(), GetOutputBusCount()) : 0;
  const bool bypassing = mBypassState != 0;
  const auto step = static_cast<float>(kCrossfadeRate / mSampleRate) * (bypassing ? -1.0f : 1.0f);
  const float start = bypassing ? 1.0f - mCrossfade : mCrossfade;
  const NLatencyLines::Lines& lines = Lines().dry;
  const bool useLines = delayed && !lines.empty() && mDryBlock.Fit(samples);
  float w = start;
  size_t line = 0;
  for (int32_t b = 0; b < common; ++b)
    for (int32_t c = 0; c < mProcessingChannels; ++c, ++line) {
      const float* dry = ChannelAt(inputs, b, c);
      float* out = ChannelAt(outputs, b, c);
      w = start;
      if (!dry || !out) continue;
      if (useLines && line < lines.size()) {
        lines[line]->Process(dry, mDryBlock.Data(), samples);
        dry = mDryBlock.Data();
      }
      for (int32_t i = 0; i < samples; ++i) {
        out[i] = (out[i] - dry[i]) * w + dry[i];
        w = std::clamp(w + step, 0.0f, 1.0f);
      }
    }
  if (common > 0 && mProcessingChannels > 0) mCrossfade = bypassing ? 1.0f - w : w;
}

// -- Set-up of the driver's parts ----------------------------------------------

void NAudioPlugin::SetupLimiter() {
  mLimiterOn = mGlobalOptions.limiter;
  if (!mLimiterOn) return;
  const double release = std::abs(0.01 * mSampleRate) >= 1e-10 ? std::exp(-100 / mSampleRate) : 0;
  mLimiterCoefficients[0] = 1.0;
  mLimiterCoefficients[1] = 0;
  mLimiterCoefficients[2] = 0;
  mLimiterCoefficients[3] = release;
  mLimiterCoefficients[4] = 0;
  mLimiterStates.assign(static_cast<size_t>(std::max(mProcessingChannels, 0)), LimiterState{});
}

void NAudioPlugin::SetupAutomaticGain(NLatencyLines& lines, int32_t totalLatency) {
  lines.autoGainOn = mGlobalOptions.autoGain;
  if (!lines.autoGainOn) return;
  lines.autoGain.inputDelay = totalLatency;
  lines.autoGain.Setup(mProcessingChannels, mSampleRate);
}

void NAudioPlugin::SizeDriverBuffers() {
  const int32_t host = std::max(mHostMaxBlockLength, 1);
  const int32_t factor = std::max(mConfig.oversamplingFactor, 1);
  const int32_t channels = std::max(mProcessingChannels, 0);
  const int32_t buses = std::max(GetInputBusCount(), GetOutputBusCount());
  const size_t slots = static_cast<size_t>(std::max(buses, 0)) * std::max(mChannelStride, channels);
  mCopyPointers.assign(slots, nullptr);
  mUpsampledInputs.assign(slots, nullptr);
  mUpsampledOutputs.assign(slots, nullptr);
  // A failure leaves the growth to the first block that needs it.
  mDryBlock.Fit(host);
  const int64_t copy = int64_t{host} * GetRoutedChannelCount() * std::max(GetInputBusCount(), 0);
  mInputCopy.Fit(static_cast<int32_t>(std::min<int64_t>(copy, INT32_MAX)));
  mOversampledPiece = host;
  if (mOversampler && factor >= 2) {
    // As above, a failure leaves the growth to the block.
    TryGrow([&] {
      for (auto& state : mOversamplerStates)
        mOversampler->ReserveChannel(*state, host);
    });
  }
  mBusyProcessingChannels.store(mProcessingChannels, std::memory_order_relaxed);
  mBusyHostChannels.store(mHostChannels, std::memory_order_relaxed);
}
