#pragma once
// Shows the normal mouse cursor while a modal window runs, even when it is
// opened during a busy phase: saves the window manager's cursor mode, sets
// it to normal and refreshes the cursor under the mouse; the end restores
// the saved mode and refreshes again, on every path out. GUI thread.

#include <cstdint>

class NControl;
class NWindows;

class NNormalCursorScope {
public:
  // control: any control of the GUI module whose window manager is meant.
  explicit NNormalCursorScope(NControl& control);
  ~NNormalCursorScope();
  NNormalCursorScope(const NNormalCursorScope&) = delete;
  NNormalCursorScope& operator=(const NNormalCursorScope&) = delete;

private:
  NWindows* mWindows = nullptr;
  int32_t mSavedMode = -1;
};
