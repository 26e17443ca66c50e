#pragma once
// A module for the modular host tests: it records its blocks and writes
// input x gain + offset to every output channel, answers a latency, a tail,
// a sleep answer and a requested block size set by the test, and counts its
// resets. ModularFixture builds a top-level host for it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "../TestText.h"
#include "modular/NAudioPluginModular.h"
#include "modules/frame/NModulePlugin.h"

class RecordingModule : public NModulePlugin {
public:
  explicit RecordingModule(const NPluginDescription& description)
      : NModulePlugin(description, NString("Recorder"), NString("Tools")) {
    GetSleepPermissions().allowed = false;
  }
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<RecordingModule>(description);
  }

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override {
    ++blocks;
    lastSamples = samples;
    lastInputs = inputs;
    for (int32_t c = 0; c < GetProcessingChannelCount(); ++c) {
      float* out = outputs[c];
      const float* in = inputs ? inputs[c] : nullptr;
      if (!out) continue;
      for (int32_t i = 0; i < samples; ++i)
        out[i] = (in ? in[i] * gain : 0.0f) + offset;
    }
  }
  int32_t GetInternalLatency() override { return latency; }
  int32_t GetTailLength() override { return tail; }
  bool CanSleep() override { return canSleep; }
  void Reset() override {
    ++resets;
    NModulePlugin::Reset();
  }
  void Setup_Locked() override {
    NModulePlugin::Setup_Locked();
    if (onSetup) onSetup();
  }

  float gain = 1.0f;
  float offset = 0.0f;
  int32_t latency = 0;
  int32_t tail = 0;
  bool canSleep = true;
  int blocks = 0;
  int resets = 0;
  int32_t lastSamples = 0;
  float** lastInputs = nullptr;
  std::function<void()> onSetup;
};

inline RecordingModule& Recorder(NAudioPluginWithFX::HostedPlugin& hosted) {
  return static_cast<RecordingModule&>(*hosted.plugin);
}

// Module types over the recording module: one input, two inputs, none,
// variable inputs, three outputs.
struct RecordingTypes {
  NModularModuleType one{NString("Rec"),
                         NString(),
                         NString("Recorder"),
                         NString("Tools"),
                         RecordingModule::Create,
                         1,
                         1,
                         false};
  NModularModuleType two{NString("Rec2"),         NString(), NString(), NString("Tools"),
                         RecordingModule::Create, 2,         1,         false};
  NModularModuleType generator{NString("Gen"),          NString(), NString(), NString("Tools"),
                               RecordingModule::Create, 0,         1,         false};
  NModularModuleType variable{NString("Var"),          NString(), NString(), NString("Tools"),
                              RecordingModule::Create, -1,        1,         false};
  NModularModuleType three{NString("Three"),        NString(), NString(), NString("Tools"),
                           RecordingModule::Create, 1,         -3,        false};
};

// A top-level modular host with lanes, set up for channels at 44.1 kHz.
class TestModularHost : public NAudioPluginModular {
public:
  explicit TestModularHost(int32_t laneCount = 6, int32_t inputBuses = 1, int32_t outputBuses = 1)
      : NAudioPluginModular(NPluginDescription{nullptr, NString("Modular"), NString()}) {
    RegisterModuleTypes(false);
    SetNameAndCategory("Modular", NString());
    SetLaneCount(laneCount);
    SetBusCounts(inputBuses, outputBuses);
    if (inputBuses >= 1) inputNames.Add(NString("Input"));
    if (inputBuses >= 2) inputNames.Add(NString("Sidechain"));
    Config().multiParameterCount = 0;
    Config().modulatorCount = 0;
    Config().controllerCount = 0;
    InitializePlugin();
  }

  void SetUp(int32_t channels = 2, int32_t maxBlock = 1024) {
    SetHostChannelCount(channels);
    SetProcessingChannelCount(channels);
    SetSampleRate(44100);
    SetRequestedMaxBlockLength(maxBlock);
    SetHostMaxBlockLength(maxBlock);
    Setup();
  }
  // The routing rebuilt and taken as a block would take it.
  const RoutingSet& Rebuild() {
    RebuildRouting(true);
    ProcessBasicPlugin(nullptr, nullptr, 0);
    return *GetRouting();
  }
  // A module of type at (lane, row), without the undo step and routing.
  Module& Place(const NModularModuleType& type, int32_t lane, int32_t row) {
    return CreateModule({lane, row}, type, false);
  }

  // Then afterBlock over the set the block ran, while the block still holds
  // it: once the block ends, another thread's rebuild may take and free it.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override {
    NAudioPluginModular::ProcessBasicPlugin(inputs, outputs, samples);
    if (afterBlock && GetRouting()) afterBlock(*GetRouting());
  }
  // Audio thread, inside the block: allocates nothing.
  std::function<void(const RoutingSet&)> afterBlock;
};

constexpr float kGarbage = 123.0f;

// Host tables for buses of two channels, outputs full of garbage; input
// channel c of bus b holds b + 1 + c / 10.
struct BusBlock {
  BusBlock(const NAudioPlugin& host, int32_t inputBuses, int32_t outputBuses, int32_t samples)
      : stride(host.GetChannelStride()), samples(samples) {
    for (int32_t b = 0; b < inputBuses; ++b)
      for (int32_t c = 0; c < stride; ++c)
        in.emplace_back(static_cast<size_t>(samples), b + 1 + c / 10.0f);
    out.assign(static_cast<size_t>(outputBuses * stride),
               std::vector<float>(static_cast<size_t>(samples), kGarbage));
    for (auto& channel : in)
      inputs.push_back(channel.data());
    for (auto& channel : out)
      outputs.push_back(channel.data());
  }
  void Run(NAudioPluginModular& host) {
    host.ProcessBasicPlugin(Inputs(), outputs.data(), samples);
  }
  float** Inputs() { return inputs.empty() ? nullptr : inputs.data(); }
  float Out(int32_t bus, int32_t c, int32_t i = 0) const {
    return out[static_cast<size_t>(bus * stride + c)][static_cast<size_t>(i)];
  }
  float In(int32_t bus, int32_t c) const { return bus + 1 + c / 10.0f; }
  int32_t stride;
  int32_t samples;
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inputs, outputs;
};
