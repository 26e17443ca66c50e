/*
 * Carries out the envelope menu's commands on the graph's envelope and supplies the table through
 * which the menu's handlers reach them. Most point commands read a control's state, then change
 * the points through EditTargets or EditPoints, which lock, edit, unlock and announce. Commands
 * that replace the points must collect menu.Targets again before they announce, since the old
 * pointers no longer belong to the envelope. The expression and audio windows change points on
 * their own, so the envelope's version before and after tells whether to announce. The table has
 * to be installed before a menu is built, or its controls come up disabled.
 */
#include "editors/envelope/NEnvelopeMenuCommands.h"

#include <algorithm>
#include <memory>

#include "controls/standard/NCheckBox.h"
#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "controls/standard/NSelector.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NRandomState.h"
#include "core/threads/NScopedLock.h"
#include "editor/dialogs/NMessageBox.h"
#include "editors/envelope/NEnvelopeCSV.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "editors/envelope/NGraphExpressionWindow.h"
#include "editors/envelope/NSampleLevelAnalyzerWindow.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/steps/NStepSequencerEditor.h"
#include "gui/descriptions/NStandardNames.h"
#include "text/format/NFormat.h"

namespace {

// Also the value stored in the envelope for "no override", so it must stay below kFewestUnits and
// differ from the -1 of a closed pop-up.
constexpr int32_t kUnitsDisabled = 0;
constexpr int32_t kFewestUnits = 3;
constexpr int32_t kMostMenuUnits = 16;
constexpr int32_t kFirstStepCount = 8;
// A Y move of Randomize: at most this share of the Y range either way.
constexpr double kRandomShare = 0.1;
// Takes a 32-bit draw to 0 .. 2, from which DrawSigned subtracts 1.
constexpr double kDrawScale = 1.0 / 2147483648.0; // 2^-31

NString Ansi(const char* text) {
  return NString::FromAnsi(text);
}

// A missing box, and any state other than kOn, counts as unchecked.
bool Checked(const NCheckBox* box) {
  return box && box->GetCheckState() == NCheckBox::kOn;
}

// Changes only the bits in flag: flags 5 with flag 4 switched off leave 1. The casts are needed
// because the operators widen to int.
void SetFlag(NEnvelopePoint& point, uint8_t flag, bool on) {
  point.PointFlags = on ? uint8_t(point.PointFlags | flag) : uint8_t(point.PointFlags & ~flag);
}

// Changes the envelope under its lock, held exclusively for the edit only,
// then announces it. Without an envelope only the repaint and the
// announcement's no-op remain.
template <class Edit>
void EditPoints(NEnvelopeGraphMenu& menu, Edit&& edit) {
  // The inner block ends before Announce, so those who hear of the change run without this lock
  // held. An edit that returns early still leads to an announcement.
  if (NEnvelope* envelope = menu.Graph.GetEnvelope()) {
    const NScopedLock hold =
        NScopedLock::NScopedLockOptional(menu.Graph.GetEnvelopeLock(), true, true);
    edit(*envelope);
  }
  NEnvelopeMenuActions::Announce(menu);
}

// The same change on every target point.
template <class Change>
void EditTargets(NEnvelopeGraphMenu& menu, Change&& change) {
  // The pointers in Targets must belong to the graph's current envelope. Without an envelope the
  // loop does not run at all.
  EditPoints(menu, [&](NEnvelope&) {
    for (NEnvelopePoint* point : menu.Targets)
      change(*point);
  });
}

// A draw of the process-wide generator as r in [-1, 1); its largest value
// counts as 0, giving -1.
double DrawSigned() {
  // The lower 32 bits of the shifted draw are used. 0 gives -1, 0x80000000 gives 0 and 0xFFFFFFFE
  // gives just under 1.
  const auto v = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  return (v == 0xFFFFFFFFu ? 0.0 : double(v)) * kDrawScale - 1.0;
}

// The units pop-up: "Disable" and 3 .. 16, the current value checked;
// -1 when closed without a choice.
int32_t ChooseUnits(NControl& owner, int32_t current) {
  auto menu = std::make_unique<NPopupMenu>(&owner, NString("OverrideUnits"));
  const int32_t on = StdIconFromName(Ansi("checkboxon"));
  const int32_t off = StdIconFromName(Ansi("checkboxoff"));
  // Each item carries its unit count as its value, and "Disable" carries 0. A current value
  // outside the list, such as 20, leaves every item unchecked.
  menu->AddItem(
      new NMenuItem(Ansi("Disable"), current == kUnitsDisabled ? on : off, kUnitsDisabled, false));
  for (int32_t units = kFewestUnits; units <= kMostMenuUnits; ++units)
    menu->AddItem(new NMenuItem(NString::FromInt(units, 10, 0, u' '), current == units ? on : off,
                                units, false));
  menu->AdoptStyleOf(owner.Window);
  // Only a confirmed choice is read, so "Disable" (0) stays distinct from closing the pop-up (-1).
  if (menu->ShowModal() != NControl::kResultOk) return -1;
  return static_cast<int32_t>(menu->GetChosenValue());
}

void ShowError(NControl& owner, NException& error) {
  NMessageBox::Error(owner, NCaptionHandle(error.GetMessage(), 0));
}

// Relays a window's change to the menu's own change event, the menu as
// sender.
class ChangeRelay : public NEventTarget {
public:
  explicit ChangeRelay(NControl& menu) : mMenu(menu) {}
  void OnChange(NControlEventData&) { mMenu.ExecuteOnChange(); }

private:
  NControl& mMenu;
};

int32_t VersionOf(NEnvelopeGraphMenu& menu) {
  const NEnvelope* envelope = menu.Graph.GetEnvelope();
  // 0 without an envelope, so a comparison before and after finds no change.
  return envelope ? envelope->Version : 0;
}

// After a window that rewrites the points by itself: when they changed, the
// menu takes the new points and the owners hear of them once.
void AnnounceReplaced(NEnvelopeGraphMenu& menu, int32_t versionBefore) {
  // An unchanged version means that the window altered nothing, so the owners are not told of a
  // change for merely opening it.
  if (VersionOf(menu) == versionBefore) return;
  NEnvelopeMenuActions::RefillTargets(menu);
  NEnvelopeMenuActions::Announce(menu);
}

} // namespace

// -- Commit -----------------------------------------------------------------------------

void NEnvelopeMenuActions::Announce(NEnvelopeGraphMenu& menu) {
  // The empty handler lets an NException from the notification end there, so the repaint below
  // still follows.
  NGuardedCall(
      "NEnvelopeGraphMenu::Announce", [&] { menu.Graph.NotifyChanged(); }, [](NException&) {});
  menu.GraphControl.Invalidate();
}

void NEnvelopeMenuActions::RefillTargets(NEnvelopeGraphMenu& menu) {
  menu.Graph.CollectTargets(menu.Targets);
}

// -- Global options ---------------------------------------------------------------------

void NEnvelopeMenuActions::OnGlobalChange(NEnvelopeGraphMenu& menu, int32_t) {
  // Writes the boxes to the envelope. It also runs for a loaded preset, whose points replace the
  // old ones, hence the new collection of targets at the end. A null snap box leaves its setting
  // as it is.
  if (NEnvelope* envelope = menu.Graph.GetEnvelope()) {
    envelope->DrawingMode = Checked(menu.DrawingModeBox);
    if (menu.SnapXBox) envelope->SnapToGridX = Checked(menu.SnapXBox);
    if (menu.SnapYBox) envelope->SnapToGridY = Checked(menu.SnapYBox);
  }
  menu.GraphControl.Invalidate();
  RefillTargets(menu);
}

// Runs for both grid buttons: argument 0 sets the units of X, any other value those of Y.
void NEnvelopeMenuActions::OnOverrideUnits(NEnvelopeGraphMenu& menu, int32_t argument) {
  NEnvelope* envelope = menu.Graph.GetEnvelope();
  if (!envelope) return;
  int32_t& field = argument == 0 ? envelope->OverrideUnitsX : envelope->OverrideUnitsY;
  int32_t chosen = ChooseUnits(menu, field);
  if (chosen < 0) return;
  // The pop-up returns 0 or 3 .. 16; this keeps 1 and 2 from being stored should its entries
  // change.
  if (chosen < kFewestUnits) chosen = kUnitsDisabled;
  field = chosen;
  // The graph's update gives the editor the unit scales (3 to 100 units).
  menu.Graph.Update(menu.GraphControl);
  menu.GraphControl.Invalidate();
}

// -- Point flags and shapes ------------------------------------------------------------

void NEnvelopeMenuActions::OnLockChange(NEnvelopeGraphMenu& menu, int32_t) {
  // The box is read once before the lock is taken, so every target gets the same state.
  const bool on = Checked(menu.LockedBox);
  EditTargets(menu, [on](NEnvelopePoint& point) { SetFlag(point, kPointLocked, on); });
}

void NEnvelopeMenuActions::OnIntegralCurvature(NEnvelopeGraphMenu& menu, int32_t) {
  // The toggle is bound to this field, which already holds the new state when the command runs.
  const bool on = menu.IntegralCurvature != 0;
  EditTargets(menu, [on](NEnvelopePoint& point) { SetFlag(point, kPointIntegralCurvature, on); });
}

void NEnvelopeMenuActions::OnLockSidesChange(NEnvelopeGraphMenu& menu, int32_t) {
  const bool on = menu.LockSides != 0;
  EditTargets(menu, [on](NEnvelopePoint& point) { SetFlag(point, kPointLockSides, on); });
}

void NEnvelopeMenuActions::OnProportionalChange(NEnvelopeGraphMenu& menu, int32_t) {
  const bool on = menu.Proportional != 0;
  EditTargets(menu, [on](NEnvelopePoint& point) { SetFlag(point, kPointProportional, on); });
}

void NEnvelopeMenuActions::OnSmoothnessCheckChange(NEnvelopeGraphMenu& menu, int32_t) {
  // Two modes behind one toggle: on selects kSmoothingMode2, off goes back to kSmoothingMode1.
  const int32_t type = menu.FasterSmoothing ? kSmoothingMode2 : kSmoothingMode1;
  EditTargets(menu, [type](NEnvelopePoint& point) { point.SmoothingType = type; });
}

void NEnvelopeMenuActions::OnCurvatureChange(NEnvelopeGraphMenu& menu, int32_t) {
  if (!menu.CurvatureSelector) return;
  // The index is stored directly as the curve type, so the selector's entries must stand in the
  // order of the type values.
  const int32_t type = menu.CurvatureSelector->GetCurrentIndex();
  EditTargets(menu, [type](NEnvelopePoint& point) { point.Type = type; });
}

void NEnvelopeMenuActions::OnClearCurvature(NEnvelopeGraphMenu& menu, int32_t) {
  // Resets both curvature values; the curve type and the flags stay.
  EditTargets(menu, [](NEnvelopePoint& point) { point.CurvatureX = point.Curvature = 0; });
}

void NEnvelopeMenuActions::OnClearSmoothing(NEnvelopeGraphMenu& menu, int32_t) {
  EditTargets(menu, [](NEnvelopePoint& point) { point.SmoothX1 = point.SmoothX2 = 0; });
}

// -- Positions ----------------------------------------------------------------------------

void NEnvelopeMenuActions::OnInvertY(NEnvelopeGraphMenu& menu, int32_t) {
  EditPoints(menu, [&](NEnvelope& envelope) {
    for (NEnvelopePoint* point : menu.Targets)
      if (!point->Has(kPointFixedY)) point->Y = envelope.MaxY - point->Y + envelope.MinY;
  });
}

// Mirrors the targets about the middle of the X range. It locks by itself instead of using
// EditPoints, because the targets have to be collected again between the unlock and the
// announcement.
void NEnvelopeMenuActions::OnInvertX(NEnvelopeGraphMenu& menu, int32_t) {
  if (NEnvelope* envelope = menu.Graph.GetEnvelope()) {
    const NScopedLock hold =
        NScopedLock::NScopedLockOptional(menu.Graph.GetEnvelopeLock(), true, true);
    std::vector<NEnvelopePoint*>& targets = menu.Targets;
    for (NEnvelopePoint* point : targets)
      if (!point->Has(kPointFixedX)) point->X = envelope->MaxX - point->X + envelope->MinX;
    // Fixed end points keep their places and take each other's level.
    if (targets.size() >= 2 && targets.front()->Has(kPointFixedX) &&
        targets.back()->Has(kPointFixedX))
      std::swap(targets.front()->Y, targets.back()->Y);
    // Mirroring reverses the order of the points, so they are sorted before Update works on them.
    envelope->SortPoints();
    envelope->Update();
  }
  // Called for its new collection of the targets, whose order the sort has changed; it also writes
  // the option boxes again.
  OnGlobalChange(menu, 0);
  Announce(menu);
}

// Spaces the targets evenly in X between the first and the last, which stay in place; the levels
// do not change. It relies on Targets running from left to right.
void NEnvelopeMenuActions::OnDistribute(NEnvelopeGraphMenu& menu, int32_t) {
  EditPoints(menu, [&](NEnvelope& envelope) {
    const std::vector<NEnvelopePoint*>& targets = menu.Targets;
    const size_t n = targets.size();
    // With fewer than three targets there is no inner point to move.
    if (n < 3) return;
    const double x0 = targets.front()->X;
    const double x1 = targets.back()->X;
    // Five targets from 0 to 8 have their inner points put at 2, 4 and 6.
    for (size_t i = 1; i + 1 < n; ++i)
      targets[i]->X = double(i) * (x1 - x0) * (1.0 / double(n - 1)) + x0;
    // Points that are not targets may lie in between and be passed by the moved ones, so the order
    // has to be restored.
    envelope.SortPoints();
  });
}

// Works on every point of the envelope, not only on the targets. In a range of 0 .. 1 each level
// moves by at most 0.1; points fixed in Y are left out.
void NEnvelopeMenuActions::OnRandomize(NEnvelopeGraphMenu& menu, int32_t) {
  EditPoints(menu, [](NEnvelope& envelope) {
    const double span = (envelope.MaxY - envelope.MinY) * kRandomShare;
    for (int32_t i = 0; i < envelope.PointCount(); ++i) {
      NEnvelopePoint& point = envelope.Point(i);
      if (!point.Has(kPointFixedY)) point.Y += span * DrawSigned();
    }
    envelope.SortPoints();
    envelope.Update();
  });
}

// -- Step sequencer ------------------------------------------------------------------------

void NEnvelopeMenuActions::OnStepSequencer(NEnvelopeGraphMenu& menu, int32_t) {
  NEnvelope* envelope = menu.Graph.GetEnvelope();
  if (!envelope) return;
  NEnvelopeGraph& graph = menu.Graph;
  // A negative count marks a graph whose steps were never set up. The count and the levels live in
  // the graph, so a later opening starts from the earlier steps.
  if (graph.stepCount < 0) {
    graph.stepCount = kFirstStepCount;
    std::fill(std::begin(graph.stepLevels), std::end(graph.stepLevels),
              double(float(envelope->FillBaseY)));
  }
  NStepSequencerEditor editor(menu, Ansi("EnvelopeStepSequencerEditor"), Ansi("Step sequencer"),
                              &graph.stepCount, graph.stepLevels, nullptr);
  // The layer gets the envelope's range before the window runs, so the levels are edited in the
  // envelope's own values.
  editor.Layer.minimum = envelope->MinY;
  editor.Layer.maximum = envelope->MaxY;
  editor.Layer.defaultValue = envelope->FillBaseY;
  if (editor.ShowModal() != NControl::kResultOk) return;
  {
    const NScopedLock hold = NScopedLock::NScopedLockOptional(graph.GetEnvelopeLock(), true, true);
    // The fixed flags are read before the points are deleted and given to the new ends afterwards.
    // A single point counts as the first only.
    const int32_t count = envelope->PointCount();
    const bool firstFixed = count >= 1 && envelope->Point(0).Has(kPointFixedX);
    const bool lastFixed = count >= 2 && envelope->Point(count - 1).Has(kPointFixedX);
    envelope->DeleteAllPoints();
    envelope->BumpVersion();
    // n is a divisor and an array bound below, so it is limited to the editor's range first.
    const int32_t n = std::clamp(graph.stepCount, NStepSequencerEditor::kMinSteps,
                                 NStepSequencerEditor::kMaxSteps);
    const double span = envelope->MaxX - envelope->MinX;
    // n steps need n + 1 points; the last one repeats the last level at the end of the range. Four
    // steps over 0 .. 1 give points at 0, 0.25, 0.5, 0.75 and 1 with levels 0, 1, 2, 3 and 3.
    for (int32_t i = 0; i <= n; ++i) {
      NEnvelopePoint* point = envelope->AddNewPoint(double(i) * span / n + envelope->MinX,
                                                    graph.stepLevels[std::min(i, n - 1)], 0);
      point->Type = kPointStairs;
    }
    SetFlag(envelope->Point(0), kPointFixedX, firstFixed);
    SetFlag(envelope->Point(n), kPointFixedX, lastFixed);
  }
  // The old targets were deleted above, so they are collected again before anyone hears of the
  // change. The menu closes last.
  RefillTargets(menu);
  Announce(menu);
  menu.EndModal(NControl::kResultOk);
}

// -- Windows ----------------------------------------------------------------------------------

void NEnvelopeMenuActions::OnExportCSV(NEnvelopeGraphMenu& menu, int32_t) {
  try {
    if (const NEnvelope* envelope = menu.Graph.GetEnvelope()) ExportEnvelopeCSV(menu, *envelope);
  } catch (NException& error) {
    ShowError(menu, error);
  }
}

void NEnvelopeMenuActions::OnImportCSV(NEnvelopeGraphMenu& menu, int32_t) {
  NEnvelope* envelope = menu.Graph.GetEnvelope();
  if (!envelope) return;
  try {
    int32_t count = 0;
    // An import that returns false ends here, with no announcement and no message.
    if (!ImportEnvelopeCSV(menu, *envelope, count)) return;
    RefillTargets(menu);
    Announce(menu);
    NMessageBox::Information(
        menu,
        NCaptionHandle(NFormat(Ansi("{0} points have been imported.")).ArgInt(count).GetText(),
                       NCaptionHandle::kCentred));
  } catch (NException& error) {
    ShowError(menu, error);
  }
}

void NEnvelopeMenuActions::OnExpressionEvaluator(NEnvelopeGraphMenu& menu, int32_t) {
  const int32_t version = VersionOf(menu);
  try {
    // Declared before the window, so it is destroyed after it and the window's event never refers
    // to a relay that is gone.
    ChangeRelay relay(menu);
    NGraphExpressionWindow window(menu, menu.Graph);
    window.OnChange.Connect(relay, &ChangeRelay::OnChange);
    window.ShowModal();
  } catch (NException& error) {
    ShowError(menu, error);
  }
  // Stands outside the try block, so points changed before an error are still collected and
  // announced.
  AnnounceReplaced(menu, version);
}

// Like the expression evaluator but without a relay: the menu announces the window's changes only
// after it has closed.
void NEnvelopeMenuActions::OnAnalyseAudio(NEnvelopeGraphMenu& menu, int32_t) {
  const int32_t version = VersionOf(menu);
  try {
    NSampleLevelAnalyzerWindow window(menu, menu.Graph);
    window.ShowModal();
  } catch (NException& error) {
    ShowError(menu, error);
  }
  AnnounceReplaced(menu, version);
}

// -- The table ----------------------------------------------------------------------------------

const NEnvelopeMenuCommands& GetEnvelopeMenuActions() {
  // Built once, on the first call, and kept until the program ends, so the table outlives every
  // menu as NSetEnvelopeMenuCommands requires.
  static const NEnvelopeMenuCommands table = [] {
    using Command = NEnvelopeMenuCommand;
    using A = NEnvelopeMenuActions;
    // The entries start as null. A command added to the enumeration without a Set here keeps its
    // control disabled.
    NEnvelopeMenuCommands made;
    made.Set(Command::GlobalChange, &A::OnGlobalChange);
    made.Set(Command::LockChange, &A::OnLockChange);
    made.Set(Command::SnapGrid, &A::OnOverrideUnits);
    made.Set(Command::StepSequencer, &A::OnStepSequencer);
    made.Set(Command::Distribute, &A::OnDistribute);
    made.Set(Command::Randomize, &A::OnRandomize);
    made.Set(Command::InvertX, &A::OnInvertX);
    made.Set(Command::InvertY, &A::OnInvertY);
    made.Set(Command::ExportCSV, &A::OnExportCSV);
    made.Set(Command::ImportCSV, &A::OnImportCSV);
    made.Set(Command::Expression, &A::OnExpressionEvaluator);
    made.Set(Command::AnalyseAudio, &A::OnAnalyseAudio);
    made.Set(Command::CurvatureChange, &A::OnCurvatureChange);
    made.Set(Command::ClearCurvature, &A::OnClearCurvature);
    made.Set(Command::IntegralCurvature, &A::OnIntegralCurvature);
    made.Set(Command::LockSidesChange, &A::OnLockSidesChange);
    made.Set(Command::ProportionalChange, &A::OnProportionalChange);
    made.Set(Command::SmoothnessCheckChange, &A::OnSmoothnessCheckChange);
    made.Set(Command::ClearSmoothing, &A::OnClearSmoothing);
    return made;
  }();
  return table;
}

// The previous table is dropped, so it cannot be restored from here. Repeated calls install the
// same table again.
void InstallEnvelopeMenuCommands() {
  NSetEnvelopeMenuCommands(&GetEnvelopeMenuActions());
}
