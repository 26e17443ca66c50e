// The product's GUI, installed when the product's library loads, before a
// host can reach any entry point; its editors show on the host's screen.

#include "editor/NProductGUI.h"

namespace {

bool InstallAtLoad() {
  InstallProductGUI();
  UseScreenForEditors();
  return true;
}

const bool gGUIInstalled = InstallAtLoad();

} // namespace
