// The step sequencer window's construction: the layer, the graph, the
// dialog buttons, the preset bar, the type selector, the knobs and the
// random buttons, and the handlers that join them.

#include "editors/steps/NStepSequencerEditor.h"

#include <algorithm>

#include "controls/standard/NButton.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/standard/NKnob.h"
#include "controls/standard/NPanel.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "editor/dialogs/NDialogWindow.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/steps/NStepTypeIcon.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NRectLayout.h"
#include "gui/layouts/NSideLayout.h"

namespace {

constexpr int32_t kCaptionNormal = 2;
constexpr int32_t kGraphWidth = 300;
constexpr int32_t kGraphHeight = 200;
constexpr int32_t kTypeColumns = 4;
constexpr int32_t kRandomRowGap = 8;

constexpr const char* kRandomValuesHelp =
    "<name><img icon=randomize> Random values</name> button generates random sequence of values, "
    "but keeps the shape of each step.";
constexpr const char* kRandomShapesHelp =
    "<name><img icon=randomize> Random shapes</name> button generates random sequence of shapes, "
    "but keeps the values of each step.";

NCaptionHandle Text(const char* text) {
  return NCaptionHandle(NString::FromAnsi(text), NCaptionHandle::kCentred);
}

NString Decimal(int32_t number) {
  return NString::FromInt(number, 10, 0, u' ');
}

} // namespace

// count and values must not be null, since both are read here; generator may be null, which leaves
// out the base switch, the type selector, the quantization knob and the random buttons. The
// quantization starts on a number of its own, 1 ("Off"), until BuildKnobs binds it to the
// generator's.
NStepSequencerEditor::NStepSequencerEditor(NControl& caller, const NString& windowName,
                                           const NString& caption, int32_t* count, double* values,
                                           NSignalGenerator* generator)
    : NControl(&DialogRootOf(caller), windowName),
      QuantizationValue(NValueRef<int32_t>(1), 1, NString("Off"), 1, 100), Count(count),
      Values(values), Generator(generator) {
  CreateWindow(DialogOwnerOf(caller), caption, true, {}, {}, false);
  SetCaptionType(kCaptionNormal);
  HelpFlags = kHelpShow;

  *Count = std::clamp(*Count, kMinSteps, kMaxSteps);
  // Bound after the clamp, so the knob starts within 2 .. 32 and edits the caller's count
  // directly.
  CountValue = std::make_unique<NValueInt>(NValueRef<int32_t>::Bind(*Count), kMinSteps, kMaxSteps);
  CountValue->UpdateRange();
  StepScale.SetIntegerRange(0, 10, 1);
  PercentScale.SetPercentRange(0, 100, 20);

  Layer.values = Values;
  Layer.count = Count;
  Layer.generator = Generator;
  if (Generator) {
    // Passes each value change of the layer on as the generator's own step event, so its listeners
    // hear of edits made in the graph.
    Layer.OnValueChanged.Connect(Generator->StepValueChanged, &NEvent<NGeneratorItemData>::Forward);
    Generator->EditChanged.Connect(*this, &NStepSequencerEditor::OnGeneratorChanged);
  }
  std::copy(Values, Values + kMaxSteps, SavedValues);
  // Taken after the clamp: a caller's count of 40 is saved, and put back by Cancel, as 32.
  SavedCount = *Count;
  if (Generator) std::copy(Generator->StepTypes, Generator->StepTypes + kMaxSteps, SavedTypes);
  Layer.minimum = -1;
  Layer.maximum = 1;
  Layer.defaultValue = 0;
  Layer.OnValueChanged.Connect(*this, &NStepSequencerEditor::OnLayerChanged);

  if (Generator) BuildBaseSwitch();
  BuildGraph();
  NButton& cancel = AddOkCancelButtons(*this, 0, nullptr, NCaptionHandle(), NCaptionHandle());
  cancel.OnClicked.Connect(*this, &NStepSequencerEditor::OnCancel);
  BuildPresetBar();
  if (Generator) BuildTypeSelector();
  BuildKnobs();
  // Comes last because it dereferences Graph, made by BuildGraph, and reads the quantization that
  // BuildKnobs has bound.
  UpdateScales();
}

// Members are destroyed after this body and the NControl part after them, so children left to the
// base class would outlive the values, icons and layer they point to.
NStepSequencerEditor::~NStepSequencerEditor() {
  // The controls read the values, the scales, the icons and the layer.
  DestroyChildren(0);
  // This list holds the switch that BuildBaseSwitch made with new; the step layer is a member of
  // the window and was added to the graph instead.
  for (NControlLayer* layer : Layers)
    delete layer;
  Layers.clear();
}

// Needs a generator: the switch is bound to its StepBaseLowest, the same flag UpdateScales reads
// to choose the vertical range.
void NStepSequencerEditor::BuildBaseSwitch() {
  auto* base = new NCaptionButton(NString("StepBaseLowest"), Text("Base on 0%"), true,
                                  NSwitchState::Bind(Generator->StepBaseLowest));
  base->OnClick.Connect(*this, &NStepSequencerEditor::OnBaseToggled);
  AddLayer(base);
}

void NStepSequencerEditor::BuildGraph() {
  Graph = new NGraphEditor(this, NString("graph"));
  Graph->AddLayer(Layer, true);
  Graph->MinClientSize = {kGraphWidth, kGraphHeight};
  // With a generator the layer spreads the whole cycle over the graph at any horizontal zoom, so
  // zooming would move the marks but not the curve.
  Graph->Flags &= static_cast<uint8_t>(~(NGraphEditor::kXZoom | NGraphEditor::kYZoom));
  Graph->SubdivisionsX = 0;
  Graph->XScale = &StepScale;
  SetClientControl(Graph);
}

void NStepSequencerEditor::BuildPresetBar() {
  // The manager works on this window, whose EditNewPresetInfo and LoadPresetInfo overrides lead to
  // StorePreset and LoadPreset.
  Presets.SetTarget(this, NString("NStepSequence"), this, NString());
  NPresetBarControls& bar = NPresetBarControls::For(*this);
  Presets.CreateRandomButton(bar, false, true);
  Presets.CreatePresetBar(bar, 0, false, true);
  Presets.CreateClipboardButtons(bar);
}

// Draws the icon on first use and keeps it in TypeIcons. The buttons hold its address, so the
// bitmap must stay in place until they are destroyed. type must lie in 0 .. kTypeCount - 1.
NBitmap& NStepSequencerEditor::TypeIcon(int32_t type) {
  std::unique_ptr<NBitmap>& icon = TypeIcons[type];
  if (!icon) {
    icon = std::make_unique<NBitmap>();
    DrawStepTypeIcon(*icon, type, GetStyleColor(1));
  }
  return *icon;
}

void NStepSequencerEditor::BuildTypeSelector() {
  auto* panel = new NPanel(this, NString("Types"), false);
  (new NSideLayout(*this, NSideLayout::Left))->AddChild(*panel);
  NLayout* row = new NSideLayout(*panel, NSideLayout::Top);
  for (int32_t type = 0; type < kTypeCount; ++type) {
    // Type 0 stands alone in the top row; the other 36 of the 37 types fill nine rows of four.
    if (type == 1) row = new NGridLayout(*panel, kTypeColumns);
    NString name("Type");
    name.Append(Decimal(type));
    NCaptionHandle icon(NString(), NCaptionHandle::kCentred);
    icon.Edit().SetBitmap(&TypeIcon(type));
    auto* button = new NButton(panel, name, icon);
    button->Flags |= NButton::kSwitchable | NButton::kUnswitchable;
    button->SetSwitchedValue(type);
    // Releasing the pressed button leaves -1 in Layer.selectedType, which WriteColumn takes as
    // "keep the step's type".
    button->SetUnswitchedValue(-1);
    button->SetSwitchGroup(&Layer.selectedType);
    button->OnClicked.Connect(*this, &NStepSequencerEditor::OnTypePressed);
    row->AddChild(*button);
  }
}

// The knob keeps a pointer to value, so value must be a member or otherwise outlive the window's
// children.
NKnob& NStepSequencerEditor::AddKnob(NLayout& layout, const char* name, const char* label,
                                     NValue& value) {
  auto* knob = new NKnob(this, NString::FromAnsi(name), &value);
  knob->SetLabel(Text(label));
  layout.AddChild(*knob);
  layout.SetChildSpan(*knob, 2, true);
  return *knob;
}

void NStepSequencerEditor::BuildKnobs() {
  // A knob spans two columns: four columns put the count and the quantization side by side, two
  // hold the count alone.
  NLayout& grid = *new NGridLayout(*this, Generator ? 4 : 2);
  CountKnob = &AddKnob(grid, "Count", "Number of steps", *CountValue);
  CountKnob->OnChange.Connect(*this, &NStepSequencerEditor::OnCountChanged);
  if (!Generator) return;
  // From here on the value reads and writes the generator's StepQuantization, a number not yet
  // checked against 1 .. 100, hence the Validate.
  QuantizationValue.BindVariable(Generator->StepQuantization);
  QuantizationValue.Validate();
  QuantizationKnob = &AddKnob(grid, "Quantization", "Quantization", QuantizationValue);
  QuantizationKnob->OnChange.Connect(*this, &NStepSequencerEditor::OnQuantizationChanged);
  BuildRandomButtons();
}

void NStepSequencerEditor::BuildRandomButtons() {
  new NRectLayout(*this, 0, kRandomRowGap, 0, 0);
  NLayout& row = *new NSideLayout(*this, NSideLayout::Top);
  auto* values = new NButton(this, NString("RandomValues"), Text("Random values"));
  values->SetHelp(NString::FromAnsi(kRandomValuesHelp));
  values->OnClicked.Connect(*this, &NStepSequencerEditor::OnRandomValues);
  row.AddChild(*values);
  auto* shapes = new NButton(this, NString("RandomShapes"), Text("Random shapes"));
  shapes->SetHelp(NString::FromAnsi(kRandomShapesHelp));
  shapes->OnClicked.Connect(*this, &NStepSequencerEditor::OnRandomShapes);
  row.AddChild(*shapes);
}

// -- Handlers ------------------------------------------------------------------------

void NStepSequencerEditor::OnLayerChanged(NGeneratorItemData& data) {
  (void)data;
  // The layer edits the caller's array in place and its event already reaches the generator, so
  // only the window's own change event is left to raise.
  ExecuteOnChange();
}

void NStepSequencerEditor::OnGeneratorChanged(NEventData& data) {
  (void)data;
  // A repaint is enough, because the layer reads the values and renders the cycle anew at every
  // paint.
  Invalidate();
}

void NStepSequencerEditor::OnBaseToggled(NControlEventData& data) {
  (void)data;
  UpdateScales();
  Regenerate();
}

void NStepSequencerEditor::OnCountChanged(NControlEventData& data) {
  (void)data;
  UpdateScales();
  Regenerate();
}

void NStepSequencerEditor::OnQuantizationChanged(NControlEventData& data) {
  (void)data;
  // The stored step values stay as they are. The new level count changes the marks and is handed
  // to the layer and to later random values, so this handler does not regenerate.
  UpdateScales();
  Graph->Invalidate();
}

void NStepSequencerEditor::OnTypePressed(NControlEventData& data) {
  (void)data;
  // A press changes the shared selection only; a step takes the type when it is next edited in the
  // graph.
  Invalidate();
}

void NStepSequencerEditor::OnRandomValues(NControlEventData& data) {
  (void)data;
  RandomValues();
}

void NStepSequencerEditor::OnRandomShapes(NControlEventData& data) {
  (void)data;
  RandomShapes();
}

void NStepSequencerEditor::OnCancel(NControlEventData& data) {
  (void)data;
  // Edits went straight into the caller's arrays, so closing the window alone would keep them.
  RestoreSaved();
}
