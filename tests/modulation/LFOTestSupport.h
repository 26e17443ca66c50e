#pragma once
// The modulator tests' plug-in: eight percent targets "T1" to "T8" and the
// given number of real modulators, made through the plug-in core's creator,
// with or without an audio input bus.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "io/xml/NXmlElement.h"
#include "modulation/NLFO.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/children/NPluginChildCreators.h"

namespace lfotest {

using NLFO = NAudioPlugin::NLFO;

class LFOPlugin : public NAudioPlugin {
public:
  explicit LFOPlugin(int32_t modulators = 1, bool audioInput = true,
                     int32_t firstHighId = INT32_MAX)
      : NAudioPlugin(NString("Modulated")) {
    for (size_t i = 0; i < targets.size(); ++i) {
      targets[i] = std::make_unique<NPercentParameter>(0.0, 1.0);
      const NString name = NString::FromAnsi(("T" + std::to_string(i + 1)).c_str());
      targets[i]->Declare(this, name, name, NString());
    }
    if (!audioInput) SetBusCounts(0, 1);
    NLFO::InstallCreator();
    Config().modulatorCount = modulators;
    Config().firstHighIdModulator = firstHighId;
    Initialize();
    PluginChildCreators().modulator = nullptr;
    SetSampleRate(48000);
    Setup();
  }
  void Store(const NStoreContext&) override {}

  NLFO& Mod(int32_t i) { return static_cast<NLFO&>(*GetModulators()[static_cast<size_t>(i)]); }
  NPercentParameter& Target(int i) { return *targets[static_cast<size_t>(i)]; }
  // The registered parameter of that full name, or null.
  NParameterBase* Find(const char* name) {
    const int32_t index = FindParameter(NString::FromAnsi(name));
    return index < 0 ? nullptr : GetParameterRecord(index).parameter;
  }

  std::array<std::unique_ptr<NPercentParameter>, 8> targets;
};

// A plug-in that offers feed buses in place of its input, as the modular host
// does; the test fills them.
class FeedbackPlugin : public LFOPlugin {
public:
  explicit FeedbackPlugin(int32_t buses) : LFOPlugin(1), feeds(static_cast<size_t>(buses)) {}
  FeedbackChannels GetFeedbackChannels() noexcept override {
    return {feeds.data(), static_cast<int32_t>(feeds.size())};
  }
  // Bus b (0-based) announcing samples in channels entries of length
  // room, every sample value.
  void Feed(int32_t b, int32_t channels, int32_t samples, int32_t room, float value) {
    NPluginSharedRecord::FeedBus& bus = feeds[static_cast<size_t>(b)];
    bus.buffers.assign(static_cast<size_t>(channels), std::vector<float>(size_t(room), value));
    bus.samples = samples;
    bus.channels = channels;
  }

  std::vector<NPluginSharedRecord::FeedBus> feeds;
};

// Loads one link per target into the modulator.
inline void LoadLinks(NLFO& modulator, std::initializer_list<const char*> targets) {
  NXmlElement element(NString("LFO"));
  for (const char* target : targets)
    element.AddSubItem(NString("Parameter"))
        .SetAttribute("ParameterName", NVariant(NString::FromAnsi(target)));
  modulator.StoreLinks(NStoreContext{0, &element});
}

} // namespace lfotest
