#include "windows/styles/NStyle.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "StyleFixture.h"
#include "core/containers/NException.h"
#include "graphics/fonts/FontEnvironment.h"
#include "graphics/fonts/NFontFace.h"
#include "io/xml/NXmlElement.h"

namespace {

std::string Message(const NException& error) {
  std::string text;
  for (int32_t i = 0; i < error.GetMessage().Length(); ++i)
    text.push_back(static_cast<char>(error.GetMessage().UnitAt(i)));
  return text;
}

class StyleTest : public ::testing::Test {
protected:
  // A style read from library at the display's scale.
  void Read(const StyleLibrary& library) {
    library.LoadInto(mStyle);
    mStyle.ReadStyle(nullptr);
  }
  static StyleLibrary WithResize(const std::string& resize) {
    StyleLibrary library;
    library.attributes = "Resize=\"" + resize + "\"";
    return library;
  }

  TestAssets mAssets;
  TestStyle mStyle;
};

TEST_F(StyleTest, ResizeBelowATenthReadsAsOneAndAbsentResizeTakesTheDisplayScale) {
  const DisplayScale display(120);
  Read(WithResize("0.05"));
  EXPECT_DOUBLE_EQ(mStyle.GetResize(), 1.0);
  EXPECT_DOUBLE_EQ(mStyle.GetScale(), 1.25);
  NXmlElement stored;
  mStyle.StoreSettings(stored);
  EXPECT_DOUBLE_EQ(stored.GetRequiredAttribute("Resize").ToDouble(), 1.0);

  Read(StyleLibrary());
  EXPECT_DOUBLE_EQ(mStyle.GetResize(), 1.0);
  EXPECT_DOUBLE_EQ(mStyle.GetScale(), 1.25);
}

// A stored factor past any size the configuration offers is held to the
// largest one, so its bitmaps stay within what a screen shows.
TEST_F(StyleTest, HugeResizeIsHeldToTheLargestFactor) {
  const DisplayScale display(0);
  for (const char* resize : {"1e9", "inf", "5"}) {
    SCOPED_TRACE(resize);
    EXPECT_NO_THROW(Read(WithResize(resize)));
    EXPECT_DOUBLE_EQ(mStyle.GetResize(), NStyle::kMaxResize);
  }
  Read(WithResize("3"));
  EXPECT_DOUBLE_EQ(mStyle.GetResize(), 3.0);
}

TEST_F(StyleTest, LengthsScaleToTheNearestEvenTieOnlyBeyondOnePercent) {
  const DisplayScale display(0);
  struct Case {
    const char* resize;
    int32_t length, scaled;
  } const cases[] = {{"1.005", 10, 10}, {"1.25", 10, 12}, {"1.25", 9, 11}, {"1.25", 14, 18},
                     {"1.5", 1, 2},     {"1.5", 3, 4},    {"0.75", 10, 8}, {"2", -3, -6}};
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.resize) + " x " + std::to_string(test.length));
    Read(WithResize(test.resize));
    EXPECT_EQ(mStyle.ScaleX(test.length), test.scaled);
    EXPECT_EQ(mStyle.ScaleY(test.length), test.scaled);
  }
  // Lengths beyond the int32 range are held to it.
  mStyle.SetScale(1e12);
  EXPECT_EQ(mStyle.ScaleX(1000), INT32_MAX);
  EXPECT_EQ(mStyle.ScaleY(-1000), INT32_MIN);
}

TEST_F(StyleTest, MetricsTakeTheirDefaultsAndScaleByKind) {
  const DisplayScale display(0);
  StyleLibrary library = WithResize("1.5");
  library.attributes += " YSpaceInNContent=\"9\" AutoColorInvertLimit=\"0\" LabelSpace=\"4\"";
  Read(library);
  EXPECT_EQ(mStyle.GetMetric(0), 6);   // XSpaceInNContent 4, scaled
  EXPECT_EQ(mStyle.GetMetric(1), 9);   // read, not scaled
  EXPECT_EQ(mStyle.GetMetric(4), 2);   // DefLayoutSpace 1 + Scale(2) - 2
  EXPECT_EQ(mStyle.GetMetric(7), 6);   // LabelSpace 4, scaled
  EXPECT_EQ(mStyle.GetMetric(19), 24); // MaxStdIconSizeY, scaled vertically
  EXPECT_EQ(mStyle.GetMetric(25), 4);  // WindowBorderSizeY 3 x 1.5, ties to even
  EXPECT_EQ(mStyle.GetMetric(27), 128);
  EXPECT_EQ(mStyle.GetMetric(36), 50);
  EXPECT_THROW(mStyle.GetMetric(50), NException);
}

TEST_F(StyleTest, ThirteenScaledPicksTheIconSetAndIconsDecodeAtThatSize) {
  const DisplayScale display(0);
  struct Case {
    const char* resize;
    int32_t size;
    bool largeSet;
    uint8_t coverage; // the 13-pixel set is all 200, icon 5 of the 26-pixel set 5
  } const cases[] = {{"1", 13, false, 200}, {"1.31", 17, false, 200}, {"1.385", 18, true, 5}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.resize);
    Read(WithResize(test.resize));
    EXPECT_EQ(mStyle.UsesLargeIconSet(), test.largeSet);
    const NAlphaMask& icon = mStyle.GetIcon(5);
    EXPECT_EQ(icon.Width, test.size);
    EXPECT_EQ(icon.Height, test.size);
    EXPECT_FALSE(icon.ScalesWithDisplay());
    EXPECT_EQ(icon.Row(test.size / 2)[test.size / 2], test.coverage);
  }
}

TEST_F(StyleTest, IconsWithoutTablesStayEmpty) {
  const DisplayScale display(0);
  Read(StyleLibrary());
  NRegisterStyleAssets(nullptr);
  EXPECT_EQ(mStyle.GetIcon(0).Width, 0);
  EXPECT_THROW(mStyle.GetIcon(NStyle::kIconCount), NException);
}

TEST_F(StyleTest, StandardBitmapsKeepTheirDesignedSizeFromOneToJustBelowOneAndAHalf) {
  const DisplayScale display(0);
  struct Case {
    const char* resize;
    int32_t side;
  } const cases[] = {{"1", 48}, {"1.25", 48}, {"1.5", 72}, {"0.75", 36}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.resize);
    StyleLibrary library = WithResize(test.resize);
    library.resources = {{"bitmapyes", TgaImage(48, 48, 0xFF00FF00)}};
    Read(library);
    const NBitmap& yes = mStyle.GetBitmap(0);
    EXPECT_EQ(yes.Width, test.side);
    EXPECT_EQ(yes.Height, test.side);
    if (test.side == 48) {
      EXPECT_EQ(*yes.Pixel(24, 24), 0xFF00FF00u);
    }
    EXPECT_FALSE(yes.ScalesWithDisplay());
  }
  // A missing bitmap is one transparent pixel.
  Read(StyleLibrary());
  const NBitmap& no = mStyle.GetBitmap(1);
  EXPECT_EQ(no.Width, 1);
  EXPECT_EQ(no.Height, 1);
  EXPECT_EQ(*no.Pixel(0, 0), 0u);
}

TEST_F(StyleTest, InvertBitmapsInvertsTheStandardBitmaps) {
  const DisplayScale display(0);
  StyleLibrary library;
  library.attributes = "invertbitmaps=\"1\"";
  library.resources = {{"bitmapnotice", TgaImage(2, 2, 0xFFFFFFFF)}};
  Read(library);
  EXPECT_EQ(*mStyle.GetBitmap(2).Pixel(0, 0) & 0xFFFFFF, 0u);
}

TEST_F(StyleTest, ResourceIconsDecodeAndScaleWithoutTheKeptSizeRange) {
  const DisplayScale display(0);
  StyleLibrary library = WithResize("1.25");
  library.resources = {{"iconon", MaskStream(8, 4, Bytes(32, 90))}, {"iconbad", {1, 2, 3}}};
  Read(library);
  NAlphaMask icon;
  mStyle.ReadResourceIcon(icon, NString("iconon"), true);
  EXPECT_EQ(icon.Width, 10);
  EXPECT_EQ(icon.Height, 5);
  EXPECT_FALSE(icon.ScalesWithDisplay());
  mStyle.ReadResourceIcon(icon, NString("iconon"), false);
  EXPECT_EQ(icon.Width, 8);
  // An undecodable resource leaves the icon as it was; a missing one empties it.
  mStyle.ReadResourceIcon(icon, NString("iconbad"), false);
  EXPECT_EQ(icon.Width, 8);
  mStyle.ReadResourceIcon(icon, NString("iconoff"), true);
  EXPECT_EQ(icon.Width, 0);
}

// -- Fonts --------------------------------------------------------------------

TEST_F(StyleTest, FontsWithoutANamedFaceFallBackToTheFirstSystemFont) {
  const DisplayScale display(0);
  StyleLibrary library = WithResize("1.5");
  library.items =
      "<fonts><normal height=\"10\" bold=\"1\" spacebetweenchars=\"0.5\" "
      "verticalshift=\"2\" verticalspace=\"-1\"/>"
      "<bold><face name=\"\"/><face name=\"DejaVu Sans Book\" bold=\"1\" height=\"8\"/></bold>"
      "<italic id=\"missing\"/><small/><large1/><large2/><large3 height=\"10\"/></fonts>";
  Read(library);
  // Neither Roboto nor its fallbacks are installed: the first system font,
  // as the list has it, whatever "bold" the element has.
  const NFontFile first = NFont::GetSystemFonts().front();
  const NFont& normal = mStyle.GetFont(NStyle::kNormal, nullptr);
  ASSERT_NE(normal.face, nullptr);
  EXPECT_EQ(normal.face->path, first.path);
  EXPECT_EQ(normal.face->bold, first.bold);
  EXPECT_DOUBLE_EQ(normal.face->GetHeight(), 15);
  EXPECT_EQ(normal.spacing, 32);
  EXPECT_EQ(normal.verticalShift, 2);
  EXPECT_EQ(normal.verticalSpace, -1);
  // The first face with a name decides, with its own size.
  const NFont& bold = mStyle.GetFont(NStyle::kBold, nullptr);
  ASSERT_NE(bold.face, nullptr);
  EXPECT_EQ(bold.face->faceName, NString("DejaVu Sans Book"));
  EXPECT_TRUE(bold.face->bold);
  EXPECT_TRUE(bold.description.bold);
  EXPECT_DOUBLE_EQ(bold.face->GetHeight(), 12);
  // A missing font resource falls back as well; no "height" keeps 12 unscaled.
  const NFont& italic = mStyle.GetFont(NStyle::kItalic, nullptr);
  ASSERT_NE(italic.face, nullptr);
  EXPECT_DOUBLE_EQ(italic.face->GetHeight(), 12);
  // Without "large4", large3 serves at three times its size.
  EXPECT_DOUBLE_EQ(mStyle.GetFont(NStyle::kLarge3, nullptr).face->GetHeight(), 15);
  EXPECT_DOUBLE_EQ(mStyle.GetFont(NStyle::kLarge4, nullptr).face->GetHeight(), 45);
}

TEST_F(StyleTest, AFontResourceServesWhenNoFaceIsNamed) {
  const DisplayScale display(0);
  StyleLibrary library;
  std::string font = FontEnvironment::SourceFont("DejaVuSerif.ttf");
  FILE* file = fopen(font.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  Bytes bytes;
  for (int c; (c = fgetc(file)) != EOF;)
    bytes.push_back(static_cast<uint8_t>(c));
  fclose(file);
  library.resources = {{"serif", bytes}};
  library.items = "<fonts><normal id=\"serif\" height=\"11\"/><bold/><italic/><small/><large1/>"
                  "<large2/><large3/><large4/></fonts>";
  Read(library);
  const NFont& normal = mStyle.GetFont(NStyle::kNormal, nullptr);
  ASSERT_NE(normal.face, nullptr);
  EXPECT_FALSE(normal.face->IsShared());
  EXPECT_EQ(normal.face->faceName, NString("DejaVu Serif Book"));
}

TEST_F(StyleTest, UpperCaseFollowsTheStyleAndTheControl) {
  const DisplayScale display(0);
  StyleLibrary library;
  library.attributes = "EnableUpperCase=\"1\"";
  Read(library);
  StyledControl control;
  EXPECT_TRUE(mStyle.GetFont(0, nullptr).upperCase);
  EXPECT_TRUE(mStyle.GetFont(0, &control).upperCase);
  control.UpperCaseAllowed = false;
  EXPECT_FALSE(mStyle.GetFont(0, &control).upperCase);
}

TEST_F(StyleTest, MissingFontElementsNameTheSubItem) {
  const DisplayScale display(0);
  struct Case {
    const char* items;
    const char* message;
  } const cases[] = {
      {"", "Could not find required subitem (fonts)."},
      {"<fonts><normal/><italic/><small/><large1/><large2/><large3/></fonts>",
       "Could not find required subitem (bold)."},
      {"<fonts><normal/><bold/><italic/><small/><large1/><large2/></fonts>",
       "Could not find required subitem (large3)."},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.message);
    StyleLibrary library;
    library.items = test.items;
    library.LoadInto(mStyle);
    try {
      mStyle.ReadStyle(nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const NException& error) {
      EXPECT_EQ(Message(error), test.message);
    }
  }
}

// -- Colours ------------------------------------------------------------------

TEST_F(StyleTest, TextAndShapeTakeTheBrighterOfMainColorTwoAndItsContrast) {
  const DisplayScale display(0);
  struct Case {
    const char* main2;
    uint32_t text, alternate;
  } const cases[] = {
      {"202020FF", 0xFFFFFFFF, 0xFF202020},
      {"808080FF", 0xFF808080, 0xFF000000},
      {"00004080", 0x800000FF, 0x80000040}, // dark blue at half alpha: full blue
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.main2);
    StyleLibrary library;
    library.attributes =
        std::string("NoColor2ForTextAndShapes=\"0\" MainColor2=\"") + test.main2 + "\"";
    Read(library);
    for (int32_t index : {NStyle::kText, NStyle::kShape}) {
      EXPECT_EQ(mStyle.Color(index), test.text);
      EXPECT_EQ(mStyle.Alternate(index), test.alternate);
    }
  }
  // With the metric on, white over black whatever main colour 2 is.
  Read(StyleLibrary());
  EXPECT_EQ(mStyle.Color(NStyle::kText), 0xFFFFFFFFu);
  EXPECT_EQ(mStyle.Alternate(NStyle::kShape), 0xFF000000u);
}

TEST_F(StyleTest, TableColoursKeepTheirHueAtTheTextValueAndAtOneTwentyEight) {
  const DisplayScale display(0);
  StyleLibrary library;
  library.attributes = "NoColor2ForTextAndShapes=\"0\" MainColor2=\"808080FF\"";
  library.items += "<colors red=\"FF000040\" green=\"00FF00\"/>";
  Read(library);
  EXPECT_EQ(mStyle.Color(NStyle::kRed), 0x40800000u);
  EXPECT_EQ(mStyle.Alternate(NStyle::kRed), 0x40800000u);
  EXPECT_EQ(mStyle.Color(NStyle::kGreen), 0xFF008000u);
  EXPECT_EQ(mStyle.Color(NStyle::kBlue), 0xFF808080u); // absent: black brought to the value
}

TEST_F(StyleTest, GetColorAppliesStateAlphasAndInversionOnlyForAControl) {
  const DisplayScale display(0);
  StyleLibrary library;
  library.items += "<colors disabledalpha=\"0.5\" focusedalpha=\"0.5\" clickedalpha=\"2\"/>";
  Read(library);
  StyledControl control;
  uint32_t colour = 0;
  mStyle.GetColor(colour, NStyle::kText, nullptr, 0);
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  mStyle.GetColor(colour, NStyle::kText, &control, 0);
  EXPECT_EQ(colour, 0x7FFFFFFFu);
  mStyle.GetColor(colour, NStyle::kText, &control, 1 | 2);
  EXPECT_EQ(colour, 0x7FFFFFFFu);
  mStyle.GetColor(colour, NStyle::kText, &control, 1 | 8); // clamped to 255
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  control.Inverted = true;
  mStyle.GetColor(colour, NStyle::kText, &control, 1);
  EXPECT_EQ(colour, 0xFF000000u);
  control.OwnInversion = true;
  mStyle.GetColor(colour, NStyle::kText, &control, 1);
  EXPECT_EQ(colour, 0xFFFFFFFFu);
}

TEST_F(StyleTest, AdjustColorBrightensOrDarkensColoursTooCloseToTheBackground) {
  const DisplayScale display(0);
  Read(StyleLibrary());
  StyledControl plain, inverted;
  inverted.Inverted = true;
  struct Case {
    const char* name;
    uint32_t shape, colour;
    const StyledControl* control;
    uint32_t result;
  } const cases[] = {
      {"black on dark", 0xFFFFFFFF, 0xFF000000, &plain, 0xFFFFFFFF},
      {"value 116 on dark", 0xFFFFFFFF, 0xFF747474, &plain, 0xFF747474},
      {"white on light", 0xFF202020, 0xFFFFFFFF, &plain, 0xFF606060},
      {"red on light keeps its hue", 0xFF202020, 0xFFFF0000, &plain, 0xFF603030},
      {"black on dark by inversion", 0xFF202020, 0xFF000000, &inverted, 0xFFFFFFFF},
      {"no control", 0xFFFFFFFF, 0xFF000000, nullptr, 0xFFFFFFFF},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    mStyle.SetShapeColor(test.shape);
    uint32_t result = 0;
    mStyle.AdjustColor(result, test.colour, test.control, 1);
    EXPECT_EQ(result, test.result);
  }
}

TEST_F(StyleTest, ValueButtonAndBarMeterColoursTintTheShapeColour) {
  const DisplayScale display(0);
  Read(StyleLibrary());
  StyledControl control;
  uint32_t colour = 0;
  // No colorize: the shape colour, its alpha scaled by ValueButtonAlpha 50.
  mStyle.GetValueButtonColor(colour, &control);
  EXPECT_EQ(colour, 0x32FFFFFFu);
  control.ValueButtonAlpha = 0;
  mStyle.GetValueButtonColor(colour, &control);
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  // The value's alpha step always applies: alpha 0 gives 0.
  control.SecondValueAlpha = 0;
  mStyle.GetValueColor(colour, &control);
  EXPECT_EQ(colour >> 24, 0u);
  // An opaque own colour gives its hue at the colour's brightness.
  control.OwnColor = 0xFF0000FF;
  mStyle.SetShapeColor(0xFFFF8080);
  mStyle.GetValueButtonColor(colour, &control);
  EXPECT_EQ(colour, 0xFF8081FFu);
  // Colorize 255 with an opaque main colour 3 tints the whole way.
  control.OwnColor = 0;
  control.ValueButtonColorize = 255;
  mStyle.SetMainColor(3, 0xFF00FF00);
  mStyle.GetValueButtonColor(colour, &control);
  EXPECT_EQ(colour, 0xFF01FF00u); // green, to the 8-bit hue's precision
  // The bar meter is the shape colour until BarMeterColorize is set.
  mStyle.GetBarMeterColor(colour, &control);
  EXPECT_EQ(colour, 0xFFFF8080u);
  mStyle.SetMetric(32, 255);
  mStyle.SetMainColor(0, 0xFF0000FF);
  mStyle.GetBarMeterColor(colour, &control);
  EXPECT_EQ(colour, 0xFF0003FFu);
}

TEST_F(StyleTest, HalfAlphaColourAndTextShadowAlphas) {
  const DisplayScale display(0);
  StyleLibrary library;
  library.attributes = "MainColor4=\"10203080\"";
  library.items += "<contentrendering><button textshadowalpha=\"77\"/></contentrendering>";
  Read(library);
  uint32_t colour = 0;
  mStyle.GetHalfAlphaColor(colour);
  EXPECT_EQ(colour, 0x40102030u);
  // (alpha x 128 + 128) >> 8: a rounded half that keeps 1 and 0.
  const uint32_t halves[][2] = {{255, 128}, {254, 127}, {1, 1}, {0, 0}};
  for (const auto& [alpha, half] : halves) {
    mStyle.SetMainColor(4, alpha << 24 | 0x102030u);
    mStyle.GetHalfAlphaColor(colour);
    EXPECT_EQ(colour, half << 24 | 0x102030u) << alpha;
  }
  StyledControl control;
  control.StyleElement = 8;
  EXPECT_EQ(mStyle.GetTextShadowAlpha(&control), 77);
  control.StyleElement = 9;
  EXPECT_EQ(mStyle.GetTextShadowAlpha(&control), 0);
}

TEST_F(StyleTest, AStyleWithoutItsOwnCloneRaisesAndServesEveryWindowItself) {
  StyledControl window;
  EXPECT_EQ(mStyle.GetForWindow(&window), &mStyle);
  try {
    mStyle.Clone();
    ADD_FAILURE() << "no exception";
  } catch (const NException& error) {
    EXPECT_EQ(Message(error), "Service \"Clone style\" is not implemented.");
    EXPECT_EQ(error.GetCode(), 1);
    EXPECT_TRUE(error.GetContext().IsEmpty());
  }
}

// -- Cursors ------------------------------------------------------------------

TEST_F(StyleTest, CursorsDecodeOnceWithHotSpotThresholdAndIndexSlot) {
  const DisplayScale display(0);
  NCursor& cursor = mStyle.GetCursor(9);
  ASSERT_TRUE(cursor.Image.HasPixels());
  EXPECT_EQ(cursor.Image.Width, 4);
  EXPECT_EQ(*cursor.Image.Pixel(1, 1), 0xFF090909u);
  EXPECT_EQ(cursor.Image.PixelScale, 2);
  EXPECT_EQ(cursor.HotSpotX, 35);
  EXPECT_EQ(cursor.HotSpotY, 33);
  EXPECT_EQ(cursor.AlphaThreshold, 50);
  // The 'Scri' tag's home slot is 3.
  EXPECT_EQ(HomeSlot(NCursor::kStyleIndexTag, NCursor::kSlotCount), 3);
  EXPECT_EQ(cursor.Slots[3].tag, NCursor::kStyleIndexTag);
  EXPECT_EQ(cursor.Slots[3].kind, NDataSlot::kPlain);
  EXPECT_EQ(reinterpret_cast<intptr_t>(cursor.Slots[3].data), 9);
  // Kept: a native cursor the window system stored stays.
  class Native : public NSlotData {};
  StoreSlot(cursor.Slots, MakeSlotTag("W3CU"), NDataSlot::kOwned, new Native);
  EXPECT_EQ(&mStyle.GetCursor(9), &cursor);
  EXPECT_NE(FindSlot(cursor.Slots, MakeSlotTag("W3CU")), -1);
}

TEST_F(StyleTest, AnUndecodableCursorStaysEmpty) {
  const DisplayScale display(0);
  mAssets.BreakCursor(2);
  const NCursor& cursor = mStyle.GetCursor(2);
  EXPECT_FALSE(cursor.Image.HasPixels());
  EXPECT_EQ(FindSlot(cursor.Slots, NCursor::kStyleIndexTag), -1);
}

// -- Borders ------------------------------------------------------------------

TEST_F(StyleTest, BordersComeFromTheElementOrTheWindowMetrics) {
  const DisplayScale display(0);
  Read(StyleLibrary());
  StyledControl control;
  control.WindowSize = {100, 50};
  control.StyleElement = 3;
  NRect frame, content;
  mStyle.GetContentRects(&control, frame, content);
  EXPECT_EQ(frame, (NRect{4, 5, 95, 44}));
  EXPECT_EQ(content, (NRect{6, 7, 93, 42}));
  EXPECT_EQ(mStyle.AddBorders(&control, false, 10), 18);
  EXPECT_EQ(mStyle.RemoveBorders(&control, true, 20), 10);
  EXPECT_EQ(mStyle.GetCaptionExtent(&control), (NSize{0, 14}));
  EXPECT_EQ(mStyle.GetOuterSize(&control, {10, 10}, 1), (NSize{22, 24}));
  EXPECT_TRUE(mStyle.IsInCaption(&control, {0, 6}));
  EXPECT_FALSE(mStyle.IsInCaption(&control, {0, 7}));

  control.CaptionType = 2;
  mStyle.GetContentRects(&control, frame, content);
  EXPECT_EQ(frame.Top, 23);
  EXPECT_EQ(content.Top, 23);
  EXPECT_EQ(mStyle.GetCaptionExtent(&control), (NSize{0, 23}));
  EXPECT_EQ(mStyle.GetOuterSize(&control, {10, 10}, 0), (NSize{18, 38}));
  EXPECT_TRUE(mStyle.IsInCaption(&control, {0, 22}));

  // A native window: the window border metrics, the strip without its top border.
  control.NativeWindow = true;
  mStyle.GetContentRects(&control, frame, content);
  EXPECT_EQ(frame, (NRect{3, 20, 96, 46}));
  EXPECT_EQ(content, frame);
  EXPECT_TRUE(mStyle.IsInCaption(&control, {0, 22})); // counted as not native

  mStyle.FrameBorder = {-2, -3};
  control.NativeWindow = false;
  EXPECT_EQ(mStyle.GetOutsideExtent(&control), (NSize{4, 6}));
  control.StyleElement = 25;
  EXPECT_EQ(mStyle.GetOutsideExtent(&control), (NSize{}));
  control.ExtraSize = {5, 5};
  mStyle.ResetExtraSize(&control);
  EXPECT_EQ(control.ExtraSize, (NSize{}));
}

} // namespace
