// The product's editor as a host opens it, rendered headless at its default
// size: the design halved, every shown control drawn over the background,
// and the whole picture against its reference.

#include "ProductEditorFixture.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "modular/product/NPluginDefinition.h"
#include "multiband/NSpectrumAnalyzer.h"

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

using ProductEditor = ProductEditorTest;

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
