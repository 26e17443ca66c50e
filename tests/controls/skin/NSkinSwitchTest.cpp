// The skinned switch: its reader, the press and release rules of each mode
// (positional, arrows, items, click switch, the one-state toggle, the
// action button), the image hit test that hands presses on, and the cells
// of rectangle mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "SkinFixture.h"
#include "controls/KnobControlsFixture.h"
#include "controls/skin/NSkinSwitch.h"
#include "core/containers/NException.h"

namespace {

// The skin drawer that also records outlined round rectangles.
class CellDrawer : public SkinDrawer {
public:
  void RoundRectangle(const NRect& r, int32_t radius, NColor c, BlendMode m) override {
    SkinCall& call = calls.emplace_back();
    call.op = "Round";
    call.rect = r;
    call.radius = radius;
    call.colour = c.Value();
    call.mode = m;
  }
};

// Counts the switch's OnSwitchedOn runs.
struct SwitchedOnCounter : NEventTarget {
  void Listen(NSkinSwitch& control) { control.OnSwitchedOn.Connect(*this, &SwitchedOnCounter::On); }
  void On(NControlEventData& data) {
    ++runs;
    source = data.control;
  }
  int32_t runs = 0;
  NControl* source = nullptr;
};

class NSkinSwitchTest : public KnobControlsTest {
protected:
  void SetUp() override {
    KnobControlsTest::SetUp();
    NFont::InitializeLibrary();
  }
  void TearDown() override {
    KnobControlsTest::TearDown();
    NFont::ShutdownLibrary();
  }

  // A switch over value read from element (the attributes and inner XML),
  // placed at kOrigin with the size its reader gave it.
  NSkinSwitch& Make(NValue* value, const std::string& attributes, const std::string& inner = "") {
    roots.push_back(ParseSkinXml("<gui><control type=\"switch\" " + attributes + ">" + inner +
                                 "</control></gui>"));
    auto* control = new NSkinSwitch(window, NString("Switch"), value);
    control->ReadSkin(SkinControlElement(*roots.back()), images.Source());
    switchedOn.Listen(*control);
    return Placed(control, control->Size);
  }
  void Click(int32_t x, int32_t y, uint8_t modifiers = 0) {
    Send(NInputEvent::kLeftDown, x, y, modifiers);
    Send(NInputEvent::kLeftUp, x, y, modifiers);
  }
  void RightClick(int32_t x, int32_t y, uint8_t modifiers = 0) {
    Send(NInputEvent::kRightDown, x, y, modifiers);
    Send(NInputEvent::kRightUp, x, y, modifiers);
  }
  static int32_t Index(TextList& list) {
    return static_cast<int32_t>(
        std::lround(list.value.GetNormalized() * (list.value.GetItemCount() - 1)));
  }

  SkinImages images;
  std::vector<std::unique_ptr<NXmlElement>> roots;
  SwitchedOnCounter switchedOn;
};

std::vector<std::string> States(int32_t n) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < n; ++i)
    texts.push_back("S" + std::to_string(i));
  return texts;
}

// -- Reading ------------------------------------------------------------------

TEST_F(NSkinSwitchTest, StateHeightComesFromTheLargestImageOverTheCountUnlessGiven) {
  images.Add("sw", 30, 60);
  images.Add("sw2", 60, 120);
  TextList list(States(3));
  struct Case {
    const char* attributes;
    int32_t frameHeight;
    NSize size;
  };
  const Case cases[] = {
      {"image=\"sw\"", 60, {60, 60}}, // the knob's default count 2, no square frames
      {"image=\"sw\" count=\"3\"", 40, {60, 40}},
      {"image=\"sw\" count=\"4\" height=\"25\"", 25, {60, 25}},
      {"image=\"sw\" size=\"70;20\"", 60, {70, 20}},
      {"rectenable=\"1\" size=\"100,20\" count=\"4\"", 0, {100, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    NSkinSwitch& control = Make(&list.value, c.attributes);
    EXPECT_EQ(control.FrameHeight, c.frameHeight);
    EXPECT_EQ(control.Size, c.size);
    delete &control;
  }
}

TEST_F(NSkinSwitchTest, ReaderDefaultsHoldAfterReadingAndItemsAreDesignRectangles) {
  TextList list(States(3));
  NSkinSwitch& plain = Make(&list.value, "rectenable=\"1\" size=\"60,20\"");
  EXPECT_EQ(plain.OffColor, 0xFF000000u);
  EXPECT_EQ(plain.OnColor, 0xFF000000u);
  EXPECT_EQ(plain.OffFill, 255);
  EXPECT_TRUE(plain.ClickSwitch);
  EXPECT_EQ(plain.FrameCount, 2);

  NSkinSwitch& read = Make(&list.value,
                           "rectenable=\"1\" size=\"60,20\" count=\"3\" rectcolor0=\"102030\" "
                           "rectcolor1=\"40506070\" rectfilled0=\"256\" rectround=\"3\" "
                           "clickswitch=\"0\" alpha1=\"300\" minclickalpha=\"128\"",
                           "<item value=\"2\" pos=\"10,5\" size=\"20;8\"/>"
                           "<other value=\"1\"/><item value=\"0.5\" pos=\"0,0\" size=\"1,1\"/>");
  EXPECT_EQ(read.OffColor, 0xFF102030u);
  EXPECT_EQ(read.OnColor, 0x70405060u);
  EXPECT_EQ(read.OffFill, 0) << "kept in 8 bits";
  EXPECT_EQ(read.CornerRadius, 3);
  EXPECT_FALSE(read.ClickSwitch);
  EXPECT_EQ(read.OnAlpha, 300 & 0xFF);
  EXPECT_EQ(read.MinClickAlpha, 128);
  ASSERT_EQ(read.Items.size(), 2u);
  EXPECT_EQ(read.Items[0].value, 2.0);
  EXPECT_EQ(read.Items[0].area, (NRect{10, 5, 29, 12}));
  EXPECT_EQ(read.Items[1].area, (NRect{0, 0, 0, 0}));
}

TEST_F(NSkinSwitchTest, AnItemWithoutValuePosOrSizeAndASwitchWithoutHeightAreRefused) {
  TextList list(States(2));
  struct Case {
    const char* attributes;
    const char* inner;
    const char* message;
  };
  const Case cases[] = {
      {"size=\"20,20\"", "<item pos=\"0,0\" size=\"5,5\"/>",
       "Could not find required attribute (value)."},
      {"size=\"20,20\"", "<item value=\"1\" size=\"5,5\"/>",
       "Could not find required attribute (pos)."},
      {"size=\"20,20\"", "<item value=\"1\" pos=\"0,0\"/>",
       "Could not find required attribute (size)."},
      {"rectenable=\"1\"", "", "Height not available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      Make(&list.value, c.attributes, c.inner);
      ADD_FAILURE() << "read";
    } catch (const NException& e) {
      EXPECT_EQ(Utf8Of(e.GetMessage()), c.message);
    }
  }
}

// -- Presses and releases ---------------------------------------------------------

TEST_F(NSkinSwitchTest, PositionalModeTakesTheStateFromThePressAlongTheLength) {
  struct Case {
    const char* attributes;
    NPoint press;
    double normalized;
  };
  const Case cases[] = {
      // Five states down a 100-pixel column: fifths of 20 rows.
      {"vertical=\"1\" size=\"20,100\"", {5, 0}, 0.0},
      {"vertical=\"1\" size=\"20,100\"", {5, 19}, 0.0},
      {"vertical=\"1\" size=\"20,100\"", {5, 20}, 0.25},
      {"vertical=\"1\" size=\"20,100\"", {5, 79}, 0.75},
      {"vertical=\"1\" size=\"20,100\"", {5, 80}, 1.0},
      {"vertical=\"1\" size=\"20,100\"", {5, 99}, 1.0}, // the last row: state 4, never 5
      // Across a 50-pixel row.
      {"size=\"50,20\"", {9, 10}, 0.0},
      {"size=\"50,20\"", {10, 10}, 0.25},
      {"size=\"50,20\"", {49, 10}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attributes) + " " + std::to_string(c.press.X) + "," +
                 std::to_string(c.press.Y));
    TextList list(States(5), 2);
    NSkinSwitch& control = Make(
        &list.value, std::string("rectenable=\"1\" count=\"5\" clickswitch=\"0\" ") + c.attributes);
    changes.changes = 0;
    EXPECT_EQ(Send(NInputEvent::kLeftDown, c.press.X, c.press.Y), 1);
    EXPECT_EQ(list.value.GetNormalized(), c.normalized);
    EXPECT_EQ(changes.changes, 1);
    Send(NInputEvent::kLeftUp, c.press.X, c.press.Y);
    delete &control;
  }
}

TEST_F(NSkinSwitchTest, ArrowsStepBackOnTheLeftHalfAndForwardOnTheRightWrapping) {
  struct Case {
    int32_t start;
    int32_t x;
    int32_t state;
  };
  // 41 pixels: the left half is offsets 0..19.
  const Case cases[] = {{2, 0, 1}, {2, 19, 1}, {2, 20, 3}, {2, 40, 3}, {0, 19, 3}, {3, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " at " + std::to_string(c.x));
    TextList list(States(4), c.start);
    NSkinSwitch& control =
        Make(&list.value, "rectenable=\"1\" count=\"4\" arrows=\"1\" size=\"41,20\"");
    Click(c.x, 10);
    EXPECT_EQ(Index(list), c.state);
    delete &control;
  }
}

TEST_F(NSkinSwitchTest, ItemsSelectTheirStateAndPressesBesideThemChangeNothing) {
  struct Case {
    int32_t count;
    const char* value;
    double normalized;
  };
  // The divisor is the count less one, never below 1.
  const Case cases[] = {{3, "2", 1.0}, {3, "1", 0.5}, {2, "1", 1.0}, {5, "3", 0.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " states, item " + c.value);
    TextList list(States(c.count), 0);
    NSkinSwitch& control = Make(
        &list.value, "rectenable=\"1\" size=\"100,40\" count=\"" + std::to_string(c.count) + "\"",
        std::string("<item value=\"") + c.value + "\" pos=\"50,10\" size=\"20,10\"/>");
    changes.changes = 0;
    Click(10, 10);
    EXPECT_EQ(list.value.GetNormalized(), 0.0);
    EXPECT_EQ(changes.changes, 0);
    Click(69, 19);
    EXPECT_EQ(list.value.GetNormalized(), c.normalized);
    EXPECT_EQ(changes.changes, 1);
    delete &control;
  }
}

TEST_F(NSkinSwitchTest, ItemsAreHitInDesignPixelsAndShowTheHandOnlyOverThemselves) {
  TextList list(States(3), 0);
  NSkinSwitch& control = Make(&list.value, "rectenable=\"1\" size=\"100,40\" count=\"3\"",
                              "<item value=\"2\" pos=\"50,10\" size=\"20,10\"/>");
  control.Scale = {2.0, 2.0};
  control.Size = {200, 80};
  Place(control, kOrigin, control.Size);
  NCursor* custom = nullptr;
  // (138, 38) is (69, 19) in design pixels, inside; (141, 41) rounds to
  // (71, 21), outside.
  EXPECT_EQ(control.GetCursorShape({138, 38}, custom), NSkinSwitch::kCursorHand);
  EXPECT_EQ(control.GetCursorShape({141, 41}, custom), 0);
  Click(141, 41);
  EXPECT_EQ(list.value.GetNormalized(), 0.0);
  Click(100, 20);
  EXPECT_EQ(list.value.GetNormalized(), 1.0);
}

TEST_F(NSkinSwitchTest, ClickSwitchStepsOnEachPressAndBackOnEachRightRelease) {
  TextList list(States(2), 0);
  Make(&list.value, "rectenable=\"1\" size=\"40,20\"");
  std::vector<int32_t> seen;
  for (int32_t i = 0; i < 3; ++i) {
    Click(5, 5);
    seen.push_back(Index(list));
  }
  RightClick(5, 5);
  seen.push_back(Index(list));
  // Ctrl does not reset here: the release steps back as any other.
  RightClick(5, 5, kModifierControl);
  seen.push_back(Index(list));
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1, 0, 1}));
  EXPECT_EQ(changes.changes, 5);
}

TEST_F(NSkinSwitchTest, CtrlRightReleaseResetsWhereArrowsItemsOrPositionsDecide) {
  const char* modes[] = {"arrows=\"1\"", "clickswitch=\"0\"", ""};
  const char* inner[] = {"", "", "<item value=\"0\" pos=\"0,0\" size=\"5,5\"/>"};
  for (int32_t m = 0; m < 3; ++m) {
    SCOPED_TRACE(m);
    TextList list(States(3), 2);
    NSkinSwitch& control =
        Make(&list.value, std::string("rectenable=\"1\" size=\"60,20\" count=\"3\" ") + modes[m],
             inner[m]);
    changes.changes = 0;
    RightClick(30, 10);
    EXPECT_EQ(Index(list), 2) << "a plain right release is the control base's";
    EXPECT_EQ(changes.changes, 0);
    RightClick(30, 10, kModifierControl | kModifierShift);
    EXPECT_EQ(Index(list), 2);
    RightClick(30, 10, kModifierControl);
    EXPECT_EQ(Index(list), 0) << "the list's default";
    EXPECT_EQ(changes.changes, 1);
    delete &control;
  }
}

TEST_F(NSkinSwitchTest, SwitchedOnRunsWhenAPressSetsAValueAboveTheMiddle) {
  TextList list(States(3), 0);
  NSkinSwitch& control = Make(&list.value, "rectenable=\"1\" size=\"60,20\" count=\"3\"");
  Click(5, 5); // 0.5
  EXPECT_EQ(switchedOn.runs, 0);
  Click(5, 5); // 1.0
  EXPECT_EQ(switchedOn.runs, 1);
  EXPECT_EQ(switchedOn.source, &control);
  Click(5, 5);      // 0.0
  RightClick(5, 5); // back to 1.0: a release, not a press
  EXPECT_EQ(switchedOn.runs, 1);
}

TEST_F(NSkinSwitchTest, OneStateTogglesAndResetsOnlyWithCtrlRightPress) {
  TextList list(States(2), 0);
  Make(&list.value, "rectenable=\"1\" size=\"20,20\" count=\"1\"");
  Click(5, 5);
  EXPECT_EQ(list.value.GetNormalized(), 1.0);
  EXPECT_EQ(switchedOn.runs, 1);
  Click(5, 5);
  EXPECT_EQ(list.value.GetNormalized(), 0.0);
  EXPECT_EQ(switchedOn.runs, 1);
  Click(5, 5);
  EXPECT_EQ(Send(NInputEvent::kRightDown, 5, 5), 1);
  EXPECT_EQ(list.value.GetNormalized(), 1.0) << "a plain right press is swallowed";
  changes.changes = 0;
  Send(NInputEvent::kRightDown, 5, 5, kModifierControl);
  EXPECT_EQ(list.value.GetNormalized(), 0.0);
  EXPECT_EQ(changes.changes, 1);
}

TEST_F(NSkinSwitchTest, AnActionSwitchChangesNoValueAndClicksOnTheReleaseInsideIt) {
  NSkinSwitch& control = Make(nullptr, "rectenable=\"1\" size=\"30,20\"");
  PostedLog posted;
  posted.Listen(control);
  EXPECT_EQ(Send(NInputEvent::kLeftDown, 5, 5), 1);
  EXPECT_EQ(Send(NInputEvent::kRightDown, 5, 5), 1);
  Send(NInputEvent::kRightUp, 5, 5);
  Send(NInputEvent::kLeftUp, 5, 5);
  Send(NInputEvent::kLeftDown, 5, 5);
  Send(NInputEvent::kLeftUp, 50, 5); // released outside
  RunPosted();
  EXPECT_EQ(std::count(posted.entries.begin(), posted.entries.end(), "left Switch"), 1);
  EXPECT_EQ(switchedOn.runs, 0);
  EXPECT_EQ(changes.changes, 0);
}

// A strip of two 40 x 20 frames whose second frame is transparent on its
// left half: presses there go to the probe beneath the switch.
TEST_F(NSkinSwitchTest, MinClickAlphaHandsPressesOverTransparentPixelsToTheControlBeneath) {
  NBitmap& strip = images.Add("strip", 40, 40, 0xFF808080u);
  for (int32_t y = 20; y < 40; ++y)
    for (int32_t x = 0; x < 20; ++x)
      *strip.Pixel(x, y) = 0x7F808080u;
  TextList list(States(2), 0);
  NSkinSwitch& control = Make(&list.value, "image=\"strip\" count=\"2\" minclickalpha=\"128\"");
  Probe& beneath = MakeProbe(*window, "Beneath", kOrigin, {40, 20});
  NCursor* custom = nullptr;
  EXPECT_FALSE(control.HitTest({5, 5}));
  EXPECT_EQ(control.GetCursorShape({5, 5}, custom), NSkinSwitch::kCursorNone);
  EXPECT_EQ(control.GetCursorShape({30, 5}, custom), NSkinSwitch::kCursorHand);

  Click(5, 5);
  EXPECT_EQ(Index(list), 0);
  EXPECT_EQ(Entries("Beneath 0").size(), 1u);
  EXPECT_EQ(Entries("Beneath 3").size(), 1u) << "the release follows the press it captured";
  EXPECT_EQ(control.GetStateFlags() & NControl::kStatePressed, 0) << "not left looking pressed";
  Click(30, 5);
  EXPECT_EQ(Index(list), 1);
  EXPECT_EQ(Entries("Beneath 0").size(), 1u);
  (void)beneath;

  // Alone, the press goes to the control base and changes nothing.
  delete &beneath;
  Click(5, 5);
  EXPECT_EQ(Index(list), 1);
}

// -- Rectangle mode ---------------------------------------------------------------

TEST_F(NSkinSwitchTest, CellsShareTheLengthWithTheirSpacingAndShowTheSelectedState) {
  TextList list(States(4), 2);
  NSkinSwitch& control =
      Make(&list.value, "rectenable=\"1\" size=\"100,20\" count=\"4\" spacing=\"4\" "
                        "rectcolor0=\"00008080\" rectfilled0=\"0\" rectcolor1=\"FF0000\" "
                        "rectfilled1=\"255\" rectround=\"2\" alpha0=\"200\"");
  control.Enable(false); // looks the same
  CellDrawer drawer;
  control.Paint(drawer);
  std::vector<NRect> outlines, fills;
  for (const SkinCall& call : drawer.calls) {
    (call.op == "Round" ? outlines : fills).push_back(call.rect);
    EXPECT_EQ(call.radius, 2);
  }
  EXPECT_EQ(outlines, (std::vector<NRect>{{0, 0, 21, 19}, {26, 0, 47, 19}, {78, 0, 99, 19}}));
  EXPECT_EQ(fills, (std::vector<NRect>{{52, 0, 73, 19}}));
  EXPECT_EQ(drawer.Of("FillRound")[0].colour, 0xFFFF0000u);
  // The off cells: (200 x (0x80 + 1)) >> 8 = 100.
  EXPECT_EQ(drawer.Of("Round")[0].colour, 0x64000080u);
}

TEST_F(NSkinSwitchTest, CellFillsBlendTheirOutlineAndFollowTheScale) {
  struct Case {
    const char* attributes;
    std::vector<std::string> ops;
    std::vector<NRect> rects;
  };
  const Case cases[] = {
      // Half filled: fill alpha ((255 + 1) x 128) >> 8 = 128 and the outline.
      {"count=\"1\" rectfilled1=\"128\" rectfilled0=\"128\" size=\"20,10\"",
       {"FillRound", "Round"},
       {{0, 0, 19, 9}, {0, 0, 19, 9}}},
      // Vertical cells at zoom 1.5: 90 rows, spacing 3.
      {"count=\"2\" vertical=\"1\" spacing=\"2\" rectround=\"3\" size=\"20,60\"",
       {"FillRound", "FillRound"},
       {{0, 0, 29, 42}, {0, 46, 29, 89}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    TextList list(States(2), 0);
    NSkinSwitch& control = Make(&list.value, std::string("rectenable=\"1\" ") + c.attributes);
    if (control.Vertical) {
      control.Scale = {1.5, 1.5};
      control.Size = {30, 90};
    }
    CellDrawer drawer;
    control.Paint(drawer);
    std::vector<std::string> ops;
    std::vector<NRect> rects;
    for (const SkinCall& call : drawer.calls) {
      ops.push_back(call.op);
      rects.push_back(call.rect);
    }
    EXPECT_EQ(ops, c.ops);
    EXPECT_EQ(rects, c.rects);
    if (control.Vertical) {
      EXPECT_EQ(drawer.calls[0].radius, 5) << "3 x 1.5 = 4.5, rounded away from zero";
    } else {
      EXPECT_EQ(drawer.calls[0].colour >> 24, 128u);
      EXPECT_EQ(drawer.calls[1].colour >> 24, 255u);
    }
    delete &control;
  }
}

} // namespace
