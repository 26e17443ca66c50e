#pragma once
// A band points layer over an equaliser inside a graph editor of a painted
// headless window whose window system notes where the pointer is sent; a
// lock that notes its holds; a listener of the layer's events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/PaintedWindowFixture.h"
#include "core/threads/NLockable.h"
#include "dsp/equalizer/NEqualizer.h"
#include "editors/eq/EqPointsLayer.h"
#include "editors/graph/NGraphEditor.h"
#include "windows/NInputEvent.h"

// Notes every pointer warp; moves the pointer only while accept is set.
class EqWarpingWindowSystem : public DrawingWindowSystem {
public:
  bool SetCursorPos(NWindowControl*, NPoint point) override {
    warps.push_back(point);
    return accept;
  }

  std::vector<NPoint> warps;
  bool accept = true;
};

// Always free; counts its holds by mode and how deep it is held now.
class EqNotingLock : public NLockable {
public:
  bool Acquire(bool wait, bool exclusive, bool busyWait) override {
    (void)busyWait;
    (exclusive ? exclusiveHolds : sharedHolds) += 1;
    waited = waited && wait;
    ++depth;
    return true;
  }
  void Release(bool exclusive) override {
    (void)exclusive;
    --depth;
  }

  int32_t exclusiveHolds = 0;
  int32_t sharedHolds = 0;
  int32_t depth = 0;
  bool waited = true; // every hold so far waited
};

// Notes "<event> <band>" of each event, and whether the lock was held then.
class EqEventLog : public NEventTarget {
public:
  void Listen(EqPointsLayer& layer) {
    layer.PointSelected.Connect(*this, &EqEventLog::OnSelected);
    layer.PointClicked.Connect(*this, &EqEventLog::OnClicked);
    layer.PointMenu.Connect(*this, &EqEventLog::OnMenu);
    layer.PointChanged.Connect(*this, &EqEventLog::OnChanged);
    layer.PointEnabledChanged.Connect(*this, &EqEventLog::OnEnabledChanged);
    layer.PointPressed.Connect(*this, &EqEventLog::OnPressed);
    layer.WidthHandlePressed.Connect(*this, &EqEventLog::OnWidthPressed);
    layer.GainHandlePressed.Connect(*this, &EqEventLog::OnGainPressed);
  }
  void OnSelected(EqPointEventData& data) { Note("selected", data.index); }
  void OnClicked(EqPointEventData& data) { Note("clicked", data.index); }
  void OnMenu(EqPointEventData& data) { Note("menu", data.index); }
  void OnChanged(EqPointEventData& data) { Note("changed", data.index); }
  void OnEnabledChanged(EqPointEventData& data) { Note("enabled", data.index); }
  void OnPressed(EqPointInputEventData& data) { NoteInput("pressed", data); }
  void OnWidthPressed(EqPointInputEventData& data) { NoteInput("width", data); }
  void OnGainPressed(EqPointInputEventData& data) { NoteInput("gain", data); }

  std::vector<std::string> notes;
  EqNotingLock* lock = nullptr;
  bool firedUnderLock = false;

private:
  void Note(const char* what, int32_t index) {
    notes.push_back(std::string(what) + " " + std::to_string(index));
    firedUnderLock = firedUnderLock || (lock && lock->depth > 0);
  }
  void NoteInput(const char* what, const EqPointInputEventData& data) {
    ASSERT_NE(data.event, nullptr);
    Note(what, data.index);
  }
};

class EqPointsTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<EqWarpingWindowSystem>();
    pointer = given.get();
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    style = new SceneStyle(log);
    style->OpenFonts(-11);
    module->InitializeGui(nullptr, style, std::move(given));
    root = static_cast<NControl*>(module->GetRootControl());
  }

  // count bands, all disabled, in a layer of an editor of that size; the
  // equaliser's lock is the noting one.
  NGraphEditor& Make(int32_t count, NSize size = {400, 300}) {
    eq.lock = &lock;
    eq.SetBandCount(count);
    eq.UpdateBands(true);
    for (int32_t i = 0; i < count; ++i)
      eq.GetBands()[i].enabled = false;
    NControl& window = MakeWindow(size);
    auto* made = new NGraphEditor(&window, NString("Graph"));
    made->layoutplacement = NControl::kPlacementFill;
    window.SetClientControl(made);
    Layout(window);
    editor = made;
    layer.AttachEqualizer(eq);
    made->AddLayer(layer, false);
    events.lock = &lock;
    events.Listen(layer);
    return *made;
  }
  EqBand& Band(int32_t index) { return eq.GetBands()[index]; }
  // Band index at (x, y), enabled, of that type.
  EqBand& Place(int32_t index, double x, double y, int32_t type = 0) {
    EqBand& band = Band(index);
    band.x = x;
    band.y = y;
    band.type = type;
    band.enabled = true;
    return band;
  }
  // The band's pixel, as the hit tests truncate it.
  NPoint At(int32_t index) {
    const EqBand& band = Band(index);
    return {int32_t(layer.ToPixelX(band.x)), int32_t(layer.ToPixelY(band.y))};
  }
  // An event of the layer at (x, y) of the editor's coordinates.
  int32_t Mouse(int32_t type, NPoint p, uint8_t modifiers = 0, int32_t value = 0) {
    NInputEvent event;
    event.type = type;
    event.x = p.X;
    event.y = p.Y;
    event.modifiers = modifiers;
    event.value = value;
    return layer.OnMouse(*editor, event);
  }
  static NPoint Offset(NPoint p, int32_t dx, int32_t dy) { return {p.X + dx, p.Y + dy}; }

  NEqualizer eq;
  EqNotingLock lock;
  EqBandPointsLayer layer;
  EqEventLog events;
  NGraphEditor* editor = nullptr;
  EqWarpingWindowSystem* pointer = nullptr;
};
