// The product's GUI start-up.

#include "editor/NProductGUI.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

// A screen connection, opened once per thread (as its window backend) and
// never closed: windows made on one may outlive any one editor, and the
// library may be unloaded with windows still listed. Each serves its
// thread's clipboard while editors of that thread use it.
struct Screen {
  NX11Connection* connection = nullptr;
  std::thread::id thread;
  NX11Clipboard* clipboard = nullptr;
  int32_t clipboardUsers = 0;
};

struct Screens {
  std::mutex lock;
  std::vector<Screen> opened;

  Screen* Find(const NWindowBackend* connection) {
    for (Screen& screen : opened)
      if (screen.connection == connection) return &screen;
    return nullptr;
  }
};

Screens& TheScreens() {
  // Never destroyed, as the connections.
  static Screens* const screens = new Screens;
  return *screens;
}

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
  NX11Connection* connection = NX11Connection::Open(nullptr).release();
  if (!connection) return;
  SetThreadWindowBackend(connection);
  Screens& screens = TheScreens();
  const std::lock_guard lock(screens.lock);
  screens.opened.push_back({connection, std::this_thread::get_id()});
}

NScreenClipboardUse::NScreenClipboardUse() {
  // Only the thread that pumps a screen's connection serves its clipboard.
  Screens& screens = TheScreens();
  const std::lock_guard lock(screens.lock);
  Screen* screen = screens.Find(GetWindowBackend());
  if (!screen) return;
  if (screen->clipboardUsers == 0) {
    screen->clipboard = new NX11Clipboard(*screen->connection);
    NClipboardBackend::InstallForThread(screen->thread, screen->clipboard);
  }
  ++screen->clipboardUsers;
  mScreen = screen->connection;
}

NScreenClipboardUse::~NScreenClipboardUse() {
  if (!mScreen) return;
  Screens& screens = TheScreens();
  const std::lock_guard lock(screens.lock);
  Screen* screen = screens.Find(mScreen);
  if (!screen || --screen->clipboardUsers > 0) return;
  NClipboardBackend::InstallForThread(screen->thread, nullptr);
  // A static teardown leaves the server alone: the clipboard's window goes
  // with the process, as the connection does.
  if (!NIsStaticTeardown()) delete screen->clipboard;
  screen->clipboard = nullptr;
}
