#pragma once
// A modular parent for the module tests: it keeps its children's input buses,
// answers 6, 16 or 32 module slots, hands its inherited options and product
// name down, and gives modulation objects from a fake source. It attaches a
// module, sets it up at a rate, and drives its block path and direct path.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "../params/FakeModulation.h"
#include "modules/frame/NModulePlugin.h"
#include "plugin/object/NAudioPlugin.h"

class FakeModularParent : public NAudioPlugin {
public:
  explicit FakeModularParent(int32_t slots = 6, uint8_t inheritedF = 0)
      : NAudioPlugin(NString("Modular")), slots(slots) {
    SetNameAndCategory("Modular", "Tools");
    Config().optionG |= 0x10; // children keep their input buses
    Config().optionF |= inheritedF;
    InitializePlugin();
  }

  int32_t GetModuleSlotCount() const override { return slots; }
  std::unique_ptr<NParameterModulation> CreateModulation(NParameter& parameter) override {
    (void)parameter;
    ++modulationsMade;
    auto modulation = std::make_unique<SourceModulation>();
    modulation->GroupCount = 0;
    return modulation;
  }

  // Attaches module and sets it up for channels at rate, blocks up to maxBlock.
  void Adopt(NAudioPlugin& module, int32_t channels = 2, double rate = 44100,
             int32_t maxBlock = 1024) {
    AttachSubPlugin(module, false);
    SetHostChannelCount(channels);
    SetProcessingChannelCount(channels);
    SetSampleRate(rate);
    SetHostMaxBlockLength(maxBlock);
    module.SetHostMaxBlockLength(maxBlock);
    Setup();
    SetupSubPlugin(module, true);
  }

  int32_t slots;
  int modulationsMade = 0;
};

// Channels of a block with their pointer array; buses lie one after another.
struct ModuleBlock {
  ModuleBlock(int32_t channels, int32_t samples, float fill = 0.0f)
      : samples(samples), data(static_cast<size_t>(channels), std::vector<float>(samples, fill)) {
    for (auto& channel : data)
      pointers.push_back(channel.data());
  }
  float** Channels() { return pointers.data(); }
  std::vector<float>& operator[](int32_t channel) { return data[channel]; }

  int32_t samples;
  std::vector<std::vector<float>> data;
  std::vector<float*> pointers;
};

// A sine of frequency Hz at rate in every channel (phase shifted per
// channel, so the channels differ).
inline ModuleBlock SineBlock(int32_t channels, int32_t samples, double rate, double frequency,
                             int32_t offset = 0) {
  ModuleBlock block(channels, samples);
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < samples; ++i)
      block[c][i] =
          static_cast<float>(0.5 * std::sin(2 * M_PI * frequency * (i + offset) / rate + 0.7 * c));
  return block;
}

// A double parameter's value as a host change sets it: the next block ramps
// from the value the last one applied.
inline void SetValue(NParameterDouble& parameter, double value) {
  parameter.FollowValue(value);
}
