// The product's GUI start-up.

#include "editor/NProductGUI.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "controls/presetviews/NPresetWindowControls.h"
#include "core/containers/NException.h"
#include "core/module/NModule.h"
#include "drawer/opengl/NWindowDrawerOpenGL.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editor/NAudioPluginEditor.h"
#include "editor/dialogs/NEditorDialogs.h"
#include "gui/controls/NControl.h"
#include "markup/NMarkupCaption.h"
#include "markup/export/NHtmlManual.h"
#include "platform/ui/NClipboardBackend.h"
#include "platform/ui/NX11Clipboard.h"
#include "platform/ui/NX11Window.h"
#include "windows/NWindowDrawers.h"
#include "windows/NWindowsModule.h"
#include "windows/colors/NColorControlCreators.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

std::atomic<bool> gScreenWanted{false};
// The screen connections, each opened once per thread (as its window
// backend) and never closed: windows made on one may outlive any one
// editor, and the library may be unloaded with windows still listed. The
// first one opened also serves the clipboard.
std::atomic<NX11Connection*> gScreen{nullptr};
// The screen's clipboard while editors use it, and how many do.
NX11Clipboard* gScreenClipboard = nullptr;
int32_t gScreenClipboardUsers = 0;

// The product's GUI module: its windows' preset dialogs and control
// questions open as the editor's own dialogs while its root lives.
class NProductWindowsModule final : public NWindowsModule {
public:
  ~NProductWindowsModule() override {
    // A static teardown leaves the dialogs' registry alone, which may be gone.
    if (mDialogRoot && !NIsStaticTeardown()) UninstallEditorDialogs(*mDialogRoot);
  }
  void InitializeGui(NXmlElement& settings) override {
    try {
      NWindowsModule::InitializeGui(settings);
    } catch (NException&) {
      // A failed start deletes the root it made.
      FollowRoot();
      throw;
    }
    FollowRoot();
  }

private:
  void FollowRoot() {
    auto* root = dynamic_cast<NControl*>(GetRootControl());
    if (root == mDialogRoot) return;
    if (mDialogRoot) UninstallEditorDialogs(*mDialogRoot);
    if (root) InstallEditorDialogs(*root);
    mDialogRoot = root;
  }

  // The root registered with the editor dialogs; it lives until
  // NWindowsModule's destructor, after this one.
  NControl* mDialogRoot = nullptr;
};

NModule* MakeWindowsModule() {
  return new NProductWindowsModule();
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
  if (!gScreenWanted || GetWindowBackend()) return;
  NX11Connection* screen = NX11Connection::Open(nullptr).release();
  if (!screen) return;
  SetThreadWindowBackend(screen);
  NX11Connection* none = nullptr;
  gScreen.compare_exchange_strong(none, screen);
}

NScreenClipboardUse::NScreenClipboardUse() {
  // Only the thread that pumps the clipboard's connection serves it.
  NX11Connection* screen = gScreen.load();
  if (!screen || GetWindowBackend() != screen) return;
  if (gScreenClipboardUsers == 0) {
    gScreenClipboard = new NX11Clipboard(*screen);
    NClipboardBackend::Install(gScreenClipboard);
  }
  ++gScreenClipboardUsers;
  mCounted = true;
}

NScreenClipboardUse::~NScreenClipboardUse() {
  if (!mCounted || --gScreenClipboardUsers > 0) return;
  NClipboardBackend::Install(nullptr);
  // A static teardown leaves the server alone: the clipboard's window goes
  // with the process, as the connection does.
  if (!NIsStaticTeardown()) delete gScreenClipboard;
  gScreenClipboard = nullptr;
}
