#pragma once
// Graph editors in painted headless windows, and layers that note what the
// editor asks of them into one shared log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/menus/NMenuItem.h"
#include "controls/PaintedWindowFixture.h"
#include "drawer/NGraphLayer.h"
#include "editors/graph/NGraphEditor.h"
#include "windows/NInputEvent.h"

// Notes "<what> <name>" for paint, mouse, cursor, update and reset; answers
// the mouse and cursor queries with its fields.
class NotingLayer : public NScaledGraphLayer {
public:
  NotingLayer(std::vector<std::string>& log, std::string name)
      : mLog(log), mName(std::move(name)) {}

  void GetRange(double& x0, double& x1, double& y0, double& y1) const override {
    x0 = range[0], x1 = range[1], y0 = range[2], y1 = range[3];
  }
  void Paint(NGraphControl& control, NDrawer& drawer) override {
    (void)control;
    Note("paint");
    if (fill) drawer.FillRectangle(fillRect, NColor(fillColor), BlendMode::AlphaBlend);
  }
  int32_t OnMouse(NGraphControl& control, NInputEvent& event) override {
    (void)control;
    Note("mouse");
    lastEvent = event;
    return mouseResult;
  }
  int32_t GetCursor(NGraphControl& control, NPoint point) override {
    (void)control;
    Note("cursor");
    lastPoint = point;
    return cursorResult;
  }
  void Update(NGraphControl& control) override {
    NScaledGraphLayer::Update(control);
    ++updates;
  }
  void ResetState(NGraphControl& control) override {
    (void)control;
    Note("reset");
  }
  // Adds an entry of value menuValue when it is not negative.
  void OnContextMenu(NGraphControl& control, NPopupMenu& menu) override {
    (void)control;
    Note("menu");
    if (menuValue >= 0) menu.AddItem(new NMenuItem(NString("Entry"), -1, menuValue, false));
  }

  double range[4] = {0, 1, 0, 1};
  int32_t mouseResult = 0;
  int32_t cursorResult = -1;
  int32_t menuValue = -1;
  bool fill = false;
  NRect fillRect{20, 30, 40, 50}; // editor coordinates
  uint32_t fillColor = 0xFF102030u;
  int32_t updates = 0;
  NInputEvent lastEvent;
  NPoint lastPoint;

private:
  void Note(const char* what) { mLog.push_back(std::string(what) + " " + mName); }

  std::vector<std::string>& mLog;
  std::string mName;
};

class GraphEditorTest : public PaintedWindowTest {
protected:
  // An editor filling a window of that size, laid out.
  NGraphEditor& MakeEditor(NSize size = {300, 200}) {
    NControl& window = MakeWindow(size);
    auto* editor = new NGraphEditor(&window, NString("Graph"));
    editor->layoutplacement = NControl::kPlacementFill;
    window.SetClientControl(editor);
    Layout(window);
    return *editor;
  }
  static void Relayout(NGraphEditor& editor) { Layout(*editor.Window); }
  // The software drawer (0) or OpenGL (1), as "GPU.xml" says.
  void UseGpu(int32_t enable) {
    WriteGpuFile("<GPU Enable=\"" + std::to_string(enable) + "\"/>");
    GpuSettings().ReadFile();
    ASSERT_EQ(GpuSettings().Enable.load(), enable);
  }
  std::unique_ptr<NotingLayer> MakeLayer(const char* name, uint32_t flags = 0x73) {
    auto layer = std::make_unique<NotingLayer>(notes, name);
    layer->flags = flags;
    return layer;
  }
  // An input event at (x, y) of editor's coordinates.
  static NInputEvent EventAt(const NGraphEditor& editor, int32_t type, int32_t x, int32_t y) {
    NInputEvent event;
    event.type = type;
    event.x = x + editor.TotalPos.X;
    event.y = y + editor.TotalPos.Y;
    return event;
  }

  std::vector<std::string> notes;
};
