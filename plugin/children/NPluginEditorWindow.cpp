/*
 * Looks up parameters through a shared hook table made on first use; a missing control or hook
 * gives null.
 */
#include "plugin/children/NPluginEditorWindow.h"

NEditorControlHooks& EditorControlHooks() {
  static NEditorControlHooks hooks;
  return hooks;
}

NParameterBase* NPluginEditorWindow::GetBoundParameterAt(NPluginPoint point) const {
  NControl* control = GetEditorControl();
  const auto find = EditorControlHooks().boundParameterAt;
  return control && find ? find(*control, point) : nullptr;
}
