// The markup scene: a help text with a heading, a two-column table, list
// items, a line and an indicator, painted by the software drawer in DejaVu
// Sans, written under the build folder as a PNG file and compared with the
// committed reference.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "io/streams/NFileStream.h"
#include "markup/NMarkupMeasure.h"
#include "markup/NMarkupText.h"

namespace {

// The software drawer with one font, a small palette and a diamond icon.
class MarkupSceneDrawer : public NDrawerToNBitmap {
public:
  MarkupSceneDrawer(NBitmap* target, NFont& font, NFont& bold)
      : NDrawerToNBitmap(target), mFont(font), mBold(bold) {
    mIcon.Create(9, 9);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 9; ++x)
        mIcon.Row(y)[x] = std::abs(2 * x - 8) + std::abs(2 * y - 8) <= 8 ? 255 : 0;
  }
  NFont* GetFont(int32_t index) const override { return index == 1 ? &mBold : &mFont; }
  uint32_t GetColor(int32_t index) const override {
    static const uint32_t palette[] = {0xFF202830u, 0xFF8090A0u, 0xFFC03020u, 0xFF30A040u,
                                       0xFF3050C0u};
    return index >= 0 && index < 5 ? palette[index] : 0;
  }
  int32_t GetMetric(int32_t) const override { return 16; }
  NAlphaMask* GetIcon(int32_t) const override { return &mIcon; }

private:
  NFont& mFont;
  NFont& mBold;
  mutable NAlphaMask mIcon;
};

void LoadFont(NFont& font, bool bold) {
  const std::string path =
      std::string(FONT_SOURCE_FOLDER) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  NFileStream file(NString::FromAnsi(path.c_str()), NFileStream::kRead);
  font.SetFromStream(file, bold, false, 12, 0);
}

} // namespace

TEST(NMarkupScene, HelpTextWithTableAndListItems) {
  NFont::InitializeLibrary();
  NFont font;
  NFont bold;
  LoadFont(font, false);
  LoadFont(bold, true);
  NBitmap scene(300, 220);
  for (int32_t y = 0; y < scene.Height; ++y)
    for (int32_t x = 0; x < scene.Width; ++x) *scene.Pixel(x, y) = 0xFFF4F1EAu;
  MarkupSceneDrawer drawer(&scene, font, bold);

  NMarkupText text;
  text.SetText(NString::FromAnsi(
      "<center><b>Band settings</b></center><left>"
      "<tr cellspaces=\"10\"><td width=\"30%\" fill=\"D8E0E8\">Gain</td>"
      "<td width=\"70%\">Raises or lowers the band by up to <cred>12 dB</cred>.</td></tr>"
      "<li>Drag to change the value.</li>"
      "<li>Double-click to type a value; it wraps when the line is full.</li>"
      "<hline/><indicator value=\"0.7\" middle=\"0.5\" width=\"100%\" height=\"8\"/>"));
  NMarkupContext context = MakeMarkupContext(text, drawer, -1, 0);
  int32_t used = 0;
  const int32_t height = GetMarkupHeightForWidth(context, 280, used);
  EXPECT_GT(height, 60);
  PaintMarkup(context, {10, 10, 289, 10 + height - 1});
  ExpectSceneMatchesReference("markup_help", scene, 2, 16);
}
