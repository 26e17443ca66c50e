/*
 * Covers the path name of a control and the screenshot of its window. The screenshot tests run a
 * real module on the headless display with the software drawer: a window is opened, painted in
 * flat colours through the window system and copied back into a bitmap whose pixels can be
 * counted. The cursor mode, changed while the copy runs, must be back at -1 afterwards, also when
 * the copy fails.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/gui/ControlFixture.h"
#include "graphics/bitmap/ScenePng.h"
#include "platform/ui/NHeadlessDisplay.h"
#include "windows/NGpuSettings.h"
#include "windows/NWindowDrawers.h"
#include "windows/NWindows.h"
#include "windows/WindowTestFixture.h"

namespace {

TEST_F(ControlTest, ThePathNameJoinsTheNamedAncestorsCutToTheirLength) {
  struct Case {
    const char* window;
    const char* panel;
    const char* control;
    int32_t maxLength;
    const char* expected;
  };
  // The limit applies to each name, not to the joined result: with 3, "Pane" and "Knob" become
  // "Pan" and "Kno". An empty name is left out together with its underscore.
  const Case cases[] = {
      {"", "Panel", "Knob", 56, "Panel_Knob"},
      {"Main", "Panel", "Knob", 56, "Main_Panel_Knob"},
      {"", "Pane", "Knob", 3, "Pan_Kno"},
      {"", "", "", 56, ""},
      {"Main", "", "Knob", 56, "Main_Knob"},
  };
  for (const Case& c : cases) {
    NControl& window = MakeWindow();
    window.Name = NString::FromAnsi(c.window);
    NControl& control = MakeChild(MakeChild(window, c.panel), c.control);
    // Starts with text in it, so that the row with only empty names proves that the old content is
    // replaced.
    NString path("stale");
    control.GetPathName(path, c.maxLength);
    EXPECT_EQ(Text(path), c.expected);
  }
}

// Fills what it paints with the control's colour through the window's drawer.
class FillingPaintHelper : public RecordingPaintHelper {
public:
  void PaintControl(NControl& control, const NRect& clip) override {
    NDrawer* drawer = control.GetWindowSystem()->GetDrawer(control.Window);
    // The clip is relative to the control and the drawer works in window coordinates. Panel at
    // (20, 10) with a clip of 0 to 39 by 0 to 29 fills 20 to 59 by 10 to 39.
    const NRect area = {clip.Left + control.TotalPos.X, clip.Top + control.TotalPos.Y,
                        clip.Right + control.TotalPos.X, clip.Bottom + control.TotalPos.Y};
    drawer->SetClipRect(area);
    const NColor colour(control.Colorize);
    // The same colour at both ends makes the gradient a flat fill, so pixels can be compared
    // exactly.
    drawer->FillRectangleGradient(area, colour, colour, 0, BlendMode::None);
  }
};

// Raises from the repaint the window system asks for before it copies.
class FailingRepaint : public NControl {
public:
  explicit FailingRepaint(NControl* root) : NControl(root, NString("Failing")) {}
  void RepaintNow() override {
    // Noted before raising, as this is the only moment the test can see the cursor mode in use
    // during the copy.
    cursorWhileCopying = NWindows::GetManager()->GetCursorMode();
    NException::Raise(NString("no surface"));
  }
  int32_t cursorWhileCopying = -1;
};

class ScreenshotTest : public GuiSettingsTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    NHeadlessDisplay::Reset();
    GpuSettings().Enable = 0;
    // The drawer creator is installed before the module starts and any window asks for a drawer.
    SetSoftwareDrawerCreator([](NBitmap& target) -> std::unique_ptr<NDrawer> {
      return std::make_unique<FillingDrawer>(target);
    });
    module = std::make_unique<NWindowsModule>();
    module->InitializeGui(nullptr, new FakeStyle(log), nullptr);
    root = static_cast<NControl*>(module->GetRootControl());
  }
  void TearDown() override {
    // The window hangs from the module's root control, so it has to go before the module does.
    window.reset();
    module.reset();
    SetSoftwareDrawerCreator(nullptr);
    NHeadlessDisplay::Reset();
    GuiSettingsTest::TearDown();
  }
  // A shown native window of that size, laid out and painted whole.
  void Open(NControl& control, NSize size) {
    NWindowSystem* system = control.GetWindowSystem();
    system->CreateNativeWindow(&control, NString("Shot"), false, {0, 0}, size, false);
    control.Size = control.WindowSize = size;
    control.VisibleRect = control.ClientRect = {0, 0, size.Width - 1, size.Height - 1};
    control.HasNativeWindow = control.LayoutActive = control.RepaintWholeWindow = true;
    control.PaintHelper = std::make_unique<FillingPaintHelper>();
    system->Show(&control);
  }

  std::vector<std::string> log;
  std::unique_ptr<NWindowsModule> module;
  NControl* root = nullptr;
  std::unique_ptr<NControl> window;
};

TEST_F(ScreenshotTest, TheWindowsSurfaceReadsBackAsABitmap) {
  window = std::make_unique<NControl>(root, NString("Main"));
  window->Colorize = 0xFF2040A0;
  Open(*window, {120, 80});
  NControl& panel = *new NControl(window.get(), NString("Panel"));
  panel.Pos = panel.TotalPos = {20, 10};
  panel.Size = {40, 30};
  panel.VisibleRect = {0, 0, 39, 29};
  panel.Colorize = 0xFFE0C000;

  NBitmap shot;
  // Asked of a child, the screenshot still covers the whole window: 120 by 80, not 40 by 30.
  panel.TakeWindowScreenshot(shot);
  ASSERT_EQ(shot.Width, 120);
  ASSERT_EQ(shot.Height, 80);
  int64_t panelPixels = 0, windowPixels = 0;
  for (int64_t i = 0; i < shot.Area(); ++i) {
    panelPixels += shot.Pixels.Items()[i] == 0xFFE0C000u;
    windowPixels += shot.Pixels.Items()[i] == 0xFF2040A0u;
  }
  // Panel covers exactly 1200 of the 9600 pixels and the window keeps the other 8400. Together
  // they account for every pixel, so no stray colour can slip through.
  EXPECT_EQ(panelPixels, 40 * 30);
  EXPECT_EQ(windowPixels, 120 * 80 - 40 * 30);
  EXPECT_EQ(module->GetWindows().GetCursorMode(), -1);

  const std::filesystem::path folder = GUI_SCENE_OUTPUT;
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "window-screenshot.png").string();
  std::string error;
  EXPECT_TRUE(WriteScenePng(path, shot, error)) << error;
  std::printf("window screenshot: %s\n", path.c_str());
}

TEST_F(ScreenshotTest, AFailingCopyRestoresTheCursorAndPassesTheError) {
  auto* failing = new FailingRepaint(root);
  // The fixture takes ownership, so TearDown destroys the control even when an expectation fails.
  window.reset(failing);
  Open(*failing, {50, 50});
  NBitmap shot;
  EXPECT_THROW(failing->TakeWindowScreenshot(shot), NException);
  // The value starts at -1, so 1 proves both that the repaint was reached and that the cursor had
  // been changed by then.
  EXPECT_EQ(failing->cursorWhileCopying, 1);
  EXPECT_EQ(module->GetWindows().GetCursorMode(), -1);
}

} // namespace
