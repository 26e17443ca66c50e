/*
 * Runs the editor's life against an adapter that may end first. The contents step links the two
 * objects and makes the editor, the container step puts its window into the host's view, and the
 * link is cleared by whichever side goes first. The entries that use the link hold the GUI lock
 * and an owner scope while they check that the adapter is live, and enter the plug-in's
 * main-thread contract only after that.
 */
#include "formats/aax/NAAXGUI.h"

#include "core/module/NModule.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NHostCallScope.h"
#include "core/threads/NThreadContract.h"
#include "formats/aax/NAudioPluginAAXAdapter.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NGuiOwners.h"
#include "plugin/object/NAudioPlugin.h"

NAAXGUI::~NAAXGUI() {
  NGuardedCall(
      "NAAXGUI::~NAAXGUI",
      [&] {
        // The adapter's destructor takes the same lock before it reads its own link, so each side
        // finds the other either whole or already unlinked.
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(Owner());
        if (!mAdapter) return;
        // Unlinked also from an ending adapter, whose end would reach this
        // object; that end destroys the editor window itself.
        mAdapter->SetGUI(nullptr);
        if (!Live()) return;
        const NMainEntryScope entry(mAdapter->mThreadContract, "NAAXGUI::~NAAXGUI");
        if (NAudioPlugin* plugin = mAdapter->GetPlugin()) plugin->DestroyPluginWindow();
      },
      [](NException&) {});
}

void NAAXGUI::DetachAdapter() {
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  mAdapter = nullptr;
  // A null link alone also means "not connected yet". Without this flag CreateViewContents would
  // ask for the effect parameters again after their adapter has gone.
  mAdapterGone = true;
}

// Reads the link, so the GUI lock must already be held; the same goes for Live. Null before the
// link is made and after it is cleared.
const void* NAAXGUI::Owner() const {
  return mAdapter ? mAdapter->GetPlugin() : nullptr;
}

bool NAAXGUI::Live() const {
  return mAdapter && !mAdapter->IsEnding();
}

void NAAXGUI::CreateViewContents() {
  static constexpr const char* kEntry = "NAAXGUI::CreateViewContents";
  NGuardedCall(
      kEntry,
      [&] {
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        // A repeated call ends here, which lets CreateViewContainer call this method each time.
        if (mAdapter || mAdapterGone) return;
        // Null, and so no link, when the effect parameters are absent or of another class.
        auto* adapter = dynamic_cast<NAudioPluginAAXAdapter*>(GetEffectParameters());
        if (!adapter) return;
        const NGuiOwnerScope owner(adapter->GetPlugin());
        if (adapter->IsEnding()) return;
        const NMainEntryScope entry(adapter->mThreadContract, kEntry);
        // Both links are in place before the editor is made. If CreateEditor throws, the
        // destructor can still find the adapter, unlink itself and destroy the window.
        mAdapter = adapter;
        adapter->SetGUI(this);
        if (NAudioPlugin* plugin = adapter->GetPlugin()) plugin->CreateEditor();
      },
      [](NException&) {});
}

void NAAXGUI::CreateViewContainer() {
  static constexpr const char* kEntry = "NAAXGUI::CreateViewContainer";
  NGuardedCall(
      kEntry,
      [&] {
        // Makes the contents if the host has not asked for them yet. It takes and releases the GUI
        // lock itself, so the host calls below run without this method holding it.
        CreateViewContents();
        void* handle = nullptr;
        int32_t type = aax::ViewContainer::kTypeNull;
        {
          const NHostCallScope call;
          handle = GetViewContainerPtr();
          type = GetViewContainerType();
        }
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(Owner());
        // Checked only now, under the lock: the adapter may have been detached or begun to end
        // while the host was being asked. Container types other than HWND and X11 are ignored.
        if (!Live() || !handle ||
            (type != aax::ViewContainer::kTypeHWND && type != aax::ViewContainer::kTypeX11))
          return;
        const NMainEntryScope entry(mAdapter->mThreadContract, kEntry);
        NAudioPlugin* plugin = mAdapter->GetPlugin();
        NPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
        if (!window) return;
        // The host asks for the size itself: no resize here.
        plugin->ShowEditor(false);
        // The parent is set before ShowWindow, so the window is shown inside the host's view.
        window->SetHostParent(handle, false);
        plugin->SetEditorOpen(true);
        window->ShowWindow();
      },
      [](NException&) {});
}

void NAAXGUI::DeleteViewContainer() {
  static constexpr const char* kEntry = "NAAXGUI::DeleteViewContainer";
  NGuardedCall(
      kEntry,
      [&] {
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(Owner());
        if (!Live()) return;
        const NMainEntryScope entry(mAdapter->mThreadContract, kEntry);
        NAudioPlugin* plugin = mAdapter->GetPlugin();
        // The window and both links remain, so a later container can show the same editor.
        if (plugin && plugin->GetEditorWindow()) plugin->SetEditorOpen(false);
      },
      [](NException&) {});
}

aax::Result NAAXGUI::GetViewSize(aax::ViewSize* size) const {
  static constexpr const char* kEntry = "NAAXGUI::GetViewSize";
  if (!size) return aax::kErrorNullArgument;
  return NGuardedCall(
      kEntry,
      [&] {
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(Owner());
        NAudioPlugin* plugin = Live() ? mAdapter->GetPlugin() : nullptr;
        NPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
        // No link, an ending adapter and a missing window give the same error, and size is left
        // unwritten.
        if (!window) return aax::kErrorNullObject;
        const NMainEntryScope entry(mAdapter->mThreadContract, kEntry);
        // An editor 800 wide and 600 high is answered as {600, 800}.
        const NPluginSize editor = window->GetSize();
        *size = {static_cast<float>(editor.height), static_cast<float>(editor.width)};
        return aax::kSuccess;
      },
      [](NException&) { return aax::kErrorNullObject; }, aax::kErrorNullObject);
}

NAAXGUI* NAAXDispatchCreateGUI(const char* name) {
  return NGuardedCall(
      "NAAXGUI::Create",
      [&]() -> NAAXGUI* {
        // The framework is started for the name before any object of it.
        NModule* module = NModuleGetOrCreate(NString::FromAnsi(name ? name : ""));
        // The module reference belongs to this function until the constructor adopts it. If the
        // allocation fails, no object exists to give it back, so the catch has to.
        try {
          return new NAAXGUI(module);
        } catch (...) {
          NModuleDecRef(module);
          throw;
        }
      },
      [](NException&) -> NAAXGUI* { return nullptr; }, nullptr);
}
