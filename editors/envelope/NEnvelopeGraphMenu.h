#pragma once
// The envelope graph's context menu: a small pop-up window, not a list of
// rows, that shows the properties of the points a right click concerns and
// the operations on them: a preset bar for whole envelopes, the drawing,
// lock and snap options, a row of point operations and, when points are
// concerned, the curvature and smoothing sections. The graph builds it on
// the stack, runs it once (ExecuteMenu) and destroys it.
//
// The controls act at once through the menu's handlers while it is open.
// Each handler runs the command of the installed command table
// (NSetEnvelopeMenuCommands), which the envelope tools fill; a control whose
// command is missing is disabled. "Insert points" and "Clear points" close
// the menu with a result that ExecuteMenu carries out itself. GUI thread.

#include <cstdint>
#include <vector>

#include "graphics/bitmap/NAlphaMask.h"
#include "gui/controls/NPopupWindow.h"
#include "presets/manager/NPresetManager.h"
#include "signal/envelope/NEnvelopePoint.h"

class NButton;
class NCaptionButton;
class NCheckBox;
class NEnvelope;
class NEnvelopeGraph;
class NEnvelopeGraphMenu;
class NGraphEditor;
class NLayout;
class NSelector;

// The menu's commands, one per handler.
enum class NEnvelopeMenuCommand : int32_t {
  GlobalChange,  // "Drawing mode", "Snap to grid X/Y" and a loaded preset
  LockChange,    // "Locked"
  SnapGrid,      // the "SnapX" (argument 0) and "SnapY" (argument 1) buttons
  StepSequencer, // "Step sequencer"
  Distribute,    // "Distribute points"
  Randomize,     // "Randomize"
  InvertX,       // "Mirror X"
  InvertY,       // "Mirror Y"
  ExportCSV,
  ImportCSV,
  Expression, // "Expression evaluator"
  AnalyseAudio,
  CurvatureChange,       // the curvature selector
  ClearCurvature,        // "Clear curvature"
  IntegralCurvature,     // "Integral curvature"
  LockSidesChange,       // "Lock sides"
  ProportionalChange,    // "Proportional"
  SmoothnessCheckChange, // "Faster smoothing"
  ClearSmoothing,        // "Clear smoothing"
  Count,
};
inline constexpr int32_t kEnvelopeMenuCommandCount =
    static_cast<int32_t>(NEnvelopeMenuCommand::Count);

// A command: acts on the menu's envelope, targets and controls. argument
// tells the grid buttons apart (0 X, 1 Y) and is 0 for the others.
using NEnvelopeMenuHandler = void (*)(NEnvelopeGraphMenu& menu, int32_t argument);

// The commands by NEnvelopeMenuCommand; a null entry has none.
struct NEnvelopeMenuCommands {
  NEnvelopeMenuHandler handlers[kEnvelopeMenuCommandCount] = {};

  NEnvelopeMenuHandler Get(NEnvelopeMenuCommand command) const {
    return handlers[static_cast<int32_t>(command)];
  }
  void Set(NEnvelopeMenuCommand command, NEnvelopeMenuHandler handler) {
    handlers[static_cast<int32_t>(command)] = handler;
  }
};

// Installs the table (not owned; it must outlive every menu; null: none)
// and returns the previous one.
const NEnvelopeMenuCommands* NSetEnvelopeMenuCommands(const NEnvelopeMenuCommands* table);
// The installed table, or null.
const NEnvelopeMenuCommands* NGetEnvelopeMenuCommands();

class NEnvelopeGraphMenu : public NPopupWindow {
public:
  // The results of the two buttons that close the menu.
  static constexpr int32_t kResultInsert = 10;
  static constexpr int32_t kResultClear = 12;

  // The window "EnvelopeMenu" over editor (the control that shows graph)
  // for the click at position (editor pixels) on targets (points of the
  // graph's envelope). general: the click concerns no single point, so
  // "Insert points" is offered. Exceptions end the building quietly (an
  // NException) or logged; the menu then shows what was built.
  NEnvelopeGraphMenu(NGraphEditor& editor, NEnvelopeGraph& graph, NPoint position,
                     const std::vector<NEnvelopePoint*>& targets, bool general);
  // The controls and the window go, then the icons and the preset manager.
  ~NEnvelopeGraphMenu() override;

  // Lays the window out, runs it modally at the mouse pointer and carries
  // out "Insert points" or "Clear points". Nothing escapes.
  void ExecuteMenu();

  // -- Handlers (each runs its command, guarded) -----------------------------

  void OnGlobalChange(NControlEventData& data);
  void OnPresetLoaded(NEventData& data);
  void OnLockChange(NControlEventData& data);
  void OnSnapGridX(NControlEventData& data);
  void OnSnapGridY(NControlEventData& data);
  void OnStepSequencer(NControlEventData& data);
  void OnDistribute(NControlEventData& data);
  void OnRandomize(NControlEventData& data);
  void OnInvertX(NControlEventData& data);
  void OnInvertY(NControlEventData& data);
  void OnExportCSV(NControlEventData& data);
  void OnImportCSV(NControlEventData& data);
  void OnExpression(NControlEventData& data);
  void OnAnalyseAudio(NControlEventData& data);
  void OnCurvatureChange(NControlEventData& data);
  void OnClearCurvature(NControlEventData& data);
  void OnIntegralCurvature(NControlEventData& data);
  void OnLockSidesChange(NControlEventData& data);
  void OnProportionalChange(NControlEventData& data);
  void OnSmoothnessCheckChange(NControlEventData& data);
  void OnClearSmoothing(NControlEventData& data);

  // -- What the commands read and change ---------------------------------------

  NGraphEditor& GraphControl;
  NEnvelope* Envelope = nullptr;
  NEnvelopeGraph& Graph;
  // The points concerned; a command may collect them again.
  std::vector<NEnvelopePoint*> Targets;
  // The click, editor pixels.
  NPoint Position;
  int32_t LockedCount = 0;
  bool General = false;

  // The controls; null where the menu has none.
  NCheckBox* DrawingModeBox = nullptr;
  NCheckBox* LockedBox = nullptr;
  NCheckBox* SnapXBox = nullptr;
  NCheckBox* SnapYBox = nullptr;
  NButton* SnapXButton = nullptr;
  NButton* SnapYButton = nullptr;
  NSelector* CurvatureSelector = nullptr;
  NCaptionButton* IntegralCurvatureToggle = nullptr;
  NCaptionButton* LockSidesToggle = nullptr;
  NCaptionButton* ProportionalToggle = nullptr;
  NCaptionButton* FasterSmoothingToggle = nullptr;
  // The states of the four toggles.
  uint8_t IntegralCurvature = 0;
  uint8_t LockSides = 0;
  uint8_t Proportional = 0;
  uint8_t FasterSmoothing = 0;

  // One 48 x 48 picture per curve type, drawn when points are concerned.
  NAlphaMask Icons[kEnvelopePointTypeCount];
  // Whole envelopes, store "nenvelope".
  NPresetManager Presets;

private:
  using Handler = void (NEnvelopeGraphMenu::*)(NControlEventData&);

  void Build();
  void BuildTitle();
  void BuildOptionRows();
  void BuildOperationRows();
  void BuildCurvaturePanel();
  void BuildSmoothingPanel();
  // A button of the window in row; with a handler it runs command and is
  // disabled while the table has none. text null: no caption text.
  NButton& AddButton(NLayout& row, const char* text, const char* name, const char* help,
                     NEnvelopeMenuCommand command, Handler handler);
  // A switch in panel's caption row, bound to state.
  NCaptionButton& AddToggle(NControl& panel, const char* text, const char* name, const char* help,
                            uint8_t& state, NEnvelopeMenuCommand command, Handler handler);
  // Runs command with argument inside the guard named entry.
  void Run(NEnvelopeMenuCommand command, int32_t argument, const char* entry);
  // The results of "Clear points" and "Insert points".
  void ClearPoints();
  void InsertPoint();
};
