// The interface's side of automation: values sent to the host inside its
// edit gestures.

#include "core/threads/NEntryGuard.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"

void NAudioPluginInterface::SendAutomation(int32_t index, double value) noexcept {
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin || index < 0 || index >= plugin->GetHostParameterCount()) return;
  ForgetHostValue(index, value);
  // The host may answer with a change of its own; it is not reported back.
  plugin->RaiseAutomationSuppression();
  NGuardedCall(
      "NAudioPluginInterface::SendAutomation",
      [&] {
        TouchParameter(index);
        PerformEdit(index, value);
      },
      [](NException&) {});
  plugin->LowerAutomationSuppression();
}

void NAudioPluginInterface::EndAllGestures() {
  ReleaseGestures(false);
}
