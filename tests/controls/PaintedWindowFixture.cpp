#include "PaintedWindowFixture.h"

#include "controls/standard/NProgressBar.h"
#include "drawer/NDrawer.h"

namespace {

void OpenFont(NFont& font, const char* file, double height) {
  const std::string path = std::string(FONT_SOURCE_FOLDER) + "/" + file;
  NFileStream stream(NString::FromAnsi(path.c_str()), NFileStream::kRead);
  font.SetFromStream(stream, false, false, height, 0);
}

// A one-pixel frame inside rect.
void Frame(NDrawer& drawer, const NRect& rect, NColor colour) {
  drawer.FillRectangle({rect.Left, rect.Top, rect.Right, rect.Top}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({rect.Left, rect.Bottom, rect.Right, rect.Bottom}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({rect.Left, rect.Top, rect.Left, rect.Bottom}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({rect.Right, rect.Top, rect.Right, rect.Bottom}, colour, BlendMode::AlphaBlend);
}

} // namespace

void SceneStyle::OpenFonts(double height) {
  OpenFont(normal, "DejaVuSans.ttf", height);
  OpenFont(bold, "DejaVuSans-Bold.ttf", height);
}

void SceneStyle::PaintControl(NWindowControl* control, NDrawer& drawer) {
  mLog.push_back("paint element " + std::to_string(control->StyleElement));
  const NRect area = {0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
  switch (control->StyleElement) {
  case 3: // panel
    drawer.FillRectangle(area, NColor(0xFFE8ECF0u), BlendMode::AlphaBlend);
    Frame(drawer, area, NColor(0xFF8890A0u));
    break;
  case 21: { // progress bar
    auto& bar = static_cast<NProgressBar&>(static_cast<NControl&>(*control));
    drawer.FillRectangle(area, NColor(0xFFFFFFFFu), BlendMode::AlphaBlend);
    const double filled = std::clamp(bar.GetNormalized(bar.Value), 0.0, 1.0);
    const int32_t right = static_cast<int32_t>((area.Right - 1) * filled);
    if (right > 0) drawer.FillRectangle({1, 1, right, area.Bottom - 1}, NColor(0xFFA0D0A0u),
                                        BlendMode::AlphaBlend);
    Frame(drawer, area, NColor(0xFF8890A0u));
    break;
  }
  default:
    break;
  }
}

void PaintedWindowTest::SetUp() {
  GuiSettingsTest::SetUp();
  auto given = std::make_unique<DrawingWindowSystem>();
  system = given.get();
  module = std::make_unique<NWindowsModule>();
  style = new SceneStyle(log);
  style->OpenFonts(-11);
  module->InitializeGui(nullptr, style, std::move(given));
  root = static_cast<NControl*>(module->GetRootControl());
}

void PaintedWindowTest::TearDown() {
  windows.clear();
  module.reset();
  GuiSettingsTest::TearDown();
}

NControl& PaintedWindowTest::MakeWindow(NSize size) {
  windows.push_back(std::make_unique<NControl>(root, NString("Window")));
  NControl& window = *windows.back();
  window.ResizableFromContent = false;
  window.autodetectminimalsizex = window.autodetectminimalsizey = false;
  window.movetoscreencenter = window.autosavestate = false;
  window.CreateWindow(nullptr, NString("Window"), true, {}, {}, false);
  window.Size = window.WindowSize = size;
  window.VisibleRect = window.ClientRect = {0, 0, size.Width - 1, size.Height - 1};
  window.visible = window.LayoutActive = true;
  return window;
}

void PaintedWindowTest::Layout(NControl& window) {
  const NSize size = window.Size;
  window.ComputeLayout();
  window.SetSize(size);
  window.RealignTree();
  window.VisibleRect = {0, 0, size.Width - 1, size.Height - 1};
  window.MarkAllDirty();
}

void PaintedWindowTest::Paint(NControl& window, NDrawer& drawer) {
  system->drawer = &drawer;
  window.PerformPaintDispatch();
  system->drawer = nullptr;
}
