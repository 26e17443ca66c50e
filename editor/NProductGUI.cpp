// The product's GUI start-up.

#include "editor/NProductGUI.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
#include "platform/ui/NGuiThreads.h"
#include "platform/ui/NX11Clipboard.h"
#include "platform/ui/NX11Window.h"
#include "windows/NWindowDrawers.h"
#include "windows/NWindowsModule.h"
#include "windows/colors/NColorControlCreators.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

std::atomic<bool> gScreenWanted{false};

// A screen connection of a thread (its window backend), opened for the
// thread's first editor and closed at the thread's release
// (platform/ui/NGuiThreads.h), when no window is left on it: on the thread
// itself, or, once it has ended, on the thread that ended its last window.
// The library may be unloaded with windows still listed, which keep their
// connection open. Each serves its thread's clipboard while editors of that
// thread use it.
struct Screen {
  uint64_t serial = 0; // names it for its clipboard's users: a connection's address is reused
  NX11Connection* connection = nullptr;
  NGuiThreadKey thread{};
  NX11Clipboard* clipboard = nullptr;
  int32_t clipboardUsers = 0;
};

struct Screens {
  std::mutex lock;
  std::vector<Screen> opened;
  uint64_t lastSerial = 0;

  Screen* Find(uint64_t serial) {
    for (Screen& screen : opened)
      if (screen.serial == serial) return &screen;
    return nullptr;
  }
  Screen* FindOf(const NWindowBackend* connection) {
    for (Screen& screen : opened)
      if (screen.connection == connection) return &screen;
    return nullptr;
  }
};

Screens& TheScreens() {
  // Never destroyed, as the connections that stay open.
  static Screens* const screens = new Screens;
  return *screens;
}

// One screen of a released thread: its clipboard, then its connection.
void CloseScreen(const Screen& screen, bool onThread) {
  if (onThread && GetWindowBackend() == screen.connection) SetThreadWindowBackend(nullptr);
  if (screen.clipboard) {
    NClipboardBackend::InstallForThread(screen.thread, nullptr);
    if (!NIsStaticTeardown()) delete screen.clipboard;
  }
  delete screen.connection;
}

// The releaser of a GUI thread: its screens and clipboards go. A static
// teardown leaves the server alone, as the connection does.
void CloseScreensOf(NGuiThreadKey thread, bool onThread) {
  std::vector<Screen> closed;
  {
    Screens& screens = TheScreens();
    const std::lock_guard lock(screens.lock);
    for (const Screen& screen : screens.opened)
      if (screen.thread == thread) closed.push_back(screen);
    std::erase_if(screens.opened, [&](const Screen& screen) { return screen.thread == thread; });
  }
  for (const Screen& screen : closed)
    CloseScreen(screen, onThread);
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
    NGuiThreads::AddReleaser(&CloseScreensOf);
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
  // A thread that ends before any window is made closes it then.
  NGuiThreads::Enlist();
  Screens& screens = TheScreens();
  const std::lock_guard lock(screens.lock);
  screens.opened.push_back({++screens.lastSerial, connection, NGuiThisThread()});
}

NScreenClipboardUse::NScreenClipboardUse() {
  // Only the thread that pumps a screen's connection serves its clipboard.
  Screens& screens = TheScreens();
  const std::lock_guard lock(screens.lock);
  Screen* screen = screens.FindOf(GetWindowBackend());
  if (!screen) return;
  if (screen->clipboardUsers == 0) {
    screen->clipboard = new NX11Clipboard(*screen->connection);
    NClipboardBackend::InstallForThread(screen->thread, screen->clipboard);
  }
  ++screen->clipboardUsers;
  mScreen = screen->serial;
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
