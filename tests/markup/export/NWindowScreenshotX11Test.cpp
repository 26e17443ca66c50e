#include <poll.h>

#include <filesystem>
#include <string>

#include "graphics/images/NPngCodec.h"
#include "gui/WindowedControlFixture.h"
#include "io/NFileStream.h"
#include "io/TestFolder.h"
#include "markup/export/NWindowScreenshot.h"
#include "platform/ui/NWindowBackend.h"
#include "platform/ui/NX11Window.h"
#include "platform/ui/XvfbServer.h"

namespace {

namespace fs = std::filesystem;

// A window of the module shown on a virtual X server of the test's own.
class X11ScreenshotTest : public WindowedControlTest {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the X11 screenshot does not run";
    mConnection = NX11Connection::Open(mServer.Name());
    ASSERT_NE(mConnection, nullptr);
    WindowedControlTest::SetUp();
    SetWindowBackend(mConnection.get());
  }
  void TearDown() override {
    if (!mServer.IsRunning()) return;
    WindowedControlTest::TearDown();
    SetWindowBackend(nullptr);
    mConnection.reset();
  }
  void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      pollfd descriptor = {mConnection->GetDescriptor(), POLLIN, 0};
      poll(&descriptor, 1, 10);
      mConnection->PumpOnce();
      system->ProcessPendingMessages();
    }
  }

  XvfbServer mServer;
  std::unique_ptr<NX11Connection> mConnection;
};

TEST_F(X11ScreenshotTest, ARealWindowsPictureIsSavedAtItsSize) {
  module->SetModuleName(NString("Fenmoor X11 Probe"));
  const std::string folder =
      Utf8Of(module->GetDataPath_File_User(NString("SCREENSHOTS"), false)) + "/X11 Probe";
  fs::remove_all(folder);
  NControl& window = Make("Main");
  Create(window, {160, 90});
  // The client size the native window reports, as the painted-window
  // fixtures give it.
  window.WindowSize = window.Size;
  window.ShowWindow();
  Pump(20);

  SaveWindowScreenshot(window);
  NBitmap saved;
  NFileStream file;
  file.Open(ToText(folder + "/X11 Probe00.png"), NFileStream::kRead);
  ReadPNG(saved, file);
  EXPECT_EQ(saved.Width, 160);
  EXPECT_EQ(saved.Height, 90);
  fs::remove_all(folder);
}

} // namespace
