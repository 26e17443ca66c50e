// The button, check box, scroll bar and item elements: which sets rescale
// their bitmaps, the dark copies, the scroll bar's scaled sizes, clearing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawer/RecordingDrawer.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/StyleImageFixture.h"
#include "windows/textured/elements/NStyleControlElements.h"

namespace {

using Set = NStyleStateImages;

// A style at scale over "pic" 10 x 10 and "loc" 10 x 40.
class ControlElementsTest : public testing::Test {
protected:
  // Tests that need another scale call Prepare again before their first Read, because the style
  // handed to Read supplies the scale.
  void SetUp() override { Prepare(1.0); }
  void Prepare(double scale) {
    style.SetScale(scale);
    style.Load({{"pic", TgaImage(10, 10, 0xFF808080u)}, {"loc", TgaImage(10, 40, 0xFF406080u)}});
  }
  // Works for all the element types here because they share the shape Read(definition, style). It
  // may be called twice on the same element, and several tests do so to see old values replaced.
  template <class Element>
  void Read(Element& element, const std::string& xml) {
    NXmlElement definition;
    ParseElement(definition, xml);
    element.Read(definition, style);
  }
  // The drawing calls of set painted in a 30 x 20 rectangle.
  static std::vector<std::string> Painted(Set& set, uint8_t flags) {
    // A fresh drawer per call keeps the lists comparable. Blits are noted with their picture's
    // address, so two equal lists mean the same pictures at the same places, not merely similar
    // ones.
    RecordingDrawer drawer;
    // Rectangle edges are inclusive, so right 29 and bottom 19 give 30 x 20.
    set.Paint(nullptr, drawer, {0, 0, 29, 19}, flags, true);
    return drawer.calls;
  }

  ImageStyle style;
};

// A set element whose normal state holds one "pic" bitmap.
std::string SetXml(const char* name) {
  return std::string("<") + name + "><normal><image id=\"pic\"/></normal></" + name + ">";
}

// Measures the loaded picture itself, so it shows whether pixels were resampled. A set without
// bitmaps gives 0, which also guards front() on an empty vector.
int32_t NormalWidth(const Set& set) {
  const NStyleImage& normal = set.Images[Set::kNormal];
  return normal.Bitmaps.empty() ? 0 : normal.Bitmaps.front()->Bitmap.Width;
}

TEST_F(ControlElementsTest, CheckBoxAndScrollBarSetsRescaleTheRestKeepTheirPixels) {
  // At 1.5 the 10 pixel wide "pic" becomes 15 where a set is rescaled and stays 10 where it is
  // not, so the width alone tells the two apart.
  Prepare(1.5);
  NStyleButtonElement button;
  Read(button, "<button>" + SetXml("image") + "</button>");
  NStyleCheckElement check;
  Read(check, "<checkbox>" + SetXml("image") + SetXml("on") + SetXml("off") + SetXml("grayed") +
                  "</checkbox>");
  NStyleScrollBarElement scroll;
  Read(scroll, "<hscrollbar>" + SetXml("image") + SetXml("locator") + SetXml("imagedark") +
                   SetXml("locatordark") + "</hscrollbar>");
  NStyleItemElement items;
  Read(items, "<tabset>" + SetXml("image") + SetXml("item") + SetXml("selecteditem") + "</tabset>");
  // Holds references into the elements above, so those must outlive the table.
  struct Case {
    const char* name;
    const Set& set;
    int32_t width;
  };
  const Case cases[] = {
      {"button image", button.Image, 10},
      {"check image", check.Image, 10},
      {"on", check.On, 15},
      {"off", check.Off, 15},
      {"grayed", check.Grayed, 15},
      {"scroll image", scroll.Image, 15},
      {"locator", scroll.Locator, 15},
      {"imagedark", scroll.ImageDark, 15},
      {"locatordark", scroll.LocatorDark, 15},
      {"tabset image", items.Image, 10},
      {"item", items.Item, 10},
      {"selecteditem", items.SelectedItem, 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormalWidth(c.set), c.width) << c.name;
}

TEST_F(ControlElementsTest, NumbersAreReadUnscaledWithTheirDefaults) {
  // A scale other than 1.0 makes unwanted scaling visible: the default content space of 2 would
  // turn into 3.
  Prepare(1.5);
  NStyleButtonElement button;
  Read(button, R"(<button contentmovex="1" contentmovey="3"/>)");
  EXPECT_EQ(button.ContentMoveX, 1);
  EXPECT_EQ(button.ContentMoveY, 3);
  // Reading into the same element again must bring missing attributes back to their defaults
  // instead of leaving the 1 and 3 from the first definition.
  Read(button, "<button/>");
  EXPECT_EQ(button.ContentMoveX, 0);
  EXPECT_EQ(button.ContentMoveY, 0);
  NStyleCheckElement check;
  Read(check, R"(<checkbox contentspace="5"/>)");
  EXPECT_EQ(check.ContentSpace, 5);
  Read(check, "<checkbox/>");
  EXPECT_EQ(check.ContentSpace, 2);
}

TEST_F(ControlElementsTest, ACheckBoxWithoutGrayedDrawsNothingUndetermined) {
  NStyleCheckElement check;
  Read(check, "<checkbox>" + SetXml("on") + "</checkbox>");
  // The set counts as present although the definition has no such element. It holds no bitmaps, so
  // it paints nothing.
  EXPECT_TRUE(check.Grayed.Images[Set::kNormal].Present);
  // Covers no flags, bit 0 alone, bit 0 with each of the next three bits, and all four together.
  for (uint8_t flags : {0, 1, 3, 5, 9, 15})
    EXPECT_TRUE(Painted(check.Grayed, flags).empty()) << int{flags};
  // The counter-check: the same helper does record calls for a set with a picture, so the empty
  // lists above are not caused by the helper.
  EXPECT_FALSE(Painted(check.On, 1).empty());
}

TEST_F(ControlElementsTest, WithoutDarkSetsTheScrollBarPaintsDarkAsPlain) {
  NStyleScrollBarElement scroll;
  // The highlighted state uses another picture than the normal one and the set has a border, so a
  // copy that took just the normal state or just the bitmaps would be noticed.
  Read(scroll, R"(<vscrollbar>
                    <image borderx="3"><normal><image id="pic"/></normal>
                                       <hl><image id="loc"/></hl></image>
                    <locator><normal><image id="loc"/></normal></locator>
                  </vscrollbar>)");
  for (uint8_t flags : {0, 1, 5}) {
    EXPECT_EQ(Painted(scroll.ImageDark, flags), Painted(scroll.Image, flags)) << int{flags};
    EXPECT_EQ(Painted(scroll.LocatorDark, flags), Painted(scroll.Locator, flags)) << int{flags};
  }
  // The entries are pointers, so equality means the dark set shares the plain set's pictures.
  EXPECT_EQ(scroll.ImageDark.Images[Set::kHighlighted].Bitmaps,
            scroll.Image.Images[Set::kHighlighted].Bitmaps);
  EXPECT_EQ(scroll.ImageDark.BorderX, 3);

  // A dark set of its own replaces the copy.
  Read(scroll, "<vscrollbar>" + SetXml("image") + "<imagedark/></vscrollbar>");
  // An empty element is enough to count as a set of its own: the dark set ends up without bitmaps,
  // and the plain one keeps its picture.
  EXPECT_TRUE(scroll.ImageDark.Images[Set::kNormal].Bitmaps.empty());
  EXPECT_EQ(NormalWidth(scroll.Image), 10);
}

TEST_F(ControlElementsTest, ScrollBarSizesScaleAndTheLocatorHasAMinimum) {
  struct Case {
    double scale;
    const char* xml;
    NSize arrow, locator;
    int32_t barSize;
  };
  // The defaults are 16 for the arrow, 12 for the bar and 16 x 16 for the smallest locator, all
  // multiplied by the scale: at 1.5 they give 24, 18 and 24. A locator picture raises the minimum
  // per axis, so 10 x 40 gives 16 x 40. The arrow size attribute leaves the locator alone: an
  // arrow of 7 at 2.0 becomes 14 while the locator is 32.
  const Case cases[] = {
      {1.0,
       R"(<hscrollbar><locator><normal><image id="loc"/></normal></locator></hscrollbar>)",
       {16, 16},
       {16, 40},
       12},
      {1.0, R"(<hscrollbar arrowsize="10" scrollbarsize="20"/>)", {10, 10}, {16, 16}, 20},
      {1.5, "<hscrollbar/>", {24, 24}, {24, 24}, 18},
      {2.0, R"(<hscrollbar arrowsize="7" scrollbarsize="9"/>)", {14, 14}, {32, 32}, 18},
  };
  for (const Case& c : cases) {
    Prepare(c.scale);
    NStyleScrollBarElement scroll;
    Read(scroll, c.xml);
    EXPECT_EQ(scroll.ArrowSize, c.arrow) << c.xml;
    EXPECT_EQ(scroll.LocatorMinimalSize, c.locator) << c.xml;
    EXPECT_EQ(scroll.ScrollBarSize, c.barSize) << c.xml;
  }
}

TEST_F(ControlElementsTest, ClearEmptiesEverySet) {
  NStyleCheckElement check;
  Read(check, "<checkbox>" + SetXml("image") + SetXml("on") + SetXml("off") + SetXml("grayed") +
                  "</checkbox>");
  NStyleScrollBarElement scroll;
  // No dark sets are defined here, so the element fills them from the plain ones. Clear has to
  // empty those copies too.
  Read(scroll, "<hscrollbar>" + SetXml("image") + SetXml("locator") + "</hscrollbar>");
  NStyleItemElement items;
  Read(items,
       "<menubar>" + SetXml("image") + SetXml("item") + SetXml("selecteditem") + "</menubar>");
  check.Clear();
  scroll.Clear();
  items.Clear();
  for (const Set* set :
       {&check.Image, &check.On, &check.Off, &check.Grayed, &scroll.Image, &scroll.Locator,
        &scroll.ImageDark, &scroll.LocatorDark, &items.Image, &items.Item, &items.SelectedItem}) {
    EXPECT_EQ(NormalWidth(*set), 0);
    // Checked apart from the width because a set can be present without holding a bitmap, as the
    // grayed one above is.
    EXPECT_FALSE(set->Images[Set::kNormal].Present);
  }
}

} // namespace
