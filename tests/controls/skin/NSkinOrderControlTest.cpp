// The skinned order control: items, captions and colours read from the
// element with their errors, the item painting of text mode (rounded
// rectangle and template text, dimmed when switched off) and of image mode
// (each item its own frame of the strip, wherever it stands).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinFixture.h"
#include "controls/skin/NSkinOrderControl.h"
#include "params/kinds/NParameterDouble.h"
#include "params/values/NValueDouble.h"
#include "text/format/NColour.h"

namespace {

class NSkinOrderControlTest : public SkinControlTest {
protected:
  NSkinOrderControl& MakeOrder(const std::string& xml) {
    NSkinOrderControl& order = *new NSkinOrderControl(window, NString("Order"), &value);
    Read(order, xml);
    return Place(order, {0, 0}, order.Size);
  }
  void Read(NSkinOrderControl& order, const std::string& xml) {
    root = ParseSkinXml("<gui>" + xml + "</gui>");
    order.ReadSkin(SkinControlElement(*root), images.Source());
  }
  // Paints as the window painter does: the background step, then the items.
  static void PaintOrder(NSkinOrderControl& order, SkinDrawer& drawer) {
    ASSERT_TRUE(order.PaintStyleElement(drawer));
    order.Paint(drawer);
  }
  static std::vector<std::string> Captions(const NSkinOrderControl& order) {
    std::vector<std::string> captions;
    for (const auto& item : order.Items)
      captions.push_back(Utf8Of(item.Caption.GetText()));
    return captions;
  }
  static uint32_t Hue(uint8_t hue) {
    uint32_t colour = 0xFF000000u;
    HsvToRgb(colour, hue, 128, 128);
    return colour;
  }

  double stored = 0;
  NValueDouble value{NValueRef<double>::Bind(stored), 0, 1};
  std::unique_ptr<NXmlElement> root;
};

TEST_F(NSkinOrderControlTest, TextItemsTakeTheirCaptionsLineBreaksAndColours) {
  struct Case {
    const char* attributes;
    std::vector<std::string> captions;
    std::vector<uint32_t> colours;
    bool vertical;
  };
  const Case cases[] = {
      {"items=\"Low^cut;Mid;High\"",
       {"Low\ncut", "Mid", "High"},
       {Hue(255), Hue(208), Hue(161)},
       false},
      {"items=\"Low cut;Hi\" spaceisnewline=\"1\" vertical=\"no\"",
       {"Low\ncut", "Hi"},
       {Hue(255), Hue(208)},
       true},
      {"items=\"A;B\" itemcolors=\"FF0000;00ff0080\" vertical=\"0\"",
       {"A", "B"},
       {0xFFFF0000u, 0x8000FF00u},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    NSkinOrderControl& order =
        MakeOrder(std::string("<control type=\"order\" size=\"120,30\" ") + c.attributes + "/>");
    EXPECT_EQ(order.Size, (NSize{120, 30}));
    EXPECT_EQ(Captions(order), c.captions);
    std::vector<uint32_t> colours;
    for (const auto& item : order.Items)
      colours.push_back(item.Colour);
    EXPECT_EQ(colours, c.colours);
    EXPECT_EQ(order.GetOrder().GetItemCount(), static_cast<int32_t>(c.captions.size()));
    EXPECT_EQ((order.LayoutFlags & NItemOrderValueControl::kVertical) != 0, c.vertical);
    EXPECT_EQ(order.Gap, 2);
  }
}

TEST_F(NSkinOrderControlTest, ImageItemsAreNumberedAndTheOrderComesFromTheValue) {
  images.Add("strip", 40, 160);
  value.SetNormalized(NItemOrder::kIndexStep); // index 1: the first two swapped
  NSkinOrderControl& order =
      MakeOrder("<control size=\"200,40\" image=\"strip\" count=\"4\" items=\"a;b\"/>");
  EXPECT_EQ(Captions(order), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(order.Items[2].Colour, 0u);
  EXPECT_EQ(order.Gap, 0);
  EXPECT_EQ(order.GetOrder().ItemAt(0), 1);
  EXPECT_EQ(order.GetOrder().ItemAt(1), 0);

  // Read again, the control keeps the items it has.
  Read(order, "<control size=\"100,40\" items=\"x;y;z\"/>");
  EXPECT_EQ(order.GetItemCount(), 4);
  EXPECT_EQ(order.Size, (NSize{100, 40}));
}

TEST_F(NSkinOrderControlTest, UnusableItemListsAreRefused) {
  images.Add("strip", 40, 160);
  const std::string unusable = "Unusable number of items for order control.";
  struct Case {
    const char* attributes;
    std::string message;
  };
  const Case cases[] = {
      {"size=\"100,20\" items=\"Solo\"", unusable},
      {"size=\"100,20\" items=\"\"", unusable},
      {"size=\"100,20\" items=\"1;2;3;4;5;6;7;8;9;10;11;12;13\"", unusable},
      {"size=\"100,20\" items=\"A;B;C\" itemcolors=\"FF0000;00FF00\"",
       "Incorrect number of item colors for order control."},
      {"items=\"A;B\"", "Could not find required attribute (size)."},
      {"size=\"100,20\" image=\"strip\"", "Could not find required attribute (count)."},
      // The order holds at most 12 items, so a strip's count is held to the
      // text mode's range.
      {"size=\"100,20\" image=\"strip\" count=\"1\"", unusable},
      {"size=\"100,20\" image=\"strip\" count=\"13\"", unusable},
      {"size=\"100,20\" image=\"strip\" count=\"-4\"", unusable},
      {"size=\"100,20\" image=\"strip\" count=\"12\"", "none"},
      {"size=\"100,20\" items=\"1;2;3;4;5;6;7;8;9;10;11;12\"", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    NSkinOrderControl& order = *new NSkinOrderControl(window, NString("Order"), &value);
    std::string message = "none";
    try {
      Read(order, std::string("<control ") + c.attributes + "/>");
    } catch (const NException& e) {
      message = Utf8Of(e.GetMessage());
    }
    EXPECT_EQ(message, c.message);
  }
}

// Resting items at "bgalpha", the held one at "bgalphaselected"; an item
// switched off keeps about a third of its colour's and its caption's alpha.
// The control's own enabled state leaves text mode alone.
TEST_F(NSkinOrderControlTest, TextItemsAreRoundRectanglesWithTheTemplateCaption) {
  NSkinOrderControl& order = MakeOrder(
      "<control size=\"100,20\" items=\"Low^cut;Mid;High\" itemcolors=\"FF0000;00FF00;0000FF80\" "
      "bgalpha=\"200\" bgalphaselected=\"100\" round=\"4\" uppercase=\"1\" fontlayout=\"Left\" "
      "fontshift=\"2,3\" color=\"20304080\"/>");
  order.Scale = {1.5, 1.5};
  NPercentParameter on(0.0, 1.0), off(0.0, 1.0);
  on.SetNormalized(1);
  order.AddBoundParameter(&on);
  order.AddBoundParameter(&off);
  order.Enable(false);

  SkinDrawer drawer;
  PaintOrder(order, drawer);
  const auto fills = drawer.Of("FillRound");
  ASSERT_EQ(fills.size(), 3u);
  // The held position 0 is painted last.
  EXPECT_EQ(fills[0].rect, (NRect{34, 0, 65, 19}));
  EXPECT_EQ(fills[0].colour, 0x3F00FF00u) << "switched off: (80 + 1) * 200 >> 8";
  EXPECT_EQ(fills[1].colour, 0x640000FFu) << "(128 + 1) * 200 >> 8";
  EXPECT_EQ(fills[2].rect, (NRect{0, 0, 31, 19}));
  EXPECT_EQ(fills[2].colour, 0x64FF0000u) << "selected: 256 * 100 >> 8";
  for (const SkinCall& fill : fills)
    EXPECT_EQ(fill.radius, 4) << "pixels, not scaled";

  std::vector<SkinCall> texts;
  for (const SkinCall& text : drawer.Of("Text"))
    if ((text.colour & 0x00FFFFFFu) == 0x00203040u) texts.push_back(text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "MID");
  EXPECT_EQ(texts[0].colour >> 24, 40u) << "switched off: (128 * 80 + 80) >> 8";
  EXPECT_EQ(texts[2].text, "LOW\nCUT");
  EXPECT_EQ(texts[2].colour >> 24, 0x80u);
  EXPECT_EQ(texts[2].flags & 3, NSkinFontTemplate::kLayoutLeft & 3);
  EXPECT_EQ(texts[2].rect, (NRect{3, 5, 34, 24})) << "moved by the text shift at the scale";
  EXPECT_EQ(texts[2].font, &order.Font.font);
  EXPECT_NEAR(order.Font.lastScale.y, 1.5, 1e-12) << "the font is made for the scale";
}

// Each cell shows the frame of its own item; a switched-off item or a
// disabled control draws from "imagedisabled", or from the strip at the
// disabled alpha without it.
TEST_F(NSkinOrderControlTest, ImageItemsShowTheirOwnFrameWhereverTheyStand) {
  const NBitmap& strip = images.Add("strip", 40, 160);
  const NBitmap& stripOff = images.Add("stripoff", 40, 160);
  NSkinOrderControl& order = MakeOrder(
      "<control size=\"200,40\" image=\"strip\" imagedisabled=\"stripoff\" count=\"4\"/>");
  order.GetOrder().Move(2, 0);
  value.SetNormalized(order.GetOrder().GetNormalized());
  NPercentParameter on(0.0, 1.0), off(0.0, 1.0);
  on.SetNormalized(1);
  for (NParameterBase* p : {&on, &on, &on, &off})
    order.AddBoundParameter(p);

  SkinDrawer drawer;
  PaintOrder(order, drawer);
  auto cell = [&](const SkinDrawer& d, int32_t left) {
    for (const SkinCall& call : d.Of("StretchBlt"))
      if (call.rect.Left == left) return call;
    return SkinCall();
  };
  const SkinCall first = cell(drawer, 0);
  EXPECT_EQ(first.rect, (NRect{0, 0, 49, 39}));
  EXPECT_EQ(first.sourceRect, (NRect{0, 80, 39, 119})) << "item 2's frame at the front";
  EXPECT_EQ(first.source, &strip);
  EXPECT_EQ(first.alpha, 255);
  const SkinCall last = cell(drawer, 150);
  EXPECT_EQ(last.sourceRect, (NRect{0, 120, 39, 159}));
  EXPECT_EQ(last.source, &stripOff) << "switched off";
  EXPECT_EQ(last.alpha, 255);

  value.SetNormalized(0);
  NSkinOrderControl& plain =
      MakeOrder("<control size=\"200,40\" image=\"strip\" count=\"4\" disabledalpha=\"50\"/>");
  plain.Enable(false);
  SkinDrawer disabled;
  PaintOrder(plain, disabled);
  const SkinCall dimmed = cell(disabled, 50);
  EXPECT_EQ(dimmed.source, &strip);
  EXPECT_EQ(dimmed.alpha, 50);
  EXPECT_EQ(dimmed.sourceRect, (NRect{0, 40, 39, 79}));
}

// A hostile text shift paints without overflowing (the sanitizer build
// checks the arithmetic): the caption's rectangle is held in range.
TEST_F(NSkinOrderControlTest, AHostileTextShiftStaysInRange) {
  NSkinOrderControl& order =
      MakeOrder("<control size=\"100,20\" items=\"A;B\" fontshift=\"2147483647,-2147483647\"/>");
  order.Scale = {1.5, 1.5};
  SkinDrawer drawer;
  PaintOrder(order, drawer);
  const auto texts = drawer.Of("Text");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().rect.Right, INT32_MAX);
  EXPECT_EQ(texts.back().rect.Top, INT32_MIN);
}

} // namespace
