/*
 * Derives a dialog's parent and owner from the control it opens over.
 */
#include "editor/dialogs/NDialogWindow.h"

#include "core/containers/NException.h"
#include "gui/controls/NControl.h"
#include "windows/NWindowsModule.h"

NControl& DialogRootOf(NControl& control) {
  NControl* root =
      control.GuiModule ? dynamic_cast<NControl*>(control.GuiModule->GetRootControl()) : nullptr;
  // Also reached when the module has no root or its root is no NControl.
  if (!root) NException::Raise(NString("The control belongs to no GUI module."));
  return *root;
}

NControl* DialogOwnerOf(NControl& parent) {
  return parent.IsModuleRoot ? nullptr : parent.Window;
}
