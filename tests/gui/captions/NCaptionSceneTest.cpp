// The caption scene: captions of every placement, with icons, wrapping, the
// folded number sign and the text shadow, painted by the software drawer in
// the monospaced test font, written under the build folder as a PNG file and
// compared with the committed reference.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "tests/gui/CaptionDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/ScenePng.h"
#include "gui/captions/NCaptionLayout.h"

namespace {

// The software drawer answering like the small style of CaptionDrawer.
class SceneDrawer : public NDrawerToNBitmap {
public:
  SceneDrawer(NBitmap* target, NFont& font) : NDrawerToNBitmap(target), font(font) {
    // A diamond: the icon beside and above the texts.
    icon.Create(12, 12);
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 12; ++x)
        icon.Row(y)[x] = std::abs(2 * x - 11) + std::abs(2 * y - 11) <= 12 ? 255 : 0;
  }
  NFont* GetFont(int32_t) const override { return &font; }
  int32_t GetMetric(int32_t index) const override {
    return index >= 0 && index < 4 ? metrics[index] : 0;
  }
  uint32_t GetColor(int32_t index) const override {
    return index == 0 ? 0xFF202830u : 0xFFC04020u;
  }
  NAlphaMask* GetIcon(int32_t) const override { return &icon; }

  // Drawn by other parts of the software drawer; no caption here uses them.
  void StretchBlt(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  using NDrawerToNBitmap::StretchBlt;
  void StretchBltH(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void StretchBltV(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void RotatedBlt(const NRect&, const NBitmap&, const NRect&, float, uint8_t, BlendMode) override {}
  void StretchBltArc(const NRect&, const NBitmap&, const NRect&, double, double, uint8_t,
                     BlendMode) override {}
  void FillTriangle(NPoint, NPoint, NPoint, NColor, BlendMode) override {}
  void PolyLine(const NPoint*, int32_t, const NPen&, NPoint) override {}
  void PolyLineF(const NPointD*, int32_t, const NPen&, NPoint) override {}
  void FillPolygon(const NPoint*, int32_t, NColor, BlendMode, NPoint) override {}
  void FillPolygon(const NPointD*, int32_t, NColor, BlendMode, NPoint) override {}
  void PaintHorizontalGraph(const NDrawPoint*, int32_t, double, const NDrawPen&, BlendMode,
                            NPoint) override {}
  void PaintHorizontalIntervalGraph(const NDrawPoint*, const NDrawPoint*, int32_t, const NDrawPen&,
                                    BlendMode, NPoint) override {}
  using NDrawerToNBitmap::PaintHorizontalGraph;
  using NDrawerToNBitmap::PaintHorizontalIntervalGraph;

  NFont& font;
  int32_t metrics[4] = {4, 3, 3, 2};
  mutable NAlphaMask icon;
};

void Fill(NBitmap& scene, const NRect& r, uint32_t colour) {
  for (int32_t y = r.Top; y <= r.Bottom; ++y)
    for (int32_t x = r.Left; x <= r.Right; ++x) *scene.Pixel(x, y) = colour;
}

// A frame one pixel outside the box, so the placement inside it shows.
void Frame(NBitmap& scene, const NRect& box) {
  for (int32_t x = box.Left - 1; x <= box.Right + 1; ++x)
    *scene.Pixel(x, box.Top - 1) = *scene.Pixel(x, box.Bottom + 1) = 0xFF9098A0u;
  for (int32_t y = box.Top - 1; y <= box.Bottom + 1; ++y)
    *scene.Pixel(box.Left - 1, y) = *scene.Pixel(box.Right + 1, y) = 0xFF9098A0u;
}

// Pixels whose channels differ from the reference's by more than tolerance.
int32_t DifferingPixels(const NBitmap& a, const NBitmap& b, int32_t tolerance) {
  int32_t differing = 0;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x) {
      const uint32_t p = *a.Pixel(x, y);
      const uint32_t q = *b.Pixel(x, y);
      for (int32_t shift = 0; shift < 32; shift += 8)
        if (std::abs(int32_t(p >> shift & 255) - int32_t(q >> shift & 255)) > tolerance) {
          ++differing;
          break;
        }
    }
  return differing;
}

using CaptionScene = CaptionTest;

TEST_F(CaptionScene, MatchesItsReference) {
  NCaptionLayout::Install();
  NBitmap scene(360, 200);
  Fill(scene, {0, 0, 359, 199}, 0xFFF4F1EAu);
  Fill(scene, {180, 130, 359, 199}, 0xFF304058u);
  SceneDrawer drawer(&scene, mono);
  const auto paint = [&](const NCaptionHandle& caption, const NRect& box, uint8_t alignment) {
    Frame(scene, box);
    caption.Get()->Paint(caption, drawer, box, alignment, 255);
  };
  const NCaptionHandle line(NString("Left, top"), 0x18);
  paint(line, {10, 10, 169, 29}, 5);
  paint(NCaptionHandle(NString("Centred"), 0x18), {190, 10, 349, 29}, 0);
  paint(NCaptionHandle(NString("Right, bottom"), 0x18), {10, 40, 169, 69}, 10);

  NCaptionHandle iconLeft(NString("Icon # left"), 0x18);
  iconLeft.Edit().SetIcon(0);
  paint(iconLeft, {190, 40, 349, 69}, 0);

  NCaptionHandle above(NString("Above"), 0x18);
  above.Edit().SetIcon(0);
  above.Edit().ImagePosition = NCaption::kImageAbove;
  paint(above, {10, 80, 169, 119}, 0);

  NCaptionHandle wrapped(NString("Wraps onto two lines"), 0x09);
  paint(wrapped, {190, 76, 289, 125}, 0);

  // On the dark ground: a light text with its shadow, and a faded one.
  drawer.ElementAlpha = 160;
  NCaptionHandle shadowed(NString("Shadowed"), 0x18);
  shadowed.Edit().ColorIndex = -1;
  shadowed.Edit().Color = 0xFFF0E0A0u;
  paint(shadowed, {190, 140, 349, 159}, 0);
  NCaptionHandle faded(NString("Faded"), 0x18);
  faded.Edit().ColorIndex = -1;
  faded.Edit().Color = 0xFFF0E0A0u;
  faded.Edit().TextAlpha = 96;
  paint(faded, {190, 170, 349, 189}, 0);

  const std::string name = "captions";
  const std::string output = std::string(GUI_SCENE_OUTPUT) + "/" + name + ".png";
  const std::string reference = std::string(GUI_TEST_DATA) + "/" + name + ".png";
  std::filesystem::create_directories(GUI_SCENE_OUTPUT);
  std::string error;
  ASSERT_TRUE(WriteScenePng(output, scene, error)) << error;
  std::cout << "scene " << name << ": " << output << "\n";
  NBitmap expected;
  ASSERT_TRUE(ReadScenePng(reference, expected, error))
      << "no reference " << reference << " (" << error << "); look at " << output;
  ASSERT_EQ(expected.Width, scene.Width);
  ASSERT_EQ(expected.Height, scene.Height);
  // Glyph rendering may move a channel by a step or two between FreeType
  // builds; placements may not.
  EXPECT_LE(DifferingPixels(scene, expected, 2), 8) << output << " against " << reference;
}

} // namespace
