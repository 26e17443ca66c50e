#pragma once
// The product as a VST3 host makes it, through the module's factory, with
// its parts at hand and the host's steps to start, restart and stop it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ProductHostSupport.h"
#include "Vst3TestSupport.h"
#include "plugin/object/NAudioPlugin.h"

namespace producthost {

using namespace vst3test;

// The product made through the module's factory, with its parts at hand.
struct Product {
  Product() {
    IPluginFactory* factory = GetPluginFactory();
    void* object = nullptr;
    factory->createInstance(ClassId(), IComponent::kIid.bytes, &object);
    factory->release();
    component = static_cast<IComponent*>(object);
    if (!component) return;
    processor = QueryInterface<IAudioProcessor>(component);
    controller = QueryInterface<IEditController>(component);
    adapter = static_cast<NAudioPluginVST3Adapter*>(processor);
    plugin = adapter->GetPlugin();
    processor->release();
    controller->release();
  }
  ~Product() {
    if (component) component->release();
  }
  Product(const Product&) = delete;
  Product& operator=(const Product&) = delete;

  // initialize, then the host's set-up; false when any step refused.
  bool Start(double rate = kRate, int32_t maxBlock = kMaxBlock) {
    if (component->initialize(&host) != kResultOk) return false;
    return Restart(rate, maxBlock);
  }
  bool Restart(double rate = kRate, int32_t maxBlock = kMaxBlock, int32_t mode = kRealtime) {
    processor->setProcessing(0);
    component->setActive(0);
    ProcessSetup setup{mode, kSample32, maxBlock, rate};
    const bool taken = processor->setupProcessing(&setup) == kResultOk;
    return component->setActive(1) == kResultOk && processor->setProcessing(1) == kResultOk &&
           taken;
  }
  void Stop() {
    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
  }

  // The left output of total samples of the test signal (from sample
  // start) in blocks of the lengths, round and round; changes, when given,
  // ride on every block.
  std::vector<float> Render(int32_t total, const std::vector<int32_t>& lengths, int64_t start = 0,
                            IParameterChanges* changes = nullptr) {
    std::vector<float> left;
    for (size_t k = 0; static_cast<int32_t>(left.size()) < total; ++k) {
      const int32_t n =
          std::min(lengths[k % lengths.size()], total - static_cast<int32_t>(left.size()));
      if (n == 0) {
        ProcessData flush{};
        flush.inputParameterChanges = changes;
        EXPECT_EQ(processor->process(&flush), kResultOk);
        continue;
      }
      Block block(n);
      for (size_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < n; ++i)
          block.in[c][i] = Signal(static_cast<int32_t>(c), start + left.size() + i);
      block.data.inputParameterChanges = changes;
      EXPECT_EQ(processor->process(&block.data), kResultOk);
      left.insert(left.end(), block.out[0].begin(), block.out[0].end());
    }
    return left;
  }
  // The offset at which a unit impulse on both inputs peaks at the output.
  int32_t MeasuredDelay() {
    const int32_t length = static_cast<int32_t>(processor->getLatencySamples()) + 8192;
    std::vector<float> left;
    for (int32_t done = 0; done < length; done += kMaxBlock) {
      Block block(kMaxBlock);
      if (done == 0) block.in[0][0] = block.in[1][0] = 1.0f;
      processor->process(&block.data);
      left.insert(left.end(), block.out[0].begin(), block.out[0].end());
    }
    return PeakOffset(left);
  }

  FakeHostApplication host;
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
  NAudioPluginVST3Adapter* adapter = nullptr;
  NAudioPlugin* plugin = nullptr;
};

} // namespace producthost
