#pragma once
// Windows of the standard controls painted through their window painter:
// a GUI module whose window system hands out one drawer (a recording one,
// or the software drawer of a scene bitmap) and a small style that answers
// from fixed tables in the DejaVu test fonts and paints the frames of
// panels and the bar of progress bars. Windows are made through
// NControl::CreateWindow, so they get their painter as every window does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/ControlFixture.h"
#include "io/streams/NFileStream.h"

// Hands out drawer as every window's native drawer.
class DrawingWindowSystem : public RecordingWindowSystem {
public:
  NDrawer* GetDrawer(NWindowControl*) override { return drawer; }

  NDrawer* drawer = nullptr;
};

// Colours: 0 text, 1 shape, 2 to 4 red, green, blue; metric i is metrics[i]
// (0 past the table). Paints what a style paints behind the standard
// controls, in their own coordinates, and notes each element it paints.
class SceneStyle : public FakeStyle {
public:
  explicit SceneStyle(std::vector<std::string>& log) : FakeStyle(log), mLog(log) {}

  NFont& GetFont(int32_t index, const NWindowControl*) override {
    return index == 1 ? bold : normal;
  }
  void GetColor(uint32_t& colour, int32_t index, const NWindowControl*, uint8_t) override {
    colour = index >= 0 && index < 5 ? colours[index] : 0;
  }
  int32_t GetMetric(int32_t index) const override {
    return index >= 0 && index < 50 ? metrics[index] : 0;
  }
  uint8_t GetTextShadowAlpha(const NWindowControl*) const override { return shadow; }
  // No frames: the content is the whole control.
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override {
    frame = content = {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
  }
  void PaintControl(NWindowControl* control, NDrawer& drawer) override;

  // Opens the fonts at the given pixel height; NFont's library must be up.
  void OpenFonts(double height);

  NFont normal;
  NFont bold;
  uint32_t colours[5] = {0xFF202830u, 0xFF3070C0u, 0xFFC03020u, 0xFF30A040u, 0xFF2040C0u};
  int32_t metrics[50] = {};
  uint8_t shadow = 0;

private:
  std::vector<std::string>& mLog;
};

class PaintedWindowTest : public GuiSettingsTest {
protected:
  static void SetUpTestSuite() { NFont::InitializeLibrary(); }
  static void TearDownTestSuite() { NFont::ShutdownLibrary(); }

  void SetUp() override;
  void TearDown() override;

  // A window with a native window and its painter, laid out, shown and all
  // of it visible, of that size.
  NControl& MakeWindow(NSize size = {200, 100});
  // Lays window out at its size and makes its whole area dirty.
  static void Layout(NControl& window);
  // Paints what is dirty in window into drawer.
  void Paint(NControl& window, NDrawer& drawer);

  std::vector<std::string> log;
  DrawingWindowSystem* system = nullptr;
  SceneStyle* style = nullptr;
  std::unique_ptr<NWindowsModule> module;
  NControl* root = nullptr;
  std::vector<std::unique_ptr<NControl>> windows;
};
