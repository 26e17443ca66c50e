/*
 * Implements the effect the adapter tests drive. Create builds it from the options NextOptions
 * holds at that moment, the constructor turns them into channel, bus and MIDI settings, and
 * CreateParameters declares the parameters. Decoded MIDI from the host runs through the Process
 * overrides into Record, which appends it to received for the test to read. Outgoing MIDI takes
 * the other way: QueueOutgoing fills slots, and ProcessBasicPlugin hands them to the host
 * interface after the audio.
 */
#include "TestEffectPlugin.h"

#include <span>

#include "core/containers/NException.h"
#include "plugin/channels/ChannelBufferHelpers.h"
#include "plugin/registry/NAudioPluginInterface.h"

namespace {
const char* const kModeNames[] = {"Clean", "Warm", "Bright", "Dark", "Loud"};
// DeclareList takes the address of this pointer, which the array cannot supply: &kModeNames points
// to an array of five, not to a pointer.
const char* const* const kModeItems = kModeNames;
} // namespace

TestEffectPlugin::Options& TestEffectPlugin::NextOptions() {
  static Options options;
  return options;
}

std::unique_ptr<NAudioPlugin> TestEffectPlugin::Create(const NPluginDescription& description) {
  return std::make_unique<TestEffectPlugin>(description, NextOptions());
}

// Keeps only editorParameters, because CreateParameters reads it later; the other options are used
// up here.
TestEffectPlugin::TestEffectPlugin(const NPluginDescription& description, const Options& options)
    : NModulePlugin(description, "TestEffect", "Filter"),
      mEditorParameters(options.editorParameters) {
  Config().minChannels = 1;
  Config().maxChannels = 2;
  // noInputs wins over sideChain: both set give 0 input buses, sideChain alone 2, neither 1.
  SetBusCounts(options.noInputs ? 0 : options.sideChain ? 2 : 1, 1);
  // No MIDI controllers of its own, so that MIDI is only what the options say.
  Config().controllerCount = 0;
  if (options.takesMIDI) Config().optionA |= 0x02;
  if (options.sendsMIDI) Config().optionA |= 0x04;
  // Record drops what exceeds the capacity, so this also sets how many messages can be kept.
  received.reserve(4096);
}

void TestEffectPlugin::CreateParameters() {
  NAudioPlugin::CreateParameters();
  DeclareValue(gain, "Gain", "", NString(), -24, 24, 0, false);
  DeclareList(mode, "Mode", "", NString(), &kModeItems, 5, 1);
  if (!mEditorParameters) return;
  DeclareValue(width, "Width", "", NString(), -24, 24, 0, false);
  DeclareValue(depth, "Depth", "", NString("The depth."), -24, 24, 0, false);
}

void TestEffectPlugin::ProcessBasicPlugin(float** inputs, float** outputs,
                                          int32_t samples) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  // Returns before the queue is touched, so queued MIDI waits for a later block.
  if (!inputs || !outputs || channels < 1) return;
  const auto count = static_cast<size_t>(channels);
  AddWithGainParameter(*this, gain, std::span<const float* const>(inputs, count),
                       std::span<float* const>(outputs, count), samples, false);
  // Added after the gain, which therefore does not scale it: a side-chain sample of 0.8 adds 0.4
  // at any gain.
  if (float** side = GetSideChain(inputs))
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < samples; ++i)
        outputs[c][i] += 0.5f * side[c][i];
  // Resets the count before the interface is looked up: without a host interface the queued
  // messages are dropped, not kept.
  const int32_t outgoing = mOutgoingCount.exchange(0);
  if (NAudioPluginInterface* host = GetInterface())
    for (int32_t k = 0; k < outgoing; ++k)
      host->GenerateMIDIEvent(mOutgoing[k].position, mOutgoing[k].bytes);
}

bool TestEffectPlugin::GetProgramPitchName(int32_t program, int32_t pitch, NString& name) {
  if (!pitchNames) return false;
  // The pair (-1, -1) is answered true with name left as it was.
  if (program == -1 && pitch == -1) return true;
  name = NString::FromAnsi(pitch == 36 ? "Kick" : "Other");
  return true;
}

void TestEffectPlugin::Store(const NStoreContext& context) {
  // Thrown ahead of the base class's Store, so that one writes nothing.
  if (failStore) throw NException(NString("Store"), NString("The test refuses to store."), 0);
  NModulePlugin::Store(context);
}

void TestEffectPlugin::Record(const Received& message) noexcept {
  // Below the capacity push_back cannot reallocate; further messages are dropped silently.
  if (received.size() < received.capacity()) received.push_back(message);
}

void TestEffectPlugin::ProcessNote(NMIDINoteEvent& event) {
  // Any kind but note-on is recorded as NoteOff.
  Record({event.kind == kMIDINoteOn ? Received::Kind::NoteOn : Received::Kind::NoteOff,
          event.position, event.channel, event.note, event.value});
}

void TestEffectPlugin::ProcessAftertouch(NMIDINoteEvent& event) {
  Record({Received::Kind::Aftertouch, event.position, event.channel, event.note, event.value});
}

bool TestEffectPlugin::ProcessMIDIController(int32_t position, double time, int32_t channel,
                                             uint8_t controller, double value) {
  (void)time;
  Record({Received::Kind::Controller, position, channel, controller, value});
  return true;
}

void TestEffectPlugin::ProcessPitchBend(int32_t position, double time, int32_t channel,
                                        double value) {
  (void)time;
  Record({Received::Kind::PitchBend, position, channel, 0, value});
}

void TestEffectPlugin::ProcessProgramChange(int32_t position, double time, int32_t channel,
                                            uint8_t program) {
  (void)time;
  Record({Received::Kind::Program, position, channel, program, 0});
}

void TestEffectPlugin::QueueOutgoing(int32_t position, uint8_t status, uint8_t data1,
                                     uint8_t data2) {
  const int32_t k = mOutgoingCount.load();
  // With 16 messages waiting, a further one is dropped without notice.
  if (k >= 16) return;
  mOutgoing[k] = {position, {status, data1, data2, 1}};
  mOutgoingCount.store(k + 1);
}
