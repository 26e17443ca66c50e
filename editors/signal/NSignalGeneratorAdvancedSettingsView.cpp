/*
 * Builds a tool window whose controls are bound directly to a generator's variables and turns
 * their events into commits, setting reports and one OnChange of the window. The constructor
 * stacks panels in two columns and puts the envelope graphs below them; small helpers create the
 * controls and record which setting or harmonic tag belongs to which one. The handlers look the
 * sending control up in those lists. Sample loading and clearing go to the advanced settings
 * handlers and come back through their Changed event. Edits reported by the generator lead to a
 * repaint and no OnChange, so they are not sent round again.
 */
#include "editors/signal/NSignalGeneratorAdvancedSettingsView.h"

#include "controls/standard/NButton.h"
#include "controls/standard/NCheckBox.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/standard/NKnob.h"
#include "controls/standard/NPanel.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "controls/standard/NStaticText.h"
#include "controls/standard/NValueButton.h"
#include "editor/dialogs/NDialogWindow.h"
#include "editors/envelope/NEnvelopeEditorGraph.h"
#include "editors/signal/NSignalGeneratorValues.h"
#include "editors/signal/NToolWindowControls.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "params/units/NValuePercent.h"

namespace {

constexpr int32_t kCaptionSmall = 1;
constexpr int32_t kMinimalWidth = 300;
constexpr int32_t kEnvelopeGraphSize = 220;
constexpr int32_t kEnableIcon = 47;
constexpr int32_t kCentred = NCaptionHandle::kCentred;
// Count stands for "no setting": a knob registered with it still raises OnChange but is skipped
// when settings are reported.
constexpr NGeneratorSetting kNoSetting = NGeneratorSetting::Count;

using ToolWindow::Ansi;
using ToolWindow::MakeValue;
using ToolWindow::Percent;
using ToolWindow::Text;

NString Decimal(int32_t number) {
  return NString::FromInt(number, 10, 0, u' ');
}

NValue* Phase(double& variable, double min, double max) {
  // The last argument tells whether the range reaches below zero: the shape's phase, -1 to 1,
  // passes true, and a harmonic's phase, 0 to 1, passes false.
  return MakeValue<NPhaseValue>(variable, min, max, 0, min < 0);
}

const char* const kWindowHelp =
    "<name>Advanced settings</name> of the oscillator: switches, a custom sample, shape "
    "operations, added harmonics, post-processing and transformations.";

} // namespace

// mSampleControls is passed twice to mHandlers, once as the view and once as the file dialog
// service. It is declared before mHandlers in the class and is therefore constructed first; keep
// that order.
NSignalGeneratorAdvancedSettingsView::NSignalGeneratorAdvancedSettingsView(
    NControl& editor, NSignalGenerator& generator)
    : NControl(&DialogRootOf(editor), NString("SignalGenerator_AdvancedSettings")),
      mGenerator(generator), mSampleControls(*this, editor),
      mHandlers(generator, mSampleControls, mSampleControls) {
  CreateWindow(DialogOwnerOf(editor), NString("Advanced settings"), true, {}, {}, false);
  SetCaptionType(kCaptionSmall);
  SetHelp(Ansi(kWindowHelp));
  MinClientSize.Width = kMinimalWidth;

  AddCloseButton(*this, NCaptionHandle());
  // The presets work on mHandlers, not on this window or the generator, so the target has to be
  // set before the random button, preset bar and clipboard buttons are created for it.
  mPresets.SetTarget(&mHandlers, NString("Tessaline_AdvancedSettings"), this, NString());
  NPresetBarControls& bar = NPresetBarControls::For(*this);
  mPresets.CreateRandomButton(bar, false, true);
  mPresets.CreatePresetBar(bar, 0, false, true);
  mPresets.CreateClipboardButtons(bar);

  NLayout& top = *new NSideLayout(*this, NSideLayout::Top);
  // The row holds the two columns side by side. The transformations panel later becomes the
  // window's client control, beside this top layout.
  auto* row = new NPanel(this, NString("Columns"), false);
  top.AddChild(*row);
  auto* left = new NPanel(row, NString("Left"), false);
  auto* right = new NPanel(row, NString("Right"), false);
  (new NSideLayout(*row, NSideLayout::Left))->AddChild(*left);
  (new NSideLayout(*row, NSideLayout::Left))->AddChild(*right);

  // AddPanel stacks downwards, so the order of these calls is the order on screen within each
  // column. BuildCustomSample must also come before the group is enabled or disabled at the end,
  // because it fills that group.
  BuildSettings(*left);
  BuildCustomSample(*left);
  BuildShape(*left);
  BuildHarmonics(*right);
  BuildPostProcessing(*right);
  BuildTransformations();

  // This event belongs to a member and ends with the window, which is why the destructor
  // disconnects only the two generator events connected next.
  mHandlers.Changed.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnSampleChanged);
  mGenerator.ShapeSettingsEdited.Connect(*this,
                                         &NSignalGeneratorAdvancedSettingsView::OnGeneratorEdited);
  mGenerator.TransformationsEdited.Connect(
      *this, &NSignalGeneratorAdvancedSettingsView::OnGeneratorEdited);
  // Sets the starting state of the depth knob and the clear button; with no sample loaded both
  // begin disabled.
  mSampleControls.EnableCustomSampleGroup(mGenerator.CustomSampleLoaded != 0);
}

NSignalGeneratorAdvancedSettingsView::~NSignalGeneratorAdvancedSettingsView() {
  // The generator outlives the window, so a connection left behind would call into a destroyed
  // object at its next edit. The children go afterwards, while the members they use, such as
  // mShowPosition behind the position check box, still exist; members are destroyed only after
  // this body.
  mGenerator.ShapeSettingsEdited.Disconnect(*this);
  mGenerator.TransformationsEdited.Disconnect(*this);
  // The controls read the values and envelopes the generator holds.
  DestroyChildren(0);
}

// -- Building --------------------------------------------------------------------------

NPanel& NSignalGeneratorAdvancedSettingsView::AddPanel(NControl& column, const char* name,
                                                       const char* caption, const char* help,
                                                       int32_t columns) {
  // Each panel gets a Top side layout of its own in the column and so lands beneath the panels
  // added earlier.
  auto* panel = new NPanel(&column, Ansi(name), true);
  panel->SetCaption(Ansi(caption), kCaptionSmall);
  panel->SetHelp(Ansi(help));
  (new NSideLayout(column, NSideLayout::Top))->AddChild(*panel);
  // With 0 columns the panel is left without a layout and the caller supplies one, as
  // BuildCustomSample does.
  if (columns > 0) new NGridLayout(*panel, columns);
  return *panel;
}

// The caption comes before the name here, the reverse of AddPanel and AddKnob; both are plain
// strings, so the compiler does not notice a swap. OnChange is left unconnected, and the caller
// connects the returned control to the handler it needs.
NControl& NSignalGeneratorAdvancedSettingsView::AddCheck(NControl& panel, const char* caption,
                                                         const char* name, uint8_t& flag,
                                                         const char* help) {
  auto* box = new NCheckBox(&panel, Ansi(name), Text(caption), NBoolBinding(&flag));
  box->SetHelp(Ansi(help));
  // The box goes into the panel's newest layout, so the panel must already have one and the grid
  // must be the last one made.
  panel.Layouts.back()->AddChild(*box);
  return *box;
}

NControl& NSignalGeneratorAdvancedSettingsView::AddKnob(NControl& panel, const char* name,
                                                        const char* caption, NValue* value,
                                                        NGeneratorSetting setting,
                                                        const char* help) {
  NKnob& knob = ToolWindow::AddKnob(panel, name, caption, value, help);
  knob.OnChange.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnSettingKnob);
  // OnSettingKnob finds the setting through this list. A control that is missing from it still
  // reaches OnChange, but reports no SettingChanged.
  mSettingKnobs.emplace_back(&knob, setting);
  return knob;
}

void NSignalGeneratorAdvancedSettingsView::AddEnableButton(NControl& panel, uint8_t& flag) {
  NCaptionHandle icon(NString(), kCentred);
  icon.Edit().SetIcon(kEnableIcon);
  // The switch is bound to the generator's own flag, so no copy has to be kept in step; the click
  // handler only has to commit and announce the change.
  auto* button = new NCaptionButton(NString("Enable"), icon, true, NSwitchState::Bind(flag));
  button->Help = Ansi("Enables the stage.");
  button->OnClick.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnEnableSwitched);
  panel.AddLayer(button);
}

void NSignalGeneratorAdvancedSettingsView::BuildSettings(NControl& column) {
  NPanel& panel = AddPanel(column, "Settings", "Settings",
                           "The panel holds global settings of the oscillator.", 2);
  AddCheck(panel, "Normalize", "Normalize", mGenerator.Normalize,
           "Normalises the shape to -1..+1. Usually wanted, also for drawn shapes; turn it off "
           "when the level of a custom shape matters.")
      .OnChange.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnCommitChange);
  NControl& invert =
      AddCheck(panel, "Invert", "Invert", mGenerator.Invert, "Inverts the shape vertically.");
  invert.OnChange.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnCommitChange);
  // Invert is a check box but also a reportable setting. OnCommitChange ends in OnSettingKnob,
  // which finds this entry and raises SettingChanged; the other check boxes have no entry and are
  // just committed.
  mSettingKnobs.emplace_back(&invert, NGeneratorSetting::Invert);
  AddCheck(panel, "Enable crossfading", "Crossfading", mGenerator.InterpolateShapeChanges,
           "Interpolates between shapes while the shape changes. It costs CPU, and avoids "
           "zipper noise under modulation.")
      .OnChange.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnCommitChange);
  // Only a generator that shows a position has one to show.
  if (mGenerator.HighlightPosition.load(std::memory_order_relaxed) >= 0) {
    // The shared flag is atomic and the check box binds to a plain uint8_t, so the box edits this
    // copy and OnShowPosition writes it back.
    mShowPosition = ShowHighlightPosition.load(std::memory_order_relaxed) ? 1 : 0;
    AddCheck(panel, "Show position", "Position", mShowPosition,
             "The editor shows a position indicator.")
        .OnChange.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnShowPosition);
  }
  AddCheck(panel, "Interpolate between 1 and 0", "Interpolate10", mGenerator.Interpolate10,
           "Smooths the jump between 1 and 0 of saw or rectangle shapes. The jump is wanted for "
           "high-frequency oscillators and sometimes for LFOs.")
      .OnChange.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnCommitChange);
}

void NSignalGeneratorAdvancedSettingsView::BuildCustomSample(NControl& column) {
  NPanel& panel = AddPanel(
      column, "CustomSample", "Custom sample",
      "Loads one period of a waveform to mix with the other sources; it is no sampler. The "
      "sample is stored with limited precision inside the settings, and only while the depth "
      "is not 0%.",
      0);
  // Kept by reference because the grid created next becomes the panel's last layout, while the two
  // buttons belong in this one.
  NLayout& buttons = *new NSideLayout(panel, NSideLayout::Bottom);
  new NGridLayout(panel, 2);
  NControl& depth =
      AddKnob(panel, "Depth", "Depth", Percent(mGenerator.EditShape.CustomSampleDepth, 0, 1, 0),
              NGeneratorSetting::CustomSampleDepth,
              "0% ignores a loaded sample, 100% replaces the basic shape, the custom shape and "
              "the step sequencer; transformations still apply.");
  auto* load = new NButton(&panel, NString("Load"), Text("Load sample"));
  load->SetHelp(Ansi("Opens a file selection window."));
  load->OnClicked.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnLoadClicked);
  auto* clear = new NButton(&panel, NString("Clear"), Text("Clear sample"));
  clear->SetHelp(Ansi("Removes the custom sample."));
  clear->OnClicked.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnClearClicked);
  buttons.AddChild(*load);
  buttons.AddChild(*clear);
  // The load button stays out of the group: it has to work while there is no sample, which is just
  // when the group is disabled.
  mSampleControls.CustomSampleGroup = {&depth, clear};
}

void NSignalGeneratorAdvancedSettingsView::BuildShape(NControl& column) {
  NPanel& panel =
      AddPanel(column, "Shape", "Shape",
               "Transformations of the signal shape. Most of them are costly, so do not automate "
               "or modulate the shape while they are used.",
               4);
  // The knobs bind to the fields of EditShape, so turning one writes the generator's edit settings
  // without a copying step in the handler.
  NSignalGenerator::ShapeSettings& shape = mGenerator.EditShape;
  AddKnob(panel, "Phase", "Phase", Phase(shape.Phase, -1, 1), NGeneratorSetting::Phase,
          "Shifts the phase of the shape.");
  AddKnob(panel, "Skew", "Skew", Percent(shape.Skew, -1, 1, 0), NGeneratorSetting::Skew,
          "Skews the shape.");
  AddKnob(panel, "FullSkew", "Full skew", Percent(shape.FullSkew, -1, 1, 0),
          NGeneratorSetting::FullSkew, "Skews the whole shape.");
  AddKnob(panel, "Halve", "Halve", Percent(shape.Halve, -1, 1, 0), NGeneratorSetting::Halve,
          "Halves the shape.");
}

void NSignalGeneratorAdvancedSettingsView::BuildHarmonics(NControl& column) {
  // The three columns hold the number, the amount and the phase of one harmonic.
  NPanel& panel =
      AddPanel(column, "Harmonics", "Harmonics", "Adds separate harmonics of the signal.", 3);
  NLayout& grid = *panel.Layouts.back();
  grid.AddChild(*new NLabel(&panel, NString(), Text("1")));
  auto* fundamental =
      new NValueButton(&panel, NString("1"), Percent(mGenerator.Fundamental, -1, 1, 1), true);
  fundamental->OnChange.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnCommitChange);
  grid.AddChild(*fundamental);
  // The fundamental has no phase button. Without the skipped cell the label of harmonic 2 would
  // land in the phase column and shift every following row by one.
  static_cast<NGridLayout&>(grid).SkipCell();
  NSignalGenerator::ShapeSettings& shape = mGenerator.EditShape;
  // n is the number shown to the user and the arrays start at harmonic 2, hence the index n - 2.
  // For n = 5 the row uses Harmonic[3] and HarmonicPhase[3], and its buttons are named "5" and
  // "5phase".
  for (int32_t n = 2; n <= kGeneratorAddedHarmonics + 1; ++n) {
    const NString number = Decimal(n);
    NString phaseName = number;
    phaseName.Append(NString("phase"));
    grid.AddChild(*new NLabel(&panel, NString(), NCaptionHandle(number, kCentred)));
    auto* amount = new NValueButton(&panel, number, Percent(shape.Harmonic[n - 2], -1, 1, 0), true);
    auto* phase =
        new NValueButton(&panel, phaseName, Phase(shape.HarmonicPhase[n - 2], 0, 1), true);
    // Even tags mark amounts and odd tags phases: harmonic 2 gets 0 and 1, harmonic 5 gets 6 and
    // 7. OnHarmonicButton passes the tag on unchanged, so this numbering must match what the
    // handlers' OnHarmonicKnob expects.
    for (auto [button, tag] : {std::pair{amount, 2 * (n - 2)}, std::pair{phase, 2 * (n - 2) + 1}}) {
      grid.AddChild(*button);
      button->OnChange.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnHarmonicButton);
      mHarmonicButtons.emplace_back(button, tag);
    }
  }
}

void NSignalGeneratorAdvancedSettingsView::BuildPostProcessing(NControl& column) {
  NPanel& panel = AddPanel(column, "PostProcessing", "Post-processing",
                           "Post-processes the shape after all previous generator stages.", 4);
  NCaptionHandle wrapCaption = Text("Wrap");
  auto* wrap = new NCaptionButton(NString("Wrap"), wrapCaption, true,
                                  NSwitchState::Bind(mGenerator.EditShape.PostWrap));
  wrap->Help = Ansi("Wraps the values that leave -1..+1 around instead of clipping them.");
  // Wrap shares the handler of the enable switches, since both need the same commit followed by
  // OnChange.
  wrap->OnClick.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnEnableSwitched);
  panel.AddLayer(wrap);
  AddEnableButton(panel, mGenerator.EditShape.PostEnable);
  NSignalGenerator::ShapeSettings& shape = mGenerator.EditShape;
  AddKnob(panel, "Offset", "Offset", Percent(shape.PostAdd, -1, 1, 0), NGeneratorSetting::PostAdd,
          "Adds an offset to the signal.");
  // The range is a factor from 0 to 10, shown as 0% to 1000%.
  AddKnob(panel, "Scale", "Scale", Percent(shape.PostScale, 0, 10, 1), NGeneratorSetting::PostScale,
          "Scales the signal, up to 1000%.");
}

NEnvelopeEditorGraph&
NSignalGeneratorAdvancedSettingsView::AddEnvelopePanel(NControl& panel, const char* name,
                                                       const char* caption, NEnvelope& envelope,
                                                       uint8_t& enable, const char* help) {
  auto* graph =
      new NEnvelopeEditorGraph(&panel, Ansi(name), &envelope, Ansi(caption), kEnvelopeGraphSize, 0);
  graph->SetHelp(Ansi(help));
  // The graph has no entry in mSettingKnobs, so an edited curve is committed and raises OnChange
  // without a SettingChanged report.
  graph->OnChange.Connect(*this, &NSignalGeneratorAdvancedSettingsView::OnCommitChange);
  // The switch sits on the graph itself, which lets the two envelopes share one panel and still be
  // enabled separately.
  AddEnableButton(*graph, enable);
  (new NSideLayout(panel, NSideLayout::Left))->AddChild(*graph);
  return *graph;
}

void NSignalGeneratorAdvancedSettingsView::BuildTransformations() {
  mTransformations = new NPanel(this, NString("Transformations"), true);
  mTransformations->SetCaption(NString("Transformations"), kCaptionSmall);
  mTransformations->collapsable = true;
  mTransformPanel = &AddEnvelopePanel(
      *mTransformations, "Transform", "Shape", mGenerator.Transform, mGenerator.TransformEnable,
      "Modifies the shape in time: the Y axis gives the position in the source signal for each "
      "position in the target signal.");
  mAmplitudePanel = &AddEnvelopePanel(
      *mTransformations, "AmplitudeTransform", "Amplitude", mGenerator.AmplitudeTransform,
      mGenerator.AmplitudeTransformEnable,
      "Modifies the level: the X axis holds the input values and the Y axis the resulting ones.");
  // The panel decides whether the window can be resized.
  SetClientControl(mTransformations);
  // Starts folded only when both envelopes are off; one enabled transformation is enough to show
  // the panel, so an active stage is not hidden at opening.
  mTransformations->SetCollapsed(mGenerator.TransformEnable == 0 &&
                                 mGenerator.AmplitudeTransformEnable == 0);
}

// -- Handlers --------------------------------------------------------------------------

void NSignalGeneratorAdvancedSettingsView::OnCommitChange(NControlEventData& data) {
  // The handlers commit first, and listeners hear of the edit after that. OnSettingKnob raises
  // OnChange itself, so raising it here too would announce one edit twice.
  mHandlers.OnSettingChanged();
  OnSettingKnob(data);
}

void NSignalGeneratorAdvancedSettingsView::OnSettingKnob(NControlEventData& data) {
  for (const auto& [control, setting] : mSettingKnobs) {
    // Comparing with the sending control picks its entry from the list, and an entry registered
    // with Count is passed over.
    if (control != data.control || setting == kNoSetting) continue;
    NGeneratorSettingData record;
    record.source = this;
    record.setting = setting;
    // The record lives on the stack and is passed by an immediate call, within this iteration. Its
    // source names this window, so a listener can tell where the edit came from.
    mGenerator.SettingChanged.ExecuteImmediately(record);
  }
  // Raised once after the loop, also for a control without an entry.
  ExecuteOnChange();
}

void NSignalGeneratorAdvancedSettingsView::OnHarmonicButton(NControlEventData& data) {
  for (const auto& [control, tag] : mHarmonicButtons)
    if (control == data.control) mHandlers.OnHarmonicKnob(tag);
  ExecuteOnChange();
}

void NSignalGeneratorAdvancedSettingsView::OnShowPosition(NControlEventData& data) {
  (void)data;
  // Relaxed order is enough because the flag stands alone and no other data is published with it.
  ShowHighlightPosition.store(mShowPosition != 0, std::memory_order_relaxed);
}

void NSignalGeneratorAdvancedSettingsView::OnEnableSwitched(NControlEventData& data) {
  (void)data;
  // Commits before OnChange, in the same order as OnCommitChange. There is no setting to report,
  // so the lookup is left out.
  mHandlers.OnSettingChanged();
  ExecuteOnChange();
}

void NSignalGeneratorAdvancedSettingsView::OnLoadClicked(NControlEventData& data) {
  (void)data;
  // OnChange is not raised here; it follows from OnSampleChanged once the handlers raise Changed.
  mHandlers.OnLoadSample();
}

void NSignalGeneratorAdvancedSettingsView::OnClearClicked(NControlEventData& data) {
  (void)data;
  mHandlers.OnClearSample();
}

void NSignalGeneratorAdvancedSettingsView::OnSampleChanged(NEventData& data) {
  (void)data;
  // The layout is brought up to date before the window's listeners are told of the new sample.
  mSampleControls.ComputeLayout();
  ExecuteOnChange();
}

void NSignalGeneratorAdvancedSettingsView::OnGeneratorEdited(NParameterEventData& data) {
  (void)data;
  // The controls are bound to the generator's variables, so repainting is enough to show new
  // values. Raising OnChange here would send the generator's own edit back to it through the
  // editor.
  Invalidate();
}
