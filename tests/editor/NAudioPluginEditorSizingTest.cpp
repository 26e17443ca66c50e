// The editor as a zoomable picture: its size and placed controls follow its
// width, the border drag keeps the design's aspect, a fixed editor snaps to
// its design, and the background fills the space below the picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "drawer/software/NDrawerToNBitmap.h"
#include "editor/NAudioPluginEditor.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NImageSource.h"
#include "platform/ui/NHeadlessDisplay.h"
#include "plugin/object/NAudioPlugin.h"
#include "windows/FakeStyles.h"
#include "windows/GuiSettingsFixture.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindowsModule.h"

namespace {

constexpr uint32_t kTop = 0xFFC03020u;
constexpr uint32_t kBottomRows = 0xFF30A040u;
constexpr uint32_t kUntouched = 0xFFFF00FFu;

// Stretching rounds each channel by a step or two.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
  for (int32_t shift = 0; shift < 32; shift += 8)
    if (std::abs(int32_t(actual >> shift & 0xFF) - int32_t(expected >> shift & 0xFF)) > 2)
      return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
  return ::testing::AssertionSuccess();
}

class SizingTest : public GuiSettingsTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    NHeadlessDisplay::Reset();
    module = std::make_unique<NWindowsModule>();
    module->InitializeGui(nullptr, new FakeStyle(log), nullptr);
    plugin.Config().resizableEditor = true;
    editor = std::make_unique<NAudioPluginEditor>(static_cast<NControl*>(module->GetRootControl()),
                                                  NString("Editor"), plugin);
  }
  void TearDown() override {
    editor.reset();
    module.reset();
    NHeadlessDisplay::Reset();
    GuiSettingsTest::TearDown();
  }

  // One design picture of that size: kTop above its last bottomRows rows,
  // which are kBottomRows.
  void SetDesign(int32_t width, int32_t height, int32_t bottomRows = 0) {
    auto* source = new NImageSource();
    source->Bitmap.SetSize(width, height);
    source->Bitmap.Fill(kTop);
    for (int32_t y = height - bottomRows; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        *source->Bitmap.Pixel(x, y) = kBottomRows;
    source->Loaded = true;
    editor->Background.Insert(editor->Background.Count(), source, true);
  }
  void Realign(NSize size) {
    editor->Size = size;
    editor->LayoutActive = true;
    editor->RealignTree();
  }
  // The editor painted over a kUntouched canvas of its size.
  NBitmap Painted() {
    NBitmap canvas(editor->Size.Width, editor->Size.Height);
    canvas.Fill(kUntouched);
    NDrawerToNBitmap drawer(&canvas);
    editor->Paint(drawer);
    return canvas;
  }

  std::vector<std::string> log;
  std::unique_ptr<NWindowsModule> module;
  NAudioPlugin plugin{NString("Sized")};
  std::unique_ptr<NAudioPluginEditor> editor;
};

TEST_F(SizingTest, TheWidthZoomsEveryPlacedControl) {
  SetDesign(2000, 1000);
  auto* control = new NControl(editor.get(), NString("knob"));
  double zoom[2] = {0, 0};
  editor->AddPlacement(*control, {100, 50, 199, 99}, zoom);
  editor->ResizingBorderSize = 10;
  Realign({1000, 500});
  EXPECT_EQ(editor->GetZoom(), 0.5);
  EXPECT_EQ(control->Pos, (NPoint{50, 25}));
  EXPECT_EQ(control->Size, (NSize{50, 25}));
  EXPECT_EQ(zoom[0], 0.5);
  EXPECT_EQ(zoom[1], 0.5);
  EXPECT_EQ(editor->GetContentRect(), (NRect{0, 0, 999, 499}));
  EXPECT_EQ(editor->GetResizingBorderSize(), 5);
  // The plug-in keeps the size in unscaled pixels.
  EXPECT_EQ(plugin.GetGUIWidth(), 1000);
  EXPECT_EQ(plugin.GetGUIHeight(), 500);
  // Only the width decides: a taller editor zooms the same.
  Realign({1500, 2000});
  EXPECT_EQ(editor->GetZoom(), 0.75);
  EXPECT_EQ(control->Pos, (NPoint{75, 38}));
  EXPECT_EQ(control->Size, (NSize{75, 38}));
  // A control that leaves is no longer placed.
  editor->RemovePlacement(*control);
  EXPECT_TRUE(editor->GetPlacements().empty());
}

// A host that gives a wider shape than the design's: the height zooms, the
// picture and its controls stand centred, and the margins beside them are
// painted with the picture's edges.
TEST_F(SizingTest, AWiderEditorZoomsByItsHeightCentredWithItsMarginsPainted) {
  SetDesign(200, 100);
  auto* control = new NControl(editor.get(), NString("knob"));
  editor->AddPlacement(*control, {100, 50, 199, 99}, nullptr);
  Realign({300, 50});
  EXPECT_EQ(editor->GetZoom(), 0.5);
  EXPECT_EQ(editor->GetContentRect(), (NRect{100, 0, 199, 49}));
  EXPECT_EQ(control->Pos, (NPoint{150, 25}));
  EXPECT_EQ(control->Size, (NSize{50, 25}));
  const NBitmap painted = Painted();
  for (const int32_t x : {0, 99, 150, 200, 299})
    for (const int32_t y : {0, 49})
      EXPECT_TRUE(Near(*painted.Pixel(x, y), kTop)) << x << ", " << y;
}

TEST_F(SizingTest, AnEditorThatIsNotResizableSnapsToItsDesignTimesItsScales) {
  SetDesign(2000, 1000);
  plugin.Config().resizableEditor = false;
  editor->ScaleX = editor->ScaleY = 0.5;
  Realign({1234, 777});
  EXPECT_EQ(editor->Size, (NSize{1000, 500}));
  EXPECT_EQ(editor->GetZoom(), 0.5);
  Realign({900, 900});
  EXPECT_EQ(editor->Size, (NSize{1000, 500}));
}

TEST_F(SizingTest, TheBorderDragKeepsTheDesignsAspect) {
  const struct {
    NSize design, proposed, result;
  } cases[] = {
      {{2000, 1000}, {900, 900}, {900, 450}},
      {{2000, 1000}, {333, 10}, {333, 166}},
      {{1000, 2000}, {900, 900}, {450, 900}},
      {{1000, 1000}, {640, 480}, {640, 640}},
  };
  for (const auto& c : cases) {
    editor->Background.Clear();
    SetDesign(c.design.Width, c.design.Height);
    const NPluginSize size = editor->ConstrainSize({c.proposed.Width, c.proposed.Height});
    EXPECT_EQ(size.width, c.result.Width) << c.design.Width << "x" << c.design.Height;
    EXPECT_EQ(size.height, c.result.Height) << c.design.Width << "x" << c.design.Height;
    EXPECT_EQ(editor->ConstrainSizingSize(c.proposed), c.result);
  }
}

TEST_F(SizingTest, BelowThePictureTheBottomRowsOrTheBottomColourOrNothing) {
  // A 100 x 50 design in an editor of 100 x 80: 30 rows below the picture.
  SetDesign(100, 50, 10);
  Realign({100, 80});
  const struct {
    int32_t stretch;
    uint32_t colour;
    uint32_t aboveBottom; // row 25
    uint32_t below;       // row 70
  } cases[] = {
      {0, 0x000000FFu, kTop, kUntouched},   // alpha 0: left as it was
      {0, 0xFF2040C0u, kTop, 0xFF2040C0u},  // the colour, opaque
      {10, 0xFF2040C0u, kTop, kBottomRows}, // the last 10 rows stretched
      {40, 0x00000000u, kTop, kBottomRows}, // 40 rows from row 10 on
  };
  for (const auto& c : cases) {
    editor->BottomStretch = c.stretch;
    editor->BottomColor = c.colour;
    const NBitmap painted = Painted();
    EXPECT_TRUE(Near(*painted.Pixel(50, 5), kTop)) << c.stretch;
    EXPECT_TRUE(Near(*painted.Pixel(50, 25), c.aboveBottom)) << c.stretch;
    EXPECT_TRUE(Near(*painted.Pixel(50, 70), c.below)) << c.stretch << " " << std::hex << c.colour;
  }
}

TEST_F(SizingTest, WithoutPicturesTheEditorIsBlack) {
  Realign({40, 30});
  EXPECT_EQ(editor->GetZoom(), 1.0);
  EXPECT_EQ(editor->ConstrainSize({40, 30}).height, 30);
  const NBitmap painted = Painted();
  EXPECT_EQ(*painted.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(*painted.Pixel(39, 29), 0xFF000000u);
}

} // namespace
