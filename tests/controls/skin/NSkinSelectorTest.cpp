// The skinned item menu: the reader's size rule, the stepping zones at the
// ends (left and right, or bottom and top) and their cursor, click-switch
// cycling, the wheel and keys, and the paint log of its background, text
// and arrows.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "SkinFixture.h"
#include "controls/KnobControlsFixture.h"
#include "controls/skin/NSkinSelector.h"
#include "core/containers/NException.h"

namespace {

// Drives a skinned item menu over a list of texts, through mouse and key events and through direct
// calls to Paint. Make reads the control from attributes and places it, the inherited recorders
// collect opened menus and value changes, and Item turns the list's position back into an index.
// The first tests check size, zones, buttons, wheel and keys; the later ones paint into a
// recording drawer and check rectangles, colours and alphas. The font library is started and shut
// down around each test.
class NSkinSelectorTest : public KnobControlsTest {
protected:
  void SetUp() override {
    KnobControlsTest::SetUp();
    NFont::InitializeLibrary();
  }
  void TearDown() override {
    KnobControlsTest::TearDown();
    // Shut down after the base's tear-down, so the library is still up while that runs.
    NFont::ShutdownLibrary();
  }

  // A selector over list read from the attributes, placed at kOrigin with
  // the size its reader gave it.
  NSkinSelector& Make(TextList& list, const std::string& attributes) {
    root_ = ParseSkinXml("<gui><control type=\"menu\" " + attributes + "/></gui>");
    auto* selector = new NSkinSelector(window, NString("Menu"), &list.value);
    selector->ReadSkin(SkinControlElement(*root_), images.Source());
    // The size is known only after ReadSkin, so placing comes last.
    return Placed(selector, selector->Size);
  }
  static int32_t Item(TextList& list) {
    // Positions are spaced 1 / (count - 1) apart: 0.5 in a list of five is 0.5 * 4 = item 2.
    // Rounding absorbs a product that lands just under a whole number, and a list of one item
    // gives 0.
    return static_cast<int32_t>(
        std::lround(list.value.GetNormalized() * (list.value.GetItemCount() - 1)));
  }

  SkinImages images;
  std::unique_ptr<NXmlElement> root_;
};

TEST_F(NSkinSelectorTest, WithoutImagesTheSizeIsRequiredAndWithThemTheLargestImageGivesIt) {
  TextList list({"A", "B"});
  try {
    Make(list, "");
    ADD_FAILURE() << "no size, no image";
  } catch (const NException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), "Could not find required attribute (size).");
  }
  // The size may be written with a semicolon as well as with a comma.
  EXPECT_EQ(Make(list, "size=\"120;30\"").Size, (NSize{120, 30}));
  images.Add("menuBG", 90, 20);
  images.Add("menuBG2", 180, 40);
  // "menuBG2" is not named by the attributes; it is found as a variant of "menuBG". Its size wins
  // over both the smaller image and the "size" attribute.
  EXPECT_EQ(Make(list, "image=\"menuBG\" size=\"5,5\"").Size, (NSize{180, 40}));
}

// Presses and the cursor across a 100-pixel-wide selector with 20-pixel
// zones at its ends, from item 2 of 5.
TEST_F(NSkinSelectorTest, EndZonesStepAndTheMiddleOpensTheMenuWithTheHandOnlyOverTheZones) {
  struct Case {
    int32_t x;
    int32_t item; // after the press; -1: the menu opened instead
    int32_t cursor;
  };
  // The left zone takes x below 20. The right one takes a distance 100 - x below 20, so x = 80
  // (distance 20) still opens the menu and x = 81 (distance 19) steps forward.
  const Case cases[] = {{0, 1, 4},   {19, 1, 4}, {20, -1, 0}, {50, -1, 0},
                        {80, -1, 0}, {81, 3, 4}, {99, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    TextList list({"A", "B", "C", "D", "E"}, 2);
    NSkinSelector& selector = Make(list, "size=\"100,30\" arrowwidth=\"20\"");
    // The recorders belong to the fixture and carry over from case to case, so they are emptied
    // for each one.
    menus.popups.clear();
    changes.changes = 0;
    NCursor* custom = nullptr;
    EXPECT_EQ(selector.GetCursorShape({c.x, 15}, custom), c.cursor);
    Send(NInputEvent::kLeftDown, c.x, 15);
    Send(NInputEvent::kLeftUp, c.x, 15);
    if (c.item < 0) {
      EXPECT_EQ(menus.popups.size(), 1u);
      EXPECT_EQ(Item(list), 2);
      EXPECT_EQ(changes.changes, 0);
    } else {
      EXPECT_TRUE(menus.popups.empty());
      EXPECT_EQ(Item(list), c.item);
      EXPECT_EQ(changes.changes, 1);
    }
    // The selector points at this pass's list and stands where the next selector will be placed,
    // so it goes before the pass ends.
    delete &selector;
  }
}

// "arrowheight" puts the zones at the bottom (back) and top (forward): d
// runs from 40 on the top row to 1 on the bottom one.
TEST_F(NSkinSelectorTest, HeightZonesCountFromTheBottomEdge) {
  struct Case {
    int32_t y;
    int32_t item;
  };
  // With d = 40 - y, a press goes back for d below 10 (y = 31 gives 9) and forward for d above 30
  // (y = 9 gives 31). Both y = 10 (d = 30) and y = 30 (d = 10) open the menu.
  const Case cases[] = {{0, 3}, {9, 3}, {10, -1}, {30, -1}, {31, 1}, {39, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    TextList list({"A", "B", "C", "D", "E"}, 2);
    NSkinSelector& selector = Make(list, "size=\"100,40\" arrowwidth=\"20\" arrowheight=\"10\"");
    menus.popups.clear();
    NCursor* custom = nullptr;
    EXPECT_EQ(selector.GetCursorShape({5, c.y}, custom), c.item < 0 ? 0 : 4);
    // x = 5 would lie in the left zone of "arrowwidth", yet the middle rows open the menu: with
    // "arrowheight" given, the width no longer makes zones at the sides.
    Send(NInputEvent::kLeftDown, 5, c.y);
    Send(NInputEvent::kLeftUp, 5, c.y);
    EXPECT_EQ(menus.popups.size(), c.item < 0 ? 1u : 0u);
    EXPECT_EQ(Item(list), c.item < 0 ? 2 : c.item);
    delete &selector;
  }
}

TEST_F(NSkinSelectorTest, ZonesFollowTheScaleAndZeroZonesOpenTheMenuEverywhere) {
  TextList list({"A", "B", "C", "D", "E"}, 2);
  NSkinSelector& selector = Make(list, "size=\"150,30\" arrowwidth=\"20\"");
  // The zones become 20 * 1.5 = 30 pixels while the size stays at 150. The left one ends at x =
  // 29, and the right one starts at x = 121, where the distance 150 - x first drops below 30.
  selector.Scale = {1.5, 1.5};
  NCursor* custom = nullptr;
  EXPECT_EQ(selector.GetCursorShape({29, 5}, custom), 4);
  EXPECT_EQ(selector.GetCursorShape({30, 5}, custom), 0);
  EXPECT_EQ(selector.GetCursorShape({120, 5}, custom), 0);
  EXPECT_EQ(selector.GetCursorShape({121, 5}, custom), 4);
  delete &selector;

  NSkinSelector& plain = Make(list, "size=\"100,30\"");
  // With no "arrowwidth" the outermost columns belong to no zone either.
  for (int32_t x : {0, 99}) {
    EXPECT_EQ(plain.GetCursorShape({x, 5}, custom), 0);
    menus.popups.clear();
    Send(NInputEvent::kLeftDown, x, 5);
    EXPECT_EQ(menus.popups.size(), 1u) << x;
  }
}

TEST_F(NSkinSelectorTest, ClickSwitchCyclesForwardOnTheLeftAndBackOnTheRightButton) {
  TextList list({"A", "B", "C", "D"}, 0);
  NSkinSelector& selector = Make(list, "size=\"100,30\" arrowwidth=\"20\" clickswitch=\"1\"");
  std::vector<int32_t> seen;
  // Four clicks on four items: the last one shows the wrap from item 3 to item 0.
  for (int32_t i = 0; i < 4; ++i) {
    Send(NInputEvent::kLeftDown, 50, 15);
    Send(NInputEvent::kLeftUp, 50, 15);
    seen.push_back(Item(list));
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 0}));
  EXPECT_EQ(changes.changes, 4);
  EXPECT_EQ(Send(NInputEvent::kRightDown, 50, 15), 1);
  EXPECT_EQ(Send(NInputEvent::kRightUp, 50, 15), 1);
  EXPECT_EQ(Item(list), 3) << "back from item 0 wraps to the last";
  EXPECT_TRUE(menus.popups.empty());
  EXPECT_TRUE(menus.modal.empty());
  // The control's own index has to agree with the one worked out from the list's value.
  EXPECT_EQ(selector.GetItem(), 3);
}

TEST_F(NSkinSelectorTest, ModifiedLeftPressesGoToTheControlBase) {
  TextList list({"A", "B", "C"}, 1);
  Make(list, "size=\"100,30\" arrowwidth=\"20\" clickswitch=\"1\"");
  // x = 5 lies in the back zone and "clickswitch" is on, so without a modifier each of these
  // presses would step. Item 1 of three leaves room to move either way, so a step could not be
  // hidden at an end of the list.
  for (uint8_t modifier : {kModifierShift, kModifierControl, kModifierAlt}) {
    Send(NInputEvent::kLeftDown, 5, 15, modifier);
    Send(NInputEvent::kLeftUp, 5, 15, modifier);
  }
  EXPECT_EQ(Item(list), 1);
  EXPECT_TRUE(menus.popups.empty());
  EXPECT_EQ(changes.changes, 0);
}

TEST_F(NSkinSelectorTest, RightPressWithoutClickSwitchResetsWithCtrlAndOpensTheContextMenuElse) {
  // Starts away from item 0, the default, so that the reset can be seen.
  TextList list({"A", "B", "C"}, 2);
  Make(list, "size=\"100,30\"");
  Send(NInputEvent::kRightDown, 50, 15);
  EXPECT_EQ(menus.modal.size(), 1u);
  EXPECT_EQ(Item(list), 2);
  Send(NInputEvent::kRightDown, 50, 15, kModifierControl);
  EXPECT_EQ(Item(list), 0) << "the list's default";
  // Still the one menu from the plain press: the reset opens none.
  EXPECT_EQ(menus.modal.size(), 1u);
}

TEST_F(NSkinSelectorTest, WheelAndKeysStepAndEnterOpensTheMenu) {
  TextList list({"A", "B", "C", "D", "E"}, 2);
  NSkinSelector& selector = Make(list, "size=\"100,30\"");
  EXPECT_EQ(Send(NInputEvent::kWheel, 50, 15, 0, 120), 1);
  EXPECT_EQ(Item(list), 3);
  // A third of a notch, yet a whole step back.
  Send(NInputEvent::kWheel, 50, 15, 0, -40);
  EXPECT_EQ(Item(list), 2) << "a part notch steps by its sign";
  EXPECT_EQ(changes.changes, 2);
  Send(NInputEvent::kWheel, 50, 15, kModifierShift, 120);
  EXPECT_EQ(Item(list), 2) << "a modified wheel is the container's";

  // NInputEvent::kKeyDown is the event of a key being pressed, while the bare kKeyDown is the Down
  // key itself.
  EXPECT_EQ(SendKey(selector, NInputEvent::kKeyDown, kKeyDown), 1);
  EXPECT_EQ(Item(list), 1);
  // The release is reported as handled too, but it does not step: the item is 2 after the Up key
  // that follows, one above the 1 left by the Down key.
  EXPECT_EQ(SendKey(selector, NInputEvent::kKeyUp, kKeyDown), 1);
  SendKey(selector, NInputEvent::kKeyDown, kKeyUp);
  EXPECT_EQ(Item(list), 2);
  // Two wheel steps and two key presses; the wheel turn with Shift and the key release added
  // nothing.
  EXPECT_EQ(changes.changes, 4);
  EXPECT_EQ(SendKey(selector, NInputEvent::kKeyDown, kKeyEnter), 1);
  EXPECT_EQ(SendKey(selector, NInputEvent::kKeyUp, kKeyEnter), 1);
  EXPECT_EQ(menus.popups.size(), 1u);
}

TEST_F(NSkinSelectorTest, TheItemControlReadsAndSelectsTheNearestItem) {
  TextList list({"A", "B", "C", "D"}, 1);
  NSkinSelector& selector = Make(list, "size=\"100,30\"");
  // Goes through the base type, the way code that knows only item controls would reach the
  // selector.
  NMultiParameterItemControl& control = selector;
  EXPECT_EQ(control.GetItem(), 1);
  control.SetItem(3);
  EXPECT_EQ(Item(list), 3);
  EXPECT_EQ(control.GetItem(), 3);
}

// -- Painting -----------------------------------------------------------------

TEST_F(NSkinSelectorTest, HideCategoryDropsTheTextUpToTheMarkAndTheTemplateClosesItOtherwise) {
  struct Case {
    const char* attributes;
    const char* shown;
  };
  // Hiding the category drops "Filters", the mark and the space after it. Otherwise only the mark
  // goes, and the two spaces around it become one.
  const Case cases[] = {{"hidecategory=\"1\"", "Low cut"}, {"", "Filters Low cut"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    TextList list({"Filters # Low cut"});
    NSkinSelector& selector = Make(list, std::string("size=\"100,30\" ") + c.attributes);
    SkinDrawer drawer;
    selector.Paint(drawer);
    ASSERT_EQ(drawer.Of("Text").size(), 1u);
    EXPECT_EQ(drawer.Of("Text")[0].text, c.shown);
    delete &selector;
  }
}

TEST_F(NSkinSelectorTest, TextBoxTakesTheInsetTimesScaleAndResizeAndTheTemplateShift) {
  TextList list({"Low cut"});
  NSkinSelector& selector =
      Make(list, "size=\"200,40\" contentcorner=\"10,0\" resize=\"1.5\" fontshift=\"2,-3\" "
                 "color=\"20406080\" fontlayout=\"Left\"");
  selector.Scale = {2.0, 2.0};
  // Changing Scale does not resize the control, so the size is doubled by hand to match.
  selector.Size = {400, 80};
  SkinDrawer drawer;
  selector.Paint(drawer);
  ASSERT_EQ(drawer.Of("Text").size(), 1u);
  const SkinCall text = drawer.Of("Text")[0];
  // inset 10 x 2 x 1.5 = 30, shift (4, -6).
  EXPECT_EQ(text.rect, (NRect{34, -6, 399 - 30 + 4, 79 - 6}));
  EXPECT_EQ(text.colour, 0x80204060u);
  EXPECT_EQ(text.flags, NSkinFontTemplate::kLayoutLeft);

  selector.Enable(false);
  SkinDrawer disabled;
  selector.Paint(disabled);
  ASSERT_EQ(disabled.Of("Text").size(), 1u);
  // (129 * 30) >> 8 is 15: the text's own alpha is scaled down, not replaced by 30.
  EXPECT_EQ(disabled.Of("Text")[0].colour >> 24, ((0x80u + 1) * 30) >> 8);
}

TEST_F(NSkinSelectorTest, BackgroundColourAndImageAreDimmedTogetherWhenDisabled) {
  images.Add("menuBG", 100, 30);
  TextList list({""});
  NSkinSelector& selector =
      Make(list, "image=\"menuBG\" colorbg=\"10203040\" bitmapalpha=\"128\" disabledalpha=\"60\"");
  SkinDrawer enabled;
  selector.Paint(enabled);
  ASSERT_EQ(enabled.Of("Fill").size(), 1u);
  EXPECT_EQ(enabled.Of("Fill")[0].rect, (NRect{0, 0, 99, 29}));
  EXPECT_EQ(enabled.Of("Fill")[0].colour, 0x40102030u);
  ASSERT_EQ(enabled.Of("BitBlt").size(), 1u) << "the image drawn whole into its own size";
  // 129 * 255 >> 8 gives back the 128 of "bitmapalpha", so an enabled control loses nothing to the
  // dimming step.
  EXPECT_EQ(enabled.Of("BitBlt")[0].alpha, (129 * 255) >> 8);
  EXPECT_TRUE(enabled.Of("Text").empty()) << "an empty value text draws no text";

  selector.Enable(false);
  SkinDrawer disabled;
  selector.Paint(disabled);
  // Both use the 60 of "disabledalpha", each on its own alpha: 65 * 60 >> 8 is 15 for the colour
  // and 129 * 60 >> 8 is 30 for the image.
  EXPECT_EQ(disabled.Of("Fill")[0].colour >> 24, (0x41u * 60) >> 8);
  EXPECT_EQ(disabled.Of("BitBlt")[0].alpha, (129 * 60) >> 8);
}

// With corners the variant is picked for the natural width x scale x
// "resize"; the corners are given in pixels of the largest variant.
TEST_F(NSkinSelectorTest, CornersArePickedAndScaledForTheNaturalWidth) {
  struct Case {
    const char* image;
    double scale;
    const char* resize;
    int32_t pickedWidth;
    NRect firstCorner;
  };
  const Case cases[] = {
      // One image; corner scale 2 x 1.5: 10 x 6 source pixels drawn 30 x 18.
      {"plainBG", 2.0, "1.5", 100, {0, 0, 29, 17}},
      // Picked for 200 x 0.5 = 100: the small one, corners 5 x 3 at scale 1.
      {"menuBG", 1.0, "0.5", 100, {0, 0, 4, 2}},
      // Picked for 200 x 2: the large one, corners 10 x 6 at scale 2.
      {"menuBG", 2.0, "1", 200, {0, 0, 19, 11}},
  };
  images.Add("plainBG", 100, 30);
  images.Add("menuBG", 100, 30);
  images.Add("menuBG2", 200, 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pickedWidth);
    TextList list({"A"});
    NSkinSelector& selector = Make(list, std::string("image=\"") + c.image +
                                             "\" corner=\"10,6\" resize=\"" + c.resize + "\"");
    selector.Scale = {c.scale, c.scale};
    // Wider than any natural width here. In the second case a pick by the current 400 pixels would
    // take the large image, so the small one shows that the natural width counts.
    selector.Size = {400, 120};
    SkinDrawer drawer;
    selector.Paint(drawer);
    // The top-left corner piece, unscaled (BitBlt) or scaled.
    const SkinCall* corner = nullptr;
    // There is no break, so the last image piece drawn at the top left is the one checked. Fills
    // have no source and are passed over.
    for (const SkinCall& call : drawer.calls)
      if (call.source && call.rect.Left == 0 && call.rect.Top == 0) corner = &call;
    // An ASSERT rather than an EXPECT, because the next lines dereference the pointer.
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->source->Width, c.pickedWidth);
    EXPECT_EQ(corner->rect, c.firstCorner);
    delete &selector;
  }
}

TEST_F(NSkinSelectorTest, ArrowsAreTransparentUnlessColouredAndPointOutwardFromTheirOffset) {
  TextList list({""});
  NSkinSelector& plain = Make(list, "size=\"100,31\" showarrows=\"1\" arrowx=\"4\" arroww=\"6\" "
                                    "arrowh=\"5\"");
  SkinDrawer none;
  plain.Paint(none);
  // With an empty text and no background colour or image, an arrow would be the only thing left to
  // draw.
  EXPECT_TRUE(none.calls.empty());

  NSkinSelector& selector = Make(list, "size=\"100,31\" showarrows=\"1\" arrowx=\"4\" "
                                       "arroww=\"6\" arrowh=\"5\" arrowcolor=\"FFFFFF80\" "
                                       "arrowfillcolor=\"FF0000\"");
  SkinDrawer drawer;
  selector.Paint(drawer);
  const std::vector<SkinCall> triangles = drawer.Of("Triangle");
  ASSERT_EQ(triangles.size(), 2u);
  // Rect holds the tip and the upper base corner, from the lower one.
  EXPECT_EQ(triangles[0].rect, (NRect{4, 15, 10, 10}));
  EXPECT_EQ(triangles[0].from, (NPointD{10, 20}));
  // Mirrored from the last column: 99 - 4 = 95 for the tip and 95 - 6 = 89 for the base. The
  // fields hold points here, so Right may be less than Left.
  EXPECT_EQ(triangles[1].rect, (NRect{95, 15, 89, 10}));
  EXPECT_EQ(triangles[0].colour, 0xFFFF0000u);
  const std::vector<SkinCall> lines = drawer.Of("LineI");
  // Three lines to an arrow, running from the tip round the base and back to the tip.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].from, (NPointD{4, 15}));
  EXPECT_EQ(lines[0].to, (NPointD{10, 10}));
  EXPECT_EQ(lines[2].to, (NPointD{4, 15}));
  EXPECT_EQ(lines[0].colour, 0x80FFFFFFu);
  EXPECT_EQ(lines[0].penWidth, 1);
}

} // namespace
