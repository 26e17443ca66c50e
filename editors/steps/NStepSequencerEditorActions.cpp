// The step sequencer window's operations: the axis marks, regenerating the
// generator, the random values and shapes, Cancel and the presets.

#include <algorithm>
#include <cmath>

#include "controls/standard/NKnob.h"
#include "core/containers/NRandomState.h"
#include "core/containers/NVariant.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/steps/NStepSequencerEditor.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"

namespace {

constexpr int32_t kPercentStep = 20;
constexpr double kLargestDraw = 4294967295.0; // 2^32 - 1

const NXmlKey kCountKey("Count");
const NXmlKey kQuantizationKey("Quantization");

// The next 32-bit draw of the process-wide generator; its largest value
// counts as 0.
double Draw() {
  const auto r = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  return r == 0xFFFFFFFFu ? 0.0 : double(r);
}

} // namespace

void NStepSequencerEditor::UpdateScales() {
  // With 8 steps the marks run from 1 to 9, the last one at the right edge of step 8.
  const int32_t n = std::clamp(*Count, kMinSteps, kMaxSteps);
  // Mark i stands at the left edge of step i.
  StepScale.SetStepRange(1, n + 1, 1);
  Graph->XScale = &StepScale;
  const bool fromZero = Generator && Generator->StepBaseLowest;
  Graph->YRange = {fromZero ? 0.0 : -1.0, 1.0};
  Layer.defaultValue = 0;
  const int32_t q = QuantizationValue.GetValue();
  Layer.quantization = q;
  if (q <= 1) {
    PercentScale.SetPercentRange(fromZero ? 0 : -100, 100, kPercentStep);
    Graph->YScale = &PercentScale;
  } else {
    // Levels count from 0 at the bottom: 5 levels give the marks 0 to 4, which RandomValues turns
    // into -1, -0.5, 0, 0.5 and 1.
    LevelScale.SetIntegerRange(0, q - 1, 1);
    Graph->YScale = &LevelScale;
  }
  Graph->Invalidate();
}

void NStepSequencerEditor::Regenerate() {
  if (Generator) {
    // Commit and rebuild come before the events, so that listeners find the generator already
    // holding the new sequence. Only the steps in use are announced.
    Generator->CommitEdit();
    Generator->Update();
    const int32_t n = Layer.StepCount();
    for (int32_t i = 0; i < n; ++i) {
      NGeneratorItemData step;
      step.source = this;
      step.index = i;
      Generator->StepValueChanged.ExecuteImmediately(step);
      Generator->StepShapeChanged.ExecuteImmediately(step);
    }
  }
  ExecuteOnChange();
  Graph->Invalidate();
}

void NStepSequencerEditor::RandomValues() {
  const int32_t n = Layer.StepCount();
  const int32_t q = QuantizationValue.GetValue();
  for (int32_t i = 0; i < n; ++i) {
    const double r = Draw();
    if (q <= 1) {
      // A draw of 0 gives -1, and the largest, 2^32 - 2, rounds to 1 in single precision.
      Values[i] = static_cast<float>(2 * r / kLargestDraw - 1);
    } else {
      // The nearest of the q levels, ties to even, in single precision.
      const double j = std::nearbyint(r / kLargestDraw * (q - 1));
      const auto level = static_cast<float>(2 * j * (1.0 / (q - 1)));
      Values[i] = level - 1.0f;
    }
  }
  Regenerate();
}

void NStepSequencerEditor::RandomShapes() {
  if (!Generator) return;
  const int32_t n = Layer.StepCount();
  // The unsigned cast comes before the modulo, so the type cannot be negative and stays in 0 ..
  // 36.
  for (int32_t i = 0; i < n; ++i)
    Generator->StepTypes[i] =
        static_cast<int32_t>(static_cast<uint32_t>(NRandomState::Draw() >> 16) % kTypeCount);
  Regenerate();
}

void NStepSequencerEditor::RestoreSaved() {
  std::copy(SavedValues, SavedValues + kMaxSteps, Values);
  *Count = SavedCount;
  if (Generator) std::copy(SavedTypes, SavedTypes + kMaxSteps, Generator->StepTypes);
  // Runs after the count is back, since it announces as many steps as the count says.
  Regenerate();
}

// -- Presets ---------------------------------------------------------------------------

bool NStepSequencerEditor::StorePreset(NXmlElement& element, int32_t index, void* window, bool flag,
                                       NString& name) {
  if (!NPresetable::EditNewPresetInfo(element, index, window, flag, name)) return false;
  const NStoreContext context(NStoreContext::kWrite, &element);
  element.SetAttribute(kCountKey, NVariant(*Count));
  // StoreInt also serves reading, so it gets a copy to work on.
  int32_t q = QuantizationValue.GetValue();
  context.StoreInt(kQuantizationKey, q, 1);
  context.StoreDoubleArray(Values, NString("Item"), 0);
  // Types are stored for the steps in use only, unlike the values.
  if (Generator) context.StoreIntArray(Generator->StepTypes, *Count, NString("Types"), 0, 0);
  return true;
}

bool NStepSequencerEditor::LoadPreset(NXmlElement& element) {
  const NStoreContext context(0, &element);
  int32_t count = *Count;
  // GetAttribute names no key: it reads the attribute this test has just found, so no other lookup
  // may come between them.
  if (element.HasAttribute(kCountKey))
    count = std::clamp(element.GetAttribute().ToInt(), kMinSteps, kMaxSteps);
  int32_t q = 1;
  context.StoreInt(kQuantizationKey, q, 1);
  // Held to the knob's range: a stored level count also sizes the marks.
  q = std::clamp(q, QuantizationValue.GetMin(), QuantizationValue.GetMax());
  double values[kMaxSteps];
  context.StoreDoubleArray(values, NString("Item"), 0);
  int32_t types[kMaxSteps] = {};
  if (Generator) {
    // Only the first count types are read. Starting from the present ones, a preset of 8 steps
    // leaves types 8 to 31 unchanged.
    std::copy(Generator->StepTypes, Generator->StepTypes + kMaxSteps, types);
    context.StoreIntArray(types, count, NString("Types"), 0, 0);
  }

  // Everything was read: the sequence changes as a whole.
  *Count = count;
  // With a generator this writes its StepQuantization through the binding, so it must precede
  // Regenerate.
  QuantizationValue.SetValue(q);
  std::copy(values, values + kMaxSteps, Values);
  if (Generator) std::copy(types, types + kMaxSteps, Generator->StepTypes);
  Regenerate();
  UpdateScales();
  // The values changed behind the knobs, which must be redrawn; the quantization knob is null
  // without a generator.
  if (CountKnob) CountKnob->Invalidate();
  if (QuantizationKnob) QuantizationKnob->Invalidate();
  return true;
}
