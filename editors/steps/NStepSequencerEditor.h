#pragma once
// The window in which the user edits a step sequence: 2 to 32 steps with a
// value from -1 to 1 each and, for a signal generator's sequence, one of the
// generator's 37 step shapes. It edits the caller's count and values (and
// the generator's step types) in place, so every change shows at once;
// Cancel puts back what the window found when it opened. Its presets live
// in the store "NStepSequence".
//
// With a generator it also offers the step type that edited steps take,
// "Base on 0%", a quantization of the values and the random values and
// shapes buttons; without one (an envelope's steps) the graph, the step
// count, the preset bar and Ok and Cancel.
//
//   NStepSequencerEditor window(caller, NString("EnvelopeStepSequencerEditor"),
//                               NString("Step sequencer"), &count, values, nullptr);
//   if (window.ShowModal() == NControl::kResultOk) ...
//
// The caller's arrays and the generator must outlive the window. GUI thread.

#include <cstdint>
#include <memory>

#include "controls/scales/NGraphScale.h"
#include "editors/steps/NStepSequenceGraphLayer.h"
#include "editors/steps/NValueIntSpecialText.h"
#include "graphics/bitmap/NBitmap.h"
#include "gui/controls/NControl.h"
#include "params/values/NValueInt.h"
#include "presets/manager/NPresetManager.h"
#include "signal/generator/NShapeCatalogue.h"

class NGraphEditor;
class NKnob;

class NStepSequencerEditor : public NControl {
public:
  static constexpr int32_t kMinSteps = 2;
  static constexpr int32_t kMaxSteps = kGeneratorSteps;
  static constexpr int32_t kTypeCount = kStepCurveCount;

  // A hidden top-level window under the root of caller's GUI module, owned
  // by caller's window, captioned caption. count is brought into 2 .. 32
  // (and written back); values holds 32 steps. The caller runs it modally:
  // Ok ends it with 1, Cancel (after RestoreSaved) with 2.
  NStepSequencerEditor(NControl& caller, const NString& windowName, const NString& caption,
                       int32_t* count, double* values, NSignalGenerator* generator);
  // The controls go first: they read the values, scales and icons.
  ~NStepSequencerEditor() override;

  // -- Operations ---------------------------------------------------------------

  // The step marks, the vertical range and marks (percent, or the levels of
  // the quantization) and the layer's quantization; the layer's default
  // value becomes 0.
  void UpdateScales();
  // The generator takes the sequence (commit and rebuild, then its value and
  // type events for every step); the window's change event; a repaint.
  void Regenerate();
  // New values of the count's steps from the process-wide generator, on the
  // quantization's levels; then Regenerate.
  void RandomValues();
  // New types of the count's steps (with a generator only); then Regenerate.
  void RandomShapes();
  // The values, count and types of construction again; then Regenerate.
  void RestoreSaved();

  // -- Presets --------------------------------------------------------------------

  // The name and information first (false, with nothing written, when
  // refused), then "Count", "Quantization", "Item0" .. "Item31" and, with
  // a generator, the types that are not 0 as "Types0" onwards.
  bool StorePreset(NXmlElement& element, int32_t index, void* window, bool flag, NString& name);
  // Reads all of it aside, then applies it as a whole: a failing read
  // raises and changes nothing. A missing "Count" keeps the count; missing
  // items and types read as 0, a missing "Quantization" as 1.
  bool LoadPreset(NXmlElement& element);
  bool EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                         NString& name) override {
    return StorePreset(element, index, window, flag, name);
  }
  bool LoadPresetInfo(NXmlElement& element) override { return LoadPreset(element); }

  // -- Members, in order ------------------------------------------------------------

  NPresetManager Presets;
  double SavedValues[kMaxSteps] = {};
  int32_t SavedTypes[kMaxSteps] = {};
  int32_t SavedCount = 0;
  NGraphEditor* Graph = nullptr;
  NKnob* CountKnob = nullptr;
  std::unique_ptr<NValueInt> CountValue;
  NGraphScale StepScale;
  NGraphScale PercentScale;
  NGraphScale LevelScale;
  // One per step type, made for its button.
  std::unique_ptr<NBitmap> TypeIcons[kTypeCount];
  NValueIntSpecialText QuantizationValue;
  NKnob* QuantizationKnob = nullptr;
  // Its selected type is also the type buttons' shared selection.
  NStepSequenceGraphLayer Layer;

  int32_t* Count;
  double* Values;
  NSignalGenerator* Generator;

private:
  void BuildBaseSwitch();
  void BuildGraph();
  void BuildPresetBar();
  void BuildTypeSelector();
  void BuildKnobs();
  void BuildRandomButtons();
  NBitmap& TypeIcon(int32_t type);
  NKnob& AddKnob(NLayout& layout, const char* name, const char* label, NValue& value);

  // Handlers.
  void OnLayerChanged(NGeneratorItemData& data);
  void OnGeneratorChanged(NEventData& data);
  void OnBaseToggled(NControlEventData& data);
  void OnCountChanged(NControlEventData& data);
  void OnQuantizationChanged(NControlEventData& data);
  void OnTypePressed(NControlEventData& data);
  void OnRandomValues(NControlEventData& data);
  void OnRandomShapes(NControlEventData& data);
  void OnCancel(NControlEventData& data);
};
