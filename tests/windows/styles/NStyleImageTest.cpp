/*
 * Checks a style image: reading its frame and layout attributes over defaults, deriving its frame
 * colours, and painting. Painting goes into a recording drawer, which keeps its calls as lines of
 * text with the target and the drawing options, and for a bitmap its address and source rectangle.
 * The expected lines name a bitmap by that address, so they prove which one was used, be it the
 * image's own or a cached tinted copy. Rectangles include their right and bottom edges: {0, 0, 9,
 * 9} is 10 x 10.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "StyleImageFixture.h"
#include "drawer/RecordingDrawer.h"
#include "io/xml/NXmlKey.h"
#include "text/format/NColour.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/NStyleImage.h"

namespace {

// Same text as the drawer writes for a bitmap. It identifies the object, not its pixels, so it
// holds as long as the bitmap stays in place.
std::string AddressOf(const NBitmap& bitmap) {
  std::ostringstream out;
  out << &bitmap;
  return out.str();
}

// Frame and layout blocks read from "<image .../>" over defaults.
NStyleImage ReadOver(const std::string& attributes, const NStyleImage& defaults,
                     bool invert = false) {
  ImageStyle style;
  style.SetInvertColors(invert);
  NXmlElement element;
  ParseElement(element, "<image " + attributes + "/>");
  NStyleImage image;
  NStyleImage::ReadFrame(image, element, style, defaults);
  NStyleImage::ReadLayout(image, element, defaults);
  return image;
}

NStyleBitmap& AddBitmap(NStyleImage& image, int32_t width, int32_t height, int32_t minw = 0,
                        int32_t minh = 0) {
  // The shared pointer owns the record, so the returned reference stays valid when later calls
  // make the vector grow.
  NStyleBitmap& bitmap = *image.Bitmaps.emplace_back(std::make_shared<NStyleBitmap>());
  bitmap.Bitmap.Create(width, height);
  bitmap.MinW = minw;
  bitmap.MinH = minh;
  return bitmap;
}

} // namespace

TEST(NStyleImageReadTest, LayoutKeywordsAndOversampling) {
  NStyleImage defaults;
  defaults.Fill = BitmapLayout::VPattern;
  defaults.HFill = BitmapLayout::HPattern;
  defaults.Oversampling = 3;
  defaults.MinW = 9;
  const NStyleImage absent = ReadOver("", defaults);
  EXPECT_EQ(absent.Oversampling, 1); // never taken from the defaults
  EXPECT_EQ(absent.Fill, BitmapLayout::VPattern);
  EXPECT_EQ(absent.HFill, BitmapLayout::HPattern);
  EXPECT_EQ(absent.MinW, 9);

  // An unknown word is not treated as absent: hfill does not get the default's HPattern.
  const NStyleImage written =
      ReadOver(R"(fill="pattern" hfill="weave" vfill="" minw="4" Oversampling="2")", defaults);
  EXPECT_EQ(written.Fill, BitmapLayout::Pattern);
  EXPECT_EQ(written.HFill, BitmapLayout::Stretch); // no fill keyword
  EXPECT_EQ(written.VFill, BitmapLayout::Stretch); // empty: the default's
  EXPECT_EQ(written.MinW, 4);
  EXPECT_EQ(written.Oversampling, 2);
  for (const char* oversampling : {"0", "-2"})
    EXPECT_EQ(ReadOver(std::string("Oversampling=\"") + oversampling + "\"", defaults).Oversampling,
              1)
        << oversampling;
}

TEST(NStyleImageReadTest, FrameAttributesAndTheirFallbacks) {
  NStyleImage defaults;
  defaults.Op = 7;
  defaults.CornerType = 5;
  defaults.GradientType = 6;
  defaults.Inversion = 0;
  defaults.Color = 0x12345678u;

  const NStyleImage absent = ReadOver("", defaults);
  EXPECT_EQ(absent.Op, 7);
  EXPECT_EQ(absent.CornerType, 5);
  EXPECT_EQ(absent.GradientType, 6);
  EXPECT_EQ(absent.Inversion, 0);
  EXPECT_EQ(absent.Color, 0x12345678u);
  EXPECT_EQ(absent.Alpha, 255);

  struct Case {
    const char* attributes;
    int32_t op, corner, gradient, inversion;
  };
  // The defaults differ from the keyword fallbacks, which shows the rule for an empty text: op
  // keeps the default 7, while corner, gradient and inversion go to 1, 2 and 3, as they do for an
  // unknown word. An unknown op gives 1. Case is ignored.
  const Case cases[] = {
      {R"(op="Screen" cornertype="" gradienttype="3" inversion="bY tHe PaRent")", 4, 1, 2, 2},
      {R"(op="Glitter" cornertype="round EXTERIOR" gradienttype="Horizontal" inversion="?")", 1, 2,
       4, 3},
      {R"(op="" cornertype="Twisted" gradienttype="" inversion="")", 7, 1, 2, 3},
  };
  for (const Case& c : cases) {
    const NStyleImage image = ReadOver(c.attributes, defaults);
    EXPECT_EQ(image.Op, c.op) << c.attributes;
    EXPECT_EQ(image.CornerType, c.corner) << c.attributes;
    EXPECT_EQ(image.GradientType, c.gradient) << c.attributes;
    EXPECT_EQ(image.Inversion, c.inversion) << c.attributes;
  }
  // A number given for a keyword is read as its text, which is none.
  NXmlElement element;
  element.SetAttribute(NXmlKey::FromText("gradienttype"), NVariant(int32_t{3}));
  EXPECT_EQ(ReadGradientType(element, NXmlKey::FromText("gradienttype"), 6), 2);

  // Both are cut to 8 bits: 300 - 256 = 44, and 256 leaves 0, which is false.
  EXPECT_EQ(ReadOver(R"(alpha="300" minimalsizebycorners="256")", defaults).Alpha, 44);
  EXPECT_FALSE(ReadOver(R"(minimalsizebycorners="256")", defaults).MinimalSizeByCorners);
}

TEST(NStyleImageReadTest, ColoursParseAsHexAndInvertWithTheStyle) {
  const NStyleImage defaults;
  struct Case {
    const char* text;
    bool invert;
    uint32_t expected;
  };
  // Inversion turns the brightest channel v into 255 - v and scales the others with it, alpha
  // untouched. In 40200077 red 64 becomes 191 and green 32 x 191 / 64 = 95; FF8000 has v = 255 and
  // ends black. Of seven digits the last six count: FF00008 reads as F00008.
  const Case cases[] = {
      {"FF0000", false, Bgra(0, 0, 255, 255)},    {"FF000080", false, Bgra(0, 0, 255, 0x80)},
      {"FF00008", false, Bgra(8, 0, 0xF0, 255)}, // seven digits: RRGGBB
      {"zz", false, Bgra(0, 0, 0, 255)},          {"FF8000", true, Bgra(0, 0, 0, 255)},
      {"40200077", true, Bgra(0, 95, 191, 0x77)}, {"000000", true, Bgra(255, 255, 255, 255)},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const NStyleImage image =
        ReadOver("color=\"" + text + "\" rectanglecolor=\"" + text + "\"", defaults, c.invert);
    EXPECT_EQ(image.Color, c.expected) << c.text;
    EXPECT_EQ(image.RectColor, c.expected) << c.text;
  }
  // An empty colour keeps the default's, inverted too under InvertColors.
  NStyleImage coloured;
  coloured.Color = Bgra(0, 0x20, 0x40, 9);
  EXPECT_EQ(ReadOver(R"(color="")", coloured, true).Color, Bgra(0, 95, 191, 9));
}

TEST(NStyleImageReadTest, FrameColorsFollowTheControlColourOnlyWhenItHasAlpha) {
  NStyleImage image;
  image.Color = Bgra(90, 140, 200, 255);
  image.RectColor = Bgra(30, 30, 30, 200);
  image.Colorization.ControlAmount = 200;
  image.Colorization.RectangleControlAmount = 0;
  StyledControl control;
  uint32_t colour = 0, rectColour = 0;
  // Both colours have alpha 0 but a full channel, so a test for a nonzero colour instead of a
  // nonzero alpha would tint here.
  for (uint32_t transparent : {0x00FF0000u, 0x0000FF00u}) {
    control.OwnColor = transparent;
    image.GetFrameColors(&control, colour, rectColour);
    EXPECT_EQ(colour, image.Color);
    EXPECT_EQ(rectColour, image.RectColor);
  }
  control.OwnColor = Bgra(0, 128, 255, 255);
  image.GetFrameColors(&control, colour, rectColour);
  uint32_t expected = image.Color;
  ColorizePixel(expected, ColorizeTarget(control.OwnColor, 200), true, true, 0);
  EXPECT_EQ(colour, expected);
  EXPECT_NE(colour, image.Color);
  EXPECT_EQ(rectColour, image.RectColor); // its amount is 0
}

TEST(NStyleImagePaintTest, TheFirstBitmapThatFitsIsDrawn) {
  struct Case {
    std::vector<int32_t> minWidths;
    int32_t drawn; // index, or -1 for none
  };
  // The target is 50 wide. Minimum 100 is passed over, 40 fits and ends the search although 10
  // fits as well; with 100 and 60 no entry fits and nothing is drawn.
  const Case cases[] = {
      {{100, 40, 10}, 1}, // not the largest that fits: the first
      {{10, 40, 100}, 0},
      {{100}, 0}, // a single bitmap is drawn whatever its minimum
      {{100, 60}, -1},
  };
  for (const Case& c : cases) {
    NStyleImage image;
    for (int32_t minw : c.minWidths)
      AddBitmap(image, 8, 8, minw);
    RecordingDrawer drawer;
    image.Paint(nullptr, drawer, {0, 0, 49, 19}, 255, false);
    if (c.drawn < 0) {
      EXPECT_TRUE(drawer.calls.empty());
      continue;
    }
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_NE(drawer.calls[0].find(AddressOf(image.Bitmaps[c.drawn]->Bitmap)), std::string::npos)
        << drawer.calls[0];
  }
}

TEST(NStyleImagePaintTest, AValuePicksAFrameOfTheStripTiesToEven) {
  struct Case {
    int32_t height;
    double value;
    const char* source; // empty: nothing drawn
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Frames are squares as wide as the strip, and the index is value x (frames - 1), kept within
  // the strip: 320 rows hold 10 frames, so 0.5 gives 4.5, rounded to the even 4, and row 4 x 32 =
  // 128. 100 rows hold 3, so 0.5 gives frame 1. 20 rows hold none. NaN counts as 0.
  const Case cases[] = {
      {320, 0.5, "(0,128,31,159)"}, // 4.5 -> 4
      {320, 1.0, "(0,288,31,319)"},
      {320, 0.0, "(0,0,31,31)"},
      {320, 7.0, "(0,288,31,319)"},
      {320, -1.0, "(0,0,31,31)"},
      {320, nan, "(0,0,31,31)"},
      {100, 0.5, "(0,32,31,63)"}, // 3 whole frames
      {20, 0.5, ""},
  };
  for (const Case& c : cases) {
    NStyleImage image;
    const NBitmap& strip = AddBitmap(image, 32, c.height).Bitmap;
    const double start = 0.25;
    // The image holds pointers to the values, not the values, so they must live until Paint
    // returns.
    image.Value = &c.value;
    image.StartValue = &start;
    image.Arc = true;
    RecordingDrawer drawer;
    image.Paint(nullptr, drawer, {0, 0, 63, 63}, 255, true);
    if (*c.source == 0) {
      EXPECT_TRUE(drawer.calls.empty()) << c.height;
      continue;
    }
    ASSERT_EQ(drawer.calls.size(), 1u) << c.value;
    EXPECT_EQ(
        drawer.calls[0].rfind("StretchBltArc (0,0,63,63) " + AddressOf(strip) + " " + c.source, 0),
        0u)
        << c.value << ": " << drawer.calls[0];
  }
}

TEST(NStyleImagePaintTest, AFullArcIsAPlainStretchAndOthersSpanTheValueRange) {
  NStyleImage image;
  const NBitmap& strip = AddBitmap(image, 10, 30).Bitmap;
  double start = 0, value = 1;
  image.Value = &value;
  image.StartValue = &start;
  image.Arc = true;
  image.BaseAngle = 0.5;
  RecordingDrawer drawer;
  // From 0 to 1 the arc covers its whole range, so the last frame is drawn as a plain stretch
  // without angles.
  image.Paint(nullptr, drawer, {0, 0, 9, 9}, 255, true);
  ASSERT_EQ(drawer.calls.size(), 1u);
  EXPECT_EQ(drawer.calls[0], "StretchBlt (0,0,9,9) " + AddressOf(strip) + " (0,20,9,29) 255 m1");

  // The image sees the new value through its pointer. 0.5 picks frame 1 of 3, rows 10 to 19.
  value = 0.5;
  drawer.calls.clear();
  image.Paint(nullptr, drawer, {0, 0, 9, 9}, 255, true);
  ASSERT_EQ(drawer.calls.size(), 1u);
  std::ostringstream expected;
  // BaseAngle 0.5 is left free at both ends, so the sweep is 2 pi - 1. Start 0 lies at angle 0.5,
  // and value 0.5 at 0.5 x (2 pi - 1) + 0.5 = pi.
  const double sweep = 2 * std::numbers::pi - 1;
  expected << "StretchBltArc (0,0,9,9) " << &strip << " (0,10,9,19) " << 0.5 << ' '
           << 0.5 * sweep + 0.5 << " 255 m1";
  EXPECT_EQ(drawer.calls[0], expected.str());
}

TEST(NStyleImagePaintTest, TheFrameRectangleTakesItsGradientEndAndBlendModes) {
  struct Case {
    uint32_t color;
    int32_t gradient, op;
    bool withBitmap;
    const char* fill; // the frame's one drawing call; empty for none
  };
  // The gradient's end moves the brightest channel by the gradient and scales the others along. A
  // gradient of 300 counts as 44, so red 100 becomes 144 and green 20 x 144 / 100 = 28 (1c). A
  // fill of alpha 0 draws nothing.
  const Case cases[] = {
      // Fill (200, 100, 50), gradient 16: t = 184, each channel x 184 / 200.
      {Bgra(50, 100, 200, 255), 16, 1, false, "FillRectangleGradient (3,4,8,11) ffc86432 ffb85c2e"},
      // Below 128 the end brightens; black turns grey.
      {Bgra(0, 0, 0, 255), 16, 1, false, "FillRectangleGradient (3,4,8,11) ff000000 ff101010"},
      {Bgra(0, 20, 100, 255), 300, 1, false, "FillRectangleGradient (3,4,8,11) ff641400 ff901c00"},
      {Bgra(0, 0, 100, 255), 0, 1, false, "FillRectangle (3,4,8,11) ff640000 m1"},
      {Bgra(0, 0, 100, 0), 16, 1, false, ""},
      // Copy over a bitmap blends a translucent fill.
      {Bgra(0, 0, 100, 128), 0, 12, true, "FillRectangle (3,4,8,11) 80640000 m1"},
      {Bgra(0, 0, 100, 255), 0, 12, true, "FillRectangle (3,4,8,11) ff640000 m12"},
      {Bgra(0, 0, 100, 128), 0, 12, false, "FillRectangle (3,4,8,11) 80640000 m12"},
  };
  for (const Case& c : cases) {
    NStyleImage image;
    image.Color = c.color;
    image.Gradient = c.gradient;
    image.Op = c.op;
    image.CornerType = 0;
    image.GradientType = 0;
    // Borders shrink the rectangle and offsets shift it, even past the target: x runs from 0 + 2 +
    // 1 = 3 to 9 - 2 + 1 = 8, y from 0 + 1 + 3 = 4 to 9 - 1 + 3 = 11.
    image.RectBorderX = 2;
    image.RectBorderY = 1;
    image.RectOffsetX = 1;
    image.RectOffsetY = 3;
    if (c.withBitmap) AddBitmap(image, 4, 4).Fill = BitmapLayout::Disabled;
    RecordingDrawer drawer;
    image.Paint(nullptr, drawer, {0, 0, 9, 9}, 255, true);
    std::vector<std::string> frame;
    for (const std::string& call : drawer.calls)
      if (call.rfind("Fill", 0) == 0) frame.push_back(call);
    if (*c.fill == 0) {
      EXPECT_TRUE(frame.empty()) << std::hex << c.color;
      continue;
    }
    ASSERT_EQ(frame.size(), 1u) << std::hex << c.color;
    EXPECT_EQ(frame[0].rfind(c.fill, 0), 0u) << frame[0];
  }
}

TEST(NStyleImagePaintTest, ColorizedCopiesAreCachedPerControlColour) {
  NStyleImage image;
  NStyleBitmap& bitmap = AddBitmap(image, 2, 2);
  bitmap.Bitmap.Fill(Bgra(90, 140, 200, 255));
  bitmap.Colorization.ControlAmount = 255;
  image.Colorization.ControlAmount = 255;
  StyledControl control;
  // Each call paints with a new drawer but the same image, so the cache carries over between
  // calls. at(0) throws if nothing was drawn.
  const auto drawnWith = [&](uint32_t colour) {
    control.OwnColor = colour;
    RecordingDrawer drawer;
    image.Paint(&control, drawer, {0, 0, 1, 1}, 255, false);
    return drawer.calls.at(0);
  };
  EXPECT_NE(drawnWith(0x00FF0000u).find(AddressOf(bitmap.Bitmap)), std::string::npos);
  EXPECT_TRUE(bitmap.Copies.empty()); // a colour of alpha 0 tints nothing

  const std::string red = drawnWith(0xFFFF0000u);
  ASSERT_EQ(bitmap.Copies.size(), 1u);
  const NBitmap& redCopy = bitmap.Copies[0]->Bitmap;
  EXPECT_NE(red.find(AddressOf(redCopy)), std::string::npos);
  uint32_t expected = Bgra(90, 140, 200, 255);
  ColorizePixel(expected, ColorizeTarget(0xFFFF0000u, 255), true, true, 0);
  EXPECT_EQ(*redCopy.Pixel(1, 1), expected);

  drawnWith(0xFF00FF00u);
  EXPECT_EQ(bitmap.Copies.size(), 2u);
  // Equal text means the same bitmap address, so the first red copy was used again rather than
  // built anew.
  EXPECT_EQ(drawnWith(0xFFFF0000u), red); // reused, moved to the front
  EXPECT_EQ(bitmap.Copies[0]->ControlColor, 0xFFFF0000u);
  EXPECT_EQ(bitmap.Copies.size(), 2u);

  // Forty more colours overrun the cache, which ends at kKeptCopies + 1 entries with the latest in
  // front. redCopy may refer to a dropped copy from here on.
  for (uint32_t i = 0; i < 40; ++i)
    drawnWith(0xFF000000u | i);
  EXPECT_EQ(bitmap.Copies.size(), NStyleBitmap::kKeptCopies + 1);
  EXPECT_EQ(bitmap.Copies[0]->ControlColor, 0xFF000000u | 39);
}

TEST(NStyleImagePaintTest, FittingShrinksOnlyLargerBitmapsAndRotationTurnsTheWholeBitmap) {
  struct Case {
    int32_t width, height;
    const char* target;
  };
  // 20 x 10 is scaled by 1/2 to 10 x 5 and starts at row (10 - 5) / 2 = 2, thus rows 2 to 6. 4 x 6
  // keeps its size and starts at column (10 - 4) / 2 = 3 and row (10 - 6) / 2 = 2.
  const Case cases[] = {
      {20, 10, "(0,2,9,6)"}, // halved, centred
      {4, 6, "(3,2,6,7)"},   // never enlarged
  };
  for (const Case& c : cases) {
    NStyleImage image;
    const NBitmap& bitmap = AddBitmap(image, c.width, c.height).Bitmap;
    image.Alpha = 127; // ((127 + 1) x 255) >> 8
    RecordingDrawer drawer;
    image.Paint(nullptr, drawer, {0, 0, 9, 9}, 255, false);
    ASSERT_EQ(drawer.calls.size(), 1u);
    std::ostringstream expected;
    expected << "StretchBlt " << c.target << ' ' << &bitmap << " (0,0," << c.width - 1 << ','
             << c.height - 1 << ") 127 m1";
    EXPECT_EQ(drawer.calls[0], expected.str());
  }

  NStyleImage image;
  const NBitmap& bitmap = AddBitmap(image, 8, 8).Bitmap;
  const double value = 0.25;
  image.Value = &value;
  // With Rotate the value turns the bitmap instead of picking a frame, so the source is all of it.
  // The angle is (2 x 0.5 - 2 pi) x 0.25, about -1.32.
  image.Rotate = true;
  image.BaseAngle = 0.5;
  RecordingDrawer drawer;
  image.Paint(nullptr, drawer, {0, 0, 9, 9}, 255, true);
  ASSERT_EQ(drawer.calls.size(), 1u);
  std::ostringstream expected;
  expected << "RotatedBlt (0,0,9,9) " << &bitmap << " (0,0,7,7) "
           << static_cast<float>((1 - 2 * std::numbers::pi) * 0.25) << " 255 m1";
  EXPECT_EQ(drawer.calls[0], expected.str());
}
