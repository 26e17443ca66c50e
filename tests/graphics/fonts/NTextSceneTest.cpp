// Visual checks: text scenes (aligned and justified paragraphs, synthetic
// styles, turned labels) drawn through the font masks, written as PNG files
// under the build folder and compared with the references in
// tests/graphics/fonts/data within a tolerance. A scene that differs prints
// both paths; look at them before replacing a reference.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "FontEnvironment.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NTextLayout.h"
#include "graphics/images/NImageFile.h"
#include "io/TestFolder.h"

namespace {

// A channel may differ by this much (FreeType's hinting may move an edge
// pixel between versions), and this share of the pixels by more.
constexpr int32_t kTolerance = 8;
// For the 420 by 300 page this allows 1260 of 126000 pixels to differ. A channel difference of 8
// still passes; 9 counts the pixel.
constexpr double kDifferingShare = 0.01;

// Ink of the coverage over a light page, one colour a layer.
void Ink(NBitmap& page, const NAlphaMask& mask, int32_t left, int32_t top, uint32_t colour) {
  for (int32_t y = 0; y < mask.Height; ++y)
    for (int32_t x = 0; x < mask.Width; ++x) {
      const int32_t px = left + x, py = top + y;
      // Clips to the page, so a mask may be placed partly outside it.
      if (px < 0 || py < 0 || px >= page.Width || py >= page.Height) continue;
      const uint32_t a = mask.Row(y)[x];
      uint32_t& pixel = *page.Pixel(px, py);
      // Starts with full alpha; the loop fills in only the three colour channels, so the page
      // stays opaque.
      uint32_t mixed = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t from = pixel >> shift & 255, to = colour >> shift & 255;
        mixed |= ((from + ((to - from) * a + 127) / 255) & 255) << shift;
      }
      pixel = mixed;
    }
}

NBitmap Page(int32_t width, int32_t height) {
  NBitmap page(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      *page.Pixel(x, y) = 0xFFF4F1EAu;
  return page;
}

// A box outline, so the alignment inside it shows.
void Box(NBitmap& page, const NRect& box) {
  // The outline runs one pixel outside the box and leaves the text area untouched. Pixels are not
  // clipped here, so a box needs at least one pixel of page on every side: one starting at 10
  // draws its edge at 9.
  for (int32_t x = box.Left - 1; x <= box.Right + 1; ++x)
    *page.Pixel(x, box.Top - 1) = *page.Pixel(x, box.Bottom + 1) = 0xFFB0B0B0u;
  for (int32_t y = box.Top - 1; y <= box.Bottom + 1; ++y)
    *page.Pixel(box.Left - 1, y) = *page.Pixel(box.Right + 1, y) = 0xFFB0B0B0u;
}

// The mask is as large as the page, so the box has the same coordinates in both and the ink goes
// on at 0, 0. Each paragraph gets a new mask, since one Ink call applies a single colour.
void Paragraph(NBitmap& page, NFont& font, const NRect& box, const char* text, uint8_t flags,
               uint32_t colour) {
  Box(page, box);
  NAlphaMask mask;
  mask.Create(page.Width, page.Height);
  mask.Fill(0);
  NFont::DrawTextToMask(mask, box, NString::FromAnsi(text), &font, flags, 255);
  Ink(page, mask, 0, 0, colour);
}

// The scene is saved before any check, so the picture can be looked at even when the reference is
// missing or has another size.
void ExpectMatchesReference(const std::string& name, NBitmap& scene) {
  const std::string output = std::string(FONT_SCENE_OUTPUT) + "/" + name + ".png";
  const std::string reference = std::string(FONT_TEST_DATA) + "/" + name + ".png";
  std::filesystem::create_directories(FONT_SCENE_OUTPUT);
  SavePNG(scene, ToText(output));
  std::cout << "scene " << name << ": " << output << "\n";
  if (!std::filesystem::exists(reference)) {
    // ADD_FAILURE records the failure without leaving the function, hence the return before the
    // missing file would be loaded.
    ADD_FAILURE() << "no reference " << reference << "; look at " << output;
    return;
  }
  NBitmap expected;
  LoadPNGFile(expected, ToText(reference));
  // The sizes must agree before the loop, which reads both pictures at the scene's coordinates.
  ASSERT_EQ(expected.Width, scene.Width) << reference;
  ASSERT_EQ(expected.Height, scene.Height) << reference;
  int64_t differing = 0;
  for (int32_t y = 0; y < scene.Height; ++y)
    for (int32_t x = 0; x < scene.Width; ++x) {
      const uint32_t a = *scene.Pixel(x, y), b = *expected.Pixel(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int32_t(a >> shift & 255) - int32_t(b >> shift & 255)) > kTolerance) {
          // The break counts a pixel once, however many of its four channels differ, so the total
          // can be compared with a share of the area.
          ++differing;
          break;
        }
    }
  EXPECT_LE(double(differing), kDifferingShare * double(scene.Area()))
      << differing << " pixels differ: " << output << " against " << reference;
}

TEST(TextScene, AlignedAndJustifiedParagraphs) {
  NFont font;
  SetFont(font, "DejaVu Sans Book", 13);
  NFont bold;
  SetFont(bold, "DejaVu Sans", 15, true);
  NBitmap page = Page(420, 300);
  // One text in four boxes of 190 by 70 pixels, so the differences between them come from flags
  // and colour alone.
  const char* text = "The quick brown fox jumps over the lazy dog, then naps in the sun.";
  Paragraph(page, font, {10, 10, 199, 79}, text, 0, 0xFF202020u);
  Paragraph(page, font, {220, 10, 409, 79}, text, TextAlignHCenter | TextAlignVCenter, 0xFF803010u);
  Paragraph(page, font, {10, 100, 199, 169}, text, TextAlignRight | TextAlignBottom, 0xFF105080u);
  Paragraph(page, font, {220, 100, 409, 169}, text, TextAlignJustify, 0xFF206020u);
  // No flags, but newlines in the text: checks forced breaks together with the bold font.
  Paragraph(page, bold, {10, 190, 199, 289}, "hello world\nab\ncd", 0, 0xFF202020u);
  NFont slanted;
  SetFont(slanted, "DejaVu Serif Book", 18, true, true);
  Paragraph(page, slanted, {220, 190, 409, 289}, "Synthetic bold italic", TextAlignHCenter,
            0xFF602080u);
  ExpectMatchesReference("paragraphs", page);
}

TEST(TextScene, LabelsTurnedBothWays) {
  NFont font;
  SetFont(font, "DejaVu Sans Book", 16);
  NBitmap page = Page(160, 200);
  NAlphaMask left, right, straight;
  // The last argument picks the direction of the turn, and each direction gets its own mask and
  // place on the page. The masks are passed in without a size, unlike the straight one below.
  font.RenderTextToAlphaMask("Gain 12 dB", left, true);
  font.RenderTextToAlphaMask("Gain 12 dB", right, false);
  Ink(page, left, 20, 20, 0xFF202020u);
  Ink(page, right, 120, 20, 0xFF803010u);
  const NSize size = font.GetTextSize("Gain 12 dB");
  // The straight label's mask is exactly as large as the measured text. The rectangle includes its
  // edges, hence the - 1 on both.
  straight.Create(size.Width, size.Height);
  straight.Fill(0);
  NFont::DrawTextToMask(straight, {0, 0, size.Width - 1, size.Height - 1}, "Gain 12 dB", &font,
                        TextSingleLine, 255);
  Ink(page, straight, 40, 170, 0xFF105080u);
  ExpectMatchesReference("turned-labels", page);
}

} // namespace
