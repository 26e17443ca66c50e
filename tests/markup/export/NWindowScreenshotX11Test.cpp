#include <filesystem>
#include <string>

#include "graphics/images/NPngCodec.h"
#include "io/streams/NFileStream.h"
#include "io/TestFolder.h"
#include "markup/export/NWindowScreenshot.h"
#include "platform/ui/NWindowBackend.h"

// Xlib last: its macros would rename names of the others.
#include "gui/X11WindowedFixture.h"

namespace {

namespace fs = std::filesystem;

// A window of the module shown on a virtual X server of the test's own.
class X11ScreenshotTest : public X11WindowedTest {
protected:
  X11ScreenshotTest() : X11WindowedTest("the X11 screenshot does not run") {}
  void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i)
      PumpOnce(10);
  }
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
