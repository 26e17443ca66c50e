// The product's editor as a host opens it, rendered headless at its default
// size: the design halved, every shown control drawn over the background,
// and the whole picture against its reference.

#include "ProductEditorFixture.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "controls/skin/NSkinConventions.h"
#include "controls/skin/NSkinKnob.h"
#include "controls/skin/NSkinRatio.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "modular/product/NPluginDefinition.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "platform/ui/NClipboard.h"
#include "platform/ui/NClipboardBackend.h"

// The scenes of the editor's tests and their references.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITOR_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// Whether any pixel of rect differs between the two pictures.
bool AreaDiffers(const NBitmap& a, const NBitmap& b, const NRect& rect) {
  for (int32_t y = std::max(rect.Top, 0); y <= std::min(rect.Bottom, a.Height - 1); ++y)
    for (int32_t x = std::max(rect.Left, 0); x <= std::min(rect.Right, a.Width - 1); ++x)
      if (*a.Pixel(x, y) != *b.Pixel(x, y)) return true;
  return false;
}

// The design positions of the definition's static pictures: decorations
// that may coincide with the background where they stand.
std::set<std::pair<int32_t, int32_t>> StaticPictures(NXmlElement& definition) {
  std::set<std::pair<int32_t, int32_t>> positions;
  for (NXmlElement* item = definition.GetSubItems().First(); item; item = item->Next()) {
    if (Utf8Of(item->GetAttributeText(NString("static"), NString())) != "1") continue;
    int32_t x = 0, y = 0;
    if (std::sscanf(Utf8Of(item->GetAttributeText(NString("pos"), NString())).c_str(), "%d,%d", &x,
                    &y) == 2)
      positions.insert({x, y});
  }
  return positions;
}

// Whether rows a and b of image match within tolerance in every channel
// (the JPEG-coded strips carry a little noise).
bool RowsMatch(const NBitmap& image, int32_t a, int32_t b, int32_t tolerance) {
  for (int32_t x = 0; x < image.Width; ++x)
    if (PixelsDiffer(*image.Pixel(x, a), *image.Pixel(x, b), tolerance)) return false;
  return true;
}

using ProductEditor = ProductEditorTest;

// A skinned control shows state k from rows k * f of its strip, f being the
// height over the state count: each state's picture must fill its own rows.
// Every state of a strip starts and ends on the same edge rows; a strip
// drawn side by side, or with another count, has its pictures cut across.
TEST_F(ProductEditor, EveryStateOfAStripIsAWholePicture) {
  NAudioPluginEditor& editor = OpenEditor();
  module->GetWindows().Fire();
  int32_t strips = 0;
  for (const NEditorPlacement& placement : editor.GetPlacements()) {
    auto* knob = dynamic_cast<NSkinKnob*>(placement.control);
    if (!knob || knob->FrameCount < 2) continue;
    const NBitmap* image = PickSkinImage(knob->Images, knob->Size.Width, false);
    if (!image) continue;
    ++strips;
    const int32_t rows = image->Height / knob->FrameCount;
    for (int32_t state = 1; state < knob->FrameCount; ++state) {
      SCOPED_TRACE(Utf8Of(knob->Name) + " at " + std::to_string(placement.x1) + "," +
                   std::to_string(placement.y1) + ", state " + std::to_string(state));
      EXPECT_TRUE(RowsMatch(*image, 0, state * rows, 24));
      EXPECT_TRUE(RowsMatch(*image, rows - 1, state * rows + rows - 1, 24));
    }
  }
  // The switches, buttons, knob strips and stereo-mode rings.
  EXPECT_GT(strips, 40);
}

// The stereo-mode click areas paint nothing, no style element either: the
// picture is the same with them hidden.
TEST_F(ProductEditor, SetAreasLeaveThePictureBeneathThem) {
  NAudioPluginEditor& editor = OpenEditor();
  module->GetWindows().Fire();
  NBitmap shown;
  editor.TakeWindowScreenshot(shown);
  std::vector<NControl*> areas;
  for (const NEditorPlacement& placement : editor.GetPlacements())
    if (dynamic_cast<NSkinRatio*>(placement.control)) areas.push_back(placement.control);
  ASSERT_EQ(areas.size(), 25u) << "five per band";
  for (NControl* area : areas)
    area->SetVisible(false);
  editor.Repaint();
  module->GetWindows().Fire();
  NBitmap hidden;
  editor.TakeWindowScreenshot(hidden);
  for (const NControl* area : areas) {
    const NRect rect{area->Pos.X, area->Pos.Y, area->Pos.X + area->Size.Width - 1,
                     area->Pos.Y + area->Size.Height - 1};
    EXPECT_FALSE(AreaDiffers(shown, hidden, rect))
        << Utf8Of(area->Name) << " at " << area->Pos.X << "," << area->Pos.Y;
  }
}

// Without a screen the editor's copies stay in the in-memory clipboard,
// open and closed.
TEST_F(ProductEditor, AHeadlessEditorLeavesTheInMemoryClipboardCurrent) {
  OpenEditor();
  ASSERT_TRUE(Editor().HasNativeWindow());
  EXPECT_EQ(&NClipboardBackend::Current(), &NMemoryClipboard::Get());
  NClipboard::PutText(NString("headless"));
  EXPECT_EQ(NClipboard::GetText(), NString("headless"));
  plugin->SetEditorOpen(false);
  EXPECT_EQ(&NClipboardBackend::Current(), &NMemoryClipboard::Get());
}

TEST_F(ProductEditor, HeadlessPng) {
  NAudioPluginEditor& editor = OpenEditor();
  // The design (2200 x 1750) at the default scales, half the display scale.
  EXPECT_EQ(editor.GetDesignSize(), (NSize{2200, 1750}));
  EXPECT_EQ(editor.Size, (NSize{1100, 875}));
  module->GetWindows().Fire();
  NBitmap shot;
  editor.TakeWindowScreenshot(shot);
  ASSERT_EQ(shot.Width, 1100);
  ASSERT_EQ(shot.Height, 875);

  // The bare background: the editor's own paint alone.
  NBitmap background(shot.Width, shot.Height);
  {
    NDrawerToNBitmap drawer(&background);
    editor.Paint(drawer);
  }
  background.SetAlpha(255);
  const auto decorations = StaticPictures(plugin->Definition().GetRoot());
  int32_t shown = 0;
  for (const NEditorPlacement& placement : editor.GetPlacements()) {
    if (!placement.control->IsSeen() || decorations.contains({placement.x1, placement.y1}))
      continue;
    ++shown;
    const NControl& control = *placement.control;
    const NRect rect{control.Pos.X, control.Pos.Y, control.Pos.X + control.Size.Width - 1,
                     control.Pos.Y + control.Size.Height - 1};
    EXPECT_TRUE(AreaDiffers(shot, background, rect))
        << "control " << Utf8Of(control.Name) << " at " << placement.x1 << "," << placement.y1;
  }
  EXPECT_GT(shown, 100);
  // Font rasterising may differ by a step here and there.
  ExpectSceneMatchesReference("product-editor", shot, 8, 2000);
}

} // namespace

// The product's start-up installs the analyzer maker: each of the
// description's six "analyzer" elements fills its slot with an engine that
// holds a sonogram and is shown by one graph under the editor.
TEST_F(ProductEditor, EachAnalyzerElementMakesAnEngineShownByItsGraph) {
  OpenEditor();
  NPluginDefinition& definition = plugin->Definition();
  int32_t engines = 0;
  for (int32_t slot = 0; slot < NPluginDefinition::kEngineSlots; ++slot) {
    NSpectrumAnalyzer* engine = definition.GetAnalyzers().Get(slot);
    if (!engine) continue;
    ++engines;
    EXPECT_NE(engine->GetSonogram(), nullptr) << slot;
    EXPECT_EQ(engine->GetGraphs().size(), 1u) << slot;
  }
  EXPECT_EQ(engines, 6);
}
