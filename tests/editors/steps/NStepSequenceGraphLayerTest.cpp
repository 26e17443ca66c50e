// The step layer: the bar geometry, the generator's cycle, drawing with
// quantization, the fine Ctrl drag with its pointer warps, the reset and
// the parameter menu with their swap, the selected type and the cursor.

#include "editors/steps/NStepSequenceGraphLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../graph/GraphEditorFixture.h"
#include "AllocationCounter.h"
#include "NullDrawer.h"
#include "TestText.h"
#include "controls/menus/NMenuHost.h"
#include "gui/controls/NControlServices.h"
#include "signal/generator/NShapeCatalogue.h"

namespace {

// A control of a fixed graph area and zoom.
class StepAreaControl : public NGraphControl {
public:
  NDrawRect GetRect() const override {
    return {area.Left, area.Top, area.Right + 1, area.Bottom + 1};
  }
  NRect GetGraphArea() const override { return area; }
  NGraphView GetView() const override { return view; }
  NGraphValueRange GetHorizontalRange() const override { return {}; }
  NGraphValueRange GetVerticalRange() const override { return {}; }
  void RepaintLayer(NGraphLayer&) override { ++repaints; }
  void RemoveLayer(NGraphLayer&) override {}

  NRect area{0, 0, 400, 201};
  NGraphView view;
  int32_t repaints = 0;
};

// Notes the filled rectangles, the outline and the fill of the graph.
class StepDrawer : public NullDrawer {
public:
  uint32_t GetColor(int32_t) const override { return 0xFF3070C0u; }
  void GetClipRect(NRect& rect) const override { rect = clip; }
  void SetClipRect(const NRect& rect) override { clip = rect; }
  void FillRectangle(const NRect& rect, NColor colour, BlendMode) override {
    rects.push_back(rect);
    fill = colour.Value();
  }
  void PaintHorizontalGraph(const NDrawPoint* points, int32_t count, double baseY,
                            const NDrawPen& brush, BlendMode, NPoint) override {
    outline.assign(points, points + count);
    base = baseY;
    fill = brush.color;
  }
  void PaintHorizontalPolyLine(const NDrawPoint*, int32_t, const NDrawPen& pen, BlendMode,
                               NPoint) override {
    line = pen.color;
  }

  NRect clip{-1000, -1000, 1000, 1000};
  std::vector<NRect> rects;
  std::vector<NDrawPoint> outline;
  double base = 0;
  uint32_t fill = 0;
  uint32_t line = 0;
};

// Records the menus and answers with command.
class StepMenuHost : public NMenuHost {
public:
  StepMenuHost() : mPrevious(NMenuHost::Install(this)) {}
  ~StepMenuHost() override { NMenuHost::Install(mPrevious); }
  int32_t RunModal(NControl&, const NMenuRequest& menu) override {
    menus.push_back(menu);
    return command;
  }

  int32_t command = -1;
  std::vector<NMenuRequest> menus;

private:
  NMenuHost* mPrevious;
};

// Puts the pointer where it is asked to, noting where.
class StepWarpingSystem : public DrawingWindowSystem {
public:
  bool SetCursorPos(NWindowControl*, NPoint point) override {
    warps.push_back(point);
    return true;
  }
  std::vector<NPoint> warps;
};

struct StepChanges : NEventTarget {
  void OnChanged(NGeneratorItemData& data) {
    steps.push_back(data.index);
    source = data.source;
  }
  std::vector<int32_t> steps;
  void* source = nullptr;
};

TEST(NStepSequenceBarsTest, EightStepsOverFourHundredPixelsStandApartByOnePixel) {
  double values[32] = {0.5, -1, 0, 1, 0.25, -0.5, 0, 0};
  int32_t count = 8;
  NStepSequenceGraphLayer layer;
  layer.values = values, layer.count = &count;
  StepAreaControl control; // L 0, R 400, T 0, B 201
  StepDrawer drawer;
  layer.Paint(control, drawer);
  ASSERT_EQ(drawer.rects.size(), 8u);
  // px 399, w 49.875: step 0 covers 1 .. 49, step 1 50 .. 99, narrowed by one.
  EXPECT_EQ(drawer.rects[0].Left, 2);
  EXPECT_EQ(drawer.rects[0].Right, 48);
  EXPECT_EQ(drawer.rects[1].Left, 51);
  EXPECT_EQ(drawer.rects[1].Right, 98);
  EXPECT_EQ(drawer.rects[7].Right, 398);
  // py 200: the default 0 stands at height 100 over B - 1 = 200.
  EXPECT_EQ(drawer.rects[0].Top, 50);                     // 0.5: height 150
  EXPECT_EQ(drawer.rects[0].Bottom, 100);                 // down to the default
  EXPECT_EQ(drawer.rects[1].Top, 100);                    // -1: from the middle ...
  EXPECT_EQ(drawer.rects[1].Bottom, 200);                 // ... to the bottom
  EXPECT_EQ(drawer.rects[2].Top, drawer.rects[2].Bottom); // the default: one pixel
  EXPECT_EQ(drawer.rects[3].Top, 1);                      // 1: held inside the frame
  EXPECT_EQ(drawer.fill, ((0xFFu + 1) * 220 >> 8) << 24 | 0x3070C0u);
  // The clip is put back.
  EXPECT_EQ(drawer.clip.Left, -1000);
}

TEST(NStepSequenceBarsTest, NarrowStepsTouchAndTooNarrowOnesPaintNothing) {
  double values[32] = {};
  int32_t count = 32;
  NStepSequenceGraphLayer layer;
  layer.values = values, layer.count = &count;
  StepAreaControl control;
  control.area = {0, 0, 65, 100}; // px 64, w 2: bars of two pixels, not narrowed
  StepDrawer drawer;
  layer.Paint(control, drawer);
  ASSERT_EQ(drawer.rects.size(), 32u);
  EXPECT_EQ(drawer.rects[0].Left, 1);
  EXPECT_EQ(drawer.rects[0].Right, 2);
  EXPECT_EQ(drawer.rects[1].Left, 3);

  control.area = {0, 0, 30, 100}; // w below 1
  drawer.rects.clear();
  layer.Paint(control, drawer);
  EXPECT_TRUE(drawer.rects.empty());
  count = 0;
  control.area = {0, 0, 400, 100};
  layer.Paint(control, drawer);
  EXPECT_TRUE(drawer.rects.empty());
}

TEST(NStepSequenceBarsTest, FarValuesAndDeepZoomsStayInsideTheArea) {
  double values[32] = {std::nan(""), 1e300, -1e300, 0.5};
  int32_t count = 4;
  NStepSequenceGraphLayer layer;
  layer.values = values, layer.count = &count;
  StepAreaControl control;
  for (const NGraphView view : {NGraphView{0, 1, 0, 1}, NGraphView{0.5, 0.5 + 1e-12, 0, 1e-12}}) {
    control.view = view;
    StepDrawer drawer;
    layer.Paint(control, drawer);
    for (const NRect& r : drawer.rects) {
      EXPECT_GE(r.Left, 0);
      EXPECT_LE(r.Right, 401);
      EXPECT_GE(r.Top, 0);
      EXPECT_LE(r.Bottom, 202);
    }
  }
}

TEST(NStepSequenceCycleTest, TheGeneratorsCycleIsOnePointPerColumnAroundTheZeroLevel) {
  NSignalGenerator generator;
  generator.StepCount = 2;
  generator.StepBaseLowest = 0;
  generator.StepTypes[1] = 1; // "Linear up"
  double values[32] = {0.5, -1};
  NStepSequenceGraphLayer layer;
  layer.values = values, layer.count = &generator.StepCount, layer.generator = &generator;
  StepAreaControl control;
  control.area = {10, 0, 109, 100};
  StepDrawer drawer;
  layer.Paint(control, drawer);
  ASSERT_EQ(drawer.outline.size(), 100u);
  EXPECT_EQ(drawer.outline.front().x, 10);
  EXPECT_EQ(drawer.outline.back().x, 109);
  EXPECT_DOUBLE_EQ(drawer.base, 50); // the level of 0
  // The first step holds 0.5: y = 100 - 100 * 0.75.
  EXPECT_DOUBLE_EQ(drawer.outline[10].y, 25);
  // The second falls from 0 toward -1 along its shape: the column's highest
  // sample, never below the bottom.
  const auto& curve = BuildShapeCatalogue().StepCurves[1];
  for (int32_t i = 51; i < 100; ++i) {
    EXPECT_GE(drawer.outline[i].y, 50) << i;
    EXPECT_LE(drawer.outline[i].y, 100) << i;
  }
  EXPECT_GT(drawer.outline[99].y, drawer.outline[60].y);
  // The last column: samples 8029 .. 8110, the step's samples 3933 .. 4014,
  // whose highest is the curve's point 983 (4096 samples over 1024 points).
  EXPECT_NEAR(drawer.outline[99].y, 50 + 50 * curve[983], 1e-4);
  EXPECT_EQ(drawer.fill >> 24, (0xFFu + 1) * 100 >> 8);
  EXPECT_EQ(drawer.line, 0xFF3070C0u);
}

TEST(NStepSequenceCycleTest, APaintAfterTheFirstAllocatesNothing) {
  NSignalGenerator generator;
  double values[32] = {0.5, -1, 0.25};
  NStepSequenceGraphLayer layer;
  layer.values = values, layer.count = &generator.StepCount, layer.generator = &generator;
  StepAreaControl control;
  StepDrawer drawer;
  layer.Paint(control, drawer);
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  EXPECT_EQ(allocationtest::AllocationsDuring([&] { layer.Paint(control, drawer); }), 0);
}

class StepLayerTest : public GraphEditorTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<StepWarpingSystem>();
    pointer = given.get();
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    style = new SceneStyle(log);
    style->OpenFonts(-11);
    module->InitializeGui(nullptr, style, std::move(given));
    root = static_cast<NControl*>(module->GetRootControl());
    editor = &MakeEditor({401, 201});
    editor->SetPlain();
    Relayout(*editor);
    layer.values = values;
    layer.count = &count;
    editor->AddLayer(layer, false);
    layer.OnValueChanged.Connect(changes, &StepChanges::OnChanged);
  }
  void TearDown() override {
    ResetGestureSwapped = false;
    GraphEditorTest::TearDown();
  }

  // The pixel of the middle of step and of value v.
  int32_t StepX(int32_t step) const {
    return static_cast<int32_t>(layer.ToPixelX((step + 0.5) / count));
  }
  int32_t ValueY(double v) const {
    return static_cast<int32_t>(std::lround(layer.ToPixelY((v + 1) / 2)));
  }
  int32_t Mouse(int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0, int32_t touch = 0) {
    NInputEvent event = EventAt(*editor, type, x, y);
    event.modifiers = modifiers;
    event.value = touch;
    return layer.OnMouse(*editor, event);
  }

  StepWarpingSystem* pointer = nullptr;
  NGraphEditor* editor = nullptr;
  double values[32] = {};
  int32_t count = 8;
  NStepSequenceGraphLayer layer;
  StepChanges changes;
  StepMenuHost menus;
};

using Event = NInputEvent;

TEST_F(StepLayerTest, AQuantizedDragWritesOnlyTheLevels) {
  layer.quantization = 3;
  const int32_t top = editor->PlotRect.Top, bottom = editor->PlotRect.Bottom;
  EXPECT_EQ(Mouse(Event::kLeftDown, StepX(0), top), 1);
  std::vector<double> seen;
  for (int32_t step = 0; step < count; ++step)
    for (int32_t y = top; y <= bottom; y += 7) {
      EXPECT_EQ(Mouse(Event::kMove, StepX(step), y), 1);
      seen.push_back(values[step]);
    }
  EXPECT_EQ(Mouse(Event::kLeftUp, StepX(7), bottom), 1);
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen, (std::vector<double>{-1, 0, 1}));
  // Without quantization the values follow the pointer, in single precision.
  layer.quantization = 1;
  Mouse(Event::kLeftDown, StepX(2), ValueY(0.1));
  EXPECT_NEAR(values[2], 0.1, 0.011);
  EXPECT_EQ(values[2], double(float(values[2])));
  // A move without a held button, and a release of none, are not taken.
  Mouse(Event::kLeftUp, StepX(2), 0);
  EXPECT_EQ(Mouse(Event::kMove, StepX(3), top), 0);
  EXPECT_EQ(Mouse(Event::kLeftUp, StepX(3), top), 0);
  EXPECT_EQ(changes.source, &layer);
}

TEST_F(StepLayerTest, CtrlMovesTheFirstStepByTwoHundredthsPerTenPixelsAndWarpsBack) {
  values[2] = 0.1f;
  const int32_t y = ValueY(0);
  EXPECT_EQ(Mouse(Event::kLeftDown, StepX(2), y, kModifierControl), 1);
  // Ctrl at the press fixes step 2; a move of 0 pixels changes nothing.
  EXPECT_NEAR(values[2], 0.1, 1e-7);
  // 10 pixels up over another step: still step 2, +0.02, unquantized.
  layer.quantization = 3;
  EXPECT_EQ(Mouse(Event::kMove, StepX(5), y - 10, kModifierControl), 1);
  EXPECT_NEAR(values[2], 0.12, 1e-6);
  EXPECT_EQ(values[5], 0);
  const NPoint back{StepX(2) + editor->TotalPos.X, y + editor->TotalPos.Y};
  ASSERT_EQ(pointer->warps.size(), 1u);
  EXPECT_EQ(pointer->warps[0], back);
  // The pointer went back: the next move counts from the press again.
  EXPECT_EQ(Mouse(Event::kMove, StepX(5), y + 10, kModifierControl), 1);
  EXPECT_NEAR(values[2], 0.1, 1e-6);
  EXPECT_EQ(pointer->warps.size(), 2u);
  // Far moves clamp to the range.
  Mouse(Event::kMove, StepX(2), y - 1000, kModifierControl);
  EXPECT_EQ(values[2], 1);
  EXPECT_EQ(changes.steps, (std::vector<int32_t>{2, 2, 2}));
  // Without Ctrl the drag writes under the pointer again.
  Mouse(Event::kMove, StepX(6), ValueY(-1));
  EXPECT_EQ(values[6], -1);
}

TEST_F(StepLayerTest, CtrlRightResetsWithoutAMenuAndAPlainRightPressOpensIt) {
  layer.defaultValue = 0.25;
  values[1] = values[2] = values[3] = 0.9;
  const int32_t y = ValueY(0);
  EXPECT_EQ(Mouse(Event::kRightDown, StepX(1), y, kModifierControl), 1);
  EXPECT_EQ(values[1], 0.25);
  // Held with Ctrl, the stroke resets every step it crosses.
  EXPECT_EQ(Mouse(Event::kMove, StepX(2), y, kModifierControl), 1);
  EXPECT_EQ(values[2], 0.25);
  EXPECT_EQ(Mouse(Event::kRightUp, StepX(2), y), 1);
  EXPECT_TRUE(menus.menus.empty());

  // A plain press: the menu, "Default value" alone without a help text.
  menus.command = NStepSequenceGraphLayer::kMenuDefaultValue;
  EXPECT_EQ(Mouse(Event::kRightDown, StepX(3), y), 1);
  ASSERT_EQ(menus.menus.size(), 1u);
  ASSERT_EQ(menus.menus[0].items.size(), 1u);
  EXPECT_EQ(menus.menus[0].items[0].text, NString("Default value"));
  EXPECT_EQ(menus.menus[0].items[0].help, NString("Resets the parameter to its default value."));
  EXPECT_EQ(menus.menus[0].items[0].command, 1);
  EXPECT_EQ(values[3], 0.25);
  // The menu took the focus: the button is no longer held.
  EXPECT_EQ(Mouse(Event::kRightUp, StepX(3), y), 0);

  // Swapped: Ctrl alone opens the menu, everything else resets.
  ResetGestureSwapped = true;
  values[4] = values[5] = 0.9;
  menus.command = -1;
  Mouse(Event::kRightDown, StepX(4), y, kModifierControl);
  EXPECT_EQ(menus.menus.size(), 2u);
  EXPECT_EQ(values[4], 0.9);
  Mouse(Event::kRightDown, StepX(5), y, kModifierControl | kModifierShift);
  EXPECT_EQ(menus.menus.size(), 2u);
  EXPECT_EQ(values[5], 0.25);
}

TEST_F(StepLayerTest, HelpIsOfferedOnlyWithTheGraphsHelpText) {
  editor->Help = NString("The steps.");
  Mouse(Event::kRightDown, StepX(0), ValueY(0));
  ASSERT_EQ(menus.menus.size(), 1u);
  ASSERT_EQ(menus.menus[0].items.size(), 2u);
  EXPECT_EQ(menus.menus[0].items[1].text, NString("Help"));
  EXPECT_EQ(menus.menus[0].items[1].help, NString("Displays information about the parameter."));
  EXPECT_EQ(menus.menus[0].items[1].command, 2);
  // Choosing "Help" shows the graph's help and leaves the step alone.
  std::string shown;
  ControlServices().information = [&](NControl&, const NString& title, const NString& markup) {
    shown = Text(title) + ": " + Text(markup);
  };
  values[1] = 0.5;
  menus.command = NStepSequenceGraphLayer::kMenuHelp;
  EXPECT_EQ(Mouse(Event::kRightDown, StepX(1), ValueY(0)), 1);
  ControlServices().information = nullptr;
  EXPECT_EQ(values[1], 0.5);
  EXPECT_NE(shown.find("Help: "), std::string::npos);
  EXPECT_NE(shown.find("The steps."), std::string::npos);
  menus.menus.resize(1);
  // A right press outside the steps is taken but does nothing.
  EXPECT_EQ(Mouse(Event::kRightDown, editor->PlotRect.Right + 30, ValueY(0)), 1);
  EXPECT_EQ(menus.menus.size(), 1u);
}

TEST_F(StepLayerTest, EditedStepsTakeTheSelectedTypeOnlyWhileOneIsSelected) {
  NSignalGenerator generator;
  generator.StepCount = count;
  layer.generator = &generator;
  StepChanges shapes;
  generator.StepShapeChanged.Connect(shapes, &StepChanges::OnChanged);
  layer.selectedType = 5;
  Mouse(Event::kLeftDown, StepX(1), ValueY(0.5));
  Mouse(Event::kMove, StepX(2), ValueY(0.5));
  Mouse(Event::kLeftUp, StepX(2), ValueY(0.5));
  layer.ResetStep(*editor, 4);
  EXPECT_EQ(generator.StepTypes[1], 5);
  EXPECT_EQ(generator.StepTypes[2], 5);
  EXPECT_EQ(generator.StepTypes[4], 5);
  EXPECT_EQ(generator.StepTypes[3], 0);
  EXPECT_EQ(shapes.steps, (std::vector<int32_t>{1, 2, 4}));
  layer.selectedType = -1;
  Mouse(Event::kLeftDown, StepX(6), ValueY(0.5));
  EXPECT_EQ(generator.StepTypes[6], 0);
  EXPECT_EQ(shapes.steps.size(), 3u);
}

TEST_F(StepLayerTest, TheCursorFollowsTheMouseButtonsAndTheLossOfFocusClearsThem) {
  const NPoint anywhere{3, 3};
  EXPECT_EQ(layer.GetCursor(*editor, anywhere), 0);
  Mouse(Event::kLeftDown, StepX(0), ValueY(0));
  EXPECT_EQ(layer.GetCursor(*editor, anywhere), 6);
  system->modifiers = kModifierControl;
  EXPECT_EQ(layer.GetCursor(*editor, anywhere), 13);
  NInputEvent focus;
  focus.type = Event::kFocus;
  EXPECT_EQ(layer.OnMouse(*editor, focus), 0);
  EXPECT_EQ(layer.GetCursor(*editor, anywhere), 0);
  // A touch pointer keeps its own record.
  Mouse(Event::kLeftDown, StepX(0), ValueY(0), 0, 3);
  EXPECT_EQ(layer.GetCursor(*editor, anywhere), 0);
  EXPECT_EQ(Mouse(Event::kLeftUp, StepX(0), ValueY(0), 0, 3), 1);
  EXPECT_EQ(Mouse(Event::kLeftUp, StepX(0), ValueY(0)), 0);
}

TEST_F(StepLayerTest, NoStepsIgnoreTheMouseAndAStoredValueIsSinglePrecision) {
  count = 0;
  EXPECT_EQ(Mouse(Event::kLeftDown, 100, 100), 0);
  count = 8;
  layer.defaultValue = 0.1;
  layer.ResetStep(*editor, 0);
  EXPECT_EQ(values[0], 0.100000001490116119384765625);
  layer.ResetStep(*editor, 8); // beyond the count
  layer.ResetStep(*editor, -1);
  EXPECT_EQ(changes.steps, (std::vector<int32_t>{0}));
}

} // namespace
