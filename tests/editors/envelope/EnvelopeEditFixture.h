#pragma once
// An envelope graph in a plain graph editor of a painted window, its
// envelope under a reader/writer lock, driven by input events handed to
// the layer as the editor hands them on. The window system puts the mouse
// pointer where it is asked to and runs a test's step in place of each
// modal loop, so a menu's modal run can be watched and ended. Every change
// event of the envelope is noted.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "controls/PaintedWindowFixture.h"
#include "core/threads/NSRWLock.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "editors/graph/NGraphEditor.h"
#include "windows/NInputEvent.h"

// Moves the pointer when asked and notes where; a modal loop runs modal.
class EnvelopeWindowSystem : public DrawingWindowSystem {
public:
  bool SetCursorPos(NWindowControl*, NPoint point) override {
    cursorMoves.push_back(point);
    return true;
  }
  void RunMessageLoop(NWindowControl* window) override {
    if (modal) modal(*static_cast<NControl*>(window));
  }
  // A modal window's end request ends its loop with the code.
  void PostRequest(NWindowControl* window, int32_t code) override { window->ResultCode = code; }

  std::vector<NPoint> cursorMoves;
  std::function<void(NControl&)> modal;
};

// One change event of the envelope: its sender and point index.
struct EnvelopeChange {
  void* source;
  int32_t index;
  bool operator==(const EnvelopeChange&) const = default;
};

class EnvelopeChangeLog : public NEventTarget {
public:
  void OnChanged(NEventData& data) {
    changes.push_back({data.source, static_cast<NEnvelopeGraphEventData&>(data).pointIndex});
  }
  std::vector<EnvelopeChange> changes;
};

class EnvelopeEditTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<EnvelopeWindowSystem>();
    envelopeSystem = given.get();
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    style = new SceneStyle(log);
    style->OpenFonts(-11);
    module->InitializeGui(nullptr, style, std::move(given));
    root = static_cast<NControl*>(module->GetRootControl());

    NControl& window = MakeWindow({420, 220});
    editor = new NGraphEditor(&window, NString("Graph"));
    editor->layoutplacement = NControl::kPlacementFill;
    window.SetClientControl(editor);
    editor->SetPlain();
    Layout(window);
    graph = std::make_unique<NEnvelopeGraph>();
    graph->envelope->Lock = &lock;
    graph->envelope->ChangedEvent.Connect(changeLog, &EnvelopeChangeLog::OnChanged);
    editor->AddLayer(*graph, true);
  }
  void TearDown() override {
    graph.reset();
    PaintedWindowTest::TearDown();
  }

  NEnvelope& Envelope() { return *graph->envelope; }
  // Replaces the points by (x, y) pairs, none fixed.
  void SetPoints(std::initializer_list<std::pair<double, double>> points) {
    Envelope().DeleteAllPoints();
    for (const auto& [x, y] : points)
      Envelope().AddNewPoint(x, y, 0);
    Envelope().Update();
    changeLog.changes.clear();
  }
  // The editor pixel nearest to the value (x, y).
  NPoint At(double x, double y) const {
    return {int32_t(std::lround(graph->ToPixelX(x))), int32_t(std::lround(graph->ToPixelY(y)))};
  }
  // Hands an event at p (editor pixels) to the layer; the editor's button
  // flags follow the presses and releases as its routing sets them.
  int32_t Send(int32_t type, NPoint p, uint8_t modifiers = 0, int32_t value = 0) {
    NInputEvent event;
    event.type = type;
    event.x = p.X + editor->TotalPos.X;
    event.y = p.Y + editor->TotalPos.Y;
    event.modifiers = modifiers;
    event.value = value;
    switch (type) {
    case NInputEvent::kLeftDown:
      editor->LeftPressed = true;
      break;
    case NInputEvent::kRightDown:
      editor->RightPressed = true;
      break;
    case NInputEvent::kMiddleDown:
      editor->MiddlePressed = true;
      break;
    case NInputEvent::kLeftUp:
      editor->LeftPressed = false;
      break;
    case NInputEvent::kRightUp:
      editor->RightPressed = false;
      break;
    case NInputEvent::kMiddleUp:
      editor->MiddlePressed = false;
      break;
    default:
      break;
    }
    return graph->OnMouse(*editor, event);
  }
  int32_t Key(int32_t key, uint8_t modifiers = 0) {
    NInputEvent event;
    event.type = NInputEvent::kKeyUp;
    event.key = key;
    event.modifiers = modifiers;
    return graph->OnMouse(*editor, event);
  }
  // A press, moves through path and a release of the left button.
  void Drag(NPoint from, std::initializer_list<NPoint> path, uint8_t modifiers = 0) {
    Send(NInputEvent::kLeftDown, from, modifiers);
    for (NPoint p : path)
      Send(NInputEvent::kMove, p, modifiers);
    Send(NInputEvent::kLeftUp, path.size() ? *(path.end() - 1) : from, modifiers);
  }
  std::vector<double> Xs() {
    std::vector<double> xs;
    for (int32_t i = 0; i < Envelope().PointCount(); ++i)
      xs.push_back(Envelope().Point(i).X);
    return xs;
  }
  std::vector<double> Ys() {
    std::vector<double> ys;
    for (int32_t i = 0; i < Envelope().PointCount(); ++i)
      ys.push_back(Envelope().Point(i).Y);
    return ys;
  }

  EnvelopeWindowSystem* envelopeSystem = nullptr;
  NGraphEditor* editor = nullptr;
  NSRWLock lock;
  EnvelopeChangeLog changeLog;
  std::unique_ptr<NEnvelopeGraph> graph;
};
