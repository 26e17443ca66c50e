#include "editor/dialogs/NNormalCursorScope.h"

#include "gui/controls/NControl.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"

namespace {

constexpr int32_t kNormalMode = -1;

} // namespace

// The window manager knows two modes, normal and busy: setting either
// refreshes the cursor of the foreground window's control under the mouse.
NNormalCursorScope::NNormalCursorScope(NControl& control)
    : mWindows(control.GuiModule ? &control.GuiModule->GetWindows() : nullptr) {
  if (!mWindows) return;
  mSavedMode = mWindows->GetCursorMode();
  mWindows->EndWaitCursor();
}

NNormalCursorScope::~NNormalCursorScope() {
  if (!mWindows) return;
  if (mSavedMode == kNormalMode)
    mWindows->EndWaitCursor();
  else
    mWindows->BeginWaitCursor();
}
