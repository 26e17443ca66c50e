// The product's GUI start-up.

#include "editor/NProductGUI.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "controls/presetviews/NPresetWindowControls.h"
#include "core/module/NModule.h"
#include "drawer/opengl/NWindowDrawerOpenGL.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editor/NAudioPluginEditor.h"
#include "markup/NMarkupCaption.h"
#include "markup/export/NHtmlManual.h"
#include "platform/ui/NX11Window.h"
#include "windows/NWindowDrawers.h"
#include "windows/NWindowsModule.h"
#include "windows/colors/NColorControlCreators.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

std::atomic<bool> gScreenWanted{false};

NModule* MakeWindowsModule() {
  return new NWindowsModule();
}

std::unique_ptr<NDrawer> MakeSoftwareDrawer(NBitmap& target) {
  return std::make_unique<NDrawerToNBitmap>(&target);
}

} // namespace

void InstallProductGUI() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    SetSoftwareDrawerCreator(&MakeSoftwareDrawer);
    InstallOpenGLDrawer();
    InstallTexturedStyle();
    InstallMarkupCaptions();
    InstallManualExport();
    InstallPresetWindowControls();
    InstallColorControlCreators();
    NAudioPluginEditor::InstallCreators();
    NSetModuleFactory(&MakeWindowsModule);
  });
}

void UseScreenForEditors() {
  gScreenWanted = true;
}

void PrepareEditorScreen() {
  // Opened once and never closed: windows made on it may outlive any one
  // editor, and the library may be unloaded with windows still listed.
  static NX11Connection* connection = nullptr;
  if (!gScreenWanted || GetWindowBackend() || connection) return;
  connection = NX11Connection::Open(nullptr).release();
  if (connection) SetWindowBackend(connection);
}
