// The editor view inside a VST2 host's window and the adapter's size
// requests.

#include <algorithm>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NThreadContract.h"
#include "formats/NVSTKeyTranslation.h"
#include "formats/vst2/NAudioPluginVSTAdapter.h"
#include "platform/ui/NGuiOwners.h"
#include "plugin/children/NMessageLoopCounterGuard.h"
#include "plugin/children/NNativeWindow.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// A side of this many pixels or fewer is reported as 0.
constexpr int32_t kSmallestSide = 4;
// Growth of the host's frames beyond this many pixels ends the resize.
constexpr int32_t kLargestFrame = 80;

// The Win32 window class of the area in an MDI frame that holds the document windows.
const NString kMDIClient("MDIClient");

// ERect stores 16-bit sides, hence the narrowing: 4 gives 0, 5 stays 5.
int16_t Side(int32_t pixels) {
  return static_cast<int16_t>(pixels <= kSmallestSide ? 0 : pixels);
}

// The length check turns the substring compare into a whole-name match, so a longer class name
// that starts the same way does not count. Case is ignored.
bool IsMDIClient(const NNativeWindow& window) {
  const NString name = window.GetClassName();
  return name.Length() == kMDIClient.Length() &&
         name.CompareSubNoCase(0, kMDIClient, 0, name.Length()) == 0;
}

} // namespace

// The adapter is held by reference and must outlive this view.
NAudioPluginVSTAdapter::NEditor::NEditor(NAudioPluginVSTAdapter& adapter)
    : AEffEditor(&adapter), mAdapter(adapter) {}

bool NAudioPluginVSTAdapter::NEditor::getRect(ERect** rect) {
  static constexpr const char* kEntry = "NAudioPluginVSTAdapter::NEditor::getRect";
  return NGuardedCall(
      kEntry,
      [&] {
        const NGuiOwnerScope owner(mAdapter.GetPlugin());
        const NMainEntryScope entry(mAdapter.mThreadContract, kEntry);
        NAudioPlugin* plugin = mAdapter.GetPlugin();
        // The size comes from the editor's window, so the editor is made here if the host asks
        // before it opens the view.
        if (!plugin || !plugin->CreateEditor()) return false;
        static ERect shared{};
        NPluginSize& asked = mAdapter.mAskedEditorSize;
        // Before the editor is shown, or while no request has set a width, the window's own size
        // is taken and stored. Once shown, a requested size stays the answer, whatever the window
        // measures.
        if (!plugin->IsEditorShown() || asked.width <= 0)
          asked = plugin->GetEditorWindow()->GetSize();
        // The order is top, left, bottom, right, so height comes before width: an 800 x 600 editor
        // gives 0, 0, 600, 800.
        shared = {0, 0, Side(asked.height), Side(asked.width)};
        *rect = &shared;
        return true;
      },
      [](NException&) { return false; }, false);
}

bool NAudioPluginVSTAdapter::NEditor::open(void* parent) {
  static constexpr const char* kEntry = "NAudioPluginVSTAdapter::NEditor::open";
  return NGuardedCall(
      kEntry,
      [&] {
        const NGuiOwnerScope owner(mAdapter.GetPlugin());
        const NMainEntryScope entry(mAdapter.mThreadContract, kEntry);
        mSystemWindow = parent;
        return mAdapter.OpenHostEditor(parent);
      },
      [](NException&) { return false; }, false);
}

void NAudioPluginVSTAdapter::NEditor::close() {
  static constexpr const char* kEntry = "NAudioPluginVSTAdapter::NEditor::close";
  NGuardedCall(
      kEntry,
      [&] {
        const NGuiOwnerScope owner(mAdapter.GetPlugin());
        const NMainEntryScope entry(mAdapter.mThreadContract, kEntry);
        NAudioPlugin* plugin = mAdapter.GetPlugin();
        // A host may close a view whose editor was not made; there is nothing to detach then.
        if (plugin && plugin->GetEditorWindow()) plugin->SetEditorOpen(false);
      },
      [](NException&) {});
}

void NAudioPluginVSTAdapter::NEditor::idle() {
  static constexpr const char* kEntry = "NAudioPluginVSTAdapter::NEditor::idle";
  NGuardedCall(
      kEntry,
      [&] {
        const NGuiOwnerScope owner(mAdapter.GetPlugin());
        const NMainEntryScope entry(mAdapter.mThreadContract, kEntry);
        NAudioPlugin* plugin = mAdapter.GetPlugin();
        NPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
        if (!window || !plugin->IsEditorShown()) {
          mAdapter.idle();
          return;
        }
        // The window's turn runs the timers itself.
        mAdapter.RunUpdateStep();
        window->RunPendingEvents();
      },
      [](NException&) {});
}

bool NAudioPluginVSTAdapter::NEditor::onKeyDown(VstKeyCode& key) {
  return OnKey(key, true, "NAudioPluginVSTAdapter::NEditor::onKeyDown");
}

bool NAudioPluginVSTAdapter::NEditor::onKeyUp(VstKeyCode& key) {
  return OnKey(key, false, "NAudioPluginVSTAdapter::NEditor::onKeyUp");
}

// Both key directions end here and differ in the flag passed on. False, also the result without an
// editor window or after an exception, tells the host the key was not used.
bool NAudioPluginVSTAdapter::NEditor::OnKey(const VstKeyCode& key, bool down,
                                            const char* entryName) {
  return NGuardedCall(
      entryName,
      [&] {
        const NGuiOwnerScope owner(mAdapter.GetPlugin());
        const NMainEntryScope entry(mAdapter.mThreadContract, entryName);
        NAudioPlugin* plugin = mAdapter.GetPlugin();
        NPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
        return window && ProcessVSTKeyDown(key.character, key.virt, *window, down);
      },
      [](NException&) { return false; }, false);
}

int32_t NAudioPluginVSTAdapter::ChangeEditorSize(int32_t width, int32_t height) {
  static constexpr const char* kEntry = "NAudioPluginVSTAdapter::ChangeEditorSize";
  return NGuardedCall(
      kEntry,
      [&] {
        const NGuiOwnerScope owner(GetPlugin());
        const NMainEntryScope entry(mThreadContract, kEntry);
        NAudioPlugin* plugin = GetPlugin();
        NPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
        if (!window || !plugin->IsEditorShown()) return 0;
        // The host's own size goes not back to it: a host that adds rows of
        // its own to each request would grow its window without end.
        if (window->IsTakingOutsideSize()) return 1;
        // Stored before the host is asked, so a getRect call made from inside sizeWindow already
        // answers with the new size.
        mAskedEditorSize = {width, height};
        // Held until the return, so it spans both the host's own resize and the walk over its
        // windows; a request nested in either gets 0.
        const ResizeGuardHold hold(GetResizeGuard());
        if (!hold.Held()) return 0;
        if (sizeWindow(width, height)) return 1;
        const NMessageLoopCounterGuard loop;
        NNativeWindow* native = window->GetNativeWindow();
        if (!native) return 0;
        ResizeHostWindows(*native, width, height);
        return 1;
      },
      [](NException&) { return 0; }, 0);
}

// Worked example: a 400 x 300 request, a frame of 6, a parent of 400 x 300 inside a window of 406
// x 330. The parent becomes 401 x 301, dx is 6 and dy 30; dx now equals the frame, the loop ends,
// and the outer window becomes 407 x 331. With a frame of 0 the loop does not run and the direct
// parent alone is sized.
void NAudioPluginVSTAdapter::ResizeHostWindows(NNativeWindow& editor, int32_t width,
                                               int32_t height) {
  const int32_t frame = 2 * editor.GetDialogFrameHeight();
  const int32_t targetWidth = width + 1;
  const int32_t targetHeight = height + 1;
  int32_t dx = 0, dy = 0;
  NNativeWindow* window = editor.GetParent();
  while (window && dx != frame) {
    NNativeWindow* parent = window->GetParent();
    if (!parent || IsMDIClient(*parent)) break;
    // Both sizes are read before the window changes; read afterwards, their difference would mix
    // the frame with the resize.
    const NPluginSize own = window->GetOuterSize();
    const NPluginSize outer = parent->GetOuterSize();
    window->SetWindowSize(targetWidth + dx, targetHeight + dy);
    dx += outer.width - own.width;
    dy += outer.height - own.height;
    // The limit applies to the running sums, not to one step: 80 passes, 81 returns. Windows
    // already sized keep their new size, and the parent is left alone.
    if (dx > kLargestFrame || dy > kLargestFrame) return;
    // A parent smaller than its child would give a negative sum and shrink the windows above below
    // the target.
    dx = std::max(dx, 0);
    dy = std::max(dy, 0);
    window = parent;
  }
  // Sizes the window the walk stopped at, which the loop left before resizing. It is null when the
  // editor has no parent.
  if (window) window->SetWindowSize(targetWidth + dx, targetHeight + dy);
}
