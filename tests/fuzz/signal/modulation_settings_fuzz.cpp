// libFuzzer target of a parameter modulation's stored settings: the bytes are
// loaded as a document, the root is read as a modulation over a list of three
// modulators, written back and read again, and a block is applied. No input
// may crash; the counts must stay in 0..4, every used slot must name a
// modulator of the list or none, and the applied block must stay in 0..1.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzDocument.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/modulation/NModulationContext.h"
#include "params/kinds/NParameterDouble.h"
#include "params/modulation/NParameterModulation.h"

namespace {

constexpr int32_t kBlock = 256;

class Output : public NModulatorOutput {
public:
  bool HasOnOff() const noexcept override { return false; }
  bool IsOn() const noexcept override { return true; }
  bool IsOutputConstant() const noexcept override { return false; }
  bool RendersPerTarget() const noexcept override { return false; }
  double GetValue(NModulationContext&, void*, const NParameter&, int32_t) noexcept override {
    return 0.75;
  }
  void Render(NModulationContext&, void*, const NParameter&, float* out,
              int32_t n) noexcept override {
    for (int32_t i = 0; i < n; ++i)
      out[i] = static_cast<float>(i % 17) / 16;
  }
};

class List : public NModulatorList {
public:
  List() {
    environment.analogDrift = true;
    IndexNames();
  }
  int32_t Count() const noexcept override { return 3; }
  NString GetName(int32_t index) const override {
    static const char* const kNames[] = {"Env 1", "LFO 1", "Velocity"};
    return NString::FromAnsi(kNames[index]);
  }
  NModulatorOutput* GetOutput(int32_t) noexcept override { return &output; }
  const NModulationEnvironment& GetEnvironment() const noexcept override { return environment; }

  Output output;
  NModulationEnvironment environment;
};

void Check(NParameterModulation& modulation, const List& list) {
  if (modulation.GroupCount < 0 || modulation.GroupCount > 4) std::abort();
  for (int32_t g = 0; g < 4; ++g) {
    const int32_t count = modulation.SourceCount[g];
    if (count < 0 || count > 4) std::abort();
    if (g >= modulation.GroupCount) continue;
    for (int32_t s = 0; s < count; ++s) {
      const int32_t source = modulation.GetParameters().Slot(g, s).Source;
      if (source < -1 || source >= list.Count()) std::abort();
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  static NPercentParameter target(0.0, 1.0);
  List list;
  NParameterModulation modulation(list, target, nullptr);
  try {
    modulation.Store(NStoreContext{NStoreContext::kHashKeys, &root});
  } catch (const NException&) {
    return 0;
  }
  Check(modulation, list);
  NXmlElement written("MOD");
  modulation.Store(NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &written});
  NParameterModulation again(list, target, nullptr);
  again.Store(NStoreContext{NStoreContext::kHashKeys, &written});
  Check(again, list);

  NModulationContext context;
  context.Setup(list.Count(), kBlock);
  context.StartBlock();
  float values[kBlock];
  for (int32_t i = 0; i < kBlock; ++i)
    values[i] = static_cast<float>(i) / kBlock;
  modulation.ApplyBlock(context, values, kBlock);
  for (float v : values)
    if (!(v >= 0 && v <= 1)) std::abort();
  return 0;
}
