// Painting controls with the textured style: which definition each element
// kind paints with, the check box mark, the scroll bar's locator, the resize
// grip of resizable windows, and the inversion that follows the painted
// state image.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "TexturedStyleFixture.h"
#include "controls/standard/NCheckBox.h"
#include "controls/scales/NScrollBar.h"
#include "drawer/RecordingDrawer.h"
#include "gui/ControlFixture.h"

namespace texturedstylepainttest {

using Style = NTexturedStyle;

// Paints controls into a recording drawer and reads from its calls which of the style's pictures
// were used and where. PaintDefinition gives the elements their pictures, and the fixture loads
// and reads that style before each test. Its Paint helper clears the old calls, so a result covers
// a single control. Bitmaps are recognised by address, which Address writes in the form the
// recorded calls use. The later tests cover the inversion flag, and mostly build a small style of
// their own in which only the element in question is defined.
std::string Address(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

// Every element in a picture of its own (8 x 8), the check box marks of the
// sizes the placement tests use.
std::string PaintDefinition() {
  // The elements in this loop differ only in name and picture. Those with extra parts, such as
  // marks, a locator or an own arrow size, are written out below it.
  std::string items;
  for (const char* element :
       {"window", "panel", "control", "edit", "menu", "button", "captionbutton", "tabset",
        "menubar", "vscrollbar", "tracker", "progressbar", "knob", "rotator"})
    items += std::string("<") + element + ">" + ImageSet(element) + "</" + element + ">";
  items += "<value><normal><image id=\"value\"/></normal></value>"
           "<selector><normal><image id=\"selector\"/></normal></selector>"
           "<hscrollbar arrowsize=\"10\">" +
           ImageSet("hscrollbar") +
           "<locator><normal><image id=\"locator\"/></normal></locator></hscrollbar>"
           "<checkbox>" +
           ImageSet("checkbox", "borderx=\"2\"") +
           "<on><normal><image id=\"on\"/></normal></on>"
           "<off><normal><image id=\"off\"/></normal></off></checkbox>"
           "<vtracker>" +
           ImageSet("vtracker") + "</vtracker><knobindisplay enabled=\"1\">" + ImageSet("knob") +
           "</knobindisplay>"
           "<radiobutton>" +
           ImageSet("radio", "borderx=\"4\"") +
           "<off><normal><image id=\"radiooff\"/></normal></off></radiobutton>";
  return items;
}

class TexturedPaintTest : public ControlTest {
protected:
  static void SetUpTestSuite() { NFont::InitializeLibrary(); }
  static void TearDownTestSuite() { NFont::ShutdownLibrary(); }

  void SetUp() override {
    ControlTest::SetUp();
    std::vector<std::pair<std::string, Bytes>> pictures;
    for (const char* name :
         {"window",   "panel",   "control",    "edit",        "menu",  "button",   "captionbutton",
          "tabset",   "menubar", "hscrollbar", "vscrollbar",  "value", "selector", "locator",
          "checkbox", "radio",   "tracker",    "progressbar", "knob",  "rotator",  "vtracker"})
      pictures.emplace_back(name, TgaImage(8, 8, 0xFF808080u));
    // The marks differ in size from each other and from the 8 x 8 pictures, so a mark centred with
    // the wrong width lands in a visibly different place.
    pictures.emplace_back("on", TgaImage(12, 12, ~0u));
    pictures.emplace_back("off", TgaImage(10, 10, ~0u));
    pictures.emplace_back("radiooff", TgaImage(6, 6, ~0u));
    // The window's line width sizes the resize grip.
    std::string items = PaintDefinition();
    // The 15 characters replaced are exactly "<window><image ", so the attributes that follow in
    // the set survive. If the definition no longer contains that text, find returns npos and
    // replace throws, which stops the set-up.
    items.replace(items.find("<window><image "), 15,
                  "<window><image borderx=\"10\" bordery=\"8\" linewidth=\"3\" ");
    TexturedLibrary(items, pictures).LoadInto(style);
    style.ReadStyle(nullptr);
  }

  // The pictures drawn while control paints.
  std::vector<std::string> Paint(NWindowControl& control) {
    drawer.calls.clear();
    style.PaintControl(&control, drawer);
    return drawer.calls;
  }
  bool Drew(const std::vector<std::string>& calls, const NStyleStateImages& set) {
    // The address is that of the bitmap inside the style, so it holds only until the style is read
    // again or destroyed.
    const std::string address = Address(&NormalBitmap(set));
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
      return call.find(address) != std::string::npos;
    });
  }
  static std::vector<std::string> Named(const std::vector<std::string>& calls, const char* what) {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(what, 0) == 0) found.push_back(call);
    return found;
  }

  Style style;
  RecordingDrawer drawer;
};

// Several kinds share one look: displays and editors use the control frame, and the switcher uses
// the value's set. Kinds without a set, and the unknown number 25, must leave the drawer
// untouched.
TEST_F(TexturedPaintTest, EachElementPaintsWithItsDefinition) {
  struct Case {
    int32_t element;
    const NStyleStateImages* set; // null: nothing is painted
  };
  const Case cases[] = {
      {Style::kEmpty, nullptr},
      {Style::kNoBackground, nullptr},
      {Style::kStatic, nullptr},
      {Style::kWindow, &style.WindowFrame.Body},
      {Style::kPanel, &style.PanelFrame.Body},
      {Style::kControl, &style.ControlFrame.Body},
      {Style::kDisplay, &style.ControlFrame.Body},
      {Style::kEditor, &style.ControlFrame.Body},
      {Style::kEdit, &style.EditFrame.Body},
      {Style::kMenu, &style.MenuFrame.Body},
      {Style::kButton, &style.Button.Image},
      {Style::kCaptionButton, &style.CaptionButton.Image},
      {Style::kTabSet, &style.TabSet.Image},
      {Style::kMenuBar, &style.MenuBar.Image},
      {Style::kSwitcher, &style.OwnValue},
      {Style::kValue, &style.OwnValue},
      {Style::kSelector, &style.OwnSelector},
      {Style::kHScrollBar, &style.HScrollBar.Image},
      {Style::kCheckBox, &style.CheckBox.Image},
      {Style::kTracker, &style.Tracker.Image},
      {Style::kVTracker, &style.VTracker.Image},
      {Style::kProgressBar, &style.ProgressBar.Image},
      {Style::kKnob, &style.Knob.Image},
      {Style::kRotator, &style.Rotator.Image},
      {25, nullptr},
  };
  for (const Case& c : cases) {
    // This control belongs to no window, which is why the resize grip must stay out even for the
    // window element.
    StyledControl control;
    control.WindowSize = {40, 20};
    control.StyleElement = c.element;
    const std::vector<std::string> calls = Paint(control);
    if (!c.set) {
      EXPECT_TRUE(calls.empty()) << c.element << ": " << (calls.empty() ? "" : calls.front());
      continue;
    }
    EXPECT_TRUE(Drew(calls, *c.set)) << c.element;
    EXPECT_TRUE(Named(calls, "FillTriangle").empty()) << c.element; // no window of its own
  }
}

// The variant is chosen by where the knob sits, not by its own settings: inside a control whose
// element is a display it changes, and directly in the window it does not. When the element has no
// variant, as with the rotator, the plain definition serves.
TEST_F(TexturedPaintTest, KnobsInADisplayPaintWithTheDisplayVariant) {
  NControl& window = MakeWindow();
  NControl& display = MakeChild(window, "display", {}, {100, 100});
  display.StyleElement = Style::kDisplay;
  NControl& inside = MakeChild(display, "knob", {}, {40, 40});
  NControl& outside = MakeChild(window, "knob", {}, {40, 40});
  for (NControl* knob : {&inside, &outside})
    knob->StyleElement = Style::kKnob;
  EXPECT_EQ(&style.GetKnobFor(&inside), &style.KnobVariants[Style::kInDisplay]);
  EXPECT_EQ(&style.GetKnobFor(&outside), &style.Knob);
  EXPECT_TRUE(Drew(Paint(inside), style.KnobVariants[Style::kInDisplay].Image));
  inside.StyleElement = Style::kRotator; // no rotator variant: the plain rotator
  EXPECT_EQ(&style.GetKnobFor(&inside), &style.Rotator);
}

TEST_F(TexturedPaintTest, ResizableWindowsGetTheGripTriangle) {
  NControl& window = MakeWindow({100, 80});
  window.StyleElement = Style::kWindow;
  // e = max(min(10, 8) * 15 / 10, 3 + 5) = 12 from the corner (99, 79),
  // inside the line width w = 3.
  EXPECT_EQ(Named(Paint(window), "FillTriangle"),
            std::vector<std::string>{"FillTriangle (87,75) (95,75) (95,67) ff000000 m1"});

  window.ResizableX = window.ResizableY = false;
  EXPECT_TRUE(Named(Paint(window), "FillTriangle").empty());

  // A window element inside another window gets no grip; the look alone is not enough.
  NControl& child = MakeChild(window, "panel", {}, {100, 80});
  child.StyleElement = Style::kWindow;
  EXPECT_TRUE(Named(Paint(child), "FillTriangle").empty());
}

TEST_F(TexturedPaintTest, CheckBoxMarkSitsInTheBoxColumn) {
  NControl& window = MakeWindow();
  auto& box = *new NCheckBox(&window, NString("box"), NCaptionHandle(), NBoolBinding(uint8_t{0}));
  box.Size = {60, 20};
  box.StyleElement = Style::kCheckBox;
  // Off mark 10 x 10: x = (w + 2b - 10 + 1) / 2 with the "on" width w = 12
  // and b = 2; centred in the height 20.
  std::vector<std::string> calls = Paint(box);
  EXPECT_TRUE(Drew(calls, style.CheckBox.Image));
  EXPECT_TRUE(Drew(calls, style.CheckBox.Off));
  const std::string off = Address(&NormalBitmap(style.CheckBox.Off));
  const auto placed = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
    return call.find(off) != std::string::npos;
  });
  ASSERT_NE(placed, calls.end());
  // x = (12 + 4 - 10 + 1) / 2 = 3 after integer division, and y = (20 - 10) / 2 = 5. The right and
  // bottom edges are inclusive, so a 10 x 10 mark ends at (12, 14).
  EXPECT_NE(placed->find("(3,5,12,14)"), std::string::npos) << *placed;

  box.SetCheckBinding(NBoolBinding(uint8_t{1}));
  calls = Paint(box);
  EXPECT_TRUE(Drew(calls, style.CheckBox.On));
  EXPECT_FALSE(Drew(calls, style.CheckBox.Off));

  // A radio button paints the radio button element; its mark is placed by
  // its own border b = 4 and the check box's "on" width.
  box.SetCheckBinding(NBoolBinding(uint8_t{0}));
  // StyleElement stays kCheckBox; the flag alone turns the painting over to the radio button's
  // set.
  box.BoxFlags = NCheckBox::kRadioButton;
  calls = Paint(box);
  EXPECT_TRUE(Drew(calls, style.RadioButton.Image));
  EXPECT_FALSE(Drew(calls, style.CheckBox.Image));
  const std::string radio = Address(&NormalBitmap(style.RadioButton.Off));
  const auto mark = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
    return call.find(radio) != std::string::npos;
  });
  ASSERT_NE(mark, calls.end());
  // x = (12 + 8 - 6 + 1) / 2 = 7 and y = (20 - 6) / 2 = 7, so the 6 x 6 mark ends at 12 both ways.
  EXPECT_NE(mark->find("(7,7,12,12)"), std::string::npos) << *mark;
}

// Painting also lays out the locator: the bar's ThumbStart and ThumbEnd are read only after Paint
// has set them. With the position at the start of the range, the locator begins where the arrow
// ends.
TEST_F(TexturedPaintTest, ScrollBarPlacesItsLocatorAfterTheArrow) {
  NControl& window = MakeWindow();
  auto& bar = *new NScrollBar(&window, NString("bar"), NScrollBar::kHorizontal, 0, 99, 0, 50);
  bar.Size = {120, 16};
  const std::vector<std::string> calls = Paint(bar);
  EXPECT_TRUE(Drew(calls, style.HScrollBar.Image));
  const int32_t arrow = style.HScrollBar.ArrowSize.Width;
  EXPECT_EQ(bar.ThumbStart, arrow);
  EXPECT_GT(bar.ThumbEnd, bar.ThumbStart);
  const std::string locator = Address(&NormalBitmap(style.HScrollBar.Locator));
  std::ostringstream span;
  // The picture must fill exactly the span stored in the bar, over the full height 0 to 15, so
  // that what the user sees and what the mouse hits agree.
  span << '(' << bar.ThumbStart << ",0," << bar.ThumbEnd << ",15)";
  const auto drawn = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
    return call.find(locator) != std::string::npos;
  });
  ASSERT_NE(drawn, calls.end());
  EXPECT_NE(drawn->find(span.str()), std::string::npos) << *drawn;
}

// A fixed inversion and "Automatic" both override the parent, so these rows give the parent the
// opposite flag. Automatic goes by the colour: F0F0F0 ends inverted and 303030 does not.
TEST_F(TexturedPaintTest, InversionFollowsThePaintedStateImage) {
  struct Case {
    const char* normal;
    bool parentInverted;
    bool inverted;
  };
  const Case cases[] = {
      {R"(inversion="Inverted")", false, true},
      {R"(inversion="Not inverted")", true, false},
      {R"(inversion="By the parent")", true, true},
      {R"(inversion="By the parent")", false, false},
      {R"(inversion="Automatic" color="F0F0F0")", false, true},
      {R"(inversion="Automatic" color="303030")", true, false},
  };
  for (const Case& c : cases) {
    Style own;
    TexturedLibrary(std::string("<button><image><normal ") + c.normal + "/></image></button>")
        .LoadInto(own);
    own.ReadStyle(nullptr);
    NControl& window = MakeWindow();
    window.Inverted = c.parentInverted;
    NControl& button = MakeChild(window, "button");
    button.StyleElement = Style::kButton;
    // Starts at the wrong value, so the update has to write the flag for the case to pass.
    button.Inverted = !c.inverted;
    own.UpdateControlInversion(&button);
    EXPECT_EQ(button.Inverted, c.inverted) << c.normal << ' ' << c.parentInverted;
  }
  // Without an inversion set the parent's flag is taken.
  NControl& window = MakeWindow();
  window.Inverted = true;
  NControl& label = MakeChild(window, "label");
  label.StyleElement = Style::kStatic;
  style.UpdateControlInversion(&label);
  EXPECT_TRUE(label.Inverted);
}

TEST_F(TexturedPaintTest, TheControlBasesPaintTakesTheInversionOfTheElementsLook) {
  Style own;
  TexturedLibrary(R"(<button><image><normal inversion="Inverted"/></image></button>)").LoadInto(own);
  own.ReadStyle(nullptr);
  NControl& window = MakeWindow();
  window.SetStyle(&own);
  NControl& button = MakeChild(window, "button");
  button.StyleElement = Style::kButton;
  ASSERT_FALSE(button.Inverted);
  // Painting through the control updates two flags: Inverted for what is drawn next, and
  // ElementInversion, which keeps the element's own shade after a row or item has changed the
  // first.
  button.PaintStyleElement(drawer);
  EXPECT_TRUE(button.Inverted);
  // Rows and items that take their parent's shade return to it.
  EXPECT_TRUE(button.ElementInversion);
  // The style is a local and is destroyed when this body ends, so the window must let go of it
  // here.
  window.SetStyle(nullptr);
}

TEST_F(TexturedPaintTest, KnobTextsTakeTheValueButtonsShadeElseTheirParents) {
  Style own;
  TexturedLibrary(R"(<knob/><rotator enablevaluebutton="1">)"
                  R"(<valuebutton><normal inversion="Inverted"/></valuebutton></rotator>)")
      .LoadInto(own);
  own.ReadStyle(nullptr);
  NControl& window = MakeWindow();
  window.Inverted = true;
  NControl& knob = MakeChild(window, "knob");
  knob.StyleElement = Style::kKnob;
  own.UpdateControlInversion(&knob);
  EXPECT_TRUE(knob.Inverted) << "without a value button the texts sit on the parent";
  // With the parent no longer inverted, a true result for the rotator can come only from its value
  // button's set.
  window.Inverted = false;
  NControl& rotator = MakeChild(window, "rotator");
  rotator.StyleElement = Style::kRotator;
  own.UpdateControlInversion(&rotator);
  EXPECT_TRUE(rotator.Inverted) << "the value button's look";
}

} // namespace texturedstylepainttest
