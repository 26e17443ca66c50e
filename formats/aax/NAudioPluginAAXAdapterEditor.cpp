// The adapter's calls through its GUI object's view container: size
// requests and parameter presses for the host, each a call into the host
// (NHostCallScope) that holds no part of the GUI lock.

#include <string>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NHostCallScope.h"
#include "core/threads/NScopedLock.h"
#include "formats/aax/NAAXGUI.h"
#include "formats/aax/NAudioPluginAAXAdapter.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// Mouse event kinds: presses 0 to 2, releases 3 to 5 (left, right, middle).
constexpr int32_t kLeftPress = 0;
constexpr int32_t kLeftRelease = 3;
constexpr int32_t kMiddleRelease = 5;
// The host's flag for a button other than the left one.
constexpr uint32_t kOtherButton = 0x10;

} // namespace

int32_t NAudioPluginAAXAdapter::ChangeEditorSize(int32_t width, int32_t height) {
  return NGuardedCall(
      "NAudioPluginAAXAdapter::ChangeEditorSize",
      [&] {
        NAAXGUI* gui = GetGUI();
        NAudioPlugin* plugin = GetPlugin();
        if (!gui || !plugin || !plugin->GetEditorWindow()) return 0;
        const ResizeGuardHold hold(GetResizeGuard());
        aax::ViewContainer* container = gui->GetViewContainer();
        if (!hold.Held() || !container) return 0;
        const NHostCallScope call;
        container->SetViewSize({static_cast<float>(height), static_cast<float>(width)});
        return 1;
      },
      [](NException&) { return 0; }, 0);
}

void NAudioPluginAAXAdapter::TouchAutomation(int32_t index, NParameterGestureData& gesture) {
  NGuardedCall(
      "NAudioPluginAAXAdapter::TouchAutomation",
      [&] {
        NAAXGUI* gui = GetGUI();
        NAudioPlugin* plugin = GetPlugin();
        if (!gui || !plugin || !plugin->GetEditorWindow()) return;
        int32_t count = 0;
        {
          NScopedLock lock(plugin->GetParameterLock(), true, true);
          count = plugin->GetHostParameterCount();
        }
        if (index < 0 || index >= count) return;
        const int32_t kind = gesture.gesture;
        aax::ViewContainer* container = gui->GetViewContainer();
        if (container && kind >= kLeftPress && kind <= kMiddleRelease) {
          const std::string id = std::to_string(index);
          const NHostCallScope call;
          uint32_t modifiers = 0;
          container->GetModifiers(&modifiers);
          if (kind != kLeftPress && kind != kLeftRelease) modifiers |= kOtherButton;
          if (kind < kLeftRelease)
            container->HandleParameterMouseDown(id.c_str(), modifiers);
          else
            container->HandleParameterMouseUp(id.c_str(), modifiers);
        }
        NAudioPluginInterface::TouchAutomation(index, gesture);
      },
      [](NException&) {});
}
