#pragma once
// An instance of the test plug-in made as a host makes it (through the
// module's factory), with its interface parts at hand, and the steps a host
// takes to make it ready: initialize, set-up at a rate and block size,
// activation, processing.

#include <gtest/gtest.h>

#include <vector>

#include "FakeVst3Host.h"
#include "FormatPluginTest.h"
#include "TestEffectPlugin.h"
#include "formats/NFormatPluginCreator.h"
#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "params/ParameterTestSupport.h"

extern "C" vst3::IPluginFactory* GetPluginFactory();

namespace vst3test {

// The module's one class id.
inline const char* ClassId() {
  static char cid[16] = {};
  IPluginFactory* factory = GetPluginFactory();
  PClassInfo info{};
  factory->getClassInfo(0, &info);
  std::memcpy(cid, info.cid, 16);
  factory->release();
  return cid;
}

struct Instance {
  // Created through the factory as the IComponent part; null parts when
  // creation failed.
  explicit Instance(const TestEffectPlugin::Options& options = {}) {
    TestEffectPlugin::NextOptions() = options;
    IPluginFactory* factory = GetPluginFactory();
    void* obj = nullptr;
    factory->createInstance(ClassId(), IComponent::kIid.bytes, &obj);
    factory->release();
    component = static_cast<IComponent*>(obj);
    if (!component) return;
    processor = QueryInterface<IAudioProcessor>(component);
    controller = QueryInterface<IEditController>(component);
    // The object behind the parts, for the adapter's own calls.
    adapter = static_cast<NAudioPluginVST3Adapter*>(processor);
    plugin = static_cast<TestEffectPlugin*>(adapter->GetPlugin());
    processor->release();
    controller->release();
  }
  ~Instance() {
    if (component) component->release();
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // initialize, setupProcessing, setActive and setProcessing as hosts call them.
  void Start(double rate = 48000, int32_t maxBlock = 512) {
    ASSERT_EQ(component->initialize(&host), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
    ASSERT_EQ(processor->setupProcessing(&setup), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(processor->setProcessing(1), kResultOk);
  }
  void Stop() {
    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
  }

  FakeHostApplication host;
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
  NAudioPluginVST3Adapter* adapter = nullptr;
  TestEffectPlugin* plugin = nullptr;
};

// Stereo buses of block-sized buffers: inputs filled by the test, outputs
// cleared, and the process data over them.
struct Block {
  explicit Block(int32_t samples, int32_t inputBuses = 1, int32_t outputBuses = 1,
                 int32_t channels = 2)
      : in(static_cast<size_t>(inputBuses * channels), std::vector<float>(samples, 0.0f)),
        out(static_cast<size_t>(outputBuses * channels), std::vector<float>(samples, 0.0f)) {
    for (auto& channel : in)
      inPointers.push_back(channel.data());
    for (auto& channel : out)
      outPointers.push_back(channel.data());
    for (int32_t b = 0; b < inputBuses; ++b)
      inBuses.push_back({channels, 0, {inPointers.data() + b * channels}});
    for (int32_t b = 0; b < outputBuses; ++b)
      outBuses.push_back({channels, 0, {outPointers.data() + b * channels}});
    data = ProcessData{kRealtime,       kSample32, samples, inputBuses, outputBuses, inBuses.data(),
                       outBuses.data(), nullptr,   nullptr, nullptr,    nullptr,     nullptr};
  }

  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
  std::vector<float*> inPointers;
  std::vector<float*> outPointers;
  std::vector<AudioBusBuffers> inBuses;
  std::vector<AudioBusBuffers> outBuses;
  ProcessData data{};
};

using Vst3Test = FormatPluginTest;

inline std::string Utf8(const char16* text) {
  std::string out;
  for (; *text; ++text)
    out.push_back(static_cast<char>(*text));
  return out;
}

} // namespace vst3test
