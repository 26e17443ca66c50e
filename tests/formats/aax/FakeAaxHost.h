#pragma once
// A host as AAX hosts drive an effect, enough for the adapter's tests: it
// registers the library through its ACF export, creates instances through
// the registered procedure, initialises them with its controller and
// automation delegate, fills the private-data field, and processes blocks
// through the component's process procedure. It records what it is told:
// latency, packets, touches, releases and value requests (answered with the
// value update, as hosts do), and MIDI packets sent to it.

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "TestEffectPlugin.h"
#include "formats/NFormatPluginCreator.h"
#include "formats/aax/NAudioPluginAAXAdapter.h"
#include "platform/aax/AaxDescription.h"

extern "C" int32_t ACFRegisterPlugin(void* host, void** definition);
extern "C" int32_t ACFGetSDKVersion(uint64_t* version);
extern "C" int32_t ACFCanUnloadNow(void* host);

namespace aaxtest {

using namespace aax;

struct FakeTransport : Transport {
  Result GetCurrentNativeSampleLocation(int64_t* location) const override {
    *location = sampleLocation;
    return kSuccess;
  }
  Result GetCurrentTempo(double* value) const override {
    *value = tempo;
    return kSuccess;
  }
  Result GetCurrentTickPosition(int64_t* value) const override {
    *value = ticks;
    return kSuccess;
  }
  Result GetCurrentMeter(int32_t* n, int32_t* d) const override {
    *n = numerator;
    *d = denominator;
    return kSuccess;
  }
  Result GetCurrentLoopPosition(bool* on, int64_t* start, int64_t* end) const override {
    *on = looping;
    *start = loopStart;
    *end = loopEnd;
    return kSuccess;
  }
  Result IsTransportPlaying(bool* on) const override {
    *on = playing;
    return kSuccess;
  }
  int64_t sampleLocation = 0;
  double tempo = 120;
  int64_t ticks = 0;
  int32_t numerator = 4;
  int32_t denominator = 4;
  bool looping = false;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
  bool playing = false;
};

struct FakeController : Controller {
  Result GetSampleRate(float* value) const override {
    *value = rate;
    return rateAnswers ? kSuccess : kErrorUnimplemented;
  }
  Result GetInputStemFormat(StemFormat* stem) const override {
    *stem = input;
    return stemsAnswer ? kSuccess : kErrorUnimplemented;
  }
  Result GetOutputStemFormat(StemFormat* stem) const override {
    *stem = output;
    return stemsAnswer ? kSuccess : kErrorUnimplemented;
  }
  Result SetSignalLatency(int32_t samples) override {
    latencies.push_back(samples);
    return kSuccess;
  }
  const Transport* GetTransport() const override { return withTransport ? &transport : nullptr; }
  Result PostPacket(int32_t field, const void* data, int32_t size) override {
    float value = 0;
    if (size == 4) std::memcpy(&value, data, 4);
    packets.emplace_back(field, value);
    return kSuccess;
  }
  float rate = 48000;
  bool rateAnswers = true;
  StemFormat input = kStemStereo;
  StemFormat output = kStemStereo;
  bool stemsAnswer = true;
  bool withTransport = true;
  FakeTransport transport;
  std::vector<int32_t> latencies;
  std::vector<std::pair<int32_t, float>> packets;
};

// Records the effect's requests; a value request is answered at once with
// the value update when an effect is linked.
struct FakeAutomation : AutomationDelegate {
  Result PostTouchRequest(const char* id) override {
    Record("touch " + std::string(id));
    return kSuccess;
  }
  Result PostReleaseRequest(const char* id) override {
    Record("release " + std::string(id));
    if (const auto call = onRelease.load()) call();
    return kSuccess;
  }
  Result PostSetValueRequest(const char* id, double value) override {
    Record("set " + std::string(id) + " " + std::to_string(value));
    return echo ? echo->UpdateParameterNormalizedValue(id, value) : kSuccess;
  }
  void Record(std::string line) {
    const std::lock_guard<std::mutex> lock(mutex);
    requests.push_back(std::move(line));
  }
  std::vector<std::string> Requests() {
    const std::lock_guard<std::mutex> lock(mutex);
    return requests;
  }
  EffectParameters* echo = nullptr;
  // Runs inside each release request, or null.
  std::atomic<void (*)()> onRelease{nullptr};
  std::mutex mutex;
  std::vector<std::string> requests;
};

// An input node with the packets of a block, or an output node that keeps
// what it is sent in storage made up front.
struct FakeMidiNode : MidiNode {
  FakeMidiNode() { posted.reserve(4096); }
  const MidiStream* GetNodeBuffer() const override { return &stream; }
  Result PostMIDIPacket(const MidiPacket* packet) override {
    if (posted.size() < posted.capacity()) posted.push_back(*packet);
    return kSuccess;
  }
  void Set(std::vector<MidiPacket> packets) {
    held = std::move(packets);
    stream = {static_cast<uint32_t>(held.size()), held.data()};
  }
  std::vector<MidiPacket> held;
  MidiStream stream{0, nullptr};
  std::vector<MidiPacket> posted;
};

inline std::string Text(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

inline MidiPacket Packet(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2) {
  return {time, 3, {status, data1, data2, 0}, 0};
}

// The library registered as a host registers it; the collection is the host's.
struct Registration {
  Registration() {
    void* definition = nullptr;
    result = ACFRegisterPlugin(nullptr, &definition);
    collection.reset(static_cast<Collection*>(definition));
  }
  const EffectDescriptor* Effect() const {
    return collection && !collection->Effects().empty() ? collection->Effects()[0].second : nullptr;
  }
  int32_t result = 0;
  std::unique_ptr<Collection> collection;
};

// Channel tables of block-sized buffers and the algorithm context over them.
struct Block {
  Block(int32_t samples, int32_t inputs = 2, int32_t outputs = 2)
      : length(samples), in(static_cast<size_t>(inputs), std::vector<float>(samples, 0.0f)),
        out(static_cast<size_t>(outputs), std::vector<float>(samples, 0.0f)) {
    for (auto& channel : in)
      inPointers.push_back(channel.data());
    for (auto& channel : out)
      outPointers.push_back(channel.data());
    context.fields[kFieldAudioInput] = inPointers.data();
    context.fields[kFieldAudioOutput] = outPointers.data();
    context.fields[kFieldBufferLength] = &length;
    context.inputTableLength = inputs;
    context.outputTableLength = outputs;
  }
  void FillSine(int32_t start = 0) {
    for (size_t c = 0; c < in.size(); ++c)
      for (size_t i = 0; i < in[c].size(); ++i)
        in[c][i] = static_cast<float>(
            0.5 * std::sin(0.01 * static_cast<double>(start + static_cast<int32_t>(i)) + c));
  }
  int32_t length;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
  std::vector<float*> inPointers;
  std::vector<float*> outPointers;
  AlgorithmContext context{};
};

// One instance made by the registered procedure of the effect.
struct Instance {
  explicit Instance(const TestEffectPlugin::Options& options = {}) {
    TestEffectPlugin::NextOptions() = options;
    adapter.reset(static_cast<NAudioPluginAAXAdapter*>(NAAXCreateInstance()));
    if (adapter) plugin = static_cast<TestEffectPlugin*>(adapter->GetPlugin());
    automation.echo = adapter.get();
  }
  static void* NAAXCreateInstance() { return NAAXDispatchCreateInstance("Orvela", ""); }
  // The host's initialisation and the private-data field; false when either failed.
  bool Start(float rate = 48000, StemFormat input = kStemStereo, StemFormat output = kStemStereo) {
    controller.rate = rate;
    controller.input = input;
    controller.output = output;
    return adapter->Initialize(&controller, &automation) == kSuccess &&
           adapter->InitializeContextField(kFieldPrivateData, privateData, sizeof privateData) ==
               kSuccess;
  }
  // The block through the component's process procedure.
  void Process(Block& block) {
    block.context.fields[kFieldPrivateData] = privateData;
    AlgorithmContext* contexts[] = {&block.context};
    NAAXProcessCallback(contexts, contexts + 1);
  }
  int32_t IndexOf(NParameterBase& parameter) { return plugin->GetParameterIndex(&parameter); }
  std::string IdOf(NParameterBase& parameter) { return std::to_string(IndexOf(parameter)); }

  FakeController controller;
  FakeAutomation automation;
  std::unique_ptr<NAudioPluginAAXAdapter, aax::EffectParametersRelease> adapter;
  TestEffectPlugin* plugin = nullptr;
  alignas(8) unsigned char privateData[8] = {};
};

} // namespace aaxtest
