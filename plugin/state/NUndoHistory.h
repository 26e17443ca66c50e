#pragma once
// The undo history of a top-level plug-in: steps of parameter values
// ({registry index, normalised value before the change}) or of the whole
// settings document, oldest first, and the position that undo and redo move.
//
// position = count while nothing is undone; after an undo or a redo,
// steps[position - 1] is the step applied last and steps[position] the one
// a redo applies. The editor, preset loads and the state driver record on
// different threads: every operation holds the history's own lock, which
// callers may also hold around a sequence of them (it is re-entrant).

#include <cstdint>
#include <memory>

#include "core/containers/NArray.h"
#include "core/threads/NCriticalSection.h"
#include "io/xml/NXmlElement.h"

struct NUndoStep {
  static constexpr int32_t kSettings = 0;
  static constexpr int32_t kValues = 1;

  struct Value {
    int32_t index;
    double value;
  };

  explicit NUndoStep(int32_t stepKind) : kind(stepKind) {}
  NUndoStep(const NUndoStep&) = delete;
  NUndoStep& operator=(const NUndoStep&) = delete;

  // The position of index among the values; -1 when absent.
  int32_t Find(int32_t index) const;
  // Adds {index, value} unless index is there already: a step keeps the
  // first value recorded for an index.
  void AddUnique(int32_t index, double value);
  // A copy with its own document and values.
  std::unique_ptr<NUndoStep> Clone() const;

  int32_t kind;
  NXmlElement document{NString("Undo")}; // kind kSettings
  NAlignedArray<Value> values;           // kind kValues
};

class NUndoHistory {
public:
  static constexpr int32_t kLimit = 32;

  NUndoHistory() = default;
  NUndoHistory(const NUndoHistory&) = delete;
  NUndoHistory& operator=(const NUndoHistory&) = delete;

  // Takes the step. Something undone is cut off first (the step applied
  // last and all later ones); with merge, a settings step whose document
  // equals the last settings step is deleted instead of added; the oldest
  // steps go beyond limit.
  void Push(std::unique_ptr<NUndoStep> step, bool mergeSettings, int32_t limit);
  // The step to apply one back, or raises "Undo is not available.".
  NUndoStep& StepBack();
  // The step to apply one forward, or raises "Redo is not available.".
  NUndoStep& StepForward();
  // Raises "Index out of range."; keep leaves the step to the caller; shrink
  // fits the storage to the new count.
  void RemoveAt(int32_t index, bool keep, bool shrink);
  // Drops the steps from index from (below 0 counts as 0) on; nothing when
  // from is beyond the count.
  void Truncate(int32_t from, bool keep);
  // Empties the history; position 0, redo flag clear.
  void Clear(bool keep, bool freeStorage);

  int32_t Count() const { return mSteps.Count(); }
  int32_t Position() const { return mPosition; }
  bool IsRedone() const { return mRedone; }
  NUndoStep& At(int32_t index) { return *mSteps[index]; }
  // position > 1, or one step and nothing undone.
  bool CanUndo() const { return mPosition > 1 || (mPosition == 1 && Count() == 1); }
  bool CanRedo() const { return mPosition < Count(); }
  // The step before the position while undo is possible; else null.
  NUndoStep* Previous() { return CanUndo() ? mSteps[mPosition - 1] : nullptr; }
  NCriticalSection& GetLock() { return mLock; }

private:
  NPointerArray<NUndoStep> mSteps;
  int32_t mPosition = 0;
  bool mRedone = false;
  NCriticalSection mLock;
};
