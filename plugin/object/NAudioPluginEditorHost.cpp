// The editor window inside a host's window: made once, given a native
// window when the host opens it, detached again when the host closes it.

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/object/NPluginDefinitionBase.h"
#include "plugin/channels/NPluginProcessState.h"

bool NAudioPlugin::CreateEditor() noexcept {
  return NGuardedCall(
      "NAudioPlugin::CreateEditor",
      [&] {
        // A second open reuses the window and its controls.
        if (mEditorWindow) return true;
        if (!SetupStyle()) return false;
        std::unique_ptr<NPluginEditorWindow> window = CreateEditorWindow(nullptr, GetPluginName());
        if (!window) return false;
        {
          NScopedLock lock(GetGUILock(), true, true);
          mEditorWindow = std::move(window);
        }
        PrepareEditorWindow();
        ResizeEditorWindow(true);
        return true;
      },
      [](NException&) { return false; }, false);
}

void NAudioPlugin::PrepareEditorWindow() {
  NScopedLock lock(GetGUILock(), true, true);
  NPluginEditorWindow* window = mEditorWindow.get();
  if (!window) return;
  window->PrepareForHost(!mParent, PluginProcessState().IsConfigurationOn(
                                       NPluginProcessState::kAllowStyleChangeToFit));
}

void NAudioPlugin::DestroyEditorContents() {
  NGuardedCall(
      "NAudioPlugin::DestroyEditorContents",
      [&] {
        NScopedLock lock(GetGUILock(), true, true);
        OnEditorClosing(false);
        if (NPluginDefinitionBase* definition = GetDefinition()) {
          // Lock order: the plug-in's, then the definition's.
          NScopedLock engines(definition->GetEngineLock(), true, true);
          definition->SetEnginesPresent(false);
          definition->DeleteDisplayEngines();
        }
        ClosePresetsWindow();
        for (auto& multiParameter : mMultiParameters)
          multiParameter->DetachControls();
      },
      [](NException&) {});
}

void NAudioPlugin::ShowEditor(bool show) {
  NPluginEditorWindow* window = mEditorWindow.get();
  if (window && !window->HasNativeWindow()) window->CreateNativeWindow(show, !show);
}

void NAudioPlugin::SetEditorOpen(bool open) {
  SetEditorShown(open);
  NPluginEditorWindow* window = mEditorWindow.get();
  if (open || !window || !window->HasNativeWindow()) return;
  OnEditorClosing(false);
  window->OnHide();
  window->SetHostParent(nullptr, false);
  window->DestroyNativeWindow();
}
