/*
 * Exercises a pad that edits two values at once, X across and Y upwards, by dragging, clicking,
 * wheel, keys and typed text. The fixture owns both values and lends them to each pad it makes, so
 * a test can set them directly and read back what the pad did. Events go through the window's
 * routing or straight to OnMouse, and change notifications are counted. Where one value is to be
 * picked by position, the pad is split along a diagonal: the upper left half edits Y and the lower
 * right half X. Painting is checked by noting the shapes drawn and their alpha.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "NullDrawer.h"
#include "tests/controls/ValueControlFixture.h"
#include "controls/editing/NXYPad.h"
#include "gui/InputFixture.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NXYPadWeights.h"
#include "params/values/NValueDouble.h"
#include "text/format/NColour.h"

namespace {

constexpr uint8_t kCtrl = kModifierControl;
constexpr uint8_t kAlt = kModifierAlt;
constexpr uint8_t kShift = kModifierShift;

// Notes the shapes painted, each with its colour's alpha.
struct ShapeDrawer : NullDrawer {
  // What b holds depends on the kind: the far corner or end for rectangles and lines, the radius
  // in both coordinates for circles and dots.
  struct Shape {
    std::string kind;
    NPoint a, b;
    int32_t alpha;
  };
  // Rectangle edges are inclusive here, so a line one pixel wide has equal Left and Right.
  // Anything wider is noted as horizontal.
  void FillRectangle(const NRect& r, NColor c, BlendMode) override {
    shapes.push_back({r.Left == r.Right ? "vertical" : "horizontal",
                      {r.Left, r.Top},
                      {r.Right, r.Bottom},
                      c.Alpha});
  }
  void Line(NPoint from, NPoint to, const NPen& pen) override {
    shapes.push_back({"line", from, to, pen.Color.Alpha});
  }
  void Circle(NPoint centre, int32_t radius, NColor c, BlendMode) override {
    shapes.push_back({"circle", centre, {radius, radius}, c.Alpha});
  }
  void FillCircle(NPoint centre, int32_t radius, NColor c, BlendMode) override {
    shapes.push_back({"dot", centre, {radius, radius}, c.Alpha});
  }
  // Keeps the painting order, which the tests below compare along with the contents.
  std::vector<Shape> Of(const std::string& kind) const {
    std::vector<Shape> found;
    for (const Shape& s : shapes)
      if (s.kind == kind) found.push_back(s);
    return found;
  }
  std::vector<Shape> shapes;
};

// Pads made one after another in a test share x, y and the change counter, so loops set the values
// again for each pad and compare the counter with an earlier reading.
class XYPadTest : public InputTest {
protected:
  // A pad of 150 by 100 pixels over X and Y at 0.5 in 0..1.
  NXYPad& MakePad(int32_t corners = 4, NSize size = {150, 100}) {
    Probe& window = MakeInputWindow();
    NXYPad& pad = *new NXYPad(&window, NString("Pad"), NString("Cutoff"), &x, NString("Gain"), &y,
                              false, false, corners);
    Place(pad, {0, 0}, size);
    pad.OnChange.Connect(changes, &Changes::Count);
    return pad;
  }
  // Sets the values behind the pad's back; the handle's position has to follow from them.
  void Set(double nx, double ny) {
    x.SetNormalized(nx);
    y.SetNormalized(ny);
  }
  int32_t Send(NXYPad& pad, NInputEvent event) { return Route(*pad.Window, event); }
  static NInputEvent Wheel(int32_t delta, NPoint p, uint8_t modifiers = 0) {
    NInputEvent event = Event(NInputEvent::kWheel, p.X, p.Y, modifiers);
    event.value = delta;
    return event;
  }
  // The normalized position after count fine steps from position.
  static double Stepped(double position, int32_t count) {
    // Steps a separate value of the same 0 to 1 range, so the expected results follow StepFine
    // itself instead of a step size written into the tests.
    NValueDouble reference(NValueRef<double>(0.0), 0, 1);
    reference.SetNormalized(position);
    reference.StepFine(count);
    return reference.GetNormalized();
  }

  struct Changes : NEventTarget {
    void Count(NControlEventData&) { ++runs; }
    int32_t runs = 0;
  } changes;
  // The stores are declared before the values bound to them, because members are initialised in
  // order of declaration.
  double xStore = 0.5, yStore = 0.5;
  NValueDouble x{NValueRef<double>::Bind(xStore), 0, 1};
  NValueDouble y{NValueRef<double>::Bind(yStore), 0, 1};
  // A point of each half of a 150 by 100 pad (split from top right to
  // bottom left).
  const NPoint upper{20, 20}, lower{130, 80};
};

TEST_F(XYPadTest, StartsSquareWithNamesAndCornersOfEvenHues) {
  NXYPad& pad = MakePad();
  EXPECT_EQ(pad.DisplayFlags, 0x38);
  EXPECT_EQ(pad.GeometryFlags, NXYPad::kAxes | NXYPad::kYInverted);
  EXPECT_EQ(pad.OwnExponent, 2.0);
  EXPECT_EQ(pad.StyleElement, 5);
  EXPECT_EQ(pad.layoutplacement, 0);
  EXPECT_FALSE(pad.UpperCaseAllowed);
  EXPECT_TRUE(pad.ValueFlags & NValueControl::kValuesMayCross);
  // Y takes the place of the control's upper value and X that of the ordinary one. They are
  // independent quantities, which is why the values may cross.
  EXPECT_EQ(pad.GetUpperValue(), &y);
  EXPECT_EQ(Text(pad.GetDisplayName()), "Cutoff");

  pad.SetCornerCount(5);
  EXPECT_TRUE(pad.GeometryFlags & NXYPad::kCircular);
  ASSERT_EQ(pad.CornerCaptions.size(), 5u);
  // Each corner has a caption object of its own, so changing one does not alter another.
  EXPECT_NE(pad.CornerCaptions[0].Get(), pad.CornerCaptions[4].Get());
  for (int32_t i = 0; i < 5; ++i) {
    uint32_t expected = 0xFF000000u;
    // Hues are spread evenly over the corners: with five they are 0, 0.2, 0.4, 0.6 and 0.8, at
    // half saturation and half brightness. The opaque alpha is already in place before the
    // conversion.
    HsvToRgbFloat(expected, i / 5.0f, 0.5f, 0.5f);
    EXPECT_EQ(pad.CornerColours[i], expected) << i;
  }
  pad.GeometryFlags |= NXYPad::kCircular;
  pad.SetCornerCount(5); // the same count changes nothing
  // Going to four corners with captions makes the pad square again and also drops the axes and the
  // other display flags, leaving the Y inversion and the corner captions.
  pad.SetCornerCountWithCaptions(4);
  EXPECT_FALSE(pad.GeometryFlags & NXYPad::kCircular);
  EXPECT_EQ(pad.GeometryFlags, NXYPad::kYInverted);
  EXPECT_EQ(pad.DisplayFlags, NXYPad::kCornerCaptions);
}

TEST_F(XYPadTest, TheHandleStandsAtTheValuesInsideTheCircleOfACircularPad) {
  struct Case {
    int32_t corners;
    double x, y;
    NPoint expected;
  };
  // Half the pad's side times the cosine of 45 degrees, about 0.354. The corner (1, 1) is pulled
  // in to (0.854, 0.146) of the pad, which is pixel (128, 14) after truncation.
  const double d = 0.5 / std::sqrt(2.0);
  // Positions are truncated to whole pixels: 0.25 of 150 is 37.5 and gives 37. With three corners
  // (0.5, 1) already lies on the circle, so it is not moved.
  const Case cases[] = {
      {4, 0.5, 0.5, {75, 50}},
      {4, 0.25, 0.75, {37, 25}}, // the maximum of Y at the top
      {4, 1, 1, {150, 0}},
      {4, 0, 0, {0, 100}},
      // (1, 1) on a circular pad: 45 degrees on the circle.
      {5, 1, 1, {int32_t(150 * (0.5 + d)), int32_t(100 * (0.5 - d))}},
      {5, 0.5, 0.5, {75, 50}},
      {3, 0.5, 1, {75, 0}},
  };
  for (const Case& c : cases) {
    NXYPad& pad = MakePad(c.corners);
    Set(c.x, c.y);
    const NPoint p = pad.GetPoint();
    EXPECT_EQ(p.X, c.expected.X) << c.corners << " " << c.x << "," << c.y;
    EXPECT_EQ(p.Y, c.expected.Y) << c.corners << " " << c.x << "," << c.y;
  }
  NXYPad& pad = MakePad();
  // Without an X value there is no handle: its point is -1, painting returns 0 and events are not
  // consumed.
  pad.SetValue(nullptr, false);
  EXPECT_EQ(pad.GetPoint().X, -1);
  NullDrawer drawer;
  EXPECT_EQ(pad.Paint(drawer, 0xFF000000u, true, true).X, 0);
  EXPECT_EQ(Send(pad, Event(NInputEvent::kKeyDown, 0, 0)), 0) << "no X: every event passes on";
}

// A drag measures over at least 200 pixels: 30 pixels on a pad 150 wide
// move X by 0.15, with Ctrl by 0.03. Y's maximum is at the top.
TEST_F(XYPadTest, DragsMoveTheValuesByThePixelsOverTheSpan) {
  struct Case {
    NPoint to;
    uint8_t modifiers;
    double x, y;
  };
  // The move to (20, 20) goes 30 pixels left and 30 up, so X falls to 0.35 while Y rises to 0.65.
  // Ctrl divides the movement by five.
  const Case cases[] = {
      {{80, 50}, 0, 0.65, 0.5},  {{80, 50}, kCtrl, 0.53, 0.5}, {{50, 80}, 0, 0.5, 0.35},
      {{20, 20}, 0, 0.35, 0.65}, {{50, 80}, kCtrl, 0.5, 0.47},
  };
  for (const Case& c : cases) {
    NXYPad& pad = MakePad();
    Set(0.5, 0.5);
    Send(pad, Event(NInputEvent::kLeftDown, 50, 50, kModifierLeftButton));
    EXPECT_TRUE(pad.DisplayFlags & NXYPad::kDragging);
    // Ctrl is given with the move and not with the press, so the fine rate is chosen move by move.
    Send(pad, Event(NInputEvent::kMove, c.to.X, c.to.Y, kModifierLeftButton | c.modifiers));
    EXPECT_NEAR(x.GetNormalized(), c.x, 1e-12) << c.to.X << "," << c.to.Y;
    EXPECT_NEAR(y.GetNormalized(), c.y, 1e-12) << c.to.X << "," << c.to.Y;
    // The pointer stayed where it went (the headless pointer does not move
    // back), so the next move measures from there.
    EXPECT_EQ(pad.DragPoint.X, c.to.X);
    Send(pad, Event(NInputEvent::kLeftUp, c.to.X, c.to.Y));
    EXPECT_FALSE(pad.DisplayFlags & NXYPad::kDragging);
  }
}

TEST_F(XYPadTest, AltHoldsTheValueOfTheOtherHalfAndEscRestoresTheStart) {
  NXYPad& pad = MakePad();
  Set(0.5, 0.5);
  // Alt is read at the press and holds for the whole drag; the move that follows no longer carries
  // it.
  Send(pad, Event(NInputEvent::kLeftDown, upper.X, upper.Y, kModifierLeftButton | kAlt));
  Send(pad, Event(NInputEvent::kMove, upper.X + 30, upper.Y - 30, kModifierLeftButton));
  EXPECT_EQ(x.GetNormalized(), 0.5); // the upper half edits only Y
  EXPECT_NEAR(y.GetNormalized(), 0.65, 1e-12);
  const int32_t before = changes.runs;
  // Key 27 is Esc. It puts back the value from the start of the drag and notifies, since listeners
  // have already seen the edited one.
  Send(pad, Key(NInputEvent::kKeyDown, 27));
  EXPECT_EQ(y.GetNormalized(), 0.5);
  EXPECT_GT(changes.runs, before);
  EXPECT_TRUE(pad.DisplayFlags & NXYPad::kDragging); // the drag goes on
  NInputEvent backspaceUp = Key(NInputEvent::kKeyUp, 8);
  // A key release during the drag is consumed as well.
  EXPECT_EQ(pad.OnMouse(backspaceUp), 1);
  Send(pad, Event(NInputEvent::kLeftUp, upper.X, upper.Y));

  // Both values are back at 0.5 here. From the lower half only X follows, so 30 pixels left gives
  // 0.35 and the downward part is ignored.
  Send(pad, Event(NInputEvent::kLeftDown, lower.X, lower.Y, kModifierLeftButton | kAlt));
  Send(pad, Event(NInputEvent::kMove, lower.X - 30, lower.Y + 30, kModifierLeftButton));
  EXPECT_NEAR(x.GetNormalized(), 0.35, 1e-12);
  EXPECT_EQ(y.GetNormalized(), 0.5);
  Send(pad, Event(NInputEvent::kLeftUp, lower.X, lower.Y));
  // Not dragging, Esc is not the pad's.
  NInputEvent esc = Key(NInputEvent::kKeyDown, 27);
  // Sent straight to the pad, so that the window's routing cannot keep the key from it.
  pad.OnMouse(esc);
  EXPECT_NEAR(x.GetNormalized(), 0.35, 1e-12);
}

TEST_F(XYPadTest, RightClicksResetTheValuesAndAlwaysNotify) {
  struct Case {
    uint8_t modifiers;
    NPoint at;
    double x, y;
  };
  // A plain right click leaves the values alone. Ctrl resets both, and Ctrl with Alt resets just
  // the value of the half under the pointer: Y at (20, 20), X at (130, 80).
  const Case cases[] = {
      {0, {75, 50}, 0.9, 0.1},
      {kCtrl, {75, 50}, 0.5, 0.5}, // the defaults
      {kCtrl | kAlt, {20, 20}, 0.9, 0.5},
      {kCtrl | kAlt, {130, 80}, 0.5, 0.1},
  };
  for (const Case& c : cases) {
    NXYPad& pad = MakePad();
    Set(0.9, 0.1);
    // Read after Set, so that the difference covers this one click.
    const int32_t before = changes.runs;
    Send(pad, Event(NInputEvent::kRightDown, c.at.X, c.at.Y, kModifierRightButton));
    // The modifiers come with the release, as the press above has none; the reset is therefore
    // decided when the button goes up.
    EXPECT_EQ(Send(pad, Event(NInputEvent::kRightUp, c.at.X, c.at.Y, c.modifiers)), 1);
    EXPECT_EQ(x.GetNormalized(), c.x) << int(c.modifiers);
    EXPECT_EQ(y.GetNormalized(), c.y) << int(c.modifiers);
    // The click notifies exactly once, even where no value changed.
    EXPECT_EQ(changes.runs, before + 1);
  }
}

TEST_F(XYPadTest, WheelAndKeysStepTheHalfsValue) {
  struct Case {
    NInputEvent event;
    double x, y;
  };
  // A wheel turn of 120 makes four fine steps and -240 makes minus eight, while 60 still counts as
  // a full turn of four. With Ctrl the wheel changes nothing. Left and right arrows edit X, up and
  // down edit Y, by ten fine steps or by one with Ctrl. A key event without a key leaves both
  // values alone.
  const Case cases[] = {
      {Wheel(60, upper), 0.5, Stepped(0.5, 4)},
      {Wheel(-240, lower), Stepped(0.5, -8), 0.5},
      {Wheel(120, lower), Stepped(0.5, 4), 0.5},
      {Wheel(120, lower, kCtrl), 0.5, 0.5},
      {Key(NInputEvent::kKeyDown, 39), Stepped(0.5, 10), 0.5},
      {Key(NInputEvent::kKeyDown, 37, kCtrl), Stepped(0.5, -1), 0.5},
      {Key(NInputEvent::kKeyDown, 38), 0.5, Stepped(0.5, 10)},
      {Key(NInputEvent::kKeyDown, 40, kCtrl), 0.5, Stepped(0.5, -1)},
      {Event(NInputEvent::kKeyDown, upper.X, upper.Y), 0.5, 0.5},
  };
  // Each case is copied because OnMouse takes an event it may modify, and the table is constant.
  for (Case c : cases) {
    NXYPad& pad = MakePad();
    Set(0.5, 0.5);
    pad.OnMouse(c.event);
    EXPECT_NEAR(x.GetNormalized(), c.x, 1e-12) << c.event.type << " " << c.event.key;
    EXPECT_NEAR(y.GetNormalized(), c.y, 1e-12) << c.event.type << " " << c.event.key;
  }
  // Home and End by the event's half.
  NXYPad& pad = MakePad();
  Set(0.5, 0.5);
  NInputEvent end = Key(NInputEvent::kKeyDown, 35);
  // The pointer position is put into the key event by hand, since the half under it decides which
  // value is edited: End in the upper half sets Y to 1, Home in the lower half sets X to 0.
  end.x = upper.X, end.y = upper.Y;
  EXPECT_EQ(pad.OnMouse(end), 1);
  NInputEvent home = Key(NInputEvent::kKeyDown, 36);
  home.x = lower.X, home.y = lower.Y;
  EXPECT_EQ(pad.OnMouse(home), 1);
  EXPECT_EQ(x.GetNormalized(), 0);
  EXPECT_EQ(y.GetNormalized(), 1);
}

TEST_F(XYPadTest, TheCursorShowsTheDragAndTheTextEntry) {
  NXYPad& pad = MakePad();
  NCursor* custom = nullptr;
  EXPECT_EQ(pad.GetCursorShape({}, custom), 9);
  Send(pad, Event(NInputEvent::kLeftDown, 50, 50, kModifierLeftButton));
  // The shape changes for the length of the drag and returns after the release.
  EXPECT_EQ(pad.GetCursorShape({}, custom), 13);
  Send(pad, Event(NInputEvent::kLeftUp, 50, 50));
  // The cursor query receives no event, so Shift is read from the system's modifier state.
  system->modifiers = kShift;
  EXPECT_EQ(pad.GetCursorShape({}, custom), 4);
  // Shift changes the cursor only while text entry is allowed; without it the idle shape stays.
  pad.ValueFlags &= ~NValueControl::kTextEntryAllowed;
  EXPECT_EQ(pad.GetCursorShape({}, custom), 9);
  // Shift + press with text entry starts no drag.
  pad.ValueFlags |= NValueControl::kTextEntryAllowed;
  // With text entry on, Shift reserves the click for typing, and the dialog is asked for at the
  // release.
  Send(pad, Event(NInputEvent::kLeftDown, 50, 50, kModifierLeftButton | kShift));
  EXPECT_FALSE(pad.DisplayFlags & NXYPad::kDragging);
}

// A double-click, or a Shift click without a drag, types the value of the
// half: Y in the upper half, whose prompt names Y.
TEST_F(XYPadTest, TheTextEntryTypesTheHalfsValue) {
  // Records the requests in place of showing dialogs. Being local, it is destroyed before the
  // fixture's windows, so the pad has to be gone by the end of the test.
  FakeValueDialogs dialogs;
  NXYPad& pad = MakePad();
  Send(pad, Event(NInputEvent::kLeftDoubleClick, upper.X, upper.Y, kModifierLeftButton));
  Send(pad, Event(NInputEvent::kLeftUp, upper.X, upper.Y));
  Send(pad, Event(NInputEvent::kLeftDown, lower.X, lower.Y, kModifierLeftButton | kShift));
  Send(pad, Event(NInputEvent::kLeftUp, lower.X, lower.Y, kShift));
  ASSERT_EQ(dialogs.requests.size(), 2u);
  // The prompt speaks of a maximum because Y sits in the control's upper value.
  EXPECT_EQ(Text(dialogs.requests[0].prompt), "Enter new maximum value : Gain");
  EXPECT_EQ(Text(dialogs.requests[1].prompt), "Enter new value : Cutoff");
  // Confirms the latest request, the one from the lower half, so the number goes to X.
  dialogs.confirmed(NString("0.25"));
  EXPECT_EQ(x.GetNormalized(), 0.25);
  // Naming Y in its prompt has not replaced the pad's own display name, which remains that of X.
  EXPECT_EQ(Text(pad.GetDisplayName()), "Cutoff");

  // With text entry off, neither the double-click nor the Shift release asks for a dialog, and the
  // count stays at 2.
  pad.ValueFlags &= ~NValueControl::kTextEntryAllowed;
  Send(pad, Event(NInputEvent::kLeftDoubleClick, upper.X, upper.Y, kModifierLeftButton));
  Send(pad, Event(NInputEvent::kLeftUp, upper.X, upper.Y, kShift));
  EXPECT_EQ(dialogs.requests.size(), 2u);
  windows.clear(); // the pad closes its dialog while the dialogs are there
}

TEST_F(XYPadTest, HelpListsTheUsageAndTheTextEntryWhenAllowed) {
  NXYPad& pad = MakePad();
  // Allowed comes first, because the flag is cleared on the same pad and not set again.
  for (bool entry : {true, false}) {
    if (!entry) pad.ValueFlags &= ~NValueControl::kTextEntryAllowed;
    NXmlElement element(NString("Help"));
    pad.ExportHelp(element);
    EXPECT_EQ(Text(element.GetAttributeText(NString("control"), NString())),
              "XY pad lets you edit 2 values at once using the 2 dimensions of the screen.");
    std::vector<std::string> lines;
    for (NXmlElement* item = element.GetSubItems().First(); item; item = item->Next())
      lines.push_back(Text(item->GetValue().ToString()));
    // Text entry adds one line, and it comes after the Home and End line, whose index is the same
    // in both rounds.
    ASSERT_EQ(lines.size(), entry ? 8u : 7u);
    EXPECT_EQ(
        lines[0],
        "<control>Click and drag using the left mouse button</control> to change the values.");
    EXPECT_EQ(lines[5], "<control>Home key</control> sets the minimal possible value, conversely "
                        "<control>end key</control> sets the maximal one. If the mouse cursor is "
                        "in the lower/right half of the XY pad, only X value will be edited. If it "
                        "is in the upper/left half, only Y value will be edited.");
  }
}

// The lines from the corners to the handle are as opaque as the corners'
// weights from XYPadCornerWeights, the largest opaque.
// The lines from the corners to the handle are as opaque as the corners'
// weights from XYPadCornerWeights, the largest opaque; the weights use the
// pad's exponent or one an owner attached.
TEST_F(XYPadTest, CornerLinesShowTheWeights) {
  double attached = 4.0;
  // The cast gives both list entries the type double*, without which the list's type could not be
  // deduced.
  for (double* exponent : {static_cast<double*>(nullptr), &attached}) {
    for (int32_t corners : {4, 3, 5, 8}) {
      NXYPad& pad = MakePad(corners);
      // Attaching null leaves the pad on its own exponent, 2 by default.
      pad.AttachExponent(exponent);
      Set(0.25, 0.5); // pad position (0.25, 0.5) with Y inverted
      ShapeDrawer drawer;
      const NPoint handle = pad.Paint(drawer, 0xFF102030u, false, true);
      double weights[8];
      XYPadCornerWeights(corners, 0.25, 0.5, weights, nullptr, exponent ? *exponent : 2.0);
      // Dividing by the largest weight makes the strongest corner's line fully opaque, however
      // small its share of the total is.
      const double largest = *std::max_element(weights, weights + corners);
      std::vector<int32_t> expected, painted;
      for (int32_t i = 0; i < corners; ++i)
        expected.push_back(static_cast<int32_t>(static_cast<float>(255) *
                                                static_cast<float>(weights[i] / largest)));
      // Other lines may be drawn too; those that end at the handle are the corner lines, in corner
      // order.
      for (const auto& line : drawer.Of("line"))
        if (line.b.X == handle.X && line.b.Y == handle.Y) painted.push_back(line.alpha);
      EXPECT_EQ(painted, expected) << corners << (exponent ? " attached" : "");
    }
  }
  std::vector<int32_t> square;
  NXYPad& pad = MakePad(4);
  Set(0.25, 0.5);
  ShapeDrawer drawer;
  pad.Paint(drawer, 0xFF102030u, false, true);
  // 37 is the handle's column, 0.25 of 150 truncated. The weaker corners get 255 * 0.125 / 0.375 =
  // 85.
  for (const auto& line : drawer.Of("line"))
    if (line.b.X == 37) square.push_back(line.alpha);
  EXPECT_EQ(square, (std::vector<int32_t>{255, 85, 255, 85})); // 0.375, 0.125 of 0.375
}

TEST_F(XYPadTest, SquarePadsDrawAxesAndGridCircularOnesACircle) {
  NXYPad& pad = MakePad(4);
  ShapeDrawer drawer;
  pad.Paint(drawer, 0xFF000000u | 0x102030u, true, true);
  // The axes along the left and bottom edges, the grid of five lines each
  // way at alpha (5 * 256) >> 5 = 40, the k = 4 lines one pixel outside.
  std::vector<int32_t> verticalX, horizontalY;
  // Position and alpha are packed into one number, position * 1000 + alpha, so 37040 means column
  // 37 at alpha 40.
  for (const auto& s : drawer.Of("vertical"))
    verticalX.push_back(s.a.X * 1000 + s.alpha);
  for (const auto& s : drawer.Of("horizontal"))
    horizontalY.push_back(s.a.Y * 1000 + s.alpha);
  EXPECT_EQ(verticalX, (std::vector<int32_t>{255, 40, 37040, 75040, 112040, 150040}));
  // Rows run upwards from the bottom edge in steps of 25: 99, 74, 49, 24 and finally -1, just
  // above the pad.
  EXPECT_EQ(horizontalY, (std::vector<int32_t>{99255, 99040, 74040, 49040, 24040, -1000 + 40}));
  EXPECT_EQ(drawer.Of("circle").size(), 0u);
  EXPECT_EQ(drawer.Of("dot").size(), 1u); // the handle

  pad.GeometryFlags &= ~NXYPad::kAxes;
  ShapeDrawer noAxes;
  pad.Paint(noAxes, 0xFF102030u, true, true);
  // Clearing the flag removes the opaque axis line and leaves the five faint ones.
  EXPECT_EQ(noAxes.Of("vertical").size(), 5u); // the grid stays
  EXPECT_EQ(noAxes.Of("line").size(), 4u);     // only the corner lines

  NXYPad& circle = MakePad(5);
  circle.DisplayFlags |= NXYPad::kCornerCaptions;
  ShapeDrawer round;
  circle.Paint(round, 0xFF102030u, true, true);
  EXPECT_EQ(round.Of("vertical").size() + round.Of("horizontal").size(), 0u);
  ASSERT_EQ(round.Of("circle").size(), 1u);
  EXPECT_EQ(round.Of("circle")[0].alpha, (256 * 50) >> 8);
  EXPECT_EQ(round.Of("circle")[0].b.X, 50); // min(150, 100) / 2
  EXPECT_EQ(round.Of("dot").size(), 6u);    // five corners and the handle

  // Two corners enclose no area, so nothing is painted and the returned handle is 0.
  NXYPad& two = MakePad(2);
  ShapeDrawer none;
  EXPECT_EQ(two.Paint(none, 0xFF102030u, true, true).X, 0);
  EXPECT_TRUE(none.shapes.empty());
}

} // namespace
