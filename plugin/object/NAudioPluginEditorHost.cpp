// The editor window inside a host's window: made once, given a native
// window when the host opens it, detached again when the host closes it.

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "platform/ui/NGuiLock.h"
#include "plugin/channels/NPluginProcessState.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/object/NPluginDefinitionBase.h"

bool NAudioPlugin::CreateEditor() noexcept {
  return NGuardedCall(
      "NAudioPlugin::CreateEditor",
      [&] {
        // The editor shares the GUI module's styles with every other editor.
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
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
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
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
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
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
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  NPluginEditorWindow* window = mEditorWindow.get();
  if (!window || window->HasNativeWindow()) return;
  window->CreateNativeWindow(show, !show);
}

void NAudioPlugin::SetEditorOpen(bool open) {
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  SetEditorShown(open);
  NPluginEditorWindow* window = mEditorWindow.get();
  if (open || !window || !window->HasNativeWindow()) return;
  OnEditorClosing(false);
  window->OnHide();
  window->SetHostParent(nullptr, false);
  window->DestroyNativeWindow();
}
