// The host's audio entry: denormal mode, channel pointers, input guard and
// transport shift, then the plug-in's block driver.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/memory/NDenormalGuard.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NThreadContract.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"

namespace {

// A first sample beyond this magnitude, or not a number, marks a broken
// input channel.
constexpr float kInputGuard = 100000.0f;

bool IsBroken(float first) {
  return std::isnan(first) || std::fabs(first) > kInputGuard;
}

// Each null pointer among channels 1 .. count - 1 repeats the one before.
void RepeatPreviousChannel(float** bus, int32_t count) {
  for (int32_t c = 1; c < count; ++c)
    if (!bus[c]) bus[c] = bus[c - 1];
}

void FillWith(float** bus, int32_t from, int32_t to, float* block) {
  for (int32_t c = from; c < to; ++c)
    bus[c] = block;
}

// Every channel of hostChannels the host passed, bus by bus with the
// plug-in's stride.
void ClearOutputs(const NAudioPlugin& plugin, int32_t hostChannels, float** outputs,
                  int32_t samples) {
  const int32_t stride = plugin.GetChannelStride();
  const int32_t channels = std::min(hostChannels, std::max(stride, plugin.GetHostChannelCount()));
  for (int32_t b = 0; b < plugin.GetOutputBusCount(); ++b)
    for (int32_t c = 0; c < channels; ++c)
      if (float* channel = outputs[b * stride + c]) ippsZero_32f(channel, samples);
}

} // namespace

void NAudioPluginInterface::ReserveScratch(int32_t samples) {
  mInputScratch.Reserve(samples);
  mOutputScratch.Reserve(samples);
}

// A block longer than the host announced grows the stand-in channels once.
bool NAudioPluginInterface::FitScratch(int32_t samples) noexcept {
  const NAudioAllocationAllowed growth;
  return mInputScratch.Fit(samples) && mOutputScratch.Fit(samples);
}

void NAudioPluginInterface::ProcessAudio(float** inputs, float** outputs,
                                         int32_t samples) noexcept {
  const NAudioEntryScope entry(mThreadContract, "NAudioPluginInterface::ProcessAudio");
  const NDenormalGuard denormals;
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin) return;
  NGuardedCall(
      "NAudioPluginInterface::ProcessAudio",
      [&] {
        if (samples <= 0) {
          plugin->ProcessBlock(nullptr, nullptr, 0, &mTransport);
          SettleHostValues(false);
          return;
        }
        if (!outputs || !outputs[0]) return;
        // Without room for the stand-in channels, or without the inputs an
        // effect reads, nothing is processed and the host hears silence
        // rather than its buffers' last block.
        const int32_t inputBuses = plugin->GetInputBusCount();
        if (!FitScratch(samples) || (inputBuses > 0 && !inputs)) {
          ClearOutputs(*plugin, mHostOutputs, outputs, samples);
          return;
        }
        if (inputBuses > 0) {
          CompleteChannelPointers(inputs, mHostInputs, inputBuses, true, samples);
          GuardInput(inputs, samples);
        }
        CompleteChannelPointers(outputs, mHostOutputs, plugin->GetOutputBusCount(), false, samples);
        ShiftTransport(*plugin);
        plugin->ProcessBlock(inputs, outputs, samples, &mTransport);
        // The block took the host's changes that waited for it.
        SettleHostValues(false);
      },
      [](NException&) {});
}

void NAudioPluginInterface::CompleteChannelPointers(float** channels, int32_t hostChannels,
                                                    int32_t busCount, bool isInput,
                                                    int32_t samples) noexcept {
  NAudioPlugin* plugin = mPlugin.load();
  if (hostChannels <= 0 || !plugin || !channels) return;
  NBlockBuffer& scratch = isInput ? mInputScratch : mOutputScratch;
  if (!scratch.Fit(samples)) return;
  float* const block = scratch.Data();
  const int32_t n = plugin->GetHostChannelCount();
  const int32_t stride = plugin->GetChannelStride();
  for (int32_t b = 0; b < busCount; ++b) {
    float** bus = channels + static_cast<ptrdiff_t>(b) * stride;
    if (!bus[0]) {
      FillWith(bus, 0, std::max(n, 1), block);
      continue;
    }
    if (hostChannels < n) {
      RepeatPreviousChannel(bus, hostChannels);
      FillWith(bus, hostChannels, n, block);
      if (isInput && n == 2 && hostChannels == 1) bus[1] = bus[0];
    } else {
      RepeatPreviousChannel(bus, n);
    }
  }
}

void NAudioPluginInterface::GuardInput(float** inputs, int32_t samples) {
  const NAudioPlugin& plugin = *mPlugin.load();
  const int32_t stride = plugin.GetChannelStride();
  const int32_t channels = std::min(mHostInputs, std::max(stride, plugin.GetHostChannelCount()));
  for (int32_t b = 0; b < plugin.GetInputBusCount(); ++b)
    for (int32_t c = 0; c < channels; ++c) {
      float* channel = inputs[b * stride + c];
      if (channel && IsBroken(channel[0])) ippsZero_32f(channel, samples);
    }
}

// The transport the plug-in sees is that of the audio it hears, which the
// host plays latency samples later.
void NAudioPluginInterface::ShiftTransport(const NAudioPlugin& plugin) {
  const int32_t latency = mReportedLatency.load(std::memory_order_relaxed);
  if (latency < 1 || mTransport.position < 0) return;
  mTransport.position -= latency * mTransport.tempo / (60 * plugin.GetSampleRate());
  if (mTransport.numerator <= 0) mTransport.numerator = 4;
  const auto whole = static_cast<int64_t>(mTransport.position);
  mTransport.barStart = static_cast<double>(whole - whole % mTransport.numerator);
}
