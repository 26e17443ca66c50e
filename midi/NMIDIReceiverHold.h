#pragma once
// Holds the locks of a MIDI processor and of every receiver below it (its
// children, theirs, and so on) exclusively for a scope, each taken only by a
// try, so that the events handed on inside meet only locks their thread
// already holds: every receiver's own take re-enters and none waits. When
// one lock is busy, nothing stays held and Held() is false; the caller keeps
// its events for a later try.
//
// Threads: the audio thread, around a hand-on of events; it allocates
// nothing (the locks are listed in the object). A tree with more distinct
// locks than the list holds leaves the rest to the receivers' own takes.

#include <cstdint>

#include "core/threads/NLockable.h"

class NMIDIProcessorBase;

class NMIDIReceiverHold {
public:
  static constexpr int32_t kMaxLocks = 128;

  explicit NMIDIReceiverHold(const NMIDIProcessorBase& root);
  ~NMIDIReceiverHold();
  NMIDIReceiverHold(const NMIDIReceiverHold&) = delete;
  NMIDIReceiverHold& operator=(const NMIDIReceiverHold&) = delete;

  bool Held() const { return mHeld; }

private:
  // Adds the locks of processor and of the receivers below it, each once.
  void Gather(const NMIDIProcessorBase& processor);
  bool Lists(const NLockable* lock) const;
  void ReleaseFirst(int32_t count);

  NLockable* mLocks[kMaxLocks];
  int32_t mCount = 0;
  bool mHeld = false;
};
