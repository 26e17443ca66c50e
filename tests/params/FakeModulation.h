#pragma once
// A scripted modulator list, and modulations built on it: one with a stored
// setting, one whose single source renders a chosen signal.

#include <memory>
#include <vector>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "params/kinds/NParameterDouble.h"
#include "params/modulation/NParameterModulation.h"

// A modulator output: value + slope * i at sample i of a block (value for a
// single value), constant while slope is 0, or a function of the sample.
class ScriptedOutput : public NModulatorOutput {
public:
  bool HasOnOff() const noexcept override { return hasOnOff; }
  bool IsOn() const noexcept override { return on; }
  bool IsOutputConstant() const noexcept override { return slope == 0 && !perSample; }
  bool RendersPerTarget() const noexcept override { return perTarget; }
  double GetValue(NModulationContext&, void*, const NParameter&, int32_t length) noexcept override {
    ++values;
    lastLength = length;
    return value;
  }
  void Render(NModulationContext&, void*, const NParameter&, float* out,
              int32_t n) noexcept override {
    ++renders;
    for (int32_t i = 0; i < n; ++i)
      out[i] = perSample ? static_cast<float>(perSample(position + i))
                         : static_cast<float>(value + slope * i);
    position += n;
  }

  double value = 0;
  double slope = 0;
  double (*perSample)(int64_t sample) = nullptr;
  bool hasOnOff = true;
  bool on = true;
  bool perTarget = false;
  int32_t renders = 0;
  int32_t values = 0;
  int32_t lastLength = 0; // of the last single value asked for
  int64_t position = 0;
};

class ScriptedModulatorList : public NModulatorList {
public:
  // Modulators named "Mod 1", "Mod 2" ...
  explicit ScriptedModulatorList(int32_t count = 1) {
    for (int32_t i = 0; i < count; ++i) {
      outputs.push_back(std::make_unique<ScriptedOutput>());
      names.push_back(NString::FromAnsi(("Mod " + std::to_string(i + 1)).c_str()));
    }
    IndexNames();
  }
  void Rename(int32_t index, const char* name) {
    names[static_cast<size_t>(index)] = NString::FromAnsi(name);
    IndexNames();
  }
  int32_t Count() const noexcept override { return static_cast<int32_t>(outputs.size()); }
  NString GetName(int32_t index) const override { return names[static_cast<size_t>(index)]; }
  NModulatorOutput* GetOutput(int32_t index) noexcept override {
    return outputs[static_cast<size_t>(index)].get();
  }
  const NModulationEnvironment& GetEnvironment() const noexcept override { return environment; }
  ScriptedOutput& Output(int32_t index) { return *outputs[static_cast<size_t>(index)]; }

  std::vector<std::unique_ptr<ScriptedOutput>> outputs;
  std::vector<NString> names;
  NModulationEnvironment environment;
};

// The target of the fakes that are made without one.
inline NParameter& FakeModulationTarget() {
  static NPercentParameter target(0.0, 1.0);
  return target;
}

// One setting, "Depth", written unless 0, so that its "MOD" element is
// written, read and removed when left empty.
class FakeModulation : public NParameterModulation {
public:
  FakeModulation() : NParameterModulation(mList, FakeModulationTarget(), nullptr) {}
  void Store(const NStoreContext& context) override {
    NXmlElement& element = *context.element;
    if (context.IsWriting()) {
      if (depth != 0) element.SetAttribute(NXmlKey("Depth"), NVariant(depth));
    } else {
      depth = element.HasAttribute(NXmlKey("Depth")) ? element.GetAttribute().ToDouble() : 0;
    }
  }
  double depth = 0;

private:
  ScriptedModulatorList mList;
};

// One group of one source at full depth, so the offset is the source's
// output: amount + slope * i at sample i, amount as a single value.
class SourceModulation : public NParameterModulation {
public:
  SourceModulation() : NParameterModulation(list, FakeModulationTarget(), nullptr) {
    GroupCount = 1;
    SourceCount[0] = 1;
    GetParameters().Slot(0, 0).Source = 0;
    GetParameters().Depth.FollowValue(1);
    context.Setup(1, 4096);
  }
  // The source's output; the value the block starts from.
  void SetAmount(double amount, double slope = 0) {
    list.Output(0).value = amount;
    list.Output(0).slope = slope;
  }

  ScriptedModulatorList list;
  NModulationContext context;
};
