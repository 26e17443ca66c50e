#pragma once
// The plug-in and host of the state loader fuzz target and its seeds: a
// plug-in whose Store writes and reads a few typed attributes and one
// sub-element per band, and a host adapter that ignores what the plug-in
// sends it.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "modulation/NLFO.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"

namespace fuzzstate {

class FuzzPlugin : public NAudioPlugin {
public:
  static constexpr int kBands = 2;

  FuzzPlugin() : NAudioPlugin(NString("Fuzz Plug 2")) {}

  // Missing attributes read as the defaults; values of any type convert.
  void Store(const NStoreContext& context) override {
    static const NXmlKey kGain("Gain");
    static const NXmlKey kMode("Mode");
    static const NXmlKey kName("Name");
    NXmlElement& element = *context.element;
    NAudioPlugin::Store(context);
    StoreValue(context, element, kGain, gain, 0.25);
    StoreValue(context, element, kMode, mode, int32_t{0});
    StoreValue(context, element, kName, name, NString());
    for (int i = 0; i < kBands; ++i) {
      const NString bandName = NString::FromAnsi(("Band" + std::to_string(i)).c_str());
      NXmlElement* band = element.FindSubItem(bandName);
      if (!band && context.IsWriting() && bandGains[i] != 0) band = &element.AddSubItem(bandName);
      if (band)
        StoreValue(context, *band, kGain, bandGains[i], 0.0);
      else if (!context.IsWriting())
        bandGains[i] = 0;
    }
  }

  double gain = 0.25;
  int32_t mode = 0;
  NString name;
  double bandGains[kBands] = {0, 0};

private:
  template <class T>
  static void StoreValue(const NStoreContext& context, NXmlElement& element, const NXmlKey& key,
                         T& value, const T& defaultValue) {
    if (context.IsWriting()) {
      if (!(value == defaultValue)) element.SetAttribute(key, NVariant(value));
      return;
    }
    if (!element.HasAttribute(key)) {
      value = defaultValue;
    } else if constexpr (std::is_same_v<T, double>) {
      value = element.GetAttribute().ToDouble();
    } else if constexpr (std::is_same_v<T, int32_t>) {
      value = element.GetAttribute().ToInt();
    } else {
      value = element.GetAttribute().ToString();
    }
  }
};

// The same plug-in with two modulators, whose Enabled switches and link
// lists its state carries.
class FuzzModulatedPlugin : public FuzzPlugin {
public:
  static constexpr int kModulators = 2;

  FuzzModulatedPlugin() {
    NAudioPlugin::NLFO::InstallCreator();
    Config().modulatorCount = kModulators;
  }
  NAudioPlugin::NLFO& Modulator(int i) {
    return static_cast<NAudioPlugin::NLFO&>(*GetModulators()[static_cast<size_t>(i)]);
  }
};

class FuzzHost : public NAudioPluginInterface {
public:
  explicit FuzzHost(std::unique_ptr<FuzzPlugin> plugin = std::make_unique<FuzzPlugin>()) {
    AttachPlugin(std::move(plugin), NString("VST3"));
  }
  ~FuzzHost() override { Stop(); }
  void BeginEdit(int32_t) override {}
  void PerformEdit(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t[4]) override {}
  FuzzPlugin& Plugin() { return static_cast<FuzzPlugin&>(*GetPlugin()); }
};

} // namespace fuzzstate
