// libFuzzer target of the modules' stored settings: the bytes are loaded as
// a document, each module (Volume & Panorama, Ratio, the mixer, the saturator
// plain and in a drum product, the waveshaper, the AGC) loads its settings
// from the root and runs a block of a sine. Every parameter must end inside
// its range and every output sample be a finite number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "../modules/FakeModularParent.h"
#include "FuzzDocument.h"
#include "io/NStoreContext.h"
#include "io/NXmlElement.h"
#include "modules/agc/AgcModule.h"
#include "modules/mixer/MixerModule.h"
#include "modules/mixer/RatioModule.h"
#include "modules/saturator/SaturatorModule.h"
#include "modules/volume/VolumePanoramaModule.h"
#include "modules/waveshaper/WaveShaperModule.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckRanges(NAudioPlugin& module) {
  NArray<NParameterBase*>& parameters = module.GetOwnParameters();
  for (int32_t i = 0; i < parameters.Count(); ++i)
    if (auto* parameter = dynamic_cast<NParameterDouble*>(parameters[i])) {
      const NValueRanged<double>& value = parameter->Value();
      Check(value.GetValue() >= value.GetMin() && value.GetValue() <= value.GetMax());
    }
}

void LoadAndRun(NAudioPlugin& module, NXmlElement& root, int32_t buses) {
  FakeModularParent parent;
  module.SetBusCounts(buses, 1);
  module.SetActiveInputBusCount(buses);
  parent.Adopt(module, 2, 48000, 256);
  module.StoreSettings(NStoreContext{NStoreContext::kHashKeys, &root});
  CheckRanges(module);
  ModuleBlock in = SineBlock(2 * buses, 300, 48000, 440), out(2, 300);
  module.ProcessBlock(in.Channels(), out.Channels(), 300, nullptr);
  module.ProcessBlock(in.Channels(), out.Channels(), 100, nullptr);
  for (const auto& channel : out.data)
    for (float sample : channel)
      Check(std::isfinite(sample));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  VolumePanoramaModule volPan{NPluginDescription{}};
  LoadAndRun(volPan, root, 1);
  RatioModule ratio{NPluginDescription{}};
  LoadAndRun(ratio, root, 2);
  MixerModule mixer{NPluginDescription{}};
  LoadAndRun(mixer, root, 6);
  SaturatorModule saturator{NPluginDescription{}};
  LoadAndRun(saturator, root, 1);
  // A drum product's input gain may load doubled.
  SaturatorModule drumSaturator{NPluginDescription{nullptr, NString("Drum"), {}}};
  LoadAndRun(drumSaturator, root, 1);
  // The waveshaper's "graph" shape, and the AGC with its side-chain bus.
  WaveShaperModule waveShaper{NPluginDescription{}};
  LoadAndRun(waveShaper, root, 1);
  AgcModule agc{NPluginDescription{}};
  LoadAndRun(agc, root, 2);
  return 0;
}
