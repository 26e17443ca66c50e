// The audio callback: the host's change points, pending values, transport
// and MIDI go to the plug-in, the channels to its interface's audio entry,
// and the plug-in's MIDI back to the host. Audio thread: nothing here waits
// for a lock, allocates or lets an exception out.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NThreadContract.h"
#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "formats/vst3/NVST3MidiBytes.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/state/NHostChangeScope.h"

namespace {

using namespace vst3;

uint8_t SevenBits(int32_t value) {
  return static_cast<uint8_t>(value & 0x7F);
}

// The MIDI record of one host event; false for a type the plug-in takes no
// MIDI from.
bool MakeRecord(const Event& event, uint8_t bytes[4]) {
  bytes[3] = 1;
  switch (event.type) {
  case kNoteOnEvent: {
    const NoteOnEvent& note = event.noteOn;
    const uint8_t velocity = SevenBitsOf(note.velocity);
    bytes[0] = static_cast<uint8_t>((velocity == 0 ? 0x80 : 0x90) + (note.channel & 0x0F));
    bytes[1] = SevenBits(note.pitch);
    bytes[2] = velocity;
    return true;
  }
  case kNoteOffEvent:
    bytes[0] = static_cast<uint8_t>(0x80 + (event.noteOff.channel & 0x0F));
    bytes[1] = SevenBits(event.noteOff.pitch);
    bytes[2] = SevenBitsOf(event.noteOff.velocity);
    return true;
  case kPolyPressureEvent:
    bytes[0] = static_cast<uint8_t>(0xA0 + (event.polyPressure.channel & 0x0F));
    bytes[1] = SevenBits(event.polyPressure.pitch);
    bytes[2] = SevenBitsOf(event.polyPressure.pressure);
    return true;
  case kDataEvent: {
    // At most the record's four bytes; a shorter message is zero-filled.
    std::memset(bytes, 0, 4);
    if (event.data.bytes)
      std::memcpy(bytes, event.data.bytes, std::min<uint32_t>(event.data.size, 4));
    return true;
  }
  default:
    return false;
  }
}

// An offset inside the block of samples.
int32_t InsideBlock(int32_t offset, int32_t samples) {
  return std::clamp(offset, 0, std::max(samples - 1, 0));
}

} // namespace

vst3::tresult NAudioPluginVST3Adapter::process(vst3::ProcessData* data) {
  const NAudioEntryScope entry(mThreadContract, "NAudioPluginVST3Adapter::process");
  if (!data || !GetPlugin()) return kResultOk;
  // The block's changes drive parameters before the plug-in's own block
  // starts: what they set off must already know it runs on the audio thread.
  GetPlugin()->MarkAudioThread();
  uint64_t block = 0; // this block's number once it has samples
  NGuardedCall(
      "NAudioPluginVST3Adapter::process",
      [&] {
        const int32_t samples = data->numSamples;
        // A block without samples only flushes the changes.
        if (samples < 1) {
          ApplyParameterChanges(data->inputParameterChanges, 0);
          ProcessAudio(nullptr, nullptr, 0);
          return;
        }
        block = mBlocksBegun.fetch_add(1) + 1;
        ApplyParameterChanges(data->inputParameterChanges, samples);
        FillTransport(data->processContext);
        ScheduleInputEvents(data->inputEvents, samples);
        if (data->numInputs == 0 && data->numOutputs == 0) return;
        // 64-bit samples were refused at set-up; such buffers are not ours to read.
        if (data->symbolicSampleSize != vst3::kSample32) return;
        ProcessBuses(*data);
        HandOverOutputEvents(data->outputEvents);
      },
      [](NException&) {});
  // From here the processor's values answer the controller's reads of those
  // set before the previous block began.
  if (block != 0) DropPendingValues(block);
  return kResultOk;
}

void NAudioPluginVST3Adapter::ApplyParameterChanges(vst3::IParameterChanges* changes,
                                                    int32_t samples) noexcept {
  NAudioPlugin* plugin = GetPlugin();
  if (!changes || !plugin) return;
  const NHostChangeScope held(*plugin);
  const int32_t queues = changes->getParameterCount();
  for (int32_t q = 0; q < queues; ++q) {
    vst3::IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue) continue;
    const ParamID id = queue->getParameterId();
    const int32_t points = queue->getPointCount();
    for (int32_t p = 0; p < points; ++p) {
      int32_t offset = 0;
      double value = 0;
      if (queue->getPoint(p, &offset, &value) != kResultOk) continue;
      // The last sample's point takes full effect at the block's end.
      offset = offset >= samples - 1 ? samples : std::max(offset, 0);
      ApplyParameterChange(id, offset, value);
    }
  }
}

void NAudioPluginVST3Adapter::FillTransport(const vst3::ProcessContext* context) noexcept {
  NTransportInfo& transport = GetTransport();
  transport.Reset();
  if (!context) return;
  const uint32_t state = context->state;
  transport.samplePosition = context->projectTimeSamples;
  if ((state & vst3::kTempoValid) != 0 && context->tempo > 1) transport.tempo = context->tempo;
  if ((state & vst3::kProjectTimeMusicValid) != 0) transport.position = context->projectTimeMusic;
  const bool signature = (state & vst3::kTimeSigValid) != 0;
  if (signature) {
    transport.numerator = std::max(context->timeSigNumerator, 1);
    transport.denominator = std::max(context->timeSigDenominator, 1);
  }
  if ((state & vst3::kBarPositionValid) != 0) {
    // Bars start on a beat of the signature's unit: 1/g quarter note.
    const int32_t g = std::max((signature ? transport.denominator : 4) / 4, 1);
    transport.barStart = std::round(context->barPositionMusic * g) / g;
  }
  if ((state & vst3::kCycleActive) != 0 &&
      context->cycleStartMusic < context->cycleEndMusic - 1e-10) {
    transport.cycleStart = context->cycleStartMusic;
    transport.cycleEnd = context->cycleEndMusic;
  }
  if ((state & vst3::kPlaying) != 0) transport.flags |= NTransportInfo::kPlaying;
}

void NAudioPluginVST3Adapter::ScheduleInputEvents(vst3::IEventList* events,
                                                  int32_t samples) noexcept {
  NAudioPlugin* plugin = GetPlugin();
  if (!events || !plugin) return;
  const int32_t count = events->getEventCount();
  for (int32_t i = 0; i < count; ++i) {
    vst3::Event event{};
    if (events->getEvent(i, &event) != kResultOk) continue;
    uint8_t bytes[4];
    if (MakeRecord(event, bytes))
      plugin->ScheduleMIDIEvent(InsideBlock(event.sampleOffset, samples), bytes);
  }
}

namespace {

// Silence on every output channel the host gave.
void ClearHostOutputs(const vst3::ProcessData& data) {
  for (int32_t b = 0; data.outputs && b < data.numOutputs; ++b) {
    const vst3::AudioBusBuffers& bus = data.outputs[b];
    for (int32_t c = 0; bus.channelBuffers32 && c < bus.numChannels; ++c)
      if (float* channel = bus.channelBuffers32[c])
        std::fill(channel, channel + data.numSamples, 0.0f);
  }
}

} // namespace

void NAudioPluginVST3Adapter::ProcessBuses(const vst3::ProcessData& data) noexcept {
  NAudioPlugin* plugin = GetPlugin();
  // Before a set-up at a usable rate the plug-in has made none of its
  // buffers; it does not run, and the host hears silence.
  if (!(plugin->GetSampleRate() > 0)) {
    ClearHostOutputs(data);
    return;
  }
  const int32_t stride = plugin->GetChannelStride();
  // Each table holds bus count x the wider of stride and host channels.
  const int64_t width = std::max(stride, plugin->GetHostChannelCount());
  const int32_t inputBuses = plugin->GetInputBusCount();
  const int32_t outputBuses = plugin->GetOutputBusCount();
  if (stride < 1 || width * std::max(inputBuses, outputBuses) > kMaxChannelSlots) return;
  float* inputs[kMaxChannelSlots] = {};
  float* outputs[kMaxChannelSlots] = {};
  const auto fill = [stride](float** table, const vst3::AudioBusBuffers* buses, int32_t hostBuses,
                             int32_t pluginBuses) {
    for (int32_t b = 0; buses && b < std::min(hostBuses, pluginBuses); ++b) {
      const vst3::AudioBusBuffers& bus = buses[b];
      if (!bus.channelBuffers32 || bus.numChannels <= 0) continue;
      const int32_t channels = std::min(bus.numChannels, stride);
      std::copy_n(bus.channelBuffers32, channels, table + static_cast<ptrdiff_t>(b) * stride);
    }
  };
  fill(inputs, data.inputs, data.numInputs, inputBuses);
  fill(outputs, data.outputs, data.numOutputs, outputBuses);
  ProcessAudio(inputs, outputs, data.numSamples);
}

void NAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t position, const uint8_t bytes[4]) {
  vst3::Event event{};
  event.sampleOffset = std::max(position, 0);
  const uint8_t status = bytes[0] & 0xF0;
  const auto channel = static_cast<int16_t>(bytes[0] & 0x0F);
  if (status == 0x80) {
    event.type = vst3::kNoteOffEvent;
    event.noteOff = {channel, static_cast<int16_t>(bytes[1] & 0x7F),
                     static_cast<float>((bytes[2] & 0x7F) / 127.0), -1, 0.0f};
  } else if (status == 0x90) {
    event.type = vst3::kNoteOnEvent;
    event.noteOn = {channel, static_cast<int16_t>(bytes[1] & 0x7F),
                    0.0f,    static_cast<float>((bytes[2] & 0x7F) / 127.0),
                    0,       -1};
  } else if (status == 0xB0) {
    event.type = vst3::kLegacyMIDICCOutEvent;
    event.midiCCOut = {static_cast<uint8_t>(bytes[1]), static_cast<int8_t>(channel),
                       static_cast<int8_t>(bytes[2] & 0x7F), static_cast<int8_t>(bytes[3] & 0x7F)};
  } else if (status == 0xE0) {
    event.type = vst3::kLegacyMIDICCOutEvent;
    event.midiCCOut = {static_cast<uint8_t>(vst3::kPitchBend), static_cast<int8_t>(channel),
                       static_cast<int8_t>(bytes[1] & 0x7F), static_cast<int8_t>(bytes[2] & 0x7F)};
  } else {
    event.type = vst3::kDataEvent;
    event.data = {4, vst3::kMidiSysEx, nullptr}; // the bytes are pointed to at hand-over
  }
  uint32_t packed;
  std::memcpy(&packed, bytes, 4);
  // Holders of this lock copy a few events and never allocate under it.
  mOutputEventLock.Acquire(true, true, false);
  if (static_cast<int32_t>(mOutputEvents.size()) < kOutputEventCapacity) {
    mOutputEvents.push_back(event);
    mOutputEventBytes.push_back(packed);
  }
  mOutputEventLock.Release(true);
}

void NAudioPluginVST3Adapter::HandOverOutputEvents(vst3::IEventList* events) noexcept {
  if (!events) return;
  // Busy (another thread queues one): they go with the next block.
  if (!mOutputEventLock.Acquire(false, true, false)) return;
  for (size_t i = 0; i < mOutputEvents.size(); ++i) {
    vst3::Event& event = mOutputEvents[i];
    if (event.type == vst3::kDataEvent)
      event.data.bytes = reinterpret_cast<const uint8_t*>(&mOutputEventBytes[i]);
    events->addEvent(&event);
  }
  mOutputEvents.clear(); // keeps the storage
  mOutputEventBytes.clear();
  mOutputEventLock.Release(true);
}

int32_t NAudioPluginVST3Adapter::GetOutputEventCount() {
  mOutputEventLock.Acquire(true, true, false);
  const auto count = static_cast<int32_t>(mOutputEvents.size());
  mOutputEventLock.Release(true);
  return count;
}
