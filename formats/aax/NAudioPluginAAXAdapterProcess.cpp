// The process procedure: the host's transport and MIDI go to the plug-in,
// the context's channels to its interface's audio entry, and the plug-in's
// MIDI back to the host. Audio thread: nothing here waits for a lock,
// allocates or lets an exception out.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NHostCallScope.h"
#include "core/threads/NThreadContract.h"
#include "formats/aax/NAudioPluginAAXAdapter.h"
#include "platform/aax/AaxHost.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

constexpr uint8_t kTakesMIDI = 0x02;
constexpr uint8_t kSendsMIDI = 0x04;

NAudioPluginAAXAdapter* InstanceOf(const aax::AlgorithmContext* context) {
  const void* block = context ? context->fields[aax::kFieldPrivateData] : nullptr;
  if (!block || !context->fields[aax::kFieldBufferLength]) return nullptr;
  NAudioPluginAAXAdapter* adapter = nullptr;
  std::memcpy(&adapter, block, sizeof adapter);
  return adapter;
}

} // namespace

void NAAXProcessCallback(aax::AlgorithmContext* const* first, aax::AlgorithmContext* const* end) {
  NGuardedCall(
      "NAudioPluginAAXAdapter::NAAXProcessCallback",
      [&] {
        for (aax::AlgorithmContext* const* at = first; at && at < end; ++at)
          if (NAudioPluginAAXAdapter* adapter = InstanceOf(*at)) adapter->Process(**at);
      },
      [](NException&) {});
}

void NAudioPluginAAXAdapter::Process(const aax::AlgorithmContext& context) noexcept {
  const NAudioEntryScope entry(mThreadContract, "NAudioPluginAAXAdapter::Process");
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  NGuardedCall(
      "NAudioPluginAAXAdapter::Process",
      [&] {
        const int32_t samples =
            *static_cast<const int32_t*>(context.fields[aax::kFieldBufferLength]);
        GetPlaybackInfo();
        if ((plugin->Config().optionA & kTakesMIDI) != 0) ScheduleInputMIDI(context, samples);
        ProcessChannels(context, samples);
        if ((plugin->Config().optionA & kSendsMIDI) != 0) PostOutputMIDI(context);
      },
      [](NException&) {});
}

void NAudioPluginAAXAdapter::GetPlaybackInfo() noexcept {
  NTransportInfo& info = GetTransport();
  info.Reset();
  // Only the host's getters and the record they fill from here on.
  const NHostCallScope call;
  const aax::Controller* controller = GetController();
  const aax::Transport* transport = controller ? controller->GetTransport() : nullptr;
  if (!transport) return;
  constexpr auto kTicks = static_cast<double>(aax::Transport::kTicksPerQuarter);
  int64_t location = 0;
  if (transport->GetCurrentNativeSampleLocation(&location) == aax::kSuccess)
    info.samplePosition = location;
  double tempo = 0;
  if (transport->GetCurrentTempo(&tempo) == aax::kSuccess && tempo > 0) info.tempo = tempo;
  int64_t ticks = 0;
  const bool positioned = transport->GetCurrentTickPosition(&ticks) == aax::kSuccess;
  if (positioned) info.position = static_cast<double>(ticks) / kTicks;
  int32_t numerator = 4;
  int32_t denominator = 4;
  if (transport->GetCurrentMeter(&numerator, &denominator) != aax::kSuccess || numerator <= 0 ||
      denominator <= 0) {
    numerator = 4;
    denominator = 4;
  }
  info.numerator = numerator;
  info.denominator = denominator;
  if (positioned) {
    // A bar holds numerator notes of 1/denominator, 4 / denominator quarters each.
    const double bar = numerator * 4.0 / denominator;
    info.barStart = info.position - std::fmod(info.position, bar);
  }
  bool looping = false;
  int64_t start = 0;
  int64_t stop = 0;
  if (transport->GetCurrentLoopPosition(&looping, &start, &stop) == aax::kSuccess && looping) {
    info.cycleStart = static_cast<double>(start) / kTicks;
    info.cycleEnd = static_cast<double>(stop) / kTicks;
  }
  bool playing = false;
  if (transport->IsTransportPlaying(&playing) == aax::kSuccess && playing)
    info.flags |= NTransportInfo::kPlaying;
}

void NAudioPluginAAXAdapter::ScheduleInputMIDI(const aax::AlgorithmContext& context,
                                               int32_t samples) noexcept {
  const auto* node = static_cast<const aax::MidiNode*>(context.fields[aax::kFieldMidiInput]);
  const aax::MidiStream* stream = node ? node->GetNodeBuffer() : nullptr;
  if (!stream || !stream->packets) return;
  NAudioPlugin* plugin = GetPlugin();
  const int32_t last = std::max(samples - 1, 0);
  for (uint32_t i = 0; i < stream->count; ++i) {
    const aax::MidiPacket& packet = stream->packets[i];
    const auto position = static_cast<int32_t>(std::min<uint32_t>(packet.timestamp, last));
    plugin->ScheduleMIDIEvent(position, packet.data);
  }
}

namespace {

// Silence on every output channel the host gave.
void ClearOutputs(float* const* outputs, int32_t count, int32_t samples) {
  for (int32_t c = 0; outputs && c < count; ++c)
    if (outputs[c]) std::fill(outputs[c], outputs[c] + samples, 0.0f);
}

} // namespace

void NAudioPluginAAXAdapter::ProcessChannels(const aax::AlgorithmContext& context,
                                             int32_t samples) noexcept {
  NAudioPlugin* plugin = GetPlugin();
  auto* const* hostInputs = static_cast<float* const*>(context.fields[aax::kFieldAudioInput]);
  auto* const* hostOutputs = static_cast<float* const*>(context.fields[aax::kFieldAudioOutput]);
  const int32_t inputLength = hostInputs ? std::max(context.inputTableLength, 0) : 0;
  const int32_t outputLength = hostOutputs ? std::max(context.outputTableLength, 0) : 0;
  if (samples < 0) return;
  // Before a set-up at a usable rate the plug-in has made none of its
  // buffers; it does not run, and the host hears silence.
  if (!(plugin->GetSampleRate() > 0)) {
    ClearOutputs(hostOutputs, outputLength, samples);
    return;
  }
  const int32_t stride = plugin->GetChannelStride();
  const int64_t width = std::max(stride, plugin->GetHostChannelCount());
  const int32_t inputBuses = std::min(plugin->GetInputBusCount(), 2);
  const int32_t outputBuses = plugin->GetOutputBusCount();
  if (stride < 1 || width * std::max(inputBuses, outputBuses) > kMaxChannelSlots) return;
  float* inputs[kMaxChannelSlots] = {};
  float* outputs[kMaxChannelSlots] = {};
  // count channels of the host's table from index from, as far as it reaches.
  const auto take = [stride](float** slots, float* const* table, int32_t length, int64_t from,
                             int32_t count) {
    if (from < 0 || from >= length) return;
    const int64_t n = std::min<int64_t>({count, stride, length - from});
    for (int64_t c = 0; c < n; ++c)
      slots[c] = table[from + c];
  };
  const int32_t inputChannels = mInputChannels.load(std::memory_order_relaxed);
  const int32_t outputChannels = mOutputChannels.load(std::memory_order_relaxed);
  if (inputBuses > 0) take(inputs, hostInputs, inputLength, 0, inputChannels);
  const auto* sideChain = static_cast<const int32_t*>(context.fields[aax::kFieldSideChain]);
  if (inputBuses > 1 && sideChain)
    take(inputs + stride, hostInputs, inputLength, *sideChain, inputChannels);
  take(outputs, hostOutputs, outputLength, 0, outputChannels);
  // Each further output bus is a stereo auxiliary stem after the main ones.
  for (int32_t b = 1; b < outputBuses; ++b)
    take(outputs + static_cast<ptrdiff_t>(b) * stride, hostOutputs, outputLength,
         outputChannels + 2 * (b - 1), 2);
  ProcessAudio(inputs, outputs, samples);
}

void NAudioPluginAAXAdapter::GenerateMIDIEvent(int32_t position, const uint8_t bytes[4]) {
  aax::MidiPacket packet{};
  packet.timestamp = static_cast<uint32_t>(std::max(position, 0));
  packet.length = 4;
  std::memcpy(packet.data, bytes, 4);
  packet.immediate = 0;
  // Holders of this lock copy a few packets and never allocate under it.
  mMidiLock.Acquire(true, true, false);
  if (static_cast<int32_t>(mMidiQueue.size()) < kMidiQueueCapacity) mMidiQueue.push_back(packet);
  mMidiLock.Release(true);
}

void NAudioPluginAAXAdapter::PostOutputMIDI(const aax::AlgorithmContext& context) noexcept {
  auto* node = static_cast<aax::MidiNode*>(context.fields[aax::kFieldMidiOutput]);
  // Busy (another thread queues one): they go with the next block.
  if (!mMidiLock.Acquire(false, true, false)) return;
  for (const aax::MidiPacket& packet : mMidiQueue)
    if (node) node->PostMIDIPacket(&packet);
  mMidiQueue.clear(); // keeps the storage
  mMidiLock.Release(true);
}

int32_t NAudioPluginAAXAdapter::GetMidiQueueCount() {
  mMidiLock.Acquire(true, true, false);
  const auto count = static_cast<int32_t>(mMidiQueue.size());
  mMidiLock.Release(true);
  return count;
}
