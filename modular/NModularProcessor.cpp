// One step of the modular host's processing order, the row latency delay
// and the shared feed buses. Audio thread: nothing allocates, no exception
// leaves.

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/threads/NEntryGuard.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "modular/NAudioPluginModular.h"

namespace {

// Runs one module of a modular host for one block, either in the shared pass (Process, Run) or for
// a single voice (ProcessBlockVariant, RunVoice). Both paths first turn the index maps made by the
// routing rebuild into channel pointers for this block; an entry below zero keeps the lane buffer
// that the rebuild chose. The shared pass then processes, mutes, meters, feeds a shared bus and,
// after the last module of a row with latency, runs that row's delay so its lanes line up again.
// Channel pointers can be null, for a missing host channel or an empty lane buffer.
float* HostChannel(float** table, int32_t slots, int32_t index) {
  return table && index >= 0 && index < slots ? table[index] : nullptr;
}

void Clear(float* channel, int32_t samples) {
  if (channel) std::memset(channel, 0, sizeof(float) * static_cast<size_t>(samples));
}

} // namespace

// An exception ends the step where it was thrown and is dropped, so the later steps of Run, such
// as the meters and the feed, do not happen for that block.
void NAudioPluginModular::Processor::Process(const ProcessContext& context) noexcept {
  NGuardedCall(
      "NAudioPluginModular::Processor::Process plugin", [&] { Run(context); }, [](NException&) {});
}

void NAudioPluginModular::Processor::Run(const ProcessContext& context) {
  NAudioPlugin& plugin = *module->plugin;
  const bool bypassed = plugin.IsBypassed();
  if (bypassed && module->skipWhenBypassed.load(std::memory_order_relaxed)) return;
  MapInputs(context);
  MapOutputs(context);
  const auto samples = static_cast<uint32_t>(context.samples);
  float** in = activeInputCount > 0 ? inputs.data() : nullptr;
  // Measured before ProcessBlock because on an in-place host the outputs can be the same memory as
  // the inputs.
  if (!bypassed && in) module->UpdateInputMeters(in, samples, context.channels);
  plugin.ProcessBlock(in, outputs.data(), context.samples, &context.host->GetTransport());
  // The plugin has already run, so its internal state moves on while muted. Clearing here, before
  // the output meters and Feed, makes both of them see silence.
  if (module->mute.load(std::memory_order_relaxed))
    for (int32_t o = 0; o < activeOutputCount; ++o)
      for (int32_t c = 0; c < context.channels; ++c)
        Clear(outputs[static_cast<size_t>(o * context.stride + c)], context.samples);
  if (!bypassed) module->UpdateOutputMeters(outputs.data(), samples, context.channels);
  // Feed comes before the row delay, so the shared bus gets the module's output without the delay
  // that aligns its row.
  Feed(context);
  if (laneDelay) laneDelay->Process(context);
}

// The map's first entry decides for the whole bus, as the rebuild fills the stride entries of a
// bus together. Host pointers change from block to block and are looked up again each time; lane
// pointers stay as stored.
void NAudioPluginModular::Processor::MapInputs(const ProcessContext& context) {
  const int32_t stride = context.stride;
  for (int32_t i = 0; i < activeInputCount; ++i) {
    const auto k = static_cast<size_t>(i * stride);
    if (context.channels == 1) {
      if (inputMap[k] >= 0)
        inputs[k] = HostChannel(context.inputs, context.inputSlots, inputMap[k]);
      // In mono both entries of a stereo pair point at the one channel, so a plugin that reads two
      // channels gets the same signal twice.
      if (stride > 1) inputs[k + 1] = inputs[k];
    } else if (inputMap[k] >= 0) {
      for (int32_t c = 0; c < context.channels && c < stride; ++c)
        inputs[k + c] = HostChannel(context.inputs, context.inputSlots, inputMap[k + c]);
    }
  }
}

void NAudioPluginModular::Processor::MapOutputs(const ProcessContext& context) {
  const int32_t stride = context.stride;
  for (int32_t o = 0; o < activeOutputCount; ++o) {
    const auto k = static_cast<size_t>(o * stride);
    if (outputMap[k] < 0) {
      // Mono into a lane buffer: both entries share one buffer, so what is written last through
      // either entry is what stays.
      if (context.channels == 1 && stride > 1) outputs[k + 1] = outputs[k];
    } else if (context.channels == 1) {
      outputs[k] = HostChannel(context.outputs, context.outputSlots, outputMap[k]);
      // The second channel of a stereo module has nowhere to go.
      if (stride > 1 && module->plugin->Config().minChannels >= 2) outputs[k + 1] = context.scratch;
    } else {
      for (int32_t c = 0; c < context.channels && c < stride; ++c)
        outputs[k + c] = HostChannel(context.outputs, context.outputSlots, outputMap[k + c]);
    }
  }
}

// Result 3 makes the host's voice loop stop and return 3 itself. An exception gives the same 3 as
// a table mismatch in RunVoice.
int32_t NAudioPluginModular::Processor::ProcessBlockVariant(intptr_t argument, void* state,
                                                            bool active,
                                                            const ProcessContext& context,
                                                            bool ownBuffers) noexcept {
  return NGuardedCall(
      "NAudioPluginModular::Processor::ProcessBlockVariant plugin",
      [&] { return RunVoice(argument, state, active, context, ownBuffers); },
      [](NException&) { return 3; }, 3);
}

// Gives 1 when a bypassed module is skipped, 3 when the tables do not match, 0 after a
// pass-through or silence, and otherwise what the plugin returned. It works on voiceInputs and
// voiceOutputs, leaving the tables of the shared pass as they were.
int32_t NAudioPluginModular::Processor::RunVoice(intptr_t argument, void* state, bool active,
                                                 const ProcessContext& context, bool ownBuffers) {
  NAudioPlugin& plugin = *module->plugin;
  const bool bypassed = plugin.IsBypassed();
  if (bypassed && module->skipWhenBypassed.load(std::memory_order_relaxed)) return 1;
  const bool muted = module->mute.load(std::memory_order_relaxed) != 0;
  // Equal sizes let the two copies below reuse the storage the rebuild gave the voice tables, so
  // nothing allocates on the audio thread.
  if (voiceInputs.size() != inputs.size() || voiceOutputs.size() != outputs.size()) return 3;
  std::copy(inputs.begin(), inputs.end(), voiceInputs.begin());
  std::copy(outputs.begin(), outputs.end(), voiceOutputs.begin());
  MapVoiceTable(context, ownBuffers, false);
  MapVoiceTable(context, ownBuffers, true);
  const int32_t stride = context.stride;
  const auto channel = [&](std::vector<float*>& table, int32_t bus, int32_t c) {
    return table[static_cast<size_t>(bus * stride + c)];
  };
  if (active && !bypassed) {
    plugin.UpdateTransport(&context.host->GetTransport());
    const int32_t result =
        plugin.ProcessModule(argument, state, activeInputCount > 0 ? voiceInputs.data() : nullptr,
                             voiceOutputs.data(), context.samples, ownBuffers);
    if (muted)
      for (int32_t o = 0; o < activeOutputCount; ++o)
        for (int32_t c = 0; c < context.channels; ++c)
          Clear(channel(voiceOutputs, o, c), context.samples);
    return result;
  }
  // A silent voice passes its inputs through, unless muted.
  const bool copy = activeInputCount > 0 && !muted;
  for (int32_t o = 0; o < activeOutputCount; ++o)
    for (int32_t c = 0; c < context.channels; ++c) {
      float* out = channel(voiceOutputs, o, c);
      // Output bus o takes input bus o. With one input and two outputs, bus 0 is copied and bus 1
      // is cleared.
      const float* in = copy && o < activeInputCount ? channel(voiceInputs, o, c) : nullptr;
      if (!out) continue;
      // The two channels can be the same memory, which memcpy would not allow.
      if (in)
        std::memmove(out, in, sizeof(float) * static_cast<size_t>(context.samples));
      else
        Clear(out, context.samples);
    }
  return 0;
}

// A voice's table: host channels through the maps; with ownBuffers the
// voice's own lane buffers for the prepared entries.
void NAudioPluginModular::Processor::MapVoiceTable(const ProcessContext& context, bool ownBuffers,
                                                   bool outputsTable) {
  std::vector<float*>& table = outputsTable ? voiceOutputs : voiceInputs;
  const std::vector<int32_t>& map = outputsTable ? outputMap : inputMap;
  const std::vector<int32_t>& lane = outputsTable ? outputLane : inputLane;
  const std::vector<int32_t>& half = outputsTable ? outputHalf : inputHalf;
  float** host = outputsTable ? context.outputs : context.inputs;
  const int32_t slots = outputsTable ? context.outputSlots : context.inputSlots;
  const int32_t count = outputsTable ? activeOutputCount : activeInputCount;
  const int32_t stride = context.stride;
  const bool mono = context.channels == 1;
  for (int32_t i = 0; i < count; ++i) {
    const auto k = static_cast<size_t>(i * stride);
    const int32_t perBus = mono ? 1 : std::min(context.channels, stride);
    for (int32_t c = 0; c < perBus; ++c) {
      // The first entry stands for the whole bus. An entry that is neither mapped nor replaced by
      // a voice buffer keeps the shared lane pointer RunVoice copied in.
      if (map[k] >= 0) {
        table[k + c] = HostChannel(host, slots, map[k + c]);
      } else if (ownBuffers && context.laneBuffers) {
        // lane holds the record of the lane's first channel, already multiplied by the stride:
        // lane 2 with stride 2 is stored as 4, so channel 1 is record 5.
        const auto record = static_cast<size_t>(lane[static_cast<size_t>(i)] + c);
        std::vector<LaneBuffer>& buffers = *context.laneBuffers;
        // Null remains when the record is out of range or its buffer is empty, so the voice does
        // not fall back to the shared lane.
        float* pointer = nullptr;
        if (record < buffers.size()) {
          std::vector<float>& buffer = buffers[record].half[half[static_cast<size_t>(i)]];
          if (!buffer.empty()) pointer = buffer.data();
        }
        table[k + c] = pointer;
      }
    }
    if (mono && stride > 1) table[k + 1] = table[k];
  }
}

// Sends the module's first output bus, scaled by its gain, to the shared bus it has chosen; a
// channel outside 0 to kBusCount - 1 means no feed. Several modules may feed one bus within a
// block: the first replaces the content and the later ones add to it.
void NAudioPluginModular::Processor::Feed(const ProcessContext& context) noexcept {
  const int32_t channel = module->feedbackChannel.load(std::memory_order_relaxed);
  if (channel < 0 || channel >= NPluginSharedRecord::kBusCount || activeOutputCount == 0) return;
  NPluginSharedRecord& shared = context.host->GetSharedRecord();
  NPluginSharedRecord::FeedBus* buses = shared.GetBusBufferTable();
  if (!buses) return;
  NPluginSharedRecord::FeedBus& bus = buses[channel];
  bool fresh = false;
  if (!FeedBus::Prepare(bus, context.samples, context.channels, shared.feedStamp, fresh)) return;
  const auto gain = static_cast<float>(module->feedbackGain.load(std::memory_order_relaxed));
  for (int32_t c = 0; c < context.channels; ++c) {
    const float* source = outputs[static_cast<size_t>(c)];
    float* destination = bus.buffers[static_cast<size_t>(c)].data();
    if (!source) {
      // The first feeder must still wipe a channel it has no source for, or later feeders would
      // add to the previous block's samples.
      if (fresh) Clear(destination, context.samples);
      continue;
    }
    if (fresh)
      for (int32_t i = 0; i < context.samples; ++i)
        destination[i] = source[i] * gain;
    else
      gSimdKernels.VecMulAdd(destination, source, context.samples, gain);
  }
}

// Refuses a bus whose buffers are too small instead of growing them, since this runs on the audio
// thread. A refusal leaves the bus's stamp and sizes as they were.
bool NAudioPluginModular::FeedBus::Prepare(NPluginSharedRecord::FeedBus& bus, int32_t samples,
                                           int32_t channels, uint64_t stamp, bool& fresh) noexcept {
  if (static_cast<int32_t>(bus.buffers.size()) < channels) return false;
  for (int32_t c = 0; c < channels; ++c)
    if (bus.buffers[static_cast<size_t>(c)].size() < static_cast<size_t>(samples)) return false;
  // The host raises its stamp for each piece of a block, so a different stamp means nobody has fed
  // this bus yet. A changed size or channel count also starts over.
  fresh = bus.stamp != stamp || bus.channels != channels || bus.samples != samples;
  bus.stamp = stamp;
  bus.samples = samples;
  bus.channels = channels;
  return true;
}

// -- Row latency delay ------------------------------------------------------------

void NAudioPluginModular::LaneDelay::Prepare(int32_t channels) {
  for (Lane& lane : lanes) {
    // The lane with the row's largest latency has delay 0 and needs no lines.
    if (lane.delay <= 0) continue;
    lane.lines.clear();
    for (int32_t c = 0; c < channels; ++c) {
      auto line = std::make_unique<NDelayLine>();
      line->SetLength(lane.delay);
      // Starts with silence, so what comes out first is zeros and not whatever the storage held.
      std::fill(line->Storage(), line->Storage() + line->Length(), 0.0f);
      lane.lines.push_back(std::move(line));
    }
  }
}

// Hands over the running delay lines when a new routing set replaces the old one, so delayed audio
// goes on without a gap. Swapping neither allocates nor frees; the earlier set ends up with the
// unused lines.
void NAudioPluginModular::LaneDelay::CarryFrom(LaneDelay& earlier) noexcept {
  const size_t count = std::min(lanes.size(), earlier.lanes.size());
  for (size_t n = 0; n < count; ++n) {
    Lane& lane = lanes[n];
    Lane& old = earlier.lanes[n];
    // Lines of another length would give the wrong delay, so a lane whose delay changed starts
    // from silence.
    if (lane.delay > 0 && lane.delay == old.delay && lane.lines.size() == old.lines.size())
      lane.lines.swap(old.lines);
  }
}

void NAudioPluginModular::LaneDelay::Process(const ProcessContext& context) noexcept {
  for (Lane& lane : lanes) {
    if (lane.channels.empty() || lane.delay <= 0) continue;
    const auto count = std::min(lane.channels.size(), lane.lines.size());
    for (size_t c = 0; c < count; ++c) {
      float* channel = lane.channels[c];
      if (!channel) continue;
      // Nothing has written this lane yet, so its signal is still on the host input. It is copied
      // into the lane buffer and delayed there, and the following rows read the buffer.
      if (lane.inputBus >= 0) {
        const float* input = HostChannel(context.inputs, context.inputSlots,
                                         lane.inputBus * context.stride + static_cast<int32_t>(c));
        if (input)
          std::memcpy(channel, input, sizeof(float) * static_cast<size_t>(context.samples));
        else
          Clear(channel, context.samples);
      }
      lane.lines[c]->ProcessInPlace(channel, context.samples);
    }
  }
}
