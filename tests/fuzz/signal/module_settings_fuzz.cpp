// libFuzzer target of the modules' stored settings: the bytes are loaded as
// a document, each module (Volume & Panorama, Ratio, the mixer, the saturator
// plain and in a drum product, the waveshaper, the AGC, the vibrato, the crossover, the multiband
// limiter) loads its settings from the root and runs a block of a sine. Every parameter must end
// inside its range and every output sample be a finite number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/modules/FakeModularParent.h"
#include "tests/fuzz/FuzzDocument.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/agc/AgcModule.h"
#include "modules/crossover/CrossoverModule.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/frame/LimiterModuleMB.h"
#include "modules/limiter/NDynamicsPlugin.h"
#include "modules/mixer/MixerModule.h"
#include "modules/mixer/RatioModule.h"
#include "modules/saturator/SaturatorModule.h"
#include "modules/vibrato/VibratoModule.h"
#include "modules/volume/VolumePanoramaModule.h"
#include "modules/waveshaper/WaveShaperModule.h"
#include "signal/envelope/NEnvelope.h"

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
  module.SetParent(nullptr); // the parent ends here, before the module
}

// The limiter after its settings: whatever they are, the full set's output
// never leaves full scale, blocks and resets in.
void LoadAndRunLimiter(NXmlElement& root) {
  FakeModularParent parent;
  NDynamicsPlugin limiter{NPluginDescription{}};
  parent.Adopt(limiter, 2, 48000, 256);
  limiter.StoreSettings(NStoreContext{NStoreContext::kHashKeys, &root});
  CheckRanges(limiter);
  ModuleBlock in = SineBlock(2, 256, 48000, 440), out(2, 256);
  for (float& x : in[0])
    x *= 8;
  for (int32_t n : {256, 100, 256}) {
    limiter.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
    for (const auto& channel : out.data)
      for (int32_t i = 0; i < n; ++i)
        Check(std::fabs(channel[i]) <= 1.0f);
  }
}

// The crossover into six lanes: whatever kind and limits it loads, every
// lane sample is finite, blocks longer than announced included.
void LoadAndRunCrossover(NXmlElement& root) {
  FakeModularParent parent;
  parent.SetOutputLaneCount(6);
  CrossoverModule crossover{NPluginDescription{}};
  parent.Adopt(crossover, 2, 48000, 256);
  crossover.StoreSettings(NStoreContext{NStoreContext::kHashKeys, &root});
  CheckRanges(crossover);
  ModuleBlock in = SineBlock(2, 300, 48000, 440), lanes(12, 300);
  for (int32_t n : {300, 100, 300}) {
    crossover.ProcessBlock(in.Channels(), lanes.Channels(), n, nullptr);
    for (const auto& channel : lanes.data)
      for (int32_t i = 0; i < n; ++i)
        Check(std::isfinite(channel[i]));
  }
  crossover.SetParent(nullptr);
}

// The multiband limiter in "Manual" mode: whatever else it loads, its
// blocks stay finite.
void LoadAndRunLimiterMB(NXmlElement& root) {
  FakeModularParent parent;
  LimiterModuleMB limiter{NPluginDescription{}};
  parent.Adopt(limiter, 2, 48000, 256);
  limiter.StoreSettings(NStoreContext{NStoreContext::kHashKeys, &root});
  CheckRanges(limiter);
  ModuleBlock in = SineBlock(2, 300, 48000, 440), out(2, 300);
  for (int32_t n : {300, 100}) {
    limiter.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
    for (const auto& channel : out.data)
      for (int32_t i = 0; i < n; ++i)
        Check(std::isfinite(channel[i]));
  }
  limiter.SetParent(nullptr);
}

// An envelope read from the root as a plain or a preset document: its
// ranges and points end finite, every point inside the ranges and in order,
// and a curve through them gives finite values; it writes back.
void LoadEnvelope(NXmlElement& root, bool preset) {
  const uint32_t flags = root.GetFlags();
  root.SetFlags(preset ? flags | 1 : flags & ~1u);
  NEnvelope envelope;
  envelope.Store(NStoreContext{0, &root}, true);
  root.SetFlags(flags);
  for (double v : {envelope.MinX, envelope.MaxX, envelope.MinY, envelope.MaxY})
    Check(std::isfinite(v));
  for (int32_t i = 0; i < envelope.PointCount(); ++i) {
    const NEnvelopePoint& p = envelope.Point(i);
    Check(std::isfinite(p.X) && std::isfinite(p.Y));
    Check(p.X >= envelope.MinX && p.X <= envelope.MaxX);
    Check(p.Y >= envelope.MinY && p.Y <= envelope.MaxY);
    Check(i == 0 || envelope.Point(i - 1).X <= p.X);
  }
  if (envelope.PointCount() > 0)
    for (double t : {0.0, 0.3, 1.0})
      Check(std::isfinite(envelope.ValueAt(envelope.MinX + t * (envelope.MaxX - envelope.MinX))));
  NXmlElement written("Envelope");
  envelope.Store(NStoreContext{NStoreContext::kWrite, &written}, false);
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
  LoadAndRunLimiter(root);
  for (bool preset : {false, true})
    LoadEnvelope(root, preset);
  DynamicsModule dynamics{NPluginDescription{}};
  LoadAndRun(dynamics, root, 2);
  // The waveshaper's "graph" shape, and the AGC with its side-chain bus.
  WaveShaperModule waveShaper{NPluginDescription{}};
  LoadAndRun(waveShaper, root, 1);
  AgcModule agc{NPluginDescription{}};
  LoadAndRun(agc, root, 2);
  // The vibrato's "MIDIReset" and its generator, in the newer or older form.
  VibratoModule vibrato{NPluginDescription{}};
  LoadAndRun(vibrato, root, 1);
  LoadAndRunCrossover(root);
  LoadAndRunLimiterMB(root);
  return 0;
}
