// The product's GUI, installed when the product's library loads, before a
// host can reach any entry point; its editors show on the host's screen.

#include "editor/NProductGUI.h"
#include "editors/NProductEditor.h"

namespace {

bool InstallAtLoad() {
  InstallProductEditor();
  UseScreenForEditors();
  return true;
}

const bool gGUIInstalled = InstallAtLoad();

} // namespace
