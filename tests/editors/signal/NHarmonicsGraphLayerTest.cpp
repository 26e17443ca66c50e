// The harmonics layer: the octaves' labels, highlights and colours, the
// label cache over many paints, the drags and resets in an editor, and a
// scene of magnitudes with their octave labels compared with its reference.

#include "editors/signal/NHarmonicsGraphLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "TestText.h"
#include "controls/menus/NMenuHost.h"
#include "editors/graph/GraphEditorFixture.h"
#include "editors/overlays/OverlayFixture.h"
#include "editors/signal/NHarmonicsGraphs.h"
#include "windows/NInputEvent.h"

// The layer reads its values and its count through pointers into arrays and integers that the
// tests own, so a test changes those and paints again without telling the layer. Painting tests
// run on a bare graph with a recording drawer and compare the rectangles as text. Input tests add
// the same layer to a real editor, lay it out so that values map to pixels, and send events
// straight to the layer. The scene at the end paints two layers onto one bitmap. The macros have
// to be defined before the scene header is included.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// The recorder with a highlight colour of one's choosing at index 4.
struct HarmonicsRecorder : OverlayRecorder {
  // Reads the member at every call, so a test can change the highlight between two paints.
  uint32_t GetColor(int32_t index) const override {
    return index == 4 ? highlight : OverlayRecorder::GetColor(index);
  }
  uint32_t highlight = 0xFF0000FFu;
};

// Writes a fill as the recorder does, so the expected rectangle and colour can be compared as one
// string. The colour appears as eight hex digits, alpha first.
std::string Fill(const NRect& r, uint32_t colour) {
  std::ostringstream out;
  out << "FillRectangle " << r << ' ' << NColor(colour) << " m1";
  return out.str();
}

class HarmonicsLayerTest : public GraphEditorTest {
protected:
  void SetUp() override {
    GraphEditorTest::SetUp();
    // One level for the whole array gives every bar the same top, whatever count a test chooses
    // later.
    for (int32_t i = 0; i < kGeneratorHarmonics; ++i)
      magnitudes[i] = 0.5f;
    layer.values = magnitudes;
    layer.count = &harmonics;
  }
  std::vector<std::string> Paint() {
    // Calls pile up in the recorder, so they are cleared first. Only the fills are returned;
    // whatever else was drawn stays in drawer.calls.
    drawer.calls.clear();
    layer.Paint(graph, drawer);
    return drawer.Calls("FillRectangle");
  }

  float magnitudes[kGeneratorHarmonics] = {};
  int32_t harmonics = 16;
  NHarmonicsGraphLayer layer;
  OverlayGraph graph; // plot (10, 20) .. (109, 69)
  HarmonicsRecorder drawer;
};

TEST(HarmonicsLabels, SixteenHarmonicsLabelTheirFiveOctaves) {
  std::vector<std::string> labels;
  for (int32_t i = 0; i < 16; ++i)
    labels.push_back(Printable(NHarmonicsGraphLayer::LabelText(i)));
  // Index i is an octave when i + 1 is a power of two, and the power is the number in the label:
  // index 7 is harmonic 8 = 2^3, so +3 oct.
  EXPECT_EQ(labels, (std::vector<std::string>{"Fundamental", "+1 oct", "", "+2 oct", "", "", "",
                                              "+3 oct", "", "", "", "", "", "", "", "+4 oct"}));
  EXPECT_EQ(Printable(NHarmonicsGraphLayer::LabelText(255)), "+8 oct");
  // Index -1 would be harmonic 0, which passes the usual bit test for a power of two, so negative
  // indices need a check of their own.
  EXPECT_FALSE(NHarmonicsGraphLayer::IsOctave(-1));
}

TEST(HarmonicsLabels, LabelsAreBlackOnBrightBarsAndWhiteOnDarkOnesWithTheBarsAlpha) {
  struct Case {
    uint32_t bar;
    uint32_t label;
  };
  // The two greys hold both sides of the threshold, 128 and 129. Their alphas, 0x80 and 0xDC, must
  // come back in the label's colour.
  const Case cases[] = {
      {0xFFFFFFFFu, 0xFF000000u}, // white
      {0xFF0000FFu, 0xFFFFFFFFu}, // blue
      {0x80808080u, 0x80FFFFFFu}, // grey 128 still reads dark
      {0xDC818181u, 0xDC000000u}, // grey 129 bright
  };
  for (const Case& c : cases)
    EXPECT_EQ(NHarmonicsGraphLayer::LabelColor(c.bar), c.label) << std::hex << c.bar;
}

TEST(HarmonicsLabels, AHighlightOfAlphaTwoOrLessLeavesTheOctaveBarsInTheBarColour) {
  const uint32_t bar = 0xDC3070C0u;
  // The share is ((alpha + 1) * 70) >> 8, so alpha 2 gives 210 >> 8 = 0. Such a bar must come back
  // untouched: mixing with share 0 would still scale it by 255 / 256 and turn its red of 48 into
  // 47.
  for (const uint32_t alpha : {0u, 1u, 2u})
    EXPECT_EQ(NHarmonicsGraphLayer::OctaveBarColor(bar, alpha << 24 | 0xFF0000u), bar);
  // Alpha 3: a share of (4 * 70) >> 8 = 1 of red; alpha 255: 70.
  EXPECT_EQ(NHarmonicsGraphLayer::OctaveBarColor(bar, 0x03FF0000u), 0xDC306FBEu);
  // The highlight weighs 70 and the bar 255 - 70 = 185, and the sum is shifted down by 8. Red is
  // (48 * 185 + 255 * 70) >> 8 = 104, green (112 * 185) >> 8 = 80 and blue (192 * 185) >> 8 = 138,
  // which is 68508A. The alpha DC is the bar's own.
  EXPECT_EQ(NHarmonicsGraphLayer::OctaveBarColor(bar, 0xFFFF0000u), 0xDC68508Au);
}

TEST_F(HarmonicsLayerTest, OnlyTheOctavesGetAColumnAndALabel) {
  // The recorder returns a font for this index alone. The label cache is checked below, so the
  // test needs one.
  drawer.font = &style->normal;
  drawer.fontIndex = 0;
  const std::vector<std::string> fills = Paint();
  // 16 bars of 98 / 16 = 6.125 pixels; five octaves each fill their column first.
  ASSERT_EQ(fills.size(), 16u + 5u);
  const uint32_t column = 0x640000FFu; // blue at ((255 + 1) * 100) >> 8
  // The inside of the plot runs from 11 to 108. Column 0 covers 11 to 17.125, so pixels 11 to 16,
  // and column 1 starts at 17. A bar is one pixel narrower on both sides: harmonic 3 spans 23.25
  // to 29.375 and is drawn from 24 to 27.
  EXPECT_EQ(fills[0], Fill({11, 21, 16, 68}, column));
  EXPECT_EQ(fills[2], Fill({17, 21, 22, 68}, column));
  EXPECT_EQ(fills[4], Fill({24, 44, 27, 68}, 0xDC3070C0u)) << "harmonic 3: a bar alone";
  int32_t columns = 0;
  for (const std::string& fill : fills)
    columns += fill.find(" 640000ff ") != std::string::npos;
  EXPECT_EQ(columns, 5);
  EXPECT_EQ(layer.labels.Count(), 5);
  for (const int32_t index : {0, 1, 3, 7, 15}) {
    const NHarmonicLabelCache::Label* label = layer.labels.Find(index);
    ASSERT_NE(label, nullptr) << index;
    EXPECT_EQ(Printable(label->text), Printable(NHarmonicsGraphLayer::LabelText(index)));
    EXPECT_GT(label->mask.Height, label->mask.Width) << "turned to read upwards";
  }
  EXPECT_EQ(layer.labels.Find(2), nullptr);
  EXPECT_EQ(layer.labels.BucketCount(), 32);
}

TEST_F(HarmonicsLayerTest, ALabelIsRenderedOnceOverManyPaints) {
  drawer.font = &style->normal;
  drawer.fontIndex = 0;
  Paint();
  const NHarmonicLabelCache::Label* fundamental = layer.labels.Find(0);
  ASSERT_NE(fundamental, nullptr);
  // The address of the mask's data stands for its identity, so that drawing the label into a new
  // buffer would be noticed.
  const uint8_t* coverage = fundamental->mask.Coverage.Items();
  // Counts 4 and 1 hide the upper octaves for a while, and 32 adds index 31. Going back to 16 must
  // find the earlier labels still there.
  for (const int32_t count : {16, 4, 1, 16, 32, 16}) {
    harmonics = count;
    Paint();
  }
  // The entry keeps its address although a sixth label was added after it, so pointers from Find
  // survive an insertion. Labels of octaves that are no longer shown stay in the cache too.
  EXPECT_EQ(layer.labels.Find(0), fundamental);
  EXPECT_EQ(fundamental->mask.Coverage.Items(), coverage) << "never rendered again";
  EXPECT_EQ(layer.labels.Count(), 6) << "+5 oct joined with 32 harmonics";
}

TEST_F(HarmonicsLayerTest, AFaintHighlightStillFillsTheColumnButLeavesTheBarColour) {
  for (const uint32_t alpha : {0u, 1u, 2u}) {
    drawer.highlight = alpha << 24 | 0x0000FFu;
    const std::vector<std::string> fills = Paint();
    // 16 bars and 5 columns, although no font is set here: the columns do not depend on the
    // labels.
    ASSERT_EQ(fills.size(), 21u);
    // Alpha 0 and 1 give 100 >> 8 and 200 >> 8, both 0, and alpha 2 gives 300 >> 8 = 1. The column
    // is filled even when it is fully transparent.
    const uint32_t columnAlpha = ((alpha + 1) * 100) >> 8;
    EXPECT_EQ(fills[0], Fill({11, 21, 16, 68}, columnAlpha << 24 | 0x0000FFu)) << alpha;
    EXPECT_EQ(fills[1], Fill({12, 44, 15, 68}, 0xDC3070C0u)) << alpha;
  }
  drawer.highlight = 0xFF0000FFu;
  EXPECT_EQ(Paint()[1], Fill({12, 44, 15, 68}, 0xDC2250D0u)) << "mixed at full alpha";
}

TEST_F(HarmonicsLayerTest, NothingIsPaintedWithoutHarmonicsOrBelowAPixelABar) {
  // The inside of the plot is 98 pixels wide, so 99 harmonics leave less than one pixel for a bar.
  for (const int32_t count : {0, -3, 99}) {
    harmonics = count;
    EXPECT_TRUE(Paint().empty()) << count;
  }
  layer.values = nullptr;
  // Back to a valid count, so that the missing values are the only reason to paint nothing.
  harmonics = 16;
  EXPECT_TRUE(Paint().empty());
}

TEST_F(HarmonicsLayerTest, ValuesThatAreNoNumbersOrHugeStayInsideTheGraph) {
  // Comparisons with NaN are false, so it can slip through a plain clamp, and converting it or
  // 1e30 to an integer is undefined in C++. The values must be limited before they become pixels.
  const float hostile[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f};
  for (int32_t i = 0; i < 16; ++i)
    magnitudes[i] = hostile[i % 5];
  for (const std::string& fill : Paint()) {
    int32_t left, top, right, bottom;
    ASSERT_EQ(
        std::sscanf(fill.c_str(), "FillRectangle (%d,%d,%d,%d)", &left, &top, &right, &bottom), 4);
    EXPECT_GE(top, 21) << fill;
    EXPECT_LE(bottom, 68) << fill;
  }
}

// -- Input in an editor -----------------------------------------------------------

class HarmonicsInputTest : public HarmonicsLayerTest {
protected:
  void SetUp() override {
    HarmonicsLayerTest::SetUp();
    editor = &MakeEditor({320, 200});
    editor->AddLayer(layer, false);
    // ColumnOf and RowOf ask the layer for pixels, which needs the editor's plot to be laid out
    // first.
    Relayout(*editor);
    layer.OnValueChanged.Connect(changes, &Changes::On);
  }
  // Modifiers are not remembered between calls, so a drag has to pass the held button again with
  // its moves.
  int32_t Send(int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0) {
    NInputEvent event = EventAt(*editor, type, x, y);
    event.modifiers = modifiers;
    return layer.OnMouse(*editor, event);
  }
  // The pixel column of harmonic i's middle.
  int32_t ColumnOf(int32_t i) const {
    // Harmonic 5 of 16 lies at 5.5 / 16 = 0.34375 of the axis. This divides by the count, so the
    // test without harmonics uses fixed pixels.
    return static_cast<int32_t>(layer.ToPixelX((i + 0.5) / harmonics));
  }
  int32_t RowOf(double v) const { return static_cast<int32_t>(std::lround(layer.ToPixelY(v))); }

  // Keeps the indices in order with repeats, so a change reported twice or for the wrong harmonic
  // is seen.
  struct Changes : NEventTarget {
    void On(NGeneratorItemData& data) { indices.push_back(data.index); }
    std::vector<int32_t> indices;
  } changes;
  NGraphEditor* editor = nullptr;
};

TEST_F(HarmonicsInputTest, AFineDragStoresSinglePrecisionAndCtrlRightResets) {
  const int32_t x = ColumnOf(5);
  EXPECT_EQ(Send(NInputEvent::kRightDown, x, 100, kModifierControl), 1);
  EXPECT_EQ(magnitudes[5], 0.0f) << "Ctrl alone resets to the default value";
  Send(NInputEvent::kRightUp, x, 100);
  // The reset left the value at 0. This press only starts the fine drag and does not jump to the
  // level under the pointer.
  EXPECT_EQ(Send(NInputEvent::kLeftDown, x, 150, kModifierControl | kModifierLeftButton), 1);
  // From 150 up to 50 is 100 pixels and gives 0.1, so 0.001 a pixel.
  EXPECT_EQ(Send(NInputEvent::kMove, ColumnOf(9), 50, kModifierControl | kModifierLeftButton), 1);
  EXPECT_EQ(magnitudes[5], 0.1f);
  EXPECT_NEAR(double(magnitudes[5]), 0.100000001490116, 1e-15) << "0.1 in single precision";
  EXPECT_EQ(magnitudes[9], 0.5f) << "Ctrl keeps the harmonic it started on";
  EXPECT_EQ(layer.GetCursor(*editor, {0, 0}), 6);
  Send(NInputEvent::kLeftUp, x, 50);
  EXPECT_EQ(layer.GetCursor(*editor, {0, 0}), 0);
  // One entry for the reset and one for the move; presses and releases that change no value report
  // nothing.
  EXPECT_EQ(changes.indices, (std::vector<int32_t>{5, 5}));
}

// Answers every menu with answer and notes the entries' texts.
class AnsweringMenus : public NMenuHost {
public:
  // The host is shared, so the previous one is kept and put back by the destructor, even when a
  // test leaves early.
  AnsweringMenus() { mPrevious = Install(this); }
  ~AnsweringMenus() override { Install(mPrevious); }
  // Returns at once in place of a modal loop, which would wait for a user. The answer -1 means
  // that nothing was chosen.
  int32_t RunModal(NControl&, const NMenuRequest& menu) override {
    std::string texts;
    for (const NPopupMenuItem& item : menu.items)
      texts += Printable(item.text) + ";";
    shown.push_back(texts);
    return answer;
  }
  std::vector<std::string> shown;
  int32_t answer = -1;

private:
  NMenuHost* mPrevious = nullptr;
};

TEST_F(HarmonicsInputTest, ARightPressOpensTheParameterMenuUnlessTheGestureIsSwapped) {
  AnsweringMenus menus;
  const int32_t x = ColumnOf(7);
  EXPECT_EQ(Send(NInputEvent::kRightDown, x, 100), 1);
  EXPECT_EQ(magnitudes[7], 0.5f) << "closed without a choice";
  // The second entry appears only once the editor has a help text.
  editor->Help = NString("The magnitudes.");
  menus.answer = NHarmonicsGraphLayer::kMenuDefaultValue;
  Send(NInputEvent::kRightDown, x, 100);
  EXPECT_EQ(magnitudes[7], 0.0f);
  EXPECT_EQ(menus.shown, (std::vector<std::string>{"Default value;", "Default value;Help;"}));
  // Back to a value other than the default, so that the next reset can be told from no change.
  magnitudes[7] = 0.5f;
  menus.answer = -1;
  // With the swap, Ctrl opens the menu and Shift resets. The flag must be false again afterwards,
  // so only checks that let the test continue stand before that line.
  ResetGestureSwapped = true;
  Send(NInputEvent::kRightDown, x, 100, kModifierControl);
  EXPECT_EQ(magnitudes[7], 0.5f) << "the menu again, answered nothing";
  Send(NInputEvent::kRightDown, x, 100, kModifierShift);
  ResetGestureSwapped = false;
  EXPECT_EQ(magnitudes[7], 0.0f);
  // Two menus before the swap and one after it; the Shift press opened none.
  EXPECT_EQ(menus.shown.size(), 3u);
}

TEST_F(HarmonicsInputTest, APlainDragWritesTheQuantizedLevelUnderThePointer) {
  // Three levels are 0, 0.5 and 1, and the nearest is taken: 0.8 gives 1, 0.3 gives 0.5 and 0.1
  // gives 0. Without Ctrl the drag writes to whichever harmonic is under the pointer.
  layer.quantization = 3;
  Send(NInputEvent::kLeftDown, ColumnOf(2), RowOf(0.8), kModifierLeftButton);
  Send(NInputEvent::kMove, ColumnOf(3), RowOf(0.3), kModifierLeftButton);
  Send(NInputEvent::kMove, ColumnOf(4), RowOf(0.1), kModifierLeftButton);
  EXPECT_EQ(magnitudes[2], 1.0f);
  EXPECT_EQ(magnitudes[3], 0.5f);
  EXPECT_EQ(magnitudes[4], 0.0f);
  EXPECT_EQ(changes.indices, (std::vector<int32_t>{2, 3, 4}));
  Send(NInputEvent::kLeftUp, ColumnOf(4), RowOf(0.1));
  EXPECT_EQ(Send(NInputEvent::kMove, ColumnOf(6), RowOf(0.9)), 0) << "released";
  EXPECT_EQ(magnitudes[6], 0.5f);
}

TEST_F(HarmonicsInputTest, NoHarmonicsIgnoreTheMouse) {
  harmonics = 0;
  // Finding the harmonic under the pointer has nothing to divide the axis by here, so the event
  // must be refused before that.
  EXPECT_EQ(Send(NInputEvent::kLeftDown, 100, 100, kModifierLeftButton), 0);
  EXPECT_EQ(Send(NInputEvent::kRightDown, 100, 100, kModifierControl), 0);
  EXPECT_TRUE(changes.indices.empty());
}

TEST(HarmonicsGraphs, HoldTwoFreshLayers) {
  NHarmonicsGraphs graphs;
  for (const NHarmonicsGraphLayer* made : {&graphs.magnitudes, &graphs.phases}) {
    // A layer without values paints nothing, so both can be shown before they are connected.
    EXPECT_EQ(made->values, nullptr);
    EXPECT_EQ(made->minimum, 0);
    EXPECT_EQ(made->maximum, 1);
    EXPECT_EQ(made->barColorIndex, 1);
    EXPECT_EQ(made->octaveColorIndex, 4);
    // 220 is 0xDC, the alpha of the bar colours expected above.
    EXPECT_EQ(made->barOpacity, 220);
    EXPECT_EQ(made->labels.Count(), 0);
    EXPECT_EQ(made->pointers[15].fineStep, -1);
  }
}

// -- Scene ------------------------------------------------------------------------

using HarmonicsSceneTest = GraphEditorTest;

// The overlay scene's colours, with white at 5 and red at 6.
class HarmonicsSceneDrawer : public OverlaySceneDrawer {
public:
  using OverlaySceneDrawer::OverlaySceneDrawer;
  uint32_t GetColor(int32_t index) const override {
    if (index == 5) return 0xFFFFFFFFu;
    if (index == 6) return 0xFFE03020u;
    return OverlaySceneDrawer::GetColor(index);
  }
};

// Above: 16 falling magnitudes in blue bars with red octave columns and
// white labels. Below: 12 in white bars, labels in black.
TEST_F(HarmonicsSceneTest, OctaveColumnsAndLabelsOnBlueAndOnWhite) {
  float levels[kGeneratorHarmonics] = {};
  // 1, 0.5, 0.333 and so on down to 1 / 16, so the labels meet both tall and short bars.
  for (int32_t i = 0; i < 16; ++i)
    levels[i] = 1.0f / float(i + 1);
  NBitmap scene;
  scene.Create(320, 200);
  scene.Fill(0xFFF4F4F0u);
  HarmonicsSceneDrawer drawer(&scene, style->normal);

  // The layer keeps the address of the count, so the variable has to live until the paint is done.
  int32_t sixteen = 16;
  OverlayGraph top;
  top.plot = {4, 4, 315, 97};
  NHarmonicsGraphLayer blue;
  blue.values = levels;
  blue.count = &sixteen;
  blue.octaveColorIndex = 6;
  blue.Paint(top, drawer);

  int32_t twelve = 12;
  OverlayGraph bottom;
  bottom.plot = {4, 102, 315, 195};
  NHarmonicsGraphLayer white;
  white.values = levels;
  white.count = &twelve;
  white.barColorIndex = 5;
  white.octaveColorIndex = 6;
  // Opaque white mixed with the red at 70 to 185 gives octave bars of (245, 197, 193), still
  // bright enough for black labels.
  white.barOpacity = 255;
  white.Paint(bottom, drawer);
  ExpectSceneMatchesReference("harmonics-layer", scene, 8, 40);
}

} // namespace
