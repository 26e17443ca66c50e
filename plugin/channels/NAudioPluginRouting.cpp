// The channel-mode routing around the plug-in's processing, the cutting of a
// block into sub-blocks at ramp breakpoints and timed MIDI events, and the
// difference between the processed and the received signal.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <utility>

#include "core/memory/NTryGrow.h"
#include "core/threads/NEntryGuard.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

enum ChannelMode : int32_t {
  kLeftRight,
  kLeft,
  kRight,
  kMono,
  kStereo,
  kMonoStereo,
  kLeftRightNegated,
  kLeftZeroRight,
  kRightZeroLeft,
  kMonoZeroStereo,
  kStereoZeroMono,
  kSurround,
  kAmbisonics,
};

// Written by every plug-in's block; the last writer wins. 120 until the
// first block.
std::atomic<double> gCurrentTempo{120.0};

bool IsStereoMode(int32_t mode) {
  return mode >= kLeft && mode <= kStereoZeroMono;
}

bool IsSurroundMode(int32_t mode) {
  return mode == kSurround || mode == kAmbisonics;
}

// The modes that rewrite the first bus's input work on a copy of it.
bool RewritesInput(int32_t mode) {
  return mode >= kMono && mode <= kStereoZeroMono;
}

bool EncodesMidSide(int32_t mode) {
  return mode == kMono || mode == kStereo || mode == kMonoStereo || mode == kMonoZeroStereo ||
         mode == kStereoZeroMono;
}

// The modes whose DSP sees the right (or side) channel first.
bool SwapsChannels(int32_t mode) {
  return mode == kRight || mode == kStereo || mode == kRightZeroLeft || mode == kStereoZeroMono;
}

void Clear(float* channel, int32_t samples) {
  if (channel) ippsZero_32f(channel, samples);
}

void CopyOrClear(const float* source, float* destination, int32_t samples) {
  if (!destination) return;
  if (!source)
    ippsZero_32f(destination, samples);
  else if (source != destination)
    ippsCopy_32f(source, destination, samples);
}

// Mid (L + R) / 2 into channel 0 and side (L - R) / 2 into channel 1.
void EncodePair(float** pair, int32_t samples) {
  if (pair[0] && pair[1]) gSimdKernels.VecMidSideHalf(pair[0], pair[1], pair[0], pair[1], samples);
}

// L = M + S, R = M - S.
void DecodePair(float** pair, int32_t samples) {
  if (pair[0] && pair[1]) gSimdKernels.VecMidSide(pair[0], pair[1], pair[0], pair[1], samples);
}

void SwapPair(float** pair) {
  std::swap(pair[0], pair[1]);
}

// Grows to at least count items, never shrinks; false when that fails.
template <class Array>
bool GrowTo(Array& array, int64_t count) noexcept {
  if (array.Count() >= count) return true;
  if (count > INT32_MAX) return false;
  return TryGrow([&] { array.SetCount(static_cast<int32_t>(count)); });
}

// The distance between the buses in the channel arrays.
int32_t BusStride(const NAudioPlugin& plugin) {
  return std::max(plugin.GetChannelStride(), plugin.GetProcessingChannelCount());
}

// The channels of a bus that the routing reads and writes: the stereo pair
// (or the mono channel) that the stereo modes work on, every channel of the
// stride in surround.
int32_t RoutedChannels(const NAudioPlugin& plugin) {
  if (IsSurroundMode(plugin.GetEffectiveChannelMode())) return BusStride(plugin);
  return std::min(std::max(plugin.GetHostChannelCount(), plugin.GetProcessingChannelCount()), 2);
}

bool RoutesStereo(const NAudioPlugin& plugin) {
  return IsStereoMode(plugin.GetEffectiveChannelMode()) && RoutedChannels(plugin) == 2;
}

} // namespace

// The pointer arrays of one routed block; the routing owns their storage.
struct NAudioPlugin::RoutedPointers {
  float** received; // the inputs as the caller passed them; null without input
  float** inputs;   // what the processing reads; null without input
  float** outputs;
  float** receivedOutputs;
  int32_t inputBuses;
  int32_t outputBuses;
  int32_t stride;
  int32_t entries; // per array: buses x stride

  float** InputBus(int32_t bus) const { return inputs + bus * stride; }
  float** OutputBus(int32_t bus) const { return outputs + bus * stride; }
};

int32_t NAudioPlugin::GetRoutedChannelCount() const {
  return RoutedChannels(*this);
}

double NAudioPlugin::GetCurrentTempo() {
  return gCurrentTempo.load(std::memory_order_relaxed);
}

void NAudioPlugin::SetupRoutingLines(NLatencyLines& lines, int32_t internalLatency) {
  const int32_t largerBuses = std::max(GetInputBusCount(), GetOutputBusCount());
  int32_t partial = 0;
  if (GetInputBusCount() >= 1 && internalLatency != 0) {
    if (mChannelsUsed <= 1)
      partial = 1;
    else if (mEffectiveChannelMode > kStereoZeroMono && mProcessingChannels < mChannelStride)
      // One per channel of the stride, so that every channel left out has its own.
      partial = largerBuses * mChannelStride;
  }
  ResizeDelayLines(lines.partial, partial, true);
  const bool difference = IsAuditionDifferenceOn() && internalLatency != 0;
  ResizeDelayLines(lines.difference, difference ? largerBuses * RoutedChannels(*this) : 0, true);
  for (auto* kind : {&lines.partial, &lines.difference})
    for (auto& line : *kind)
      line->SetLength(internalLatency);
}

void NAudioPlugin::SizeRoutingBuffers() {
  const int64_t samples = int64_t{mHostMaxBlockLength} * std::max(mConfig.oversamplingFactor, 1);
  const auto length = static_cast<int32_t>(std::min<int64_t>(samples, INT32_MAX));
  // A failure leaves the growth to the first block that needs it.
  FitRoutingBuffers(length);
  if (CapturesMeters())
    mMeterCapture.Fit(std::max(std::min(mConfig.meterValues[3], mProcessingChannels), 0), length);
  if ((mConfig.optionA & NPluginConfig::kInputMetering) != 0)
    mInputMeter.Fit(std::max(std::min(mConfig.meterValues[3], mProcessingChannels), 0), length);
}

bool NAudioPlugin::FitRoutingBuffers(int32_t samples) noexcept {
  const int32_t buses = std::max({GetInputBusCount(), GetOutputBusCount(), 1});
  const int64_t entries = int64_t{buses} * BusStride(*this);
  bool fits = GrowTo(mRoutingPointers, 4 * entries);
  if (RewritesInput(mEffectiveChannelMode) && RoutesStereo(*this))
    fits = GrowTo(mModeInputCopy, 2 * int64_t{samples}) && fits;
  if (IsAuditionDifferenceOn() && !Lines().difference.empty())
    fits = GrowTo(mDifferenceScratch, samples) && fits;
  return fits;
}

void NAudioPlugin::ProcessRouted(float** inputs, float** outputs, int32_t samples) noexcept {
  NGuardedCall(
      "NAudioPlugin::ProcessRouted",
      [&] {
        gCurrentTempo.store(GetTransport().tempo, std::memory_order_relaxed);
        SetLastProcessTime(GetMillisecondTime());
        SetSetupPending(false);
        if (samples <= 0) {
          // Nothing to write: every ramp takes its last point; MIDI waits.
          int32_t maxSubBlock = GetMaxBlockLength();
          RequestInterpolationReset();
          InterpolationPrepare(0, maxSubBlock, mModulationBlockLengths[1]);
          return;
        }
        if (!outputs) return;
        const int32_t stride = BusStride(*this);
        const int32_t entries = std::max({GetInputBusCount(), GetOutputBusCount(), 1}) * stride;
        if (!FitRoutingBuffers(samples)) {
          for (int32_t i = 0; i < GetOutputBusCount() * stride; ++i)
            Clear(outputs[i], samples);
          return;
        }
        const bool hasInput = inputs && GetInputBusCount() > 0;
        float** pointers = mRoutingPointers.Items();
        RoutedPointers routed{hasInput ? inputs : nullptr,
                              hasInput ? pointers : nullptr,
                              pointers + entries,
                              outputs,
                              hasInput ? GetInputBusCount() : 0,
                              GetOutputBusCount(),
                              stride,
                              entries};
        if (hasInput) std::copy(inputs, inputs + GetInputBusCount() * stride, routed.inputs);
        std::copy(outputs, outputs + GetOutputBusCount() * stride, routed.outputs);
        RouteBeforeProcessing(routed, samples);
        ProcessSubBlocks(routed, samples);
        RouteAfterProcessing(routed, outputs, samples);
        if (IsAuditionDifferenceOn() && hasInput) SubtractInput(inputs, outputs, samples);
      },
      [](NException&) {});
}

void NAudioPlugin::RouteBeforeProcessing(RoutedPointers& routed, int32_t samples) {
  const int32_t mode = mEffectiveChannelMode;
  const bool stereo = RoutesStereo(*this);
  if (stereo && RewritesInput(mode) && routed.inputs) {
    float* copy = mModeInputCopy.Items();
    for (int32_t c = 0; c < 2; ++c) {
      CopyOrClear(routed.inputs[c], copy + c * samples, samples);
      routed.inputs[c] = copy + c * samples;
    }
  }
  PreProcessBlock(routed.inputs, routed.outputs, samples);
  if (IsSurroundMode(mode)) {
    PackSurroundChannels(routed, samples);
    return;
  }
  if (!stereo) return;
  for (int32_t bus = 0; bus < routed.inputBuses; ++bus) {
    float** pair = routed.InputBus(bus);
    if (mode == kRight || mode == kRightZeroLeft) SwapPair(pair);
    if (EncodesMidSide(mode)) EncodePair(pair, samples);
    if (mode == kStereo || mode == kStereoZeroMono) SwapPair(pair);
    if (mode == kLeftRightNegated && pair[1]) gSimdKernels.VecNegate(pair[1], samples);
    if (mode == kLeftZeroRight || mode == kRightZeroLeft) Clear(pair[1], samples);
  }
  if (SwapsChannels(mode))
    for (int32_t bus = 0; bus < routed.outputBuses; ++bus)
      SwapPair(routed.OutputBus(bus));
}

// The enabled channels of every bus move to its start, in channel order; the
// channels left out pass from input to output (delayed like the processing).
void NAudioPlugin::PackSurroundChannels(RoutedPointers& routed, int32_t samples) {
  NSmallArray<uint8_t, 8>& enabled = mSurround.GetSetupEnabled();
  const int32_t stride = routed.stride;
  auto isPacked = [&](int32_t channel, int32_t packedSoFar) {
    return channel < enabled.Count() && enabled[channel] != 0 && packedSoFar < mProcessingChannels;
  };
  int32_t packedCount = 0;
  for (int32_t c = 0; c < stride; ++c)
    if (isPacked(c, packedCount)) ++packedCount;
  if (packedCount >= stride) return;
  for (float** array : {routed.inputs, routed.outputs}) {
    if (!array) continue;
    const int32_t buses = array == routed.inputs ? routed.inputBuses : routed.outputBuses;
    for (int32_t bus = 0; bus < buses; ++bus) {
      float** channels = array + bus * stride;
      int32_t packed = 0;
      for (int32_t c = 0; c < stride; ++c)
        if (isPacked(c, packed)) channels[packed++] = channels[c];
      std::fill(channels + packed, channels + stride, nullptr);
    }
  }
  for (int32_t bus = 0; bus < routed.outputBuses; ++bus) {
    int32_t packed = 0;
    for (int32_t c = 0; c < stride; ++c) {
      if (isPacked(c, packed)) {
        ++packed;
        continue;
      }
      float* out = routed.receivedOutputs[bus * stride + c];
      const float* in = bus < routed.inputBuses ? routed.received[bus * stride + c] : nullptr;
      const size_t line = static_cast<size_t>(bus * stride + c);
      if (in && out && line < Lines().partial.size())
        Lines().partial[line]->Process(in, out, samples);
      else
        CopyOrClear(in, out, samples);
    }
  }
}

void NAudioPlugin::ProcessSubBlocks(RoutedPointers& routed, int32_t samples) {
  int32_t maxSubBlock = GetMaxBlockLength();
  const int32_t first = InterpolationPrepare(samples, maxSubBlock, mModulationBlockLengths[1]);
  int32_t limit = std::max(first, 1);
  const bool scheduling = GetMIDISchedulingOff() == 0;
  if (scheduling) {
    NMIDIQueue& queue = GetMIDIQueue();
    queue.Sort();
    for (int32_t i = 0; i < queue.Count(); ++i) {
      if (queue.PositionAt(i) <= 0) continue;
      limit = std::min(limit, queue.PositionAt(i));
      break;
    }
  }
  mSubBlockOffset = 0;
  if (limit >= samples) {
    NextEventBoundary(samples, false);
    InterpolationProcess(samples, samples);
    ProcessAudio(routed.inputs, routed.outputs, samples);
    InterpolationFinish();
    return;
  }
  float** inputs = routed.inputs ? routed.outputs + routed.entries : nullptr;
  float** outputs = routed.outputs + 2 * routed.entries;
  if (inputs) std::copy(routed.inputs, routed.inputs + routed.entries, inputs);
  std::copy(routed.outputs, routed.outputs + routed.entries, outputs);
  for (int32_t remaining = samples; remaining > 0;) {
    int32_t length = std::max(std::min(limit, remaining), 1);
    if (scheduling) length = std::clamp(NextEventBoundary(length, true), 1, remaining);
    limit = InterpolationProcess(length, maxSubBlock);
    ProcessAudio(inputs, outputs, length);
    remaining -= length;
    if (remaining <= 0) break;
    AdvanceTransport(length);
    mSubBlockOffset += length;
    for (float** array : {inputs, outputs}) {
      if (!array) continue;
      for (int32_t i = 0; i < routed.entries; ++i)
        if (array[i]) array[i] += length;
    }
  }
  InterpolationFinish();
}

// Fields the host did not give (negative) stay as they are.
void NAudioPlugin::AdvanceTransport(int32_t samples) {
  NTransportInfo& transport = GetTransport();
  if (transport.samplePosition >= 0) transport.samplePosition += samples;
  if (transport.position >= 0 && transport.tempo > 0 && GetProcessingRate() > 0)
    transport.position += samples * transport.tempo / 60.0 / GetProcessingRate();
}

void NAudioPlugin::RouteAfterProcessing(RoutedPointers& routed, float** outputs, int32_t samples) {
  const int32_t mode = mEffectiveChannelMode;
  if (IsSurroundMode(mode)) {
    ApplySurroundGains(outputs, samples);
    return;
  }
  if (!RoutesStereo(*this)) return;
  for (int32_t bus = 0; bus < routed.outputBuses; ++bus) {
    float** pair = routed.OutputBus(bus);
    switch (mode) {
    case kLeft:
    case kLeftZeroRight:
    case kMono:
    case kRight:
    case kRightZeroLeft:
    case kStereo:
      PassUnprocessedRight(routed, bus, samples);
      break;
    case kMonoZeroStereo:
    case kStereoZeroMono:
      Clear(pair[1], samples);
      ProcessBypassed(pair + 1, pair + 1, samples);
      break;
    default:
      break;
    }
    if (SwapsChannels(mode)) {
      if (bus < routed.inputBuses) SwapPair(routed.InputBus(bus));
      SwapPair(pair);
    }
    if (EncodesMidSide(mode)) DecodePair(pair, samples);
  }
}

// The second channel of the pair takes its unprocessed input, delayed like
// the processing when there is a partial-channel line; silence without input.
void NAudioPlugin::PassUnprocessedRight(RoutedPointers& routed, int32_t bus, int32_t samples) {
  float** pair = routed.OutputBus(bus);
  const float* in = bus < routed.inputBuses ? routed.InputBus(bus)[1] : nullptr;
  if (in && pair[1] && !Lines().partial.empty())
    Lines().partial[0]->Process(in, pair[1], samples);
  else
    CopyOrClear(in, pair[1], samples);
  ProcessBypassed(pair + 1, pair + 1, samples);
}

void NAudioPlugin::ApplySurroundGains(float** outputs, int32_t samples) {
  const NSmallArray<double, 8>& gains = mSurround.GetGains();
  const int32_t stride = BusStride(*this);
  const int32_t channels = std::min(stride, gains.Count());
  for (int32_t bus = 0; bus < GetOutputBusCount(); ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      float* out = outputs[bus * stride + c];
      if (!out || gains[c] == 1.0) continue;
      if (gains[c] == 0.0)
        ippsZero_32f(out, samples);
      else
        ippsMulC_32f_I(static_cast<float>(gains[c]), out, samples);
    }
  }
}

// outputs -= inputs as received, over the routed channels, through the difference lines when the
// processing has a latency.
void NAudioPlugin::SubtractInput(float** inputs, float** outputs, int32_t samples) {
  const int32_t stride = BusStride(*this);
  const int32_t buses = std::min(GetInputBusCount(), GetOutputBusCount());
  const int32_t channels = RoutedChannels(*this);
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      const float* in = inputs[bus * stride + c];
      float* out = outputs[bus * stride + c];
      if (!in || !out) continue;
      const size_t line = static_cast<size_t>(bus * channels + c);
      if (line < Lines().difference.size()) {
        Lines().difference[line]->Process(in, mDifferenceScratch.Items(), samples);
        in = mDifferenceScratch.Items();
      }
      ippsSub_32f_I(in, out, samples);
    }
  }
}
