/*
 * Lists the distinct locks of a processor tree, parents before children, then tries each in that
 * order, so that a scope ends up with the whole list or none of it.
 */
#include "midi/NMIDIReceiverHold.h"

#include "midi/NMIDIProcessorBase.h"

NMIDIReceiverHold::NMIDIReceiverHold(const NMIDIProcessorBase& root) {
  Gather(root);
  for (int32_t i = 0; i < mCount; ++i) {
    // A refusal at index i leaves locks 0 to i - 1 taken, so exactly i are released; mHeld stays
    // false and the destructor releases nothing.
    if (!mLocks[i]->Acquire(false, true, false)) {
      ReleaseFirst(i);
      return;
    }
  }
  mHeld = true;
}

NMIDIReceiverHold::~NMIDIReceiverHold() {
  if (mHeld) ReleaseFirst(mCount);
}

// Disabled receivers too: another thread may switch one on meanwhile.
void NMIDIReceiverHold::Gather(const NMIDIProcessorBase& processor) {
  NLockable* lock = processor.GetLock();
  if (lock && mCount < kMaxLocks && !Lists(lock)) mLocks[mCount++] = lock;
  for (int32_t i = 0; i < processor.children.Count(); ++i)
    Gather(*processor.children[i]);
}

bool NMIDIReceiverHold::Lists(const NLockable* lock) const {
  for (int32_t i = 0; i < mCount; ++i)
    if (mLocks[i] == lock) return true;
  return false;
}

// In the reverse order of the takes.
void NMIDIReceiverHold::ReleaseFirst(int32_t count) {
  for (int32_t i = count - 1; i >= 0; --i)
    mLocks[i]->Release(true);
}
