/*
 * Builds a popup for an envelope graph and carries out what the user picks in it. The constructor
 * makes the preset bar, the title, the option and operation rows and, when points were handed in,
 * the curvature and smoothing panels. ExecuteMenu then shows the window modally. Most controls act
 * while it is open: their handlers go through Run, which finds the function for a command in one
 * table shared by the whole program. Inserting and clearing points wait instead for the modal
 * result and are done by this class itself after the window returns.
 */
#include "editors/envelope/NEnvelopeGraphMenu.h"

#include <algorithm>
#include <atomic>

#include "controls/standard/NButton.h"
#include "controls/standard/NCheckBox.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/standard/NPanel.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "controls/standard/NSelector.h"
#include "core/threads/NEntryGuard.h"
#include "core/module/NFrameworkState.h"
#include "core/threads/NScopedLock.h"
#include "editors/envelope/NEnvelopeCurveIcons.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "editors/graph/NDescriptionButton.h"
#include "editors/graph/NGraphEditor.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/descriptions/NStandardNames.h"
#include "gui/layouts/NSideLayout.h"
#include "text/format/NFormat.h"

namespace {

// The table is borrowed, not owned, so it has to stay alive for as long as it is installed or a
// handler from it may be running. Null means that no command exists. Readers load the pointer once
// and work on that copy, so a swap between the null test and the lookup cannot hurt them.
std::atomic<const NEnvelopeMenuCommands*> gCommands{nullptr};

constexpr int32_t kCaptionNormal = 2;
constexpr int32_t kFontLarge1 = 4;
constexpr int32_t kMaskColor = 1;
constexpr int32_t kCurvatureColumns = 7;

// Indexed by a point's numeric type, the same index that picks the icon and the selector item, so
// the order must follow the type values. One name too many fails to compile, but one too few
// leaves a null pointer at the end without any error.
constexpr const char* kTypeNames[kEnvelopePointTypeCount] = {
    "Mode 1",   "Mode 2", "Mode 3", "Free 1", "Double 1",  "Double 2", "Smooth 1",
    "Smooth 2", "Stairs", "Pulses", "Saw",    "Triangles", "Sines"};

constexpr const char* kMenuHelp =
    "<name>Envelope graph menu</name> provides additional features which are used to edit the "
    "graph. Open the menu using right mouse button in the graph. Please note that if you select "
    "some points in the graph, or click on a point for example, the menu will be different and "
    "will cover only those features";
constexpr const char* kSnapHelp =
    "<name>Snap</name> button activates the snap to grid feature. Alternatively you can press "
    "<control>Alt</control> while dragging a point or selection.";

NString Ansi(const char* text) {
  return NString::FromAnsi(text);
}

NCaptionHandle Text(const char* text) {
  return NCaptionHandle(Ansi(text), NCaptionHandle::kCentred);
}

// A strip across the window below the rows made before it.
NSideLayout& NewRow(NControl& control) {
  return *new NSideLayout(control, NSideLayout::Top);
}

// Used while the window is being built to grey out controls that have nothing to run. The answer
// is not refreshed if the table changes while the menu is open; Run looks the command up again at
// each call, so an enabled control may then simply do nothing.
bool HasCommand(NEnvelopeMenuCommand command) {
  const NEnvelopeMenuCommands* table = gCommands.load();
  return table && table->Get(command);
}

// The box starts from a temporary 0 or 1 rather than from the envelope's own field, so ticking it
// does not write to the envelope. The change takes effect only through the command that the caller
// connects to OnChange.
NCheckBox& AddCheckBox(NControl& window, NLayout& row, const char* text, const char* name,
                       bool checked, const char* help) {
  auto* box =
      new NCheckBox(&window, Ansi(name), Text(text), NBoolBinding(uint8_t(checked ? 1 : 0)));
  box->SetHelp(Ansi(help));
  row.AddChild(*box);
  return *box;
}

} // namespace

// Swaps and returns the former table in one atomic step, so a caller can put it back later and two
// callers cannot both receive the same one from a race. Passing null turns every command off.
const NEnvelopeMenuCommands* NSetEnvelopeMenuCommands(const NEnvelopeMenuCommands* table) {
  return gCommands.exchange(table);
}

const NEnvelopeMenuCommands* NGetEnvelopeMenuCommands() {
  return gCommands.load();
}

// -- Construction --------------------------------------------------------------------

NEnvelopeGraphMenu::NEnvelopeGraphMenu(NGraphEditor& editor, NEnvelopeGraph& graph, NPoint position,
                                       const std::vector<NEnvelopePoint*>& targets, bool general)
    : NPopupWindow(&editor, NString("EnvelopeMenu")), GraphControl(editor),
      Envelope(graph.GetEnvelope()), Graph(graph), Targets(targets), Position(position),
      General(general) {
  // Counted before Build, because BuildOptionRows compares this number with the number of targets
  // to set the Locked box.
  LockedCount = int32_t(std::count_if(Targets.begin(), Targets.end(), [](NEnvelopePoint* point) {
    return point->Has(kPointLocked);
  }));
  // An NException thrown while building ends in the empty handler, so construction still completes
  // and the window may hold only the rows made up to that point.
  NGuardedCall(
      "NEnvelopeGraphMenu::NEnvelopeGraphMenu", [this] { Build(); }, [](NException&) {});
}

NEnvelopeGraphMenu::~NEnvelopeGraphMenu() {
  // The controls borrow the icons and the bar's buttons report to the
  // preset manager: they go first.
  DestroyChildren(0);
  // The layers are deleted by hand here, and the list is emptied afterwards so that nothing later
  // in the destruction meets freed pointers.
  for (NControlLayer* layer : Layers)
    delete layer;
  Layers.clear();
}

// The order of the calls is the order on screen, since each new row goes below the rows made
// before it.
void NEnvelopeGraphMenu::Build() {
  SetHelp(Ansi(kMenuHelp));
  Presets.SetTarget(&Graph, NString("nenvelope"), this, NString());
  NPresetBarControls& bar = NPresetBarControls::For(*this);
  Presets.CreateRandomButton(bar, false, true);
  Presets.CreatePresetBar(bar, 0, false, true);
  Presets.CreateClipboardButtons(bar);
  // Loading a preset changes the envelope behind the option boxes, so it is reported through the
  // same command that they use.
  Presets.PresetLoaded.Connect(*this, &NEnvelopeGraphMenu::OnPresetLoaded);
  BuildTitle();
  BuildOptionRows();
  BuildOperationRows();
  if (!Targets.empty()) {
    // A width of 0 means the icons have not been drawn. Testing the first is enough because the
    // loop fills them all together. This has to happen before BuildCurvaturePanel, whose captions
    // use the icons.
    if (Icons[0].Width == 0)
      for (int32_t type = 0; type < kEnvelopePointTypeCount; ++type)
        DrawCurveTypeIcon(Icons[type], type);
    BuildCurvaturePanel();
    BuildSmoothingPanel();
  }
}

void NEnvelopeGraphMenu::BuildTitle() {
  const int32_t count = int32_t(Targets.size());
  NString title;
  // This test comes first, so a single target in an envelope of one point reads "all points", not
  // "Point properties". No targets in an envelope of five points gives "Properties of 0 points";
  // in an empty envelope 0 equals 0 and the title is "all points" again.
  if (Envelope && count == Envelope->PointCount())
    title = NString("Properties of all points");
  else if (count == 1)
    title = NString("Point properties");
  else
    title = NFormat(NString("Properties of {0} points")).ArgInt(count).GetText();
  SetCaption(title, kCaptionNormal);
  AddCloseButton(*this, NCaptionHandle());
}

void NEnvelopeGraphMenu::BuildOptionRows() {
  NSideLayout& first = NewRow(*this);
  DrawingModeBox =
      &AddCheckBox(*this, first, "Drawing mode", "DrawingMode", Envelope && Envelope->DrawingMode,
                   "Drawing mode hides smoothing and curvatures and lets you draw the shape.");
  DrawingModeBox->OnChange.Connect(*this, &NEnvelopeGraphMenu::OnGlobalChange);
  // Ticked only if every target is locked: with three targets of which two are locked, 2 differs
  // from 3 and the box starts empty. With no targets 0 equals 0 and it starts ticked.
  LockedBox = &AddCheckBox(*this, first, "Locked", "Locked", LockedCount == int32_t(Targets.size()),
                           "Locked points cannot be moved or changed.");
  LockedBox->OnChange.Connect(*this, &NEnvelopeGraphMenu::OnLockChange);

  NSideLayout& second = NewRow(*this);
  SnapXBox = &AddCheckBox(*this, second, "Snap to grid X", "SnaptogridX",
                          Envelope && Envelope->SnapToGridX,
                          "<name>Snap to grid X</name> activates the snap to grid feature. "
                          "Alternatively you can press <control>Alt</control> while dragging a "
                          "point or selection.");
  SnapXBox->OnChange.Connect(*this, &NEnvelopeGraphMenu::OnGlobalChange);
  // Made without text because the caption is replaced by an icon just below. Both snap buttons
  // share one command; the handlers tell the axes apart by the argument, 0 for X and 1 for Y.
  SnapXButton = &AddButton(second, nullptr, "SnapX", kSnapHelp, NEnvelopeMenuCommand::SnapGrid,
                           &NEnvelopeGraphMenu::OnSnapGridX);
  SnapXButton->SetCaption(
      MakeTextIconCaption("", StdIconFromName(NString("snaphorizontal")), NCaption::kImageLeft));
  SnapYBox = &AddCheckBox(*this, second, "Snap to grid Y", "SnaptogridY",
                          Envelope && Envelope->SnapToGridY,
                          "<name>Snap to grid Y</name> activates the snap to grid feature. "
                          "Alternatively you can press <control>Alt</control> while dragging a "
                          "point or selection.");
  SnapYBox->OnChange.Connect(*this, &NEnvelopeGraphMenu::OnGlobalChange);
  SnapYButton = &AddButton(second, nullptr, "SnapY", kSnapHelp, NEnvelopeMenuCommand::SnapGrid,
                           &NEnvelopeGraphMenu::OnSnapGridY);
  SnapYButton->SetCaption(
      MakeTextIconCaption("", StdIconFromName(NString("snapvertical")), NCaption::kImageLeft));
  // These three boxes raise the same command with the same argument, so its handler is not told
  // which one changed and has to look at the boxes themselves. Enabling is done here because
  // AddCheckBox knows nothing of commands.
  for (NCheckBox* box : {DrawingModeBox, SnapXBox, SnapYBox})
    box->Enable(HasCommand(NEnvelopeMenuCommand::GlobalChange));
  LockedBox->Enable(HasCommand(NEnvelopeMenuCommand::LockChange));
}

void NEnvelopeGraphMenu::BuildOperationRows() {
  const int32_t points = Envelope ? Envelope->PointCount() : 0;
  const int32_t count = int32_t(Targets.size());

  NSideLayout& third = NewRow(*this);
  if (General) {
    // With a null handler the button runs no command, and the Count passed beside it is only a
    // filler that AddButton never looks up. The button works through its modal value, which
    // ExecuteMenu acts on.
    NButton& insert =
        AddButton(third, "Insert points", "Insert",
                  "<name>Insert point</name> button creates a point at mouse position.",
                  NEnvelopeMenuCommand::Count, nullptr);
    insert.ModalValue = kResultInsert;
    // The same limit that the graph's InsertPoint tests: with a maximum of 100, the button is live
    // at 99 points and grey at 100, where the insertion would return without doing anything.
    insert.Enable(Envelope && points < Graph.maxPointCount);
    insert.SetFont(kFontLarge1);
  }
  AddButton(third, "Step sequencer", "StepSequencer",
            "<name>Step sequencer</name> button generates the envelope from step sequencer.",
            NEnvelopeMenuCommand::StepSequencer, &NEnvelopeGraphMenu::OnStepSequencer)
      .SetFont(kFontLarge1);
  if (count >= 1) {
    NButton& clear =
        AddButton(third, "Clear points", "", "<name>Clear points</name> button deletes all points.",
                  NEnvelopeMenuCommand::Count, nullptr);
    clear.ModalValue = kResultClear;
    clear.Enable(Envelope && points > Graph.minPointCount);
    clear.SetFont(kFontLarge1);
  }

  NSideLayout& fourth = NewRow(*this);
  // The count is that of the targets, not of the envelope's points. Two points have a single gap
  // between them, so there is nothing to even out below three.
  if (count >= 3)
    AddButton(fourth, "Distribute points", "",
              "<name>Distribute points</name> button makes all points equally spaced.",
              NEnvelopeMenuCommand::Distribute, &NEnvelopeGraphMenu::OnDistribute);
  if (count >= 1) {
    AddButton(fourth, "Randomize", "",
              "<name>Randomize</name> button slightly modifies the Y coordinates.",
              NEnvelopeMenuCommand::Randomize, &NEnvelopeGraphMenu::OnRandomize);
    AddButton(fourth, "Mirror X", "",
              "<name>Mirror X</name> button inverts the X coordinates of all points.",
              NEnvelopeMenuCommand::InvertX, &NEnvelopeGraphMenu::OnInvertX);
    AddButton(fourth, "Mirror Y", "",
              "<name>Mirror Y</name> button inverts the Y coordinates of all points.",
              NEnvelopeMenuCommand::InvertY, &NEnvelopeGraphMenu::OnInvertY);
  }
  AddButton(fourth, "Export CSV", "",
            "<name>Export CSV</name> feature lets you export the graph to a CSV file.",
            NEnvelopeMenuCommand::ExportCSV, &NEnvelopeGraphMenu::OnExportCSV);
  AddButton(fourth, "Import CSV", "",
            "<name>Import CSV</name> feature lets you select a CSV file and imports the graph "
            "points from it.",
            NEnvelopeMenuCommand::ImportCSV, &NEnvelopeGraphMenu::OnImportCSV);
  // The help is passed empty, which AddButton skips, because the full text is put together below
  // from a fixed sentence and a macro of the framework.
  NButton& expression =
      AddButton(fourth, "Expression evaluator", "", "", NEnvelopeMenuCommand::Expression,
                &NEnvelopeGraphMenu::OnExpression);
  NString expressionHelp("<name>Expression evaluator</name> lets you generate points based on a "
                         "mathematic formula.");
  expressionHelp.Append(GetFrameworkState().GetMacro(NString("F_Expressions")));
  expression.SetHelp(expressionHelp);
  AddButton(fourth, "Analyse audio", "",
            "<name>Analyse audio</name> lets you analyse a portion of an audio file at specified "
            "intervals, extract its level envelope and use those levels to construct the "
            "graph's curve.",
            NEnvelopeMenuCommand::AnalyseAudio, &NEnvelopeGraphMenu::OnAnalyseAudio);
}

// The panel shows the settings of the first target only; other targets may differ from what it
// displays. Build calls this only with targets present, and the fallbacks for a null first point
// keep the method usable without them.
void NEnvelopeGraphMenu::BuildCurvaturePanel() {
  const NEnvelopePoint* first = Targets.empty() ? nullptr : Targets.front();
  auto* panel = new NPanel(this, NString("Curvature"), true);
  panel->SetCaption(NString("Curvature"), kCaptionNormal);
  NewRow(*this).AddChild(*panel);
  NSideLayout& row = NewRow(*panel);

  CurvatureSelector = new NSelector(panel, NString("Value"));
  CurvatureSelector->Grid = true;
  CurvatureSelector->Columns = kCurvatureColumns;
  // Items are added in type order, so the index of the selected item is the point type itself.
  for (int32_t type = 0; type < kEnvelopePointTypeCount; ++type) {
    NCaptionHandle item =
        MakeMaskCaption(kTypeNames[type], Icons[type], kMaskColor, NCaption::kImageLeft);
    NCaption& caption = item.Edit();
    caption.ImagePosition = NCaption::kImageAbove;
    caption.Alignment = 0; // centred both ways
    CurvatureSelector->AddItem(item);
  }
  // Held to the 13 types, 0 to 12, so a stored type of 15 would show as item 12. OnChange is
  // connected only afterwards, which keeps this initial selection from running the curvature
  // command on the targets.
  CurvatureSelector->SetCurrentIndex(first ? std::clamp(first->Type, 0, 12) : 0, false);
  CurvatureSelector->OnChange.Connect(*this, &NEnvelopeGraphMenu::OnCurvatureChange);
  CurvatureSelector->Enable(HasCommand(NEnvelopeMenuCommand::CurvatureChange));
  row.AddChild(*CurvatureSelector);

  // AddButton makes children of the window, whereas this button belongs to the panel, so its help,
  // handler and enabling are set by hand.
  NButton& clear =
      *CreateDescriptionButton(panel, NString("Clear"), "Clear curvature",
                               "Sets the curvature to the default value, a straight line.");
  clear.SetHelp(NFormat(NString("<p><b>{0}</b><p>{1}"))
                    .Arg(NString("Clear curvature"))
                    .Arg(NString("Sets the curvature to the default value, a straight line."))
                    .GetText());
  clear.OnClicked.Connect(*this, &NEnvelopeGraphMenu::OnClearCurvature);
  clear.Enable(HasCommand(NEnvelopeMenuCommand::ClearCurvature));
  row.AddChild(clear);

  // The toggle is bound to this member by reference, so the value has to be set before AddToggle
  // is called.
  IntegralCurvature = !first || first->Has(kPointIntegralCurvature);
  IntegralCurvatureToggle = &AddToggle(
      *panel, "Integral curvature", "IntegralCurvature",
      "<name>Integral curvature</name> makes the multi-curvature modes such as rectangles always "
      "have an integral number of items, e.g. 1, 2, 3, ... rectangles. If you disable this, it "
      "will be also possible to have for example 2.3 rectangles, which will however cause a "
      "discontinuity.",
      IntegralCurvature, NEnvelopeMenuCommand::IntegralCurvature,
      &NEnvelopeGraphMenu::OnIntegralCurvature);
}

void NEnvelopeGraphMenu::BuildSmoothingPanel() {
  const NEnvelopePoint* first = Targets.empty() ? nullptr : Targets.front();
  auto* panel = new NPanel(this, NString("Smoothing"), true);
  panel->SetCaption(NString("Smoothing"), kCaptionNormal);
  NewRow(*this).AddChild(*panel);

  LockSides = !first || first->Has(kPointLockSides);
  LockSidesToggle = &AddToggle(
      *panel, "Lock sides", "LockSides",
      "<name>Lock sides</name> makes the smoothing factor equal on both sides.", LockSides,
      NEnvelopeMenuCommand::LockSidesChange, &NEnvelopeGraphMenu::OnLockSidesChange);
  Proportional = !first || first->Has(kPointProportional);
  ProportionalToggle = &AddToggle(
      *panel, "Proportional", "Proportional",
      "<name>Proportional</name> makes the smoothing area size defined by the smaller side.",
      Proportional, NEnvelopeMenuCommand::ProportionalChange,
      &NEnvelopeGraphMenu::OnProportionalChange);
  // Shown as on only for this one smoothing type; a first target with any other value shows it
  // off.
  FasterSmoothing = !first || first->SmoothingType == kSmoothingMode2;
  FasterSmoothingToggle = &AddToggle(
      *panel, "Faster smoothing", "FasterSmoothness",
      "<name>Faster smoothing</name> enables slightly faster algorithm, which can however often "
      "cause unnecessary curving.",
      FasterSmoothing, NEnvelopeMenuCommand::SmoothnessCheckChange,
      &NEnvelopeGraphMenu::OnSmoothnessCheckChange);

  NButton& clear =
      *CreateDescriptionButton(panel, NString("Clear"), "Clear smoothing",
                               "Sets the smoothing length to zero, thus smoothing is disabled.");
  clear.SetHelp(NFormat(NString("<p><b>{0}</b><p>{1}"))
                    .Arg(NString("Clear smoothing"))
                    .Arg(NString("Sets the smoothing length to zero, thus smoothing is disabled."))
                    .GetText());
  clear.OnClicked.Connect(*this, &NEnvelopeGraphMenu::OnClearSmoothing);
  clear.Enable(HasCommand(NEnvelopeMenuCommand::ClearSmoothing));
  NewRow(*panel).AddChild(clear);
}

// Text may be null, for callers that set an image caption later, but help must point to a string,
// if only an empty one, since its first character is read. Without a handler the command is
// ignored and the enabled state is left to the caller.
NButton& NEnvelopeGraphMenu::AddButton(NLayout& row, const char* text, const char* name,
                                       const char* help, NEnvelopeMenuCommand command,
                                       Handler handler) {
  auto* button = new NButton(this, Ansi(name), text ? Text(text) : NCaptionHandle());
  if (*help) button->SetHelp(Ansi(help));
  if (handler) {
    button->OnClicked.Connect(*this, handler);
    button->Enable(HasCommand(command));
  }
  row.AddChild(*button);
  return *button;
}

// Unlike the check boxes, a toggle is bound to the byte passed as state, so that byte must outlive
// it; callers pass members of the menu. It is added to the panel as a layer, not to a row as a
// child, and is disabled by clearing its flag bit.
NCaptionButton& NEnvelopeGraphMenu::AddToggle(NControl& panel, const char* text, const char* name,
                                              const char* help, uint8_t& state,
                                              NEnvelopeMenuCommand command, Handler handler) {
  auto* toggle = new NCaptionButton(Ansi(name), Text(text), true, NSwitchState::Bind(state));
  toggle->Help = Ansi(help);
  toggle->OnClick.Connect(*this, handler);
  if (!HasCommand(command)) toggle->ButtonFlags &= uint8_t(~NCaptionButton::kEnabled);
  panel.AddLayer(toggle);
  return *toggle;
}

// -- Running ----------------------------------------------------------------------

void NEnvelopeGraphMenu::ExecuteMenu() {
  NGuardedCall(
      "NEnvelopeGraphMenu::ExecuteMenu",
      [this] {
        // Blocks until the window closes. The two results handled below are the modal values set
        // in BuildOperationRows; any other result needs no further work here.
        const int32_t result = ShowModalAtCursor();
        if (result == kResultClear)
          ClearPoints();
        else if (result == kResultInsert)
          InsertPoint();
      },
      [](NException&) {});
}

void NEnvelopeGraphMenu::ClearPoints() {
  if (!Envelope) return;
  {
    // Held only for the inner block, so that the notification further down goes out after the lock
    // has been released.
    NScopedLock hold = NScopedLock::NScopedLockOptional(Graph.GetEnvelopeLock(), true, true);
    // Only the envelope's own points are touched: the list is searched by
    // address, so a point a command replaced meanwhile is never read.
    for (int32_t i = Envelope->PointCount() - 1; i >= 0; --i) {
      // Going from the last point to the first keeps the remaining indices valid: removing point 4
      // shifts only the points from 5 up, which have been visited already.
      const NEnvelopePoint& point = Envelope->Point(i);
      // A point fixed in either coordinate stays, even if it is among the targets.
      if (point.PointFlags & (kPointFixedX | kPointFixedY)) continue;
      if (std::find(Targets.begin(), Targets.end(), &point) != Targets.end())
        Envelope->RemovePoint(i, false, true);
    }
  }
  // Some of these pointers now refer to removed points, so the whole list is dropped before anyone
  // is notified.
  Targets.clear();
  Graph.NotifyChanged();
  GraphControl.Invalidate();
}

void NEnvelopeGraphMenu::InsertPoint() {
  // Uses the position given at construction, so moving the mouse within the menu does not matter.
  // A direction of 0 skips the thinning of neighbours, and false takes the height from the mouse
  // instead of the curve. The graph takes its own lock and sends its own notification.
  Graph.InsertPoint(GraphControl, 0, Position.X, Position.Y, 0, false);
  // The insertion leaves pointer 0 marked as holding the new point, as it would during a drag. No
  // drag follows a menu choice, so the state is cleared.
  Graph.pointers[0].Reset();
  GraphControl.Invalidate();
}

// -- Handlers ---------------------------------------------------------------------

void NEnvelopeGraphMenu::Run(NEnvelopeMenuCommand command, int32_t argument, const char* entry) {
  // Every command handler ends up here. The table is read at the moment of the call, and a missing
  // table or entry makes the call do nothing. The handler receives this menu, through which it
  // reaches the controls and targets, and the entry name goes to the guard that catches its
  // exceptions.
  NGuardedCall(
      entry,
      [&] {
        const NEnvelopeMenuCommands* table = gCommands.load();
        if (const NEnvelopeMenuHandler handler = table ? table->Get(command) : nullptr)
          handler(*this, argument);
      },
      [](NException&) {});
}

// Defines one event handler per line and builds its entry name from the method's name: the
// OnSnapGridY line becomes a call of Run with SnapGrid, 1 and "NEnvelopeGraphMenu::OnSnapGridY".
#define ENVELOPE_MENU_HANDLER(method, command, argument)                                           \
  void NEnvelopeGraphMenu::method(NControlEventData&) {                                            \
    Run(NEnvelopeMenuCommand::command, argument, "NEnvelopeGraphMenu::" #method);                  \
  }

ENVELOPE_MENU_HANDLER(OnGlobalChange, GlobalChange, 0)
ENVELOPE_MENU_HANDLER(OnLockChange, LockChange, 0)
ENVELOPE_MENU_HANDLER(OnSnapGridX, SnapGrid, 0)
ENVELOPE_MENU_HANDLER(OnSnapGridY, SnapGrid, 1)
ENVELOPE_MENU_HANDLER(OnStepSequencer, StepSequencer, 0)
ENVELOPE_MENU_HANDLER(OnDistribute, Distribute, 0)
ENVELOPE_MENU_HANDLER(OnRandomize, Randomize, 0)
ENVELOPE_MENU_HANDLER(OnInvertX, InvertX, 0)
ENVELOPE_MENU_HANDLER(OnInvertY, InvertY, 0)
ENVELOPE_MENU_HANDLER(OnExportCSV, ExportCSV, 0)
ENVELOPE_MENU_HANDLER(OnImportCSV, ImportCSV, 0)
ENVELOPE_MENU_HANDLER(OnExpression, Expression, 0)
ENVELOPE_MENU_HANDLER(OnAnalyseAudio, AnalyseAudio, 0)
ENVELOPE_MENU_HANDLER(OnCurvatureChange, CurvatureChange, 0)
ENVELOPE_MENU_HANDLER(OnClearCurvature, ClearCurvature, 0)
ENVELOPE_MENU_HANDLER(OnIntegralCurvature, IntegralCurvature, 0)
ENVELOPE_MENU_HANDLER(OnLockSidesChange, LockSidesChange, 0)
ENVELOPE_MENU_HANDLER(OnProportionalChange, ProportionalChange, 0)
ENVELOPE_MENU_HANDLER(OnSmoothnessCheckChange, SmoothnessCheckChange, 0)
ENVELOPE_MENU_HANDLER(OnClearSmoothing, ClearSmoothing, 0)

#undef ENVELOPE_MENU_HANDLER

void NEnvelopeGraphMenu::OnPresetLoaded(NEventData&) {
  // Runs under the entry name of OnGlobalChange, so in the guard a failure after loading a preset
  // looks the same as one after ticking an option box.
  Run(NEnvelopeMenuCommand::GlobalChange, 0, "NEnvelopeGraphMenu::OnGlobalChange");
}
