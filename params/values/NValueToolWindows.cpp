/*
 * Keeps one process-wide record of window creators, empty at first; an install overwrites all of
 * it, creators left null included.
 */
#include "params/values/NValueToolWindows.h"

namespace {

NValueToolWindows& InstalledWindows() {
  static NValueToolWindows windows;
  return windows;
}

} // namespace

void InstallValueToolWindows(const NValueToolWindows& windows) {
  InstalledWindows() = windows;
}

const NValueToolWindows& GetValueToolWindows() {
  return InstalledWindows();
}
