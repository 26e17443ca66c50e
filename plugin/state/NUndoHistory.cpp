/*
 * Records steps in one array and lets undo and redo move a position over it. Push cuts off undone
 * steps, may drop a repeated settings document and trims the oldest steps. StepBack and
 * StepForward return references to steps the array still owns, so a later Push, RemoveAt or
 * Truncate can end their life. Push calls Truncate and RemoveAt with the lock already held, which
 * works because it is re-entrant.
 */
#include "plugin/state/NUndoHistory.h"

#include <algorithm>

#include "core/threads/NScopedLock.h"

int32_t NUndoStep::Find(int32_t index) const {
  for (int32_t i = 0; i < values.Count(); ++i)
    if (values[i].index == index) return i;
  return -1;
}

void NUndoStep::AddUnique(int32_t index, double value) {
  if (Find(index) < 0) values.Add({index, value});
}

std::unique_ptr<NUndoStep> NUndoStep::Clone() const {
  auto copy = std::make_unique<NUndoStep>(kind);
  copy->document.Assign(document);
  copy->values = values;
  return copy;
}

void NUndoHistory::Push(std::unique_ptr<NUndoStep> step, bool mergeSettings, int32_t limit) {
  NScopedLock lock(mLock, true, true);
  // With 5 steps and position 3, steps 0 and 1 stay; position 0 gives -1, which Truncate raises to
  // 0.
  if (mPosition != Count()) Truncate(mPosition - 1, false);
  mRedone = false;
  if (mergeSettings && Count() > 0 && step->kind == NUndoStep::kSettings) {
    NUndoStep& last = *mSteps[Count() - 1];
    if (last.kind == NUndoStep::kSettings && last.document.Compare(step->document) == 0) {
      mPosition = Count();
      return;
    }
  }
  mSteps.Add(step.release());
  while (Count() > limit)
    RemoveAt(0, false, true);
  mPosition = Count();
}

NUndoStep& NUndoHistory::StepBack() {
  NScopedLock lock(mLock, true, true);
  if (!CanUndo()) NException::Raise("Undo is not available.");
  mRedone = false;
  --mPosition;
  // From a single step at the top the position reaches 0; that step is
  // the one to apply.
  return *mSteps[std::max(mPosition - 1, 0)];
}

NUndoStep& NUndoHistory::StepForward() {
  NScopedLock lock(mLock, true, true);
  if (!CanRedo()) NException::Raise("Redo is not available.");
  mRedone = true;
  // From position 2 this returns steps[2] and leaves position 3.
  return *mSteps[mPosition++];
}

void NUndoHistory::RemoveAt(int32_t index, bool keep, bool shrink) {
  NScopedLock lock(mLock, true, true);
  mSteps.Remove(index, keep, shrink);
  mPosition = std::min(mPosition, Count());
}

void NUndoHistory::Truncate(int32_t from, bool keep) {
  NScopedLock lock(mLock, true, true);
  mSteps.Truncate(std::max(from, 0), keep);
  mPosition = std::min(mPosition, Count());
}

void NUndoHistory::Clear(bool keep, bool freeStorage) {
  NScopedLock lock(mLock, true, true);
  mSteps.Clear(keep, freeStorage);
  mPosition = 0;
  mRedone = false;
}
