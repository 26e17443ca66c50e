/*
 * Passes edits from bound parameters on to the generator: Report leaves marks and an event, while
 * CommitEdit and RenderHarmonics call the generator itself.
 */
#include "modulation/groups/NSignalGeneratorReport.h"

#include "core/threads/NScopedLock.h"
#include "signal/generator/NShapeCatalogue.h"
#include "signal/generator/NSignalGenerator.h"

void NSignalGeneratorReport::CommitEdit() {
  if (!mGenerator) return;
  NScopedLock hold = NScopedLock::NScopedLockOptional(mGenerator->LockReference, true, true);
  mGenerator->CommitEdit();
}

void NSignalGeneratorReport::RenderHarmonics() noexcept {
  if (!mGenerator) return;
  // A set position may come from the audio thread, which must not wait.
  NLockable* lock = mGenerator->LockReference;
  // A null lock means there is nothing to take, and rendering goes ahead without one.
  if (lock && !lock->Acquire(false, true, false)) {
    Report(true); // the next Update renders them
    return;
  }
  try {
    mGenerator->RenderHarmonics(mGenerator->EditHarmonics);
  } catch (...) {
    // A failed render is treated like a busy lock: the harmonics are marked again, and the lock is
    // still released below.
    Report(true);
  }
  if (lock) lock->Release(true);
}

NString NSignalGeneratorReport::GetShapeBlendText(double shapePosition) const {
  return GetShapeMorphText(shapePosition);
}

NLockable* NSignalGeneratorReport::GetCommitLock() const {
  return mGenerator ? mGenerator->LockReference : nullptr;
}

void NSignalGeneratorReport::Report(bool harmonics) noexcept {
  // The base class reports even when no generator is bound; only the marks and the event need one.
  NGeneratorReportOwner::Report(harmonics);
  if (!mGenerator) return;
  mGenerator->TableDirty.store(true, std::memory_order_relaxed);
  mGenerator->HarmonicsDirty.store(harmonics, std::memory_order_relaxed);
  NEventData record;
  record.source = mGenerator;
  PostOwnerChange(mGenerator->EditChanged, record, "NSignalGeneratorReport::Report");
}
