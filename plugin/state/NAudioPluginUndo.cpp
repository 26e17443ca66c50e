// Undo and redo of a plug-in's parameter edits and settings.

#include <atomic>
#include <cmath>
#include <memory>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "io/store/NStoreContext.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/object/NAudioPluginBase.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "plugin/children/NPluginEditorWindow.h"

namespace {

// Raised while any plug-in instance of the process applies an undo step.
std::atomic<int32_t> gGlobalUndoSuspension{0};

// Edits within this many milliseconds of the last one join its step.
constexpr int32_t kJoinAnyIndexMs = 200;
// Up to here an edit of an index already in the open step joins it.
constexpr int32_t kJoinSameIndexMs = 2000;
// A parameter of the previous step that moved this far joins a new step.
constexpr double kMovedTolerance = 1e-6;
// The preset mark of a document root: global options are not read from it.
constexpr uint32_t kPresetMark = 1;

// Raises a counter for a scope, with locked increments.
class SuspensionHold {
public:
  // A count, not a flag, lets holds overlap: two leave the counter at 2, and it returns to its old
  // value only when both are destroyed, also when an exception unwinds.
  explicit SuspensionHold(std::atomic<int32_t>& counter) : mCounter(counter) { ++mCounter; }
  ~SuspensionHold() { --mCounter; }
  SuspensionHold(const SuspensionHold&) = delete;
  SuspensionHold& operator=(const SuspensionHold&) = delete;

private:
  std::atomic<int32_t>& mCounter;
};

} // namespace

int32_t NAudioPluginBase::GetGlobalUndoSuspension() {
  return gGlobalUndoSuspension.load();
}

bool NAudioPluginBase::IsUndoSuspended() const {
  return mUndoSuspension.load() >= 1 || gGlobalUndoSuspension.load() >= 1;
}

// Builds the state just before an edit. Besides the edited index it carries parameters of the
// previous step that have moved since, so that a redo landing here can set them again. With index
// 3 stored at 0.2 and now at 0.7, an edit of index 5 from 0.4 gives {3: 0.7, 5: 0.4}.
std::unique_ptr<NUndoStep> NAudioPluginBase::MakeValueStep(int32_t index, double oldValue) {
  auto step = std::make_unique<NUndoStep>(NUndoStep::kValues);
  if (NUndoStep* previous = mUndoHistory.Previous();
      previous && previous->kind == NUndoStep::kValues) {
    for (int32_t i = 0; i < previous->values.Count(); ++i) {
      const NUndoStep::Value entry = previous->values[i];
      if (entry.index == index) {
        step->AddUnique(index, oldValue);
      } else if (entry.index >= 0 && entry.index < GetParameterCount()) {
        const double now = GetParameterRecord(entry.index).parameter->GetNormalized();
        if (std::abs(now - entry.value) >= kMovedTolerance) step->AddUnique(entry.index, now);
      }
    }
  }
  step->AddUnique(index, oldValue);
  return step;
}

void NAudioPluginBase::UndoStore(int32_t index, double oldValue) noexcept {
  NGuardedCall(
      "NAudioPluginBase::UndoStore",
      [&] {
        if (IsUndoSuspended()) return;
        const uint32_t now = GetMillisecondTime();
        NScopedLock lock(mUndoHistory.GetLock(), true, true);
        // The window slides, since mOpenUndoTime moves with each stored edit. After an edit of
        // index 5, index 7 joins 150 ms later; 300 ms after that index 9 opens a new step, while
        // index 5 would still have joined.
        const int32_t elapsed = ElapsedMilliseconds(now, mOpenUndoTime);
        const bool joins = mOpenUndoStep && elapsed < kJoinSameIndexMs &&
                           (elapsed < kJoinAnyIndexMs || mOpenUndoStep->Find(index) >= 0);
        if (joins) {
          mOpenUndoStep->AddUnique(index, oldValue);
        } else {
          std::unique_ptr<NUndoStep> step = MakeValueStep(index, oldValue);
          // The history owns the step after Push. The raw pointer is taken before the move empties
          // the local one, and must be forgotten before the history drops the step.
          mOpenUndoStep = step.get();
          mUndoHistory.Push(std::move(step), false, NUndoHistory::kLimit);
        }
        mOpenUndoTime = now;
        UpdateUndoControls();
      },
      [](NException&) {});
}

void NAudioPluginBase::UndoStoreSettings(bool noMerge) noexcept {
  NGuardedCall(
      "NAudioPluginBase::UndoStoreSettings",
      [&] {
        // ApplyLoad calls this before it raises the suspension; afterwards the snapshot would be
        // skipped here.
        if (IsUndoSuspended()) return;
        auto step = std::make_unique<NUndoStep>(NUndoStep::kSettings);
        Store(NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &step->document});
        NScopedLock lock(mUndoHistory.GetLock(), true, true);
        mUndoHistory.Push(std::move(step), !noMerge, NUndoHistory::kLimit);
        // The next parameter edit must open a step of its own after this snapshot, not join one
        // from before it.
        ForgetOpenUndoStep();
        for (int32_t i = 0; i < GetParameterCount(); ++i) {
          Parameter& record = GetParameterRecord(i);
          record.lastValue = record.parameter->GetNormalized();
        }
      },
      [](NException&) {});
}

// Reads the present value of just the parameters the given step will set back: {3: 0.2} with index
// 3 now at 0.7 gives {3: 0.7}. An index outside the registry gets 0.0 as a filler, which
// ApplyValues skips by the same range test.
std::unique_ptr<NUndoStep> NAudioPluginBase::MakePresentStep(const NUndoStep& previous) {
  auto step = std::make_unique<NUndoStep>(NUndoStep::kValues);
  for (int32_t i = 0; i < previous.values.Count(); ++i) {
    const int32_t index = previous.values[i].index;
    const bool known = index >= 0 && index < GetParameterCount();
    step->values.Add({index, known ? GetParameterRecord(index).parameter->GetNormalized() : 0.0});
  }
  return step;
}

void NAudioPluginBase::Undo() noexcept {
  NGuardedCall(
      "NAudioPluginBase::Undo",
      [&] {
        std::unique_ptr<NUndoStep> applied;
        {
          NScopedLock lock(mUndoHistory.GetLock(), true, true);
          if (!mUndoHistory.CanUndo()) return;
          // At the top, the present goes after the last step first, so that
          // a redo brings it back.
          if (mUndoHistory.Position() == mUndoHistory.Count()) {
            NUndoStep& top = mUndoHistory.At(mUndoHistory.Position() - 1);
            if (top.kind == NUndoStep::kValues)
              mUndoHistory.Push(MakePresentStep(top), true, NUndoHistory::kLimit);
            else
              UndoStoreSettings(true);
          }
          // A copy: the history may change on other threads while it applies.
          applied = mUndoHistory.StepBack().Clone();
        }
        // Runs after the history lock taken above is released, as applying a settings step takes
        // the processing and parameter locks.
        ApplyUndoStep(*applied);
        ForgetOpenUndoStep();
      },
      [](NException&) {});
}

void NAudioPluginBase::Redo() noexcept {
  NGuardedCall(
      "NAudioPluginBase::Redo",
      [&] {
        std::unique_ptr<NUndoStep> applied;
        {
          NScopedLock lock(mUndoHistory.GetLock(), true, true);
          if (mUndoHistory.Position() >= mUndoHistory.Count()) return;
          applied = mUndoHistory.StepForward().Clone();
        }
        ApplyUndoStep(*applied);
        ForgetOpenUndoStep();
      },
      [](NException&) {});
}

void NAudioPluginBase::ApplyUndoStep(NUndoStep& step) {
  // Tested before the holds below, which raise the very counters it reads. While they last,
  // UndoStore and UndoStoreSettings return early, so what the step sets is not recorded as new
  // edits.
  if (IsUndoSuspended()) return;
  const SuspensionHold own(mUndoSuspension);
  const SuspensionHold global(gGlobalUndoSuspension);
  if (step.kind == NUndoStep::kValues)
    ApplyValues(step);
  else
    ApplySettings(step);
}

void NAudioPluginBase::ApplyValues(const NUndoStep& step) {
  for (int32_t i = 0; i < step.values.Count(); ++i) {
    const NUndoStep::Value entry = step.values[i];
    if (entry.index < 0 || entry.index >= GetParameterCount()) continue;
    Parameter& record = GetParameterRecord(entry.index);
    record.lastValue = entry.value;
    if (record.parameter->SetNormalized(entry.value))
      record.parameter->ApplyNormalized(entry.value);
    if (GetInterface()) GetInterface()->SendAutomation(entry.index, entry.value);
  }
}

void NAudioPluginBase::ApplySettings(NUndoStep& step) {
  // Undo and Redo pass a clone, so the mark goes on that copy and not on the step in the history.
  step.document.SetFlags(step.document.GetFlags() | kPresetMark);
  // Processing before parameter, the same order as in LoadPass; the reverse order could deadlock
  // with a load.
  NScopedLock processing(GetProcessingLock(), true, true);
  NScopedLock parameters(GetParameterLock(), true, true);
  Store(NStoreContext{0, &step.document});
  ProcessPendingEditorResize();
}

// The null pointer alone closes the step, because UndoStore tests it before it looks at the
// elapsed time. The history itself does not change, so the controls need no update.
void NAudioPluginBase::DropPendingUndoStep() {
  NScopedLock lock(mUndoHistory.GetLock(), true, true);
  mOpenUndoStep = nullptr;
}

// One hold spans both calls, so no other thread can join an edit to a step that Clear has removed.
void NAudioPluginBase::ClearUndoHistory() {
  NScopedLock lock(mUndoHistory.GetLock(), true, true);
  mUndoHistory.Clear(false, true);
  ForgetOpenUndoStep();
}

void NAudioPluginBase::ForgetOpenUndoStep() {
  NScopedLock lock(mUndoHistory.GetLock(), true, true);
  mOpenUndoStep = nullptr;
  mOpenUndoTime = 0;
  UpdateUndoControls();
}

// The pointers are kept, not owned: pass null before a control goes away, since later history
// changes use them.
void NAudioPluginBase::SetUndoControls(NPluginEditorControl* undo, NPluginEditorControl* redo) {
  NScopedLock lock(mUndoHistory.GetLock(), true, true);
  mUndoControl = undo;
  mRedoControl = redo;
  UpdateUndoControls();
}

// Callers such as ForgetOpenUndoStep already hold this lock, so it has to be re-entrant for one
// thread.
void NAudioPluginBase::UpdateUndoControls() {
  NScopedLock lock(mUndoHistory.GetLock(), true, true);
  if (mUndoControl) mUndoControl->Enable(mUndoHistory.CanUndo());
  if (mRedoControl) mRedoControl->Enable(mUndoHistory.CanRedo());
}
