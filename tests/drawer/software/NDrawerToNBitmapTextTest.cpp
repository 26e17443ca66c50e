// Text of the software drawer: where the glyphs land, against pictures
// built glyph by glyph through the drawer's AlphaMask at positions worked out
// here from the font's fixed advance, and a text scene compared with its
// reference.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "core/threads/NEntryGuard.h"
#include "drawer/NBlendMode.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/ScenePng.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"
#include "graphics/fonts/NTextLayout.h"
#include "io/streams/NFileStream.h"
#include "io/streams/NMemoryStream.h"
#include "io/TestFolder.h"

namespace drawertonbitmaptexttest {

constexpr uint32_t kInk = 0xC8205080u; // alpha 200, so the weights are not just the coverage

// The background: every channel and the alpha vary, and one pixel in four
// is transparent (Overlay and Average write those).
uint32_t Background(int32_t x, int32_t y) {
  const uint32_t alpha = (x + y) % 4 == 0 ? 0 : uint32_t(x * 13 + y * 29) & 255;
  return alpha << 24 | (uint32_t(y * 9) & 255) << 16 | (uint32_t(x * 5) & 255) << 8 |
         (uint32_t(x * 7 + y * 3) & 255);
}

NBitmap Canvas(const NRect& clip = {0, 0, 159, 59}) {
  NBitmap canvas(160, 60);
  for (int32_t y = 0; y < canvas.Height; ++y)
    for (int32_t x = 0; x < canvas.Width; ++x)
      *canvas.Pixel(x, y) = Background(x, y);
  canvas.SetClipRect(clip);
  return canvas;
}

// The first differing pixel, or "same".
std::string Difference(const NBitmap& a, const NBitmap& b) {
  if (a.Width != b.Width || a.Height != b.Height) return "sizes differ";
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      if (*a.Pixel(x, y) != *b.Pixel(x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return "same";
}

bool ChangedWhere(const NBitmap& canvas, bool (*inside)(int32_t x, int32_t y)) {
  for (int32_t y = 0; y < canvas.Height; ++y)
    for (int32_t x = 0; x < canvas.Width; ++x)
      if (inside(x, y) && *canvas.Pixel(x, y) != Background(x, y)) return true;
  return false;
}

// The software drawer with the primitives that other files fill drawing nothing.
class TextDrawer : public NDrawerToNBitmap {
public:
  using NDrawerToNBitmap::FillRectangleGradient;
  using NDrawerToNBitmap::NDrawerToNBitmap;
  using NDrawerToNBitmap::PaintHorizontalGraph;
  using NDrawerToNBitmap::PaintHorizontalIntervalGraph;
  using NDrawerToNBitmap::StretchBlt;

  void StretchBlt(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void StretchBltH(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void StretchBltV(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void RotatedBlt(const NRect&, const NBitmap&, const NRect&, float, uint8_t, BlendMode) override {}
  void StretchBltArc(const NRect&, const NBitmap&, const NRect&, double, double, uint8_t,
                     BlendMode) override {}
  void LineTo(NPoint, const NPen&) override {}
  void Line(NPoint, NPoint, const NPen&) override {}
  void LineToF(NPointD, const NPen&) override {}
  void Line(NPointD, NPointD, const NPen&) override {}
  void Rectangle(const NRect&, NColor, BlendMode) override {}
  void FillRectangle(const NRect&, NColor, BlendMode) override {}
  void FillRectangleGradient(const NRect&, NColor, NColor, int32_t, BlendMode) override {}
  void RoundRectangle(const NRect&, int32_t, NColor, BlendMode) override {}
  void FillRoundRectangle(const NRect&, int32_t, NColor, BlendMode) override {}
  void Circle(NPoint, int32_t, NColor, BlendMode) override {}
  void FillCircle(NPoint, int32_t, NColor, BlendMode) override {}
  void FillTriangle(NPoint, NPoint, NPoint, NColor, BlendMode) override {}
  void PolyLine(const NPoint*, int32_t, const NPen&, NPoint) override {}
  void PolyLineF(const NPointD*, int32_t, const NPen&, NPoint) override {}
  void FillPolygon(const NPoint*, int32_t, NColor, BlendMode, NPoint) override {}
  void FillPolygon(const NPointD*, int32_t, NColor, BlendMode, NPoint) override {}
  void PaintHorizontalGraph(const NDrawPoint*, int32_t, double, const NDrawPen&, BlendMode,
                            NPoint) override {}
  void PaintHorizontalIntervalGraph(const NDrawPoint*, const NDrawPoint*, int32_t, const NDrawPen&,
                                    BlendMode, NPoint) override {}
};

// One line as it should come out: its units, its pen start and its top.
struct Line {
  const char* text;
  int32_t x;
  int32_t top;
};

class AlignedText : public testing::Test {
protected:
  static void SetUpTestSuite() { NFont::InitializeLibrary(); }
  static void TearDownTestSuite() { NFont::ShutdownLibrary(); }

  // DejaVu Sans Mono at 11 pixels with one pixel of spacing: every unit
  // advances 8 pixels, lines are 14 high with the baseline 11 down.
  void SetUp() override {
    Open(mono, "DejaVuSansMono.ttf", -11);
    mono.spacing = 64;
    ASSERT_EQ(mono.face->lineHeight, 14);
    ASSERT_EQ(mono.face->ascent, 11);
    for (char16_t unit = 32; unit < 127; ++unit)
      ASSERT_EQ(mono.GetUnitAdvance(unit), kAdvance) << char(unit);
  }

  static void Open(NFont& font, const char* file, double height) {
    NFileStream stream(ToText(std::string(FONT_SOURCE_FOLDER) + "/" + file), NFileStream::kRead);
    font.SetFromStream(stream, false, false, height, 0);
    ASSERT_NE(font.face, nullptr);
  }

  static void Draw(NBitmap& canvas, const NFont& font, const NRect& rect, const NString& text,
                   uint8_t flags, uint32_t colour, BlendMode mode) {
    TextDrawer(&canvas).DoAlignedTextOut(font, rect, text, flags, NColor(colour), mode);
  }

  // The lines drawn glyph after glyph through the drawer's AlphaMask in the
  // mode, each mask at the pen plus the glyph's offsets from the baseline.
  NBitmap Expected(const std::vector<Line>& lines, BlendMode mode,
                   const NRect& clip = {0, 0, 159, 59}) {
    NBitmap expected = Canvas(clip);
    TextDrawer masks(&expected);
    for (const Line& line : lines)
      for (int32_t i = 0; line.text[i] != 0; ++i) {
        const NGlyph& glyph = mono.face->GetGlyph(uint16_t(line.text[i]));
        if (!glyph.mask) continue;
        const int32_t x = line.x + i * kAdvance + glyph.bitmapLeft;
        const int32_t y = line.top + 11 - glyph.bitmapTop - mono.verticalShift;
        masks.AlphaMask({x, y, x + glyph.mask->Width - 1, y + glyph.mask->Height - 1}, *glyph.mask,
                        {0, 0}, NColor(kInk), mode);
      }
    return expected;
  }

  static constexpr int32_t kAdvance = 8;
  NFont mono;
};

TEST_F(AlignedText, GlyphsLandWhereTheFlagsPlaceTheLineInEveryMode) {
  // A 40-pixel line in a 100 x 20 rectangle: centred it starts at
  // 10 + ((100 - 40 + 1) >> 1), right-aligned at 10 + 100 - 40; in the
  // middle its top is 20 + (20 - 14) / 2, at the bottom 20 + 20 - 14.
  struct Case {
    uint8_t flags;
    Line line;
  };
  const Case cases[] = {
      {0x19, {"Hxg|5", 40, 23}}, {0x1A, {"Hxg|5", 70, 23}}, {0x14, {"Hxg|5", 10, 26}},
      {0x18, {"Hxg|5", 10, 23}}, {0x10, {"Hxg|5", 10, 20}},
  };
  for (const Case& c : cases)
    for (int32_t value = 1; value < kBlendModeCount; ++value) {
      NBitmap canvas = Canvas();
      Draw(canvas, mono, {10, 20, 109, 39}, NString::FromAnsi(c.line.text), c.flags, kInk,
           BlendMode(value));
      EXPECT_EQ(Difference(canvas, Expected({c.line}, BlendMode(value))), "same")
          << "flags " << int(c.flags) << ", mode " << value;
    }
}

TEST_F(AlignedText, TheVerticalShiftRaisesTheGlyphs) {
  mono.verticalShift = 3;
  NBitmap canvas = Canvas();
  Draw(canvas, mono, {10, 20, 109, 39}, "Hxg|5", 0x19, kInk, BlendMode::AlphaBlend);
  EXPECT_EQ(Difference(canvas, Expected({{"Hxg|5", 40, 23}}, BlendMode::AlphaBlend)), "same");
}

TEST_F(AlignedText, LinesStartingBelowTheRectangleAreNotDrawn) {
  // Wrapped lines 14 apart from y0 = 10: tops 10, 24 and 38.
  struct Case {
    int32_t bottom;
    uint8_t flags;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {10, 0, {{"AB", 10, 10}}}, // a rectangle one pixel high still shows the first line whole
      {23, 0, {{"AB", 10, 10}}},
      {24, 0, {{"AB", 10, 10}, {"CD", 10, 24}}},    // starts on y1: drawn whole, past the rectangle
      {37, 0x08, {{"AB", 10, 10}, {"CD", 10, 24}}}, // taller than the rectangle: from y0
      {38, 0x04, {{"AB", 10, 10}, {"CD", 10, 24}, {"EF", 10, 38}}},
  };
  for (const Case& c : cases) {
    NBitmap canvas = Canvas();
    Draw(canvas, mono, {10, 10, 149, c.bottom}, "AB\nCD\nEF", c.flags, kInk, BlendMode::AlphaBlend);
    EXPECT_EQ(Difference(canvas, Expected(c.lines, BlendMode::AlphaBlend)), "same")
        << "bottom " << c.bottom;
  }
}

TEST_F(AlignedText, LinesWiderThanTheRectangleReachOutsideItUpToTheClip) {
  // 64 pixels in a rectangle 20 wide from x = 60, the clip from x = 30.
  const NRect clip{30, 0, 159, 59};
  struct Case {
    uint8_t flags;
    int32_t start;
  };
  for (const Case& c : {Case{0x11, 60 + ((20 - 64 + 1) >> 1)}, Case{0x12, 60 + 20 - 64}}) {
    NBitmap canvas = Canvas(clip);
    Draw(canvas, mono, {60, 10, 79, 29}, "ABCDEFGH", c.flags, kInk, BlendMode::AlphaBlend);
    EXPECT_EQ(
        Difference(canvas, Expected({{"ABCDEFGH", c.start, 10}}, BlendMode::AlphaBlend, clip)),
        "same")
        << "flags " << int(c.flags);
    EXPECT_TRUE(ChangedWhere(canvas, [](int32_t x, int32_t) { return x >= 30 && x < 60; }));
    EXPECT_FALSE(ChangedWhere(canvas, [](int32_t x, int32_t) { return x < 30; }));
  }
}

TEST_F(AlignedText, TextAtTheEndOfTheCoordinateRangeDrawsNothing) {
  NBitmap canvas = Canvas({0, 0, 159, 59});
  for (uint8_t flags : {0x00, 0x02, 0x10})
    Draw(canvas, mono, {INT32_MAX - 12, INT32_MAX - 20, INT32_MAX, INT32_MAX}, "ABC", flags, kInk,
         BlendMode::Copy);
  EXPECT_EQ(Difference(canvas, Canvas()), "same");
}

TEST_F(AlignedText, TextWhoseGlyphsAreCachedAllocatesNothing) {
  // Longer than the units a string keeps inline, so its copy must share.
  const NString text = NString::FromAnsi("Every glyph of this text was rendered when the font "
                                         "was opened; it wraps over lines and is justified.");
  NBitmap canvas = Canvas();
  EXPECT_EQ(
      allocationtest::AllocationsDuring([&] {
        Draw(canvas, mono, {0, 0, 159, 59}, text, TextAlignJustify, kInk, BlendMode::AlphaBlend);
      }),
      0);
}

TEST_F(AlignedText, NothingIsDrawnWithoutAFaceADrawingModeOrText) {
  NFont unset;
  NFont broken; // data that is no font leaves an empty face
  NMemoryStream junk;
  junk.Write(std::string(4096, 'x').data(), 4096);
  junk.Seek(0, 0);
  EXPECT_THROW(broken.SetFromStream(junk, false, false, -11, 0), NException);
  struct Case {
    const NFont& font;
    const char* text;
    int32_t mode;
  };
  const Case cases[] = {{unset, "Hello", 12}, {broken, "Hello", 12}, {mono, "Hello", 0},
                        {mono, "Hello", 27},  {mono, "Hello", -1},   {mono, "", 12}};
  for (const Case& c : cases) {
    NBitmap canvas = Canvas();
    Draw(canvas, c.font, {10, 10, 109, 39}, NString::FromAnsi(c.text), 0, kInk, BlendMode(c.mode));
    EXPECT_EQ(Difference(canvas, Canvas()), "same") << c.text << ", mode " << c.mode;
  }
  TextDrawer measuring; // no target
  measuring.DoAlignedTextOut(mono, {0, 0, 99, 99}, "Hello", 0, NColor(kInk), BlendMode::Copy);
}

std::vector<NString> gLogged;
void RecordLog(const NString& text) {
  gLogged.push_back(text);
}

TEST_F(AlignedText, AnAllocationFailureWhileRenderingIsLoggedAndStaysInside) {
  std::unique_ptr<NFont> fresh;
  NBitmap canvas = Canvas();
  gLogged.clear();
  const NSystemExceptionObserver previous = SetSystemExceptionObserver(&RecordLog);
  allocationtest::SweepAllocationFailures(
      [&] {
        fresh = std::make_unique<NFont>();
        Open(*fresh, "DejaVuSans.ttf", -13);
      },
      [&] {
        Draw(canvas, *fresh, {0, 0, 159, 59}, "Glyphs rendered for the first time", 0, kInk,
             BlendMode::AlphaBlend);
      },
      [](int64_t n, const std::exception_ptr& error) {
        EXPECT_EQ(allocationtest::OutcomeOf(error), "") << "block " << n;
      });
  SetSystemExceptionObserver(previous);
  EXPECT_FALSE(gLogged.empty());
  for (const NString& line : gLogged)
    EXPECT_EQ(line, NString("SYSTEM EXCEPTION! NDrawerToNBitmap::AlignedTextOut"));
}

// A frame one pixel outside the box, so the placement inside it shows.
void Frame(NBitmap& scene, const NRect& box) {
  for (int32_t x = box.Left - 1; x <= box.Right + 1; ++x)
    *scene.Pixel(x, box.Top - 1) = *scene.Pixel(x, box.Bottom + 1) = 0xFF9098A0u;
  for (int32_t y = box.Top - 1; y <= box.Bottom + 1; ++y)
    *scene.Pixel(box.Left - 1, y) = *scene.Pixel(box.Right + 1, y) = 0xFF9098A0u;
}

// The scene under the build folder, compared pixel for pixel with the
// committed reference; both paths are printed.
void ExpectMatchesReference(const std::string& name, const NBitmap& scene) {
  const std::string output = std::string(DRAWER_SCENE_OUTPUT) + "/" + name + ".png";
  const std::string reference = std::string(DRAWER_TEST_DATA) + "/" + name + ".png";
  std::filesystem::create_directories(DRAWER_SCENE_OUTPUT);
  std::string error;
  ASSERT_TRUE(WriteScenePng(output, scene, error)) << error;
  std::cout << "scene " << name << ": " << output << "\n";
  NBitmap expected;
  if (!ReadScenePng(reference, expected, error)) {
    ADD_FAILURE() << "no reference " << reference << " (" << error << "); look at " << output;
    return;
  }
  EXPECT_EQ(Difference(scene, expected), "same") << output << " against " << reference;
}

TEST_F(AlignedText, SceneMatchesItsReference) {
  NFont sans, bold;
  Open(sans, "DejaVuSans.ttf", -13);
  Open(bold, "DejaVuSans-Bold.ttf", -16);
  NBitmap scene(360, 220);
  for (int32_t y = 0; y < scene.Height; ++y)
    for (int32_t x = 0; x < scene.Width; ++x)
      *scene.Pixel(x, y) = x < 180 ? 0xFFF4F1EAu
                                   : 0xFF000000u | uint32_t(30 + y / 2) << 16 |
                                         uint32_t(40 + x / 8) << 8 | uint32_t(90 + y / 3);
  const NString paragraph = "The quick brown fox jumps over the lazy dog, then naps in the sun.";
  const auto text = [&](NFont& font, const NRect& box, const NString& words, uint8_t flags,
                        uint32_t colour, BlendMode mode) {
    Frame(scene, box);
    Draw(scene, font, box, words, flags, colour, mode);
  };
  text(sans, {10, 10, 169, 69}, paragraph, 0, 0xFF202020u, BlendMode::AlphaBlend);
  text(sans, {190, 10, 349, 69}, paragraph, TextAlignJustify, 0xFFFFFFFFu, BlendMode::Screen);
  text(sans, {10, 80, 169, 99}, "Centred in the middle", 0x19, 0x80A02010u, BlendMode::AlphaBlend);
  text(sans, {190, 80, 349, 99}, "Right, at the bottom", 0x16, 0xFFFFFFFFu, BlendMode::Invert);
  bold.upperCase = true;
  text(bold, {10, 110, 169, 139}, "upper case", 0x19, 0xFF2060C0u, BlendMode::Modulate);
  text(bold, {190, 110, 349, 139}, "Added light", 0x19, 0xFF406080u, BlendMode::Add);
  // Wider than its box: centred past both sides, cut only by the clip.
  scene.SetClipRect({20, 150, 159, 209});
  text(sans, {60, 160, 119, 179}, "A line far wider than its box", 0x19, 0xFF802060u,
       BlendMode::AlphaBlend);
  scene.SetClipRect({0, 0, scene.Width - 1, scene.Height - 1});
  text(sans, {190, 150, 349, 151}, "First line shown whole\nsecond not", 0, 0xFFE0E040u,
       BlendMode::Lighten);
  ExpectMatchesReference("text", scene);
}

} // namespace drawertonbitmaptexttest
