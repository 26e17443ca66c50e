// A logarithmic frequency axis from 20 Hz to 20 kHz, laid out on 500 pixels
// and painted by the software drawer the way graph owners paint it: a grid
// line and a caption for each placed mark, a short tick for the rest. The
// PNG under the build folder is compared with the committed reference.

#include <gtest/gtest.h>

#include <string>

#include "controls/scales/NGraphScale.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "gui/captions/NCaptionLayout.h"
#include "io/streams/NFileStream.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// The software drawer with one font, a text colour and no caption borders.
class AxisSceneDrawer : public NDrawerToNBitmap {
public:
  AxisSceneDrawer(NBitmap* target, NFont& font) : NDrawerToNBitmap(target), mFont(font) {}
  NFont* GetFont(int32_t) const override { return &mFont; }
  uint32_t GetColor(int32_t) const override { return 0xFF202830u; }
  int32_t GetMetric(int32_t) const override { return 0; }

private:
  NFont& mFont;
};

void PaintAxis(NDrawer& drawer, const NGraphScaleLayout& layout, int32_t top, int32_t bottom) {
  const NPen grid{NColor(0xFF8090A0u)};
  const NPen tick{NColor(0xFFB0B8C0u)};
  for (const NGraphScaleTick& t : layout.ticks)
    drawer.Line(NPoint{int32_t(t.pixel), bottom - 6}, NPoint{int32_t(t.pixel), bottom}, tick);
  for (const NGraphScaleCaption& c : layout.captions) {
    drawer.Line(NPoint{int32_t(c.pixel), top}, NPoint{int32_t(c.pixel), bottom}, grid);
    c.caption.Get()->Paint(c.caption, drawer, c.rect);
  }
}

TEST(NGraphScaleScene, LogFrequencyAxisShowsItsMajorCaptions) {
  NFont::InitializeLibrary();
  {
    NCaptionLayout::Install();
    NFont font;
    const std::string path = std::string(FONT_SOURCE_FOLDER) + "/DejaVuSans.ttf";
    NFileStream file(NString::FromAnsi(path.c_str()), NFileStream::kRead);
    font.SetFromStream(file, false, false, 11, 0);

    NBitmap scene;
    scene.Create(520, 64);
    scene.Fill(0xFFF4F4F0u);
    AxisSceneDrawer drawer(&scene, font);

    NLogFrequencyScale scale(20, 20000);
    NGraphScaleLayout layout;
    EXPECT_TRUE(
        scale.Layout(drawer, {10, 40, 509, 55}, NGraphScale::kHorizontal, layout, {4, true}));
    ASSERT_GE(layout.captions.size(), 5u);
    PaintAxis(drawer, layout, 6, 38);
    ExpectSceneMatchesReference("graph-scale-log-frequency", scene, 8, 40);
  }
  NFont::ShutdownLibrary();
}

} // namespace
