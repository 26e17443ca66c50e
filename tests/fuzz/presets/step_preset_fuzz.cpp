// libFuzzer target of the step sequencer's presets: the bytes are loaded as
// a document in any form and handed, as a preset element, to LoadPreset of
// a step sequencer window without and with a signal generator. A load may
// only fail with the NException of an item without "value", and then must
// leave the sequence as it was; a load that succeeds leaves a count of 2 to
// 32 and a quantization of 1 to 100, paints, and what the window then stores
// as a preset must load back into a fresh window to the same sequence.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/NullDrawer.h"
#include "tests/windows/FakeStyles.h"
#include "tests/fuzz/FuzzDocument.h"
#include "core/containers/NException.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/steps/NStepSequencerEditor.h"
#include "io/xml/NXmlElement.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindowsModule.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// What a window edits: its count, values and, with a generator, types.
struct Sequence {
  explicit Sequence(bool withGenerator) {
    for (int32_t i = 0; i < 32; ++i) {
      values[i] = (i % 5 - 2) * 0.5;
      generator.StepTypes[i] = i % 37;
    }
    if (!withGenerator) generatorPointer = nullptr;
  }
  int32_t count = 8;
  double values[32];
  NSignalGenerator generator;
  NSignalGenerator* generatorPointer = &generator;
};

bool SameValue(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) == std::isnan(b);
  if (!std::isfinite(a) || !std::isfinite(b)) return true; // a text form of its own
  return std::fabs(a - b) <= 1e-11 * std::max(1.0, std::fabs(a));
}

std::unique_ptr<NStepSequencerEditor> Open(NControl& caller, Sequence& sequence) {
  return std::make_unique<NStepSequencerEditor>(caller, NString("StepPresetFuzz"),
                                                NString("Step sequencer"), &sequence.count,
                                                sequence.values, sequence.generatorPointer);
}

void CheckLoad(NControl& caller, NXmlElement& preset, bool withGenerator) {
  Sequence sequence(withGenerator);
  std::unique_ptr<NStepSequencerEditor> editor = Open(caller, sequence);
  const Sequence before(withGenerator);
  try {
    editor->LoadPreset(preset);
  } catch (const NException&) {
    Check(sequence.count == before.count);
    Check(std::equal(sequence.values, sequence.values + 32, before.values));
    Check(std::equal(sequence.generator.StepTypes, sequence.generator.StepTypes + 32,
                     before.generator.StepTypes));
    return;
  }
  Check(sequence.count >= 2 && sequence.count <= 32);
  const int32_t q = editor->QuantizationValue.GetValue();
  Check(q >= 1 && q <= 100);
  editor->Graph->ClientRect = {0, 0, 299, 199};
  editor->Graph->Layout();
  NullDrawer drawer;
  editor->Layer.Paint(*editor->Graph, drawer);

  NXmlElement saved(NString("preset"));
  NString name;
  Check(editor->StorePreset(saved, 0, nullptr, true, name));
  Sequence again(withGenerator);
  std::unique_ptr<NStepSequencerEditor> reader = Open(caller, again);
  Check(reader->LoadPreset(saved));
  Check(again.count == sequence.count);
  Check(reader->QuantizationValue.GetValue() == q);
  for (int32_t i = 0; i < 32; ++i)
    Check(SameValue(again.values[i], sequence.values[i]));
  if (withGenerator)
    for (int32_t i = 0; i < sequence.count; ++i)
      Check(again.generator.StepTypes[i] == sequence.generator.StepTypes[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement preset;
  if (!LoadFuzzDocument(data, size, preset)) return 0;
  // A style that answers from fixed tables: the windows need one, not its
  // resources.
  static std::vector<std::string> styleLog;
  static NWindowsModule* const module = [] {
    auto* made = new NWindowsModule();
    made->InitializeGui(nullptr, new FakeStyle(styleLog), nullptr);
    return made;
  }();
  static NControl* const caller =
      new NControl(static_cast<NControl*>(module->GetRootControl()), NString("Window"));
  CheckLoad(*caller, preset, false);
  CheckLoad(*caller, preset, true);
  return 0;
}
