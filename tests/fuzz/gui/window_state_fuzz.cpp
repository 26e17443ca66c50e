// libFuzzer target of window state files: the bytes are loaded as a document
// in any form and read as the state of a window with stateful children.
// Nothing may crash, the size must be a real one or the minimal size, and
// what the window writes back must read back to the same placement.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/fuzz/FuzzDocument.h"
#include "gui/controls/NControl.h"
#include "io/xml/NXmlElement.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A laid-out window with a collapsable panel holding a named child, and a child
// without a name.
struct StateWindow {
  explicit StateWindow(NControl* root) : window(root, NString("Window")) {
    window.LayoutValid = true;
    window.MinSize = {50, 30};
    window.Size = {200, 100};
    auto* panel = new NControl(&window, NString("Panel"));
    panel->collapsable = true;
    new NControl(panel, NString("Inner"));
    new NControl(&window, NString());
  }
  NControl window;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement state;
  if (!LoadFuzzDocument(data, size, state)) return 0;
  static const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  StateWindow loaded(root.get());
  try {
    loaded.window.LoadWindowState(state);
  } catch (const NException&) {
    return 0;
  }
  const NControl& window = loaded.window;
  Check(window.Size == window.MinSize ||
        (window.Size.Width >= window.MinSize.Width && window.Size.Height >= window.MinSize.Height));

  NXmlElement written(NString("ControlState"));
  loaded.window.SaveWindowState(written);
  StateWindow again(root.get());
  again.window.LoadWindowState(written);
  Check(again.window.Pos == window.Pos);
  Check(again.window.Size == window.Size);
  return 0;
}
