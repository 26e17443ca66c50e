// The knob element: its font keywords, reading, painting and text measuring.

#include <gtest/gtest.h>

#include "controls/standard/NKnob.h"
#include "controls/PaintedWindowFixture.h"
#include "drawer/RecordingDrawer.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "params/values/NValueDouble.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/StyleImageFixture.h"
#include "windows/textured/elements/NStyleKnobElement.h"

namespace {

// The default index reaches the result only when the attribute is absent. Text that is present but
// empty or unknown gives 0.
int32_t FontIndexOf(const std::string& xml, int32_t defaultIndex) {
  NXmlElement element;
  ParseElement(element, xml);
  return ReadStyleFontIndex(element, NXmlKey::FromText("font"), defaultIndex);
}

TEST(NStyleKnobElementTest, FontIndexKeywordsFallBackToNormal) {
  struct Case {
    const char* xml;
    int32_t expected;
  };
  const Case cases[] = {
      {"<k/>", 4},                // absent: the default
      {"<k font=\"\"/>", 0},      // empty: normal
      {"<k font=\"heavy\"/>", 0}, // unknown: normal
      {"<k font=\"bold\"/>", 1},
      {"<k font=\"Large3\"/>", 6}, // case ignored
      {"<k font=\"large4\"/>", 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FontIndexOf(c.xml, 4), c.expected) << c.xml;
}

// A knob element read from its attributes and sub-elements over a style at
// scale, whose resource "strip" is a 40 x 80 picture.
struct ReadKnob {
  // The style needs its scale and pictures before the element is read, because Read looks both up
  // there.
  ReadKnob(const std::string& xml, double scale,
           NStyleKnobElement::Kind kind = NStyleKnobElement::kKnob) {
    style.SetScale(scale);
    style.Load({{"strip", TgaImage(40, 80, 0xFF808080u)}, {"button", TgaImage(30, 10, ~0u)}});
    NXmlElement element;
    ParseElement(element, xml);
    knob.Read(element, style, kind);
  }
  const NStyleImage& Normal(const NStyleStateImages& set) const {
    return set.Images[NStyleStateImages::kNormal];
  }
  // Declared before the element, so it is built first and destroyed last.
  ImageStyle style;
  NStyleKnobElement knob;
};

TEST(NStyleKnobElementTest, OversampledBodiesKeepTheirPixelsOnlyOnDenseDisplays) {
  struct Case {
    bool multi;
    double scale;
    int32_t width, height, oversampling, firstWidth, minw;
  };
  // The picture is 40 x 80 at oversampling 2, so its design size is 20 x 40. With several
  // resolutions allowed, scale 2.0 keeps the pixels, while 1.0 halves the picture, its first width
  // and its minimal width. Without them, 1.5 gives 20 x 1.5 = 30 by 60, yet the oversampling,
  // first width and minimal width stay as they were read.
  const Case cases[] = {
      {true, 2.0, 40, 80, 2, 40, 8},  // full resolution kept
      {true, 1.0, 20, 40, 1, 20, 4},  // shrunk to 1x
      {false, 1.5, 30, 60, 2, 40, 8}, // design size at the style's scale
      {false, 1.0, 40, 80, 2, 40, 8}, // at 1.0 nothing changes
  };
  for (const Case& c : cases) {
    const std::string multi = c.multi ? "1" : "0";
    ReadKnob read(
        "<knob enablemultiimage=\"" + multi +
            "\" hascenterimage=\"1\"><image><normal><image id=\"strip\" "
            "Oversampling=\"2\" minw=\"8\"/></normal></image>"
            "<imagecenter><normal><image id=\"strip\" Oversampling=\"2\" minw=\"8\"/></normal>"
            "</imagecenter></knob>",
        c.scale);
    // The centre set takes part only if the definition asks for it, and the loop below reads its
    // bitmaps.
    ASSERT_TRUE(read.knob.HasCentre);
    // The body and the centre image stand in for each other, so both have to be sized by the same
    // rule.
    for (const NStyleStateImages* set : {&read.knob.Image, &read.knob.Centre}) {
      const NStyleImage& normal = read.Normal(*set);
      ASSERT_EQ(normal.Bitmaps.size(), 1u);
      const NStyleBitmap& bitmap = *normal.Bitmaps[0];
      EXPECT_EQ(bitmap.Bitmap.Width, c.width) << c.multi << " " << c.scale;
      EXPECT_EQ(bitmap.Bitmap.Height, c.height) << c.multi << " " << c.scale;
      EXPECT_EQ(bitmap.Oversampling, c.oversampling) << c.multi << " " << c.scale;
      EXPECT_EQ(normal.FirstWidth, c.firstWidth) << c.multi << " " << c.scale;
    }
    EXPECT_EQ(read.Normal(read.knob.Image).Bitmaps[0]->MinW, c.minw);
  }
}

TEST(NStyleKnobElementTest, ReadingBindsTheBodyAndArcToTheValueAndCopiesFollowTheirOwn) {
  ReadKnob read(R"(<knob enablerotation="1" baseangle="0.5" hasarc="1" hascenterimage="1"
                         fontunits="small" uppercasename="256">
                     <image/><imagecenter/><selector/></knob>)",
                1.0, NStyleKnobElement::kRotator);
  const NStyleKnobElement& knob = read.knob;
  // The images hold pointers to the knob's own fields, so one change of Value reaches the body,
  // centre and arc together. The price is that a copied knob must point its images at its own
  // fields.
  for (const NStyleStateImages* set : {&knob.Image, &knob.Centre, &knob.Arc}) {
    for (const NStyleImage& image : set->Images) {
      EXPECT_EQ(image.Value, &knob.Value);
      EXPECT_EQ(image.StartValue, &knob.StartValue);
      EXPECT_EQ(image.BaseAngle, 0.5);
    }
  }
  // Rotation goes to the body and the arc mode to the arc set; neither set gets the other's flag.
  EXPECT_TRUE(read.Normal(knob.Image).Rotate);
  EXPECT_FALSE(read.Normal(knob.Image).Arc);
  EXPECT_TRUE(read.Normal(knob.Arc).Arc);
  EXPECT_FALSE(read.Normal(knob.Arc).Rotate);
  // The selector is not bound to the value.
  EXPECT_EQ(read.Normal(knob.Selector).Value, nullptr);
  EXPECT_EQ(knob.FontLabel, NStyle::kLarge1); // the rotator's default
  EXPECT_EQ(knob.FontUnits, NStyle::kSmall);
  EXPECT_FALSE(knob.UpperCaseName); // an 8-bit flag: 256 is 0

  NStyleKnobElement copy(knob);
  // Built empty and then assigned on a line of its own, because writing both as one declaration
  // would run the copy constructor again and leave the assignment untested.
  NStyleKnobElement assigned;
  assigned = knob;
  for (const NStyleKnobElement* other : {&copy, &assigned}) {
    // A member-by-member copy would still point into the source knob, and would show the wrong
    // value or dangle once that knob is gone.
    EXPECT_EQ(read.Normal(other->Image).Value, &other->Value);
    EXPECT_EQ(read.Normal(other->Centre).StartValue, &other->StartValue);
    EXPECT_EQ(read.Normal(other->Arc).Value, &other->Value);
    EXPECT_TRUE(read.Normal(other->Image).Rotate);
  }
}

TEST(NStyleKnobElementTest, AValueButtonIsWidenedToSixtyBeforeScaling) {
  ReadKnob read(R"(<knob enablevaluebutton="1">
                     <valuebutton width="30"><normal><image id="button" minw="20"/></normal>
                     </valuebutton></knob>)",
                1.5);
  const NStyleImage& normal = read.Normal(read.knob.ValueButton);
  ASSERT_EQ(normal.Bitmaps.size(), 1u);
  // Both the minimal width of 20 and the width of 30 are raised to 60 first and then scaled, which
  // gives 60 x 1.5 = 90. Scaling first would leave 60.
  EXPECT_EQ(normal.Bitmaps[0]->MinW, 90);
  EXPECT_EQ(normal.Width, 90);
  ReadKnob wide(R"(<knob enablevaluebutton="1"><valuebutton width="80"/></knob>)", 1.0);
  // Widths above 60 are left as they are.
  EXPECT_EQ(wide.Normal(wide.knob.ValueButton).Width, 80);
  ReadKnob none(R"(<knob><valuebutton width="30"/></knob>)", 1.0);
  // Without its enabling attribute the button is not read at all, even though the definition
  // contains one.
  EXPECT_FALSE(none.Normal(none.knob.ValueButton).Present);
}

// A style over the fixture's fonts, noting the upper-case permission each
// font was asked with.
class KnobStyle : public ImageStyle {
public:
  explicit KnobStyle(SceneStyle& fonts) : mFonts(fonts) {}
  // The permission is written onto a shared font object, so a drawn text shows the state at the
  // latest request for that font. A null control counts as permitted.
  NFont& GetFont(int32_t index, const NWindowControl* control) override {
    NFont& font = index == kBold ? mFonts.bold : mFonts.normal;
    font.upperCase = !control || control->UpperCaseAllowed;
    return font;
  }

private:
  SceneStyle& mFonts;
};

// Texts as "Text rect text flags colour upper" and blits as the drawer notes them.
class KnobDrawer : public RecordingDrawer {
public:
  // The note ends with the font's case flag, which is how the tests see what GetFont was told.
  void DoAlignedTextOut(const NFont& font, const NRect& r, const NString& text, uint8_t flags,
                        NColor c, BlendMode m) override {
    Note("Text", r, Printable(text), int{flags}, c, m, font.upperCase ? "upper" : "as-written");
  }
  // The calls that start with what.
  std::vector<std::string> Only(const std::string& what) const {
    // The added space makes the whole call name match, so a longer name with the same beginning is
    // not picked up.
    std::vector<std::string> out;
    for (const std::string& call : calls)
      if (call.rfind(what + ' ', 0) == 0) out.push_back(call);
    return out;
  }
};

class KnobPaintTest : public PaintedWindowTest {
protected:
  // A knob 100 x 60 in a window, its label "Gain".
  NKnob& MakeKnob(NValue* value) {
    NControl& window = MakeWindow({200, 100});
    auto* knob = new NKnob(&window, NString("knob"), value);
    knob->Size = {100, 60};
    // Its middle is x = (2 + 97) / 2 = 49 and y = (12 + 47) / 2 = 29 in whole numbers, the centre
    // line the tests below work with.
    knob->ClientRect = {2, 12, 97, 47};
    knob->SetLabel(NCaptionHandle(NString("Gain"), NCaptionHandle::kCentred));
    return *knob;
  }
  // Reads the element from xml over resources "strip" (4 x 404: 101 frames)
  // and "dot" (6 x 6).
  void Read(const std::string& xml) {
    // Every Read makes a new style, so main colours set on the previous one are lost. Painting
    // needs this pointer, so Read has to come first.
    knobStyle = std::make_unique<KnobStyle>(*style);
    knobStyle->Load({{"strip", TgaImage(4, 404, ~0u)},
                     {"dot", TgaImage(6, 6, ~0u)},
                     {"body", TgaImage(40, 40, ~0u)}});
    NXmlElement element;
    ParseElement(element, xml);
    element_.Read(element, *knobStyle, NStyleKnobElement::kKnob);
  }
  std::vector<std::string> Paint(NKnob& knob, const std::string& what) {
    drawer.calls.clear();
    // A clip far larger than the knob keeps it from influencing the noted calls.
    drawer.clip = {0, 0, 999, 999};
    element_.Paint(*knobStyle, drawer, &knob, 1);
    return drawer.Only(what);
  }
  // The source rectangle of a blit call, "(l,t,r,b)" after the picture.
  static std::string SourceOf(const std::string& call) {
    const size_t picture = call.find(" 0x");
    const size_t start = call.find('(', picture);
    return call.substr(start, call.find(')', start) - start + 1);
  }

  std::unique_ptr<KnobStyle> knobStyle;
  NStyleKnobElement element_;
  KnobDrawer drawer;
  NValueDouble gain{NValueRef<double>(0.5), 0.0, 1.0};
};

// Prints the address through a stream so that it can be searched for in the drawer's notes. at(0)
// throws when the set has no bitmap, instead of reading past the end.
std::string AddressOf(const NStyleStateImages& set) {
  std::ostringstream out;
  out << &set.Images[NStyleStateImages::kNormal].Bitmaps.at(0)->Bitmap;
  return out.str();
}

TEST_F(KnobPaintTest, TheBodyShowsTheValuesFrameOrTurnsByIt) {
  Read(R"(<knob><image><normal><image id="strip"/></normal></image></knob>)");
  NKnob& knob = MakeKnob(&gain);
  // 101 frames of 4 x 4, the square centred in the 100 x 60 knob.
  const struct {
    double value;
    const char* source;
  } frames[] = {{0.0, "(0,0)"}, {0.5, "(0,200)"}, {1.0, "(0,400)"}, {0.504, "(0,200)"}};
  // The frame is the whole part of value x 100 and each frame is 4 rows high: 0.5 gives frame 50
  // at row 200, and 0.504 gives 50.4, hence the same frame. The square sits at (100 - 4) / 2 = 48
  // and (60 - 4) / 2 = 28.
  for (const auto& c : frames) {
    gain.SetNormalized(c.value);
    const auto blits = Paint(knob, "BitBlt");
    ASSERT_EQ(blits.size(), 1u) << c.value;
    EXPECT_EQ(blits[0].substr(0, 20), "BitBlt (48,28,51,31)");
    EXPECT_NE(blits[0].find(c.source), std::string::npos) << c.value << ": " << blits[0];
  }

  // Reading again replaces the element while the knob control stays the same.
  Read(R"(<knob enablerotation="1"><image><normal><image id="body"/></normal></image></knob>)");
  // Turned by (2 x pi / 4 - 2 x pi) x value.
  for (const auto& [value, angle] : {std::pair{0.0, 0.0}, {1.0, -1.5 * 3.14159265}}) {
    gain.SetNormalized(value);
    const auto turns = Paint(knob, "RotatedBlt");
    ASSERT_EQ(turns.size(), 1u);
    // The 40 x 40 body is centred at (100 - 40) / 2 = 30 and (60 - 40) / 2 = 10, and the
    // destination does not change with the angle.
    EXPECT_EQ(turns[0].substr(0, 24), "RotatedBlt (30,10,69,49)");
    const size_t source = turns[0].find("(0,0,39,39) ");
    ASSERT_NE(source, std::string::npos) << turns[0];
    // The angle follows the source rectangle in the note, and that rectangle's text with its space
    // is 12 characters long. The tolerance absorbs the rounding of the printed number.
    EXPECT_NEAR(std::stod(turns[0].substr(source + 12)), angle, 1e-5) << turns[0];
  }
}

TEST_F(KnobPaintTest, TheCentreImageStandsInWhenTheValueStartsInTheMiddle) {
  Read(R"(<knob hascenterimage="1"><image><normal><image id="strip"/></normal></image>
            <imagecenter><normal><image id="dot"/></normal></imagecenter></knob>)");
  NKnob& knob = MakeKnob(&gain);
  // The origin makes the choice, not the current value, which is why both values are tried under
  // each origin.
  for (const auto& [origin, centre] : {std::pair{0.5, true}, {0.0, false}}) {
    gain.SetOrigin(origin);
    for (double value : {0.0, 0.7}) {
      gain.SetNormalized(value);
      drawer.calls.clear();
      element_.Paint(*knobStyle, drawer, &knob, 1);
      // The pictures are told apart by address; the shown one must occur in the calls and the
      // other must not.
      const std::string shown = AddressOf(centre ? element_.Centre : element_.Image);
      const std::string hidden = AddressOf(centre ? element_.Image : element_.Centre);
      std::string all;
      for (const std::string& call : drawer.calls)
        all += call + "\n";
      EXPECT_NE(all.find(shown), std::string::npos) << origin << " " << value << "\n" << all;
      EXPECT_EQ(all.find(hidden), std::string::npos) << origin << " " << value << "\n" << all;
    }
  }
}

TEST_F(KnobPaintTest, TheSelectorTravelsFromLowerLeftOverTheTopToLowerRight) {
  Read(R"(<knob enablepointer="1"><image><normal><image id="body"/></normal></image>
            <selector><normal><image id="dot"/></normal></selector></knob>)");
  NKnob& knob = MakeKnob(&gain);
  // The 40 x 40 body in 30..69 x 10..49: centre line 29, half the width 49;
  // the dot 6 x 6 at half the radius.
  const struct {
    double value;
    const char* at;
  } cases[] = {{0.0, "(39,33,44,38)"}, {0.5, "(46,16,51,21)"}, {1.0, "(53,33,58,38)"}};
  // Half the radius of 20 is 10. At the two ends the dot's centre lies 10 x cos 45 = 7 to the side
  // and 7 below (49, 29): value 0 gives (42, 36), and taking off 3, half the dot, gives the corner
  // (39, 33). At 0.5 it stands 10 above, at (49, 19), which gives (46, 16).
  for (const auto& c : cases) {
    gain.SetNormalized(c.value);
    drawer.calls.clear();
    element_.Paint(*knobStyle, drawer, &knob, 1);
    const std::string dot = AddressOf(element_.Selector);
    std::string found;
    for (const std::string& call : drawer.calls)
      if (call.find(dot) != std::string::npos) found = call;
    EXPECT_NE(found.find(c.at), std::string::npos) << c.value << ": " << found;
  }
}

TEST_F(KnobPaintTest, AValueButtonSitsBesideTheKnobOnItsCentreLine) {
  Read(R"(<knob enablevaluebutton="1" valuebuttonoffsetx="2" valuebuttonoffsety="-1">
            <image><normal><image id="body"/></normal></image>
            <valuebutton><normal><image id="dot"/></normal></valuebutton></knob>)");
  NKnob& knob = MakeKnob(&gain);
  drawer.calls.clear();
  element_.Paint(*knobStyle, drawer, &knob, 1);
  std::vector<std::string> blits;
  // Calls that name a picture are the blits. The address and what follows it are cut off, leaving
  // the name and destination.
  for (const std::string& call : drawer.calls)
    if (call.find(" 0x") != std::string::npos) blits.push_back(call.substr(0, call.find(" 0x")));
  // The button from 39 + 2 to the right edge, 6 rows around 29 - 1; the
  // knob at the left.
  ASSERT_EQ(blits.size(), 2u);
  // The button is painted before the knob. The knob, which would sit at column 30 without a
  // button, starts at column 0 here.
  EXPECT_EQ(blits[0], "StretchBlt (41,25,99,30)");
  EXPECT_EQ(blits[1], "BitBlt (0,10,39,49)");
}

TEST_F(KnobPaintTest, TextsTakeTheirFontsCaseAndClip) {
  Read(R"(<knob uppercasename="0" centertext="0" valuealpha="128" fontlabel="bold">
            <selector/></knob>)");
  NKnob& knob = MakeKnob(&gain);
  // With this flag off the value text gets the lower half of the client rectangle and a clip of
  // its own.
  knob.ValueFlags &= ~NValueControl::kTrackerText;
  drawer.calls.clear();
  drawer.clip = {0, 0, 999, 999};
  element_.Paint(*knobStyle, drawer, &knob, 1);
  // Without image and selector pictures only the texts are drawn.
  std::vector<std::string> drawn;
  for (const std::string& call : drawer.calls)
    if (call.rfind("Text", 0) == 0 || call.rfind("SetClipRect", 0) == 0 ||
        call.find(" 0x") != std::string::npos)
      drawn.push_back(call);
  // The value text at alpha ((255 + 1) x 128) >> 8 = 128, then
  // (128 x 180 + 180) >> 8 = 90, clipped to the lower half.
  ASSERT_EQ(drawn.size(), 4u);
  // The client rectangle is split at its middle row 29. Neither text is upper-cased, because the
  // element withdraws the permission while painting.
  EXPECT_EQ(drawn[0], "Text (2,12,97,29) Gain 24 ffffffff m1 as-written");
  EXPECT_EQ(drawn[1], "SetClipRect (2,29,97,47)");
  EXPECT_EQ(drawn[2], "Text (2,29,97,47) 0.5000 24 5affffff m1 as-written");
  // The clip goes back to what the test set, not to the window's bounds.
  EXPECT_EQ(drawn[3], "SetClipRect (0,0,999,999)");
  EXPECT_TRUE(knob.UpperCaseAllowed); // given back

  knob.ValueFlags |= NValueControl::kTrackerText;
  // With the tracker text flag on, the same element paints without touching the clip.
  EXPECT_EQ(Paint(knob, "SetClipRect").size(), 0u);
}

TEST_F(KnobPaintTest, MeasuringLeavesTheLabelFontSetAndFitsBothTexts) {
  Read(R"(<knob fontlabel="bold" fontunits="normal"/>)");
  NKnob& knob = MakeKnob(&gain);
  knob.SetLabel(NCaptionHandle(NString("A long label"), NCaptionHandle::kCentred));
  int32_t width = 0, height = 0;
  // Width and height are both input and output: they grow to fit the texts and keep a larger value
  // passed in.
  element_.MeasureText(&knob, width, height);
  // Callers that draw or measure afterwards find the label's font selected, not the units' font,
  // although both texts were measured.
  EXPECT_EQ(knob.GetFontIndex(), NStyle::kBold);
  const int32_t labelWidth = width;
  EXPECT_GT(labelWidth, 30);
  EXPECT_GT(height, 5);
  int32_t wide = 500, high = 1;
  element_.MeasureText(&knob, wide, high);
  EXPECT_EQ(wide, 500); // never narrowed
  // The height started at 1 and was raised to the same result as from 0, so each of the two
  // numbers grows on its own.
  EXPECT_EQ(high, height);
}

TEST_F(KnobPaintTest, EachTextTakesItsOwnColorization) {
  Read(R"(<knob labelchangecolortomain0="255" labelchangecolorbycolorize="0"><selector/></knob>)");
  // Has to follow Read, which has just created the style.
  knobStyle->SetMainColor(0, 0xFF2040C0u);
  NKnob& knob = MakeKnob(&gain);
  const auto texts = Paint(knob, "Text");
  ASSERT_EQ(texts.size(), 2u);
  // The label is pulled toward main colour 0; the value text keeps the
  // text colour at its alpha.
  EXPECT_EQ(texts[0].find("ffffffff"), std::string::npos) << texts[0];
  // The alpha is (255 x 180 + 180) >> 8 = 180, which is b4 in hexadecimal.
  EXPECT_NE(texts[1].find(" b4ffffff "), std::string::npos) << texts[1];

  // The same check with the roles swapped: now the units text changes colour and the label stays
  // plain white, so neither setting leaks into the other.
  Read(R"(<knob unitschangecolortomain0="255" unitschangecolorbycolorize="0"><selector/></knob>)");
  knobStyle->SetMainColor(0, 0xFF2040C0u);
  const auto units = Paint(knob, "Text");
  ASSERT_EQ(units.size(), 2u);
  EXPECT_NE(units[0].find(" ffffffff "), std::string::npos) << units[0];
  EXPECT_EQ(units[1].find(" b4ffffff "), std::string::npos) << units[1];
}

} // namespace
