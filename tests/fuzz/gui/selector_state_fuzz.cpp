// libFuzzer target of a selector's window state: the bytes are loaded as a
// document in any form and read as the state of a selector of four cells in
// its own storage, of one bound to a list value and of one without cells.
// Nothing may crash, the current cell must be one of the cells (0 without
// any), and a selector's written state must read back to the same cell.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/fuzz/FuzzDocument.h"
#include "controls/standard/NSelector.h"
#include "gui/controls/NControl.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValueList.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const char* const kItems[] = {"Low", "Mid", "High"};
const char* const* const kItemTable = kItems;

NSelector& MakeCells(NControl& window, const char* name, int32_t count) {
  auto& selector = *new NSelector(&window, NString::FromAnsi(name));
  for (int32_t i = 0; i < count; ++i) selector.AddItem(NCaptionHandle(NString("Cell"), 24));
  return selector;
}

void CheckIndex(const NSelector& selector) {
  const int32_t count = selector.GetItemCount();
  const int32_t index = selector.GetCurrentIndex();
  Check(count == 0 ? index == 0 : index >= 0 && index < count);
}

// Loads state into a fresh selector of count cells and answers its cell.
int32_t Reload(NControl* root, NXmlElement& state, int32_t count) {
  NControl window(root, NString("Window"));
  NSelector& selector = MakeCells(window, "Again", count);
  selector.LoadWindowState(state);
  return selector.GetCurrentIndex();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement state;
  if (!LoadFuzzDocument(data, size, state)) return 0;
  static const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  NControl window(root.get(), NString("Window"));
  NSelector& own = MakeCells(window, "Own", 4);
  NSelector& empty = MakeCells(window, "Empty", 0);
  int32_t item = 0;
  auto* list = new NValueList(NValueRef<int32_t>::Bind(item));
  list->SetItems(&kItemTable, 3);
  auto& bound = *new NSelector(&window, NString("Bound"), list, true, true);
  try {
    own.LoadWindowState(state);
    empty.LoadWindowState(state);
    bound.LoadWindowState(state);
    bound.InvalidateAll();
  } catch (const NException&) {
    return 0;
  }
  CheckIndex(own);
  CheckIndex(empty);
  CheckIndex(bound);
  Check(item >= 0 && item < 3);

  NXmlElement written(NString("ControlState"));
  Check(own.SaveWindowState(written));
  Check(Reload(root.get(), written, 4) == own.GetCurrentIndex());
  return 0;
}
