/*
 * Builds the harmonics window on settings that the generator owns and turns control events into
 * calls on mHandlers, each followed by ExecuteOnChange so that the window's listeners hear of the
 * edit. The constructor creates the window and its presets, builds the three panels, loads the
 * stored sample when the generator has no audio, and refreshes the controls last. Knobs with a
 * generator setting take the regenerating path; averaging, the detection mode and the position
 * marker take the analysis path. The handlers reach the analyzer's widgets through
 * mSampleControls, whose slots BuildAnalyzer fills. The destructor takes the children down while
 * the members they point to are still alive.
 */
#include "editors/signal/NHarmonicsGeneratorWindowView.h"

#include "controls/standard/NButton.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/editing/NEdit.h"
#include "controls/standard/NKnob.h"
#include "controls/standard/NPanel.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "controls/standard/NStaticText.h"
#include "controls/standard/NSwitcher.h"
#include "core/containers/NException.h"
#include "editor/dialogs/NDialogWindow.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/signal/NSignalGeneratorValues.h"
#include "editors/signal/NToolWindowControls.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "params/units/NValuePercent.h"
#include "text/files/NFile.h"

namespace {

using View = NSampleWindowView;

constexpr int32_t kCaptionSmall = 1;
constexpr int32_t kCaptionNormal = 2;
constexpr int32_t kElementPanel = 3;
constexpr int32_t kColorRed = 2;
constexpr int32_t kGraphWidth = 250;
constexpr int32_t kGraphHeight = 150;
// The enumerator Count stands for "no setting" here: AddKnob reads it as the sign to wire a knob
// to the analysis instead of the regeneration.
constexpr NGeneratorSetting kNoSetting = NGeneratorSetting::Count;

using ToolWindow::Ansi;
using ToolWindow::Percent;
using ToolWindow::Text;

const char* const kWindowHelp =
    "<name>Harmonics generator</name> is a tool that generates harmonics-based timbres. It can "
    "also analyse a sample file and extract harmonics from it.";

} // namespace

// Members are initialized in declaration order, whatever the order of this list. mHandlers
// receives mSampleControls by reference, so mSampleControls must stay declared before it.
NHarmonicsGeneratorWindowView::NHarmonicsGeneratorWindowView(NControl& editor,
                                                             NSignalGenerator& generator)
    : NControl(&DialogRootOf(editor), NString("SignalGenerator_Harmonics_Generator")),
      mGenerator(generator), mSampleControls(*this, editor),
      mHandlers(generator, mSampleControls, mSampleControls) {
  CreateWindow(DialogOwnerOf(editor), NString("Harmonics generator"), true, {}, {}, false);
  mLevelScale.SetPercentRange(-100, 100, 50);
  // The marker works on the generator's own SamplePosition through this pointer, so a drag needs
  // no copying back; OnMarkerMoved only has to start the analysis.
  mPositionMarker.value = &mGenerator.SamplePosition;
  mPositionMarker.styleColorIndex = kColorRed;
  mPositionMarker.alphaFactor = 0.9f;
  mPositionMarker.hint = true;
  mPositionMarker.labelPosition = 0;
  mPositionMarker.caption = NString("Position");
  mPositionMarker.OnChanged.Connect(*this, &NHarmonicsGeneratorWindowView::OnMarkerMoved);
  // These are bare pointers to members of this window. They have to be set before UpdateControls
  // runs at the end of the constructor.
  mSampleControls.SampleLayer = &mSampleLayer;
  mSampleControls.PeriodLayer = &mPeriodLayer;

  SetCaptionType(kCaptionNormal);
  SetHelp(Ansi(kWindowHelp));
  AddCloseButton(*this, NCaptionHandle());
  mPresets.SetTarget(&mHandlers, NString("Tessaline_HarmonicGenerator"), this, NString());
  NPresetBarControls& bar = NPresetBarControls::For(*this);
  mPresets.CreateRandomButton(bar, false, true);
  mPresets.CreatePresetBar(bar, 0, false, true);
  mPresets.CreateClipboardButtons(bar);

  NLayout& top = *new NSideLayout(*this, NSideLayout::Top);
  auto* row = new NPanel(this, NString("Top"), false);
  top.AddChild(*row);
  BuildGenerator(AddPanel(*row, "Generator", "Generator",
                          "Generates a random series of harmonics from the seed.", 4));
  BuildPostProcessor(AddPanel(
      *row, "PostProcessor", "Post-processor",
      "Transforms the harmonics mixed from the generator and the analyzer by the sample ratio.",
      4));
  BuildAnalyzer();

  // Audio the generator already holds is kept, so opening the window again does not read the file
  // a second time.
  if (!HasAudio(mGenerator.SourceSample)) LoadStoredSample();
  // Connected once the controls exist, because the slot belongs to this window and the generator
  // can fire it from here on.
  mGenerator.HarmonicGeneratorEdited.Connect(*this,
                                             &NHarmonicsGeneratorWindowView::OnGeneratorEdited);
  // Has to come last: the handlers work on the control slots, the log and the layers, which are
  // complete only after BuildAnalyzer and the loading of the sample.
  mHandlers.UpdateControls();
}

// C++ destroys the members after this body and the NControl base after them. Children left to the
// base would outlive the layers, the marker and the scale they point to, so they are destroyed
// here in the body.
NHarmonicsGeneratorWindowView::~NHarmonicsGeneratorWindowView() {
  // The generator outlives the window, so a connection left in place would call into a destroyed
  // object at its next edit.
  mGenerator.HarmonicGeneratorEdited.Disconnect(*this);
  // The graphs hold the layers and the marker; the knobs their values.
  DestroyChildren(0);
}

// Both counts are needed: a sample with channels but no frames, or the reverse, counts as empty.
bool NHarmonicsGeneratorWindowView::HasAudio(const NAudioSamples& sample) {
  return sample.GetChannelCount() > 0 && sample.GetFrameCount() > 0;
}

// Ends either with the file loaded or with SourceSample freed, so a half-filled sample is never
// left behind. Failures are not reported to the user from here.
void NHarmonicsGeneratorWindowView::LoadStoredSample() {
  const NString& path = mGenerator.SampleFilePath;
  // A FIFO or a device would block the GUI thread in the read.
  if (path.IsEmpty() || !NFile::IsRegularFile(path)) {
    mGenerator.SourceSample.Free();
    return;
  }
  // Only NException is absorbed; an exception of another type leaves the constructor.
  try {
    mGenerator.SourceSample.Load(path);
  } catch (const NException&) {
    // A missing or unreadable file leaves the stored harmonics in use.
    mGenerator.SourceSample.Free();
  }
}

// -- Building --------------------------------------------------------------------------

NPanel& NHarmonicsGeneratorWindowView::AddPanel(NControl& parent, const char* name,
                                                const char* caption, const char* help,
                                                int32_t columns) {
  // The parent is passed to the constructor, and the window's DestroyChildren later removes the
  // panel, so no owner is kept here.
  auto* panel = new NPanel(&parent, Ansi(name), true);
  panel->SetCaption(Ansi(caption), kCaptionSmall);
  panel->SetHelp(Ansi(help));
  // Side by side, left to right.
  (new NSideLayout(parent, NSideLayout::Left))->AddChild(*panel);
  // Created after the panel itself is placed in its parent, this grid arranges what is inside the
  // panel, not the panel.
  new NGridLayout(*panel, columns);
  return *panel;
}

NControl& NHarmonicsGeneratorWindowView::AddKnob(NControl& panel, const char* name,
                                                 const char* caption, NValue* value,
                                                 NGeneratorSetting setting, const char* help) {
  // The value object is handed over to the knob, so callers pass a fresh one and must not keep or
  // delete it.
  NKnob& knob = ToolWindow::AddKnob(panel, name, caption, value, help);
  // The setting alone decides the route. Sharpen, with a setting, goes to OnRegenerateKnob and is
  // listed for the lookup there; Averaging, with kNoSetting, goes to OnAnalysisKnob and is not
  // listed.
  if (setting != kNoSetting) {
    knob.OnChange.Connect(*this, &NHarmonicsGeneratorWindowView::OnRegenerateKnob);
    // The list keeps bare pointers that serve only as keys for comparing with an event's sender.
    // It relies on the knobs living as long as the window's children.
    mRegenerateKnobs.emplace_back(&knob, setting);
  } else {
    knob.OnChange.Connect(*this, &NHarmonicsGeneratorWindowView::OnAnalysisKnob);
  }
  return knob;
}

// The knobs are bound to fields of EditHarmonics by reference, so turning one changes the
// generator's settings before the handler runs.
void NHarmonicsGeneratorWindowView::BuildGenerator(NControl& panel) {
  NSignalGenerator::HarmonicSettings& h = mGenerator.EditHarmonics;
  NLayout& bottom = *new NSideLayout(panel, NSideLayout::Bottom);
  new NGridLayout(panel, 4);
  AddKnob(panel, "Harmonicity", "Harmonicity", Percent(h.Harmonicity, -1, 1, 0.5),
          NGeneratorSetting::Harmonicity,
          "The balance between natural harmonics and disharmonic ones: 100% allows only "
          "octaves, 0% all frequencies, below 0% prefers disharmonic, ringing ones.");
  AddKnob(panel, "Slope", "Slope", Percent(h.Slope, -1, 1, -0.5), NGeneratorSetting::Slope,
          "The level of higher harmonics against lower ones: 0% equal, below 0% darker, above "
          "0% brighter.");
  AddKnob(panel, "Fullness", "Fullness", Percent(h.Fullness, 0, 1, 0.5),
          NGeneratorSetting::Fullness, "The number of harmonics.");
  AddKnob(panel, "FundamentalMinimum", "Fundamental", Percent(h.FundamentalMinimum, 0, 1, 0.75),
          NGeneratorSetting::FundamentalMinimum, "The minimum level of the first harmonic.");
  // The seed is not a bound value: a click goes through OnNewSeed, and the knobs above keep their
  // positions.
  auto* seed = new NButton(&panel, NString("NewSeed"), Text("Random seed"));
  seed->SetHelp(Ansi("Makes a new series of harmonics; the other generator parameters only "
                     "tweak it."));
  seed->OnClicked.Connect(*this, &NHarmonicsGeneratorWindowView::OnNewSeed);
  bottom.AddChild(*seed);
}

// Uses the grid that AddPanel made. The five knobs exceed its four columns, so the grid needs a
// second row.
void NHarmonicsGeneratorWindowView::BuildPostProcessor(NControl& panel) {
  NSignalGenerator::HarmonicSettings& h = mGenerator.EditHarmonics;
  AddKnob(panel, "Sharpen", "Sharpen", Percent(h.Sharpen, -1, 1, 0), NGeneratorSetting::Sharpen,
          "A soft compressor or expander of quiet harmonics.");
  AddKnob(panel, "Noise", "Noise", Percent(h.Noise, 0, 1, 0), NGeneratorSetting::Noise,
          "Adds noise.");
  AddKnob(panel, "Clean", "Clean", Percent(h.Clean, 0, 1, 0), NGeneratorSetting::Clean,
          "Gates harmonics below its threshold.");
  AddKnob(panel, "Compress", "Compress", Percent(h.Compress, 0, 1, 0), NGeneratorSetting::Compress,
          "Raises quiet harmonics while keeping loud ones.");
  AddKnob(panel, "Harmonize", "Harmonize", Percent(h.Harmonize, 0, 1, 0),
          NGeneratorSetting::Harmonize, "Creates higher harmonics from existing ones.");
}

// Shared set-up of the sample and period graphs. Layers, help and vertical range are left to the
// caller.
NGraphEditor& NHarmonicsGeneratorWindowView::AddGraph(NControl& panel, const char* name,
                                                      const char* caption) {
  auto* graph = new NGraphEditor(&panel, Ansi(name));
  graph->SetCaption(Ansi(caption), kCaptionSmall);
  graph->MinClientSize = {kGraphWidth, kGraphHeight};
  // Both graphs point to the one scale member of the window, so a change to its range shows in
  // both.
  graph->YScale = &mLevelScale;
  // Clears only the bit of the X labels and keeps the other flags. The cast is there because ~
  // yields an int, while the flags are eight bits wide.
  graph->Flags &= static_cast<uint8_t>(~NGraphEditor::kXLabels);
  return *graph;
}

// Besides laying out the panel, this fills the slots of mSampleControls. A control that the
// handlers use must be entered there as well as created.
void NHarmonicsGeneratorWindowView::BuildAnalyzer() {
  auto* panel = new NPanel(this, NString("SampleAnalyzer"), true);
  panel->SetCaption(NString("Sample analyzer"), kCaptionSmall);
  panel->SetHelp(Ansi("Extracts the harmonics of one period at the chosen position. The sample "
                      "itself is not stored, only its path and the analysed harmonics, so the "
                      "settings work without the file."));
  // The panel decides whether the window can be resized.
  SetClientControl(panel);

  NLayout& top = *new NSideLayout(*panel, NSideLayout::Top);
  auto* file = new NButton(panel, NString("File"), Text("Load file"));
  file->SetHelp(Ansi("Opens an audio file to analyse."));
  file->OnClicked.Connect(*this, &NHarmonicsGeneratorWindowView::OnLoadFile);
  top.AddChild(*file);

  NLayout& bottom = *new NSideLayout(*panel, NSideLayout::Bottom);
  auto* log = new NEdit(panel, NString("Log"));
  log->Flags |= NEdit::kMultiLine;
  log->SetReadOnly(true);
  log->StyleElement = kElementPanel;
  bottom.AddChild(*log);
  // The log is entered twice: as a typed pointer for writing text and as a plain control in the
  // slot table.
  mSampleControls.Log = log;
  mSampleControls.Controls[View::kLogText] = log;

  new NGridLayout(*panel, 6);
  NSignalGenerator::HarmonicSettings& h = mGenerator.EditHarmonics;
  // This knob sits in the analyzer's panel but carries a setting, so it takes the regenerating
  // path: it changes the mix of the two sources, not the analysis.
  mSampleControls.Controls[View::kSampleRatioKnob] =
      &AddKnob(*panel, "SampleRatio", "Sample ratio", Percent(h.SampleRatio, 0, 1, 1),
               NGeneratorSetting::SampleRatio, "0% disables the analyzer and 100% the generator.");
  auto* averaging = new NSqrtDoubleValue(NValueRef<double>::Bind(mGenerator.SampleAveraging), 1,
                                         256, NString("{0.1}x"));
  // The steps are fractions of the range's width, 256 - 1 = 255: 255 * 0.00025 = 0.06375 and 255 *
  // 0.0025 = 0.6375.
  averaging->SetSteps(255 * 0.00025, 255 * 0.0025);
  averaging->SetDefault(1);
  mSampleControls.Controls[View::kAveragingKnob] =
      &AddKnob(*panel, "SampleAveraging", "Averaging", averaging, kNoSetting,
               "The number of analysis iterations: more iterations make fewer errors and cost "
               "more CPU, during the analysis only.");
  // The last layout is still the six-column grid at this point. The graphs below add side layouts,
  // so the reference has to be taken before them.
  NLayout& grid = *panel->Layouts.back();
  auto* label = new NLabel(panel, NString(), Text("Detection mode"));
  grid.AddChild(*label);
  auto* mode = new NSwitcher(
      panel, NString("DetectionMode"),
      new NDetectionModeValue(NValueRef<int32_t>::Bind(mGenerator.DetectionMode)), true);
  mode->SetHelp(Ansi("\"Quick\" is the cheapest and least accurate; the other modes cost about "
                     "the same and differ in harmonic accuracy."));
  // The switcher is not made by AddKnob, so it is connected here by hand to the same handler as
  // the averaging knob.
  mode->OnChange.Connect(*this, &NHarmonicsGeneratorWindowView::OnAnalysisKnob);
  mode->Companion = label;
  grid.AddChild(*mode);
  mSampleControls.Controls[View::kDetectionModeSelector] = mode;

  NGraphEditor& sample = AddGraph(*panel, "Sample", "Sample");
  sample.SetHelp(Ansi("The vertical line marks the analysed position; drag it."));
  sample.AddLayer(mPositionMarker, true);
  sample.AddLayer(mSampleLayer, false);
  NGraphEditor& period = AddGraph(*panel, "SamplePeriod", "Period");
  period.SetHelp(Ansi("One period of the analysed signal."));
  period.AddLayer(mPeriodLayer, true);
  // Both graphs show signal values from -1 to 1, and each gets its own left-hand layout, which
  // puts the sample before the period.
  for (NGraphEditor* graph : {&sample, &period}) {
    graph->YRange = {-1, 1};
    (new NSideLayout(*panel, NSideLayout::Left))->AddChild(*graph);
  }
  mSampleControls.Controls[View::kSampleGraph] = &sample;
  mSampleControls.Controls[View::kPeriodGraph] = &period;
}

// -- Handlers --------------------------------------------------------------------------

void NHarmonicsGeneratorWindowView::OnRegenerateKnob(NControlEventData& data) {
  // Runs for each knob that has a setting, not only for Slope, and before the setting is reported.
  mHandlers.OnSlopeChanged();
  for (const auto& [control, setting] : mRegenerateKnobs) {
    // Compares addresses to find the setting of the sending knob. A knob is registered once, so at
    // most one record is sent; an unlisted sender sends none, but OnChange still fires.
    if (control != data.control) continue;
    NGeneratorSettingData record;
    // The window is named as the source, not the knob; the setting tells which value changed.
    record.source = this;
    record.setting = setting;
    mGenerator.SettingChanged.ExecuteImmediately(record);
  }
  ExecuteOnChange();
}

void NHarmonicsGeneratorWindowView::OnAnalysisKnob(NControlEventData& data) {
  (void)data;
  // Nothing is looked up here: averaging and detection mode share one reaction, so the sender does
  // not matter.
  mHandlers.OnAnalysisChanged();
  ExecuteOnChange();
}

void NHarmonicsGeneratorWindowView::OnMarkerMoved(NGraphLayerEventData& data) {
  (void)data;
  // The marker has already changed the position when this runs, so the analysis reads the new one.
  mHandlers.OnAnalysisChanged();
  ExecuteOnChange();
}

void NHarmonicsGeneratorWindowView::OnNewSeed(NControlEventData& data) {
  (void)data;
  // The handler acts first and OnChange follows, so listeners find the new series in place.
  mHandlers.OnNewSeed();
  ExecuteOnChange();
}

void NHarmonicsGeneratorWindowView::OnLoadFile(NControlEventData& data) {
  (void)data;
  // OnChange follows whatever the handler's outcome, as no result is examined here.
  mHandlers.OnLoadFile();
  ExecuteOnChange();
}

void NHarmonicsGeneratorWindowView::OnGeneratorEdited(NParameterEventData& data) {
  (void)data;
  // Only repaints. Firing OnChange here would report an edit made elsewhere as one made in this
  // window.
  Invalidate();
}
