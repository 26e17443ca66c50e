// The signal generator editor's construction: the preset controls, the mode
// column, the normal and the harmonics page, and the events that refresh it.

#include "editors/signal/NSignalGeneratorEditor.h"

#include "controls/standard/NButton.h"
#include "controls/standard/NKnob.h"
#include "controls/standard/NPanel.h"
#include "controls/menus/NPopupMenu.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "controls/standard/NStaticText.h"
#include "controls/standard/NValueButton.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/signal/NSignalGeneratorHelp.h"
#include "editors/signal/NSignalGeneratorViewer.h"
#include "editors/signal/NSignalShapeIcons.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/descriptions/NDescribedControls.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NOverlayLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "markup/export/NManualExport.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kElementNone = 0;
constexpr int32_t kElementNoBackground = 1;
constexpr int32_t kElementDisplay = 5;
constexpr int32_t kBoldFont = 1;
// Documentation mode without the windows that controls open.
constexpr int32_t kDocumentationWithoutWindows = 2;
// layoutplacement "center,top".
constexpr uint8_t kPlacementCentreTop = 4;
constexpr uint8_t kPlacementCentre = 0;
constexpr int32_t kSpacerSize = 8;
constexpr int32_t kGeneratorButtonWidth = 32;
constexpr int32_t kCountBorder = 8;
constexpr int32_t kMaskColour = 1;
constexpr int32_t kIconLeftOfText = 1;

// The style's standard icons.
constexpr int32_t kIconDown = 3;
constexpr int32_t kIconPresets = 111;
constexpr int32_t kIconRandomize = 112;
constexpr int32_t kIconGraph = 126;
constexpr int32_t kIconStepSequencer = 137;

constexpr const char* kShapeHelp =
    "<name>Shape</name> is the main shape: one of the sixteen predefined shapes (Exponential, "
    "Triangle, Sine power 8, Sine power 4, Sine square, Sine, Harmonics, More harmonics, "
    "Disharmonics, Sine square root, Sine 4-root, Rectangle, Rect-saw, Saw, Noise, Mess), any "
    "of which can be chosen or interpolated with its neighbour.";
constexpr const char* kCustomHelp =
    "<name>Custom</name> is the amount of the custom shape blended into the main shape.";
constexpr const char* kCustomEditHelp = "<name>Edit</name> shows the custom shape editor.";
constexpr const char* kStepHelp = "<name>Step</name> is the amount of the step sequencer shape "
                                  "blended into the result of the main and custom shapes.";
constexpr const char* kStepEditHelp = "<name>Edit</name> shows the step sequencer editor.";
constexpr const char* kSmoothHelp = "<name>Smooth</name>ing removes rough edges, which would "
                                    "click when the shape modulates certain parameters.";
constexpr const char* kAdvancedHelp =
    "<name>Advanced</name> opens a window with more settings for post-processing the shape, "
    "such as harmonics or custom transformations.";
constexpr const char* kModeShapeHelp =
    "<name>Normal</name> switches to the normal mode, which edits the shape itself, best for "
    "low-frequency oscillators.";
constexpr const char* kConvertHelp =
    "<name>Convert</name> converts the current shape into a harmonics representation, which "
    "cannot match the shape perfectly because the number of harmonics is limited.";
constexpr const char* kModeHarmonicsHelp =
    "<name>Harmonics</name> switches to the harmonics mode, which edits the levels and phases "
    "of the harmonics, best for sound generators.";
constexpr const char* kGeneratorHelp =
    "<name>Generator</name> shows the harmonics generator, which creates timbres and can "
    "extract harmonics from a sample.";
constexpr const char* kRandomHelp =
    "<name><img icon=randomize></name> makes random harmonics generator settings; with Ctrl "
    "held only a slight change of the present ones.";
constexpr const char* kLevelsHelp =
    "The graph holds the levels of the harmonics. The highlighted bars are the octaves (1st, "
    "2nd, 4th, 8th harmonic and so on).";
constexpr const char* kPhasesHelp =
    "The graph holds the phases of the harmonics. The highlighted bars are the octaves (1st, "
    "2nd, 4th, 8th harmonic and so on).";

NCaptionHandle Text(const char* text) {
  return NCaptionHandle(NString::FromAnsi(text), NCaptionHandle::kCentred);
}

NCaptionHandle IconCaption(int32_t icon) {
  NCaptionHandle caption(NString(), NCaptionHandle::kCentred);
  caption.Edit().SetIcon(icon);
  return caption;
}

NString HelpText(const char* text) {
  return NString::FromAnsi(text);
}

// Shared set-up of the depth and smoothing values: 0 to 1 with 0 as the default. The two steps are
// 0.025% and 0.25% of the range, so the first needs 4000 steps from end to end and the second 400.
void SetupPercent(NValuePercent& value) {
  value.SetRange(0, 1);
  value.SetDefault(0);
  value.SetSteps(0.00025, 0.0025);
}

// The shape knob: a double click (without Alt, which taps a tempo) raises
// the control's double-click event, which opens the shape menu, instead of
// asking for a text.
class ShapeKnob : public NKnob {
public:
  using NKnob::NKnob;
  int32_t OnMouse(NInputEvent& event) override {
    // Everything but a plain double click stays with NKnob, including the double click with Alt.
    if (event.type != NInputEvent::kLeftDoubleClick || (event.modifiers & kModifierAlt))
      return NKnob::OnMouse(event);
    // The first press of the double click may have started a knob drag. It is ended before the
    // menu opens, so that later mouse moves do not go on turning the knob.
    EndDrag();
    NControlEventData data;
    data.source = this;
    data.control = this;
    // Naming NControl explicitly raises the base class's event, the same one BuildShapePanel
    // reaches through its cast when it connects the menu.
    NControl::OnLeftDoubleClick.ExecuteImmediately(data);
    // Returns without calling NKnob, which would otherwise ask for a text as well.
    return 1;
  }
};

} // namespace

// During a manual export the button first takes part as an ordinary button and then raises
// NotifyEvent, which gives the editor a chance to deal with the window behind the button. The
// exporter is lent by address for that immediate call.
void NSignalGeneratorToolButton::Notify(NManualExporter& exporter) {
  NButton::Notify(exporter);
  NManualNotifyData data;
  data.source = this;
  data.control = this;
  data.exporter = &exporter;
  NotifyEvent.ExecuteImmediately(data);
}

// The values start on constants because the generator's variables are bound later, while Build
// creates the pages. mGenerator is the pointer the rest of the editor works through.
NSignalGeneratorEditor::NSignalGeneratorEditor(NControl* parent, const NString& name)
    : NControl(parent, name), mGenerator(new NSignalGenerator()), mShapeValue(NValueRef<double>(5)),
      mCustomDepthValue(NValueRef<double>(0), 0.0, 1.0),
      mStepDepthValue(NValueRef<double>(0), 0.0, 1.0),
      mSmoothValue(NValueRef<double>(0), 0.0, 1.0) {
  StyleElement = kElementDisplay;
  // Ownership of the generator made above passes to mOwnedGenerator. mGenerator stays a plain
  // pointer and must not be deleted through.
  mOwnedGenerator.reset(mGenerator);
  // Range, default and steps are in place before Build binds the values to the generator's
  // settings and hands them to knobs.
  SetupPercent(mCustomDepthValue);
  SetupPercent(mStepDepthValue);
  SetupPercent(mSmoothValue);
  Build();
}

// Takes things down from the outside in: the menu and tool windows, then the controls, then the
// layers. The owned generator is a member and lives until this body has finished, so whatever
// still refers to it goes first.
NSignalGeneratorEditor::~NSignalGeneratorEditor() {
  if (mShapeMenu) {
    // Disconnected before the delete, so that destroying the menu does not call back into an
    // editor that is itself being destroyed.
    mShapeMenu->OnDestroy.Disconnect(*this);
    delete mShapeMenu;
    mShapeMenu = nullptr;
  }
  // The tool windows work on the generator and were opened from this editor, so they close while
  // both are still whole. The advanced settings window, for one, disconnects from the generator's
  // events in its destructor.
  mToolWindows.stepSequencer.reset();
  mToolWindows.harmonicsGenerator.reset();
  mToolWindows.customShapeEditor.reset();
  mToolWindows.advancedSettings.reset();
  // The controls read the graphs' layers and scale, the values, the
  // generator and the icons.
  DestroyChildren(0);
  for (NControlLayer* layer : Layers)
    delete layer;
  // Emptying the list leaves no deleted pointers behind for the base class destructor, which runs
  // later.
  Layers.clear();
}

void NSignalGeneratorEditor::Build() {
  tabstop = false;
  // The icons come first because the shape buttons on the normal page make their captions from
  // them.
  LoadIcons();
  BuildPresetControls();
  BuildModeColumn();
  // Both pages take the same area; the mode shows one of them.
  new NOverlayLayout(*this);
  // Each page adds itself to the editor's last layout, which has to be the overlay just created. A
  // further layout made on the editor between these lines would receive the pages instead.
  BuildNormalPage(*this);
  BuildHarmonicsPage(*this);
  // Runs once the graphs that use the scale exist.
  UpdateHarmonicScale();
  ConnectRefreshEvents();
  // Comes last, when the mode buttons and both pages are there to be matched to the generator's
  // mode.
  SyncMode();
}

void NSignalGeneratorEditor::LoadIcons() {
  LoadSignalShapeIcon(kSignalShapeSine, mSineIcon);
  LoadSignalShapeIcon(kSignalShapeTriangle, mTriangleIcon);
  LoadSignalShapeIcon(kSignalShapeRectangle, mRectangleIcon);
  LoadSignalShapeIcon(kSignalShapeSaw, mSawIcon);
}

void NSignalGeneratorEditor::BuildPresetControls() {
  // The preset manager belongs to the generator, and the editor just adds the controls for it.
  // PresetLoaded brings the news back, so the editor can catch up after a preset has replaced the
  // settings.
  NPresetManager& presets = mGenerator->PresetManager;
  NPresetBarControls& bar = NPresetBarControls::For(*this);
  presets.CreateRandomButton(bar, true, true);
  presets.CreatePresetBar(bar, 0, false, true);
  presets.CreateClipboardButtons(bar);
  presets.PresetLoaded.Connect(*this, &NSignalGeneratorEditor::OnPresetApplied);
}

void NSignalGeneratorEditor::BuildModeColumn() {
  NLayout& column = *new NSideLayout(*this, NSideLayout::Left);
  mModeShape = new NButton(this, NString("ModeShape"), Text("Normal"));
  mModeShape->Font = kBoldFont;
  mModeShape->Flags |= NButton::kSwitchable;
  // Each mode button carries its mode as its switched value, and both report to OnModeButton, so
  // one handler serves the pair.
  mModeShape->SetSwitchedValue(kModeNormal);
  mModeShape->SetHelp(HelpText(kModeShapeHelp));
  mModeShape->OnChange.Connect(*this, &NSignalGeneratorEditor::OnModeButton);
  column.AddChild(*mModeShape);

  mConvert = new NButton(this, NString("ConvertToHarmonics"), IconCaption(kIconDown));
  mConvert->LayoutRatio.Height = 0;
  mConvert->SetHelp(HelpText(kConvertHelp));
  // Converting is a one-time action, so this button listens to OnClicked, while the switchable
  // mode buttons beside it use OnChange.
  mConvert->OnClicked.Connect(*this, &NSignalGeneratorEditor::OnConvert);
  column.AddChild(*mConvert);

  mModeHarmonics = new NButton(this, NString("ModeHarmonics"), Text("Harmonics"));
  mModeHarmonics->Font = kBoldFont;
  mModeHarmonics->Flags |= NButton::kSwitchable;
  mModeHarmonics->SetSwitchedValue(kModeHarmonics);
  mModeHarmonics->SetHelp(HelpText(kModeHarmonicsHelp));
  mModeHarmonics->OnChange.Connect(*this, &NSignalGeneratorEditor::OnModeButton);
  column.AddChild(*mModeHarmonics);
}

// The value is one of the editor's own members and is merely lent to the knob. Such values must
// outlive the knob, which the destructor ensures by destroying the children in its body.
NKnob& NSignalGeneratorEditor::AddKnob(NControl& panel, const char* name, const char* caption,
                                       NValue& value, const char* help) {
  auto* knob = new NKnob(&panel, NString::FromAnsi(name), &value);
  SetUpKnob(*knob, caption, help);
  return *knob;
}

// Split from AddKnob so that the shape knob, which is a class of its own, gets the same label,
// help and change handler as the others.
void NSignalGeneratorEditor::SetUpKnob(NKnob& knob, const char* caption, const char* help) {
  // The generator's settings travel whole in the editor's "value"; a knob's
  // own state would reset its setting where the state lacks it.
  knob.enablesavestate = false;
  knob.SetLabel(Text(caption));
  knob.SetHelp(HelpText(help));
  knob.OnChange.Connect(*this, &NSignalGeneratorEditor::OnSettingControl);
}

void NSignalGeneratorEditor::BuildNormalPage(NControl& pages) {
  auto* page = new NPanel(&pages, NString("ModeNormal"), false);
  // The newest layout of the editor is the overlay made in Build, shared with the harmonics page.
  pages.Layouts.back()->AddChild(*page);
  page->SetHelp(SignalGeneratorMacro("F_SignalGenerator_Normal"));
  mNormalPage = page;

  auto* trackers = new NPanel(page, NString("Trackers"), false);
  (new NSideLayout(*page, NSideLayout::Top))->AddChild(*trackers);
  NLayout& rows = *new NSideLayout(*trackers, NSideLayout::Top);
  BuildShapePanel(*trackers);
  // BuildShapePanel returns nothing, so its panel is picked up as the last child. This line has to
  // follow the call directly: another child created in between would be laid out in its place.
  rows.AddChild(*trackers->Children.back());
  auto* depths = new NPanel(trackers, NString(), false);
  depths->LayoutRatio.Width = 0;
  rows.AddChild(*depths);
  BuildDepthPanels(*depths);

  mViewer = new NSignalGeneratorViewer(page, NString("Viewer"), *mGenerator);
  // As the client control, the viewer takes the area that the trackers above it leave free.
  page->SetClientControl(mViewer);
  mViewer->OnChange.Connect(*this, &NSignalGeneratorEditor::OnSettingControl);
  // A right click on the viewer and a double click on the shape knob open the same shape menu.
  mViewer->OnRightClick.Connect(*this, &NSignalGeneratorEditor::ShowSignalTypeMenu);
}

void NSignalGeneratorEditor::BuildShapePanel(NControl& trackers) {
  auto* panel = new NPanel(&trackers, NString("Shape"), false);
  // From here on the knob writes straight into the generator's edit shape; OnSettingControl is
  // then told that something changed.
  mShapeValue.BindVariable(mGenerator->EditShape.Shape);
  mShapeKnob = new ShapeKnob(panel, NString("Shape"), &mShapeValue);
  SetUpKnob(*mShapeKnob, "Shape", kShapeHelp);
  mShapeKnob->layoutplacement = kPlacementCentreTop;
  // The cast picks the event declared in NControl, which ShapeKnob raises. The plain name on the
  // derived type could find a different member.
  static_cast<NControl*>(mShapeKnob)
      ->OnLeftDoubleClick.Connect(*this, &NSignalGeneratorEditor::ShowSignalTypeMenu);
  panel->SetClientControl(mShapeKnob);

  NLayout& buttons = *new NSideLayout(*panel, NSideLayout::Bottom);
  // Pairs each button name and icon with a shape number. A further quick button needs a row here
  // and an icon loaded in LoadIcons.
  const struct {
    const char* name;
    NAlphaMask* icon;
    int32_t shape;
  } kButtons[] = {{"sin", &mSineIcon, kShapeSine},
                  {"tri", &mTriangleIcon, kShapeTriangle},
                  {"rect", &mRectangleIcon, kShapeRectangle},
                  {"saw", &mSawIcon, kShapeSaw}};
  for (const auto& entry : kButtons) {
    const NCaptionHandle caption = NCaptionHandle::FromAlphaMask(*entry.icon, kMaskColour, 0);
    auto* button = new NButton(panel, NString::FromAnsi(entry.name), caption);
    // The shape number travels with the button as its switched value, so the four buttons can
    // share OnShapeButton.
    button->SetSwitchedValue(entry.shape);
    button->OnClicked.Connect(*this, &NSignalGeneratorEditor::OnShapeButton);
    buttons.AddChild(*button);
  }
}

// Creates the button and connects it but does not place it: some callers add it to a layout, and
// the advanced panel makes it the client control. The two member pointers say what a click does
// and what happens during a manual export.
NSignalGeneratorToolButton& NSignalGeneratorEditor::BuildToolButton(
    NControl& panel, const char* name, NCaptionHandle caption, const char* help,
    void (NSignalGeneratorEditor::*onClick)(NControlEventData&),
    void (NSignalGeneratorEditor::*onNotify)(NManualNotifyData&)) {
  auto* button = new NSignalGeneratorToolButton(&panel, NString::FromAnsi(name), caption);
  button->SetHelp(HelpText(help));
  button->OnClicked.Connect(*this, onClick);
  // In the documentation mode without windows the export handler is left unconnected. NotifyEvent
  // is still raised then, but this editor does not react to it.
  if (DocumentationMode() != kDocumentationWithoutWindows)
    button->NotifyEvent.Connect(*this, onNotify);
  return *button;
}

void NSignalGeneratorEditor::BuildDepthPanels(NControl& depths) {
  NLayout& row = *new NSideLayout(depths, NSideLayout::Top);

  auto* custom = new NPanel(&depths, NString("Custom"), false);
  row.AddChild(*custom);
  // Bound before the knob is created, so the knob finds the generator's value and not the constant
  // from the constructor.
  mCustomDepthValue.BindVariable(mGenerator->EditShape.EnvelopeDepth);
  mCustomKnob = &AddKnob(*custom, "CustomShapeDepth", "Custom", mCustomDepthValue, kCustomHelp);
  custom->SetClientControl(mCustomKnob);
  (new NSideLayout(*custom, NSideLayout::Bottom))
      ->AddChild(BuildToolButton(*custom, "edit", MakeTextIconCaption("Edit", kIconGraph, 1),
                                 kCustomEditHelp, &NSignalGeneratorEditor::OnCustomClicked,
                                 &NSignalGeneratorEditor::OnCustomNotify));

  auto* step = new NPanel(&depths, NString("Step"), false);
  row.AddChild(*step);
  mStepDepthValue.BindVariable(mGenerator->EditShape.StepDepth);
  mStepKnob = &AddKnob(*step, "StepDepth", "Step", mStepDepthValue, kStepHelp);
  step->SetClientControl(mStepKnob);
  (new NSideLayout(*step, NSideLayout::Bottom))
      ->AddChild(BuildToolButton(*step, "edit", MakeTextIconCaption("Edit", kIconStepSequencer, 1),
                                 kStepEditHelp, &NSignalGeneratorEditor::OnStepClicked,
                                 &NSignalGeneratorEditor::OnStepNotify));

  mSmoothValue.BindVariable(mGenerator->EditShape.Smoothness);
  // Smooth has no editor to open, so its knob goes into the row directly, without a panel and an
  // edit button around it.
  mSmoothKnob = &AddKnob(depths, "Smooth", "Smooth", mSmoothValue, kSmoothHelp);
  mSmoothKnob->layoutplacement = kPlacementCentreTop;
  row.AddChild(*mSmoothKnob);

  auto* advanced = new NPanel(&depths, NString("Advanced"), false);
  row.AddChild(*advanced);
  // BuildPresetButtons puts its buttons into the panel's last layout, so this one has to exist
  // before that call.
  new NSideLayout(*advanced, NSideLayout::Bottom);
  NButton& button = BuildToolButton(*advanced, "Advanced", Text("Advanced"), kAdvancedHelp,
                                    &NSignalGeneratorEditor::OnAdvancedClicked,
                                    &NSignalGeneratorEditor::OnAdvancedNotify);
  advanced->SetClientControl(&button);
  BuildPresetButtons(*advanced);
}

// Used by both pages, whose buttons lead to the same two handlers. The panel must already have a
// layout; the newest one receives the buttons.
void NSignalGeneratorEditor::BuildPresetButtons(NControl& panel) {
  auto* presets = new NButton(&panel, NString("Presets"), IconCaption(kIconPresets));
  presets->OnClicked.Connect(*this, &NSignalGeneratorEditor::OnPresetsButton);
  LastLayoutOf(panel).AddChild(*presets);
  auto* randomize = new NButton(&panel, NString("Randomize"), IconCaption(kIconRandomize));
  randomize->OnClicked.Connect(*this, &NSignalGeneratorEditor::OnRandomizeButton);
  LastLayoutOf(panel).AddChild(*randomize);
}

void NSignalGeneratorEditor::BuildHarmonicsPage(NControl& pages) {
  auto* page = new NPanel(&pages, NString("ModeHarmonics"), false);
  pages.Layouts.back()->AddChild(*page);
  page->SetHelp(SignalGeneratorMacro("F_SignalGenerator_Harmonics"));
  mHarmonicsPage = page;

  NLayout& left = *new NSideLayout(*page, NSideLayout::Left);
  // The button gets a plain pointer and the editor keeps the value. It edits the generator's
  // HarmonicCount in place, from 1 up to kGeneratorHarmonics, so the count cannot be set to zero
  // here.
  mHarmonicCountValue = std::make_unique<NValueInt>(
      NValueRef<int32_t>::Bind(mGenerator->HarmonicCount), 1, kGeneratorHarmonics);
  mHarmonicCountValue->SetDefault(32);
  mHarmonicCountValue->SetSteps(1, 10);
  auto* count = new NValueButton(page, NString("Harmonics"), mHarmonicCountValue.get());
  count->LayoutBorder.Width = kCountBorder;
  // Left out of the saved control state for the same reason as the knobs: the count is part of the
  // generator's settings.
  count->enablesavestate = false;
  count->OnChange.Connect(*this, &NSignalGeneratorEditor::OnHarmonicCount);
  NCaptionHandle label(NString("Harmonics"), NCaptionHandle::kCentred | NCaption::kSingleLine);
  NControl& labelControl = AddLabeledControl(*page, label, *count);
  labelControl.LayoutRatio.Width = 100;
  labelControl.layoutplacement = kPlacementCentre;

  // An empty control without a background that keeps a small gap between the count and the
  // generator button.
  auto* spacer = new NControl(page, NString());
  spacer->StyleElement = kElementNone;
  spacer->MinClientSize = {kSpacerSize, kSpacerSize};
  spacer->LayoutRatio = {0, 0};
  left.AddChild(*spacer);

  NButton& generator = BuildToolButton(*page, "Generator", Text("Generator"), kGeneratorHelp,
                                       &NSignalGeneratorEditor::OnGeneratorClicked,
                                       &NSignalGeneratorEditor::OnGeneratorNotify);
  generator.MinClientSize.Width = kGeneratorButtonWidth;
  left.AddChild(generator);
  auto* random = new NButton(page, NString("Random"), IconCaption(kIconRandomize));
  random->SetHelp(HelpText(kRandomHelp));
  random->OnClicked.Connect(*this, &NSignalGeneratorEditor::OnRandomHarmonicsClicked);
  left.AddChild(*random);

  auto* presets = new NPanel(page, NString(), false);
  presets->LayoutRatio.Height = 0;
  // The column's layout is meant here, so this must stay ahead of the line layout below, which
  // becomes the page's last layout once it is made.
  LastLayoutOf(*page).AddChild(*presets);
  new NSideLayout(*presets, NSideLayout::Top);
  BuildPresetButtons(*presets);

  // Made after the left column, so the two graphs share the area beside it.
  NLayout& graphs = *new NLineLayout(*page, NLineLayout::Vertical);
  // Each graph gets its own layer, its own value array and the generator event that edits of that
  // array are passed to. Mixing up the phase and magnitude arguments would still compile.
  mMagnitudesGraph = &BuildHarmonicsGraph(
      *page, graphs, "Magnitudes", "Level", mHarmonics.magnitudes,
      mGenerator->EditHarmonics.Magnitudes, mGenerator->SpectrumMagnitudeChanged, kLevelsHelp);
  mPhasesGraph = &BuildHarmonicsGraph(*page, graphs, "Phases", "Phase", mHarmonics.phases,
                                      mGenerator->EditHarmonics.Phases,
                                      mGenerator->SpectrumPhaseChanged, kPhasesHelp);
}

NGraphEditor& NSignalGeneratorEditor::BuildHarmonicsGraph(NControl& page, NLayout& layout,
                                                          const char* name, const char* title,
                                                          NHarmonicsGraphLayer& layer,
                                                          float* values,
                                                          NEvent<NGeneratorItemData>& forward,
                                                          const char* help) {
  auto* graph = new NGraphEditor(&page, NString::FromAnsi(name));
  // Switches off zooming and the labels of the X axis and keeps the other flags. The complement is
  // computed as an int, hence the cast back to the width of the flags.
  graph->Flags &=
      static_cast<uint8_t>(~(NGraphEditor::kXZoom | NGraphEditor::kYZoom | NGraphEditor::kXLabels));
  graph->SubdivisionsX = 0;
  graph->StyleElement = kElementNoBackground;
  graph->SetHelp(HelpText(help));
  layer.values = values;
  // The layer holds the address of the count and not its value, so it can follow a changed number
  // of harmonics without being set up again. The array pointer above likewise refers to the
  // generator's live data.
  layer.count = &mGenerator->HarmonicCount;
  // The layer is a member of the editor, not of the graph, so the graph must be destroyed before
  // it.
  graph->AddLayer(layer, true);
  layer.OnValueChanged.Connect(*this, &NSignalGeneratorEditor::OnHarmonicsGraph);
  // One edit has two listeners: the editor's own handler and, through Forward, the generator's
  // event for this array. Whoever listens to the generator thus hears of single harmonics without
  // knowing the graph.
  layer.OnValueChanged.Connect(forward, &NEvent<NGeneratorItemData>::Forward);
  auto* caption = new NStatic(graph, NString("GraphName"), Text(title), false);
  (new NSideLayout(*graph, NSideLayout::Left))->AddChild(*caption);
  layout.AddChild(*graph);
  return *graph;
}

void NSignalGeneratorEditor::ConnectRefreshEvents() {
  NSignalGenerator& g = *mGenerator;
  // These events share one argument type and so can be connected in a loop. Edits that reach the
  // generator from elsewhere, such as a tool window, refresh the editor through them.
  for (NEvent<NParameterEventData>* event :
       {&g.ShapeSettingsEdited, &g.TransformationsEdited, &g.StepsEdited,
        &g.HarmonicGeneratorEdited, &g.HarmonicsEdited})
    event->Connect(*this, &NSignalGeneratorEditor::OnParameterRefresh);
  // The envelopes announce their changes themselves, through events that go to a different
  // handler. All three are connected because each one shapes the signal the editor shows.
  g.CustomShape.ChangedEvent.Connect(*this, &NSignalGeneratorEditor::OnRefreshEvent);
  g.AmplitudeTransform.ChangedEvent.Connect(*this, &NSignalGeneratorEditor::OnRefreshEvent);
  g.Transform.ChangedEvent.Connect(*this, &NSignalGeneratorEditor::OnRefreshEvent);
}
