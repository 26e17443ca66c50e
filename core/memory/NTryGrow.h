#pragma once
// Runs a growth of owned storage where running out of memory must not
// escape (a block on the audio thread, a set-up that leaves the growth to the
// first block that needs it): true when it completed, false when it ran out
// of memory. Other exceptions pass.

#include <new>

template <class Grow>
bool TryGrow(Grow&& grow) {
  try {
    grow();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
