/*
 * Runs a piano control through painting, mouse, wheel and binding changes, and checks its key
 * areas, scroll offset, zoom, marks and drawn output in exact pixels. A recording drawer turns
 * each paint into text lines to compare. Painting also fills the key areas that hit tests read, so
 * a test paints before it clicks, and paints again before it reads areas for a new zoom. The input
 * helpers run the posted events, after which the change and press counts can be read.
 */
#include "controls/editing/NPianoControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/controls/KnobControlsFixture.h"
#include "controls/standard/NButton.h"
#include "controls/scales/NZoomer.h"
#include "drawer/RecordingDrawer.h"
#include "graphics/fonts/NFont.h"
#include "gui/EntryPanelFakes.h"
#include "gui/captions/NEntryPanels.h"
#include "io/streams/NFileStream.h"
#include "text/format/NUnits.h"

namespace {

// The view is 300 wide, so the 1194 pixel keyboard scrolls at most 894. 1194 is 10 octaves of 112
// plus 74, where a key 128 would start.
constexpr NSize kSize = {300, 70};
// With the label strip: keys on rows 0 .. 55, split at 36, labels 56 .. 69.
constexpr int32_t kUpperY = 10, kLowerY = 50;

// Records the keys' fills and texts; colour 1 (the piano alpha) opaque,
// the mark colours 2 to 4, and a real font so that labels are drawn.
class PianoDrawer : public RecordingDrawer {
public:
  PianoDrawer() {
    clip = {-100000, -100000, 100000, 100000};
    NFileStream file(NString(FONT_SOURCE_FOLDER "/DejaVuSans.ttf"), NFileStream::kRead);
    mFont.SetFromStream(file, false, false, 9, 0); // below the shadowed sizes
  }
  uint32_t GetColor(int32_t index) const override {
    const uint32_t colours[] = {0xFF000000u, 0xFF808080u, 0xFFC83200u, 0xFF00A000u, 0xFF0000C8u};
    return index >= 0 && index < 5 ? colours[index] : 0;
  }
  NFont* GetFont(int32_t) const override { return &mFont; }
  // Matches at the start only, and blanks count: "FillRectangle " leaves out the gradient fills,
  // while "Fill" takes both.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }

private:
  mutable NFont mFont;
};

// Counts presses, which also come from clicks that hit no key.
struct PressCounter : NEventTarget {
  void OnPressed(NControlEventData&) { ++presses; }
  int32_t presses = 0;
};

class PianoTest : public KnobControlsTest {
protected:
  // The font library is up before the first drawer loads its font and goes down after the last,
  // since each drawer is destroyed with its fixture object.
  static void SetUpTestSuite() { NFont::InitializeLibrary(); }
  static void TearDownTestSuite() { NFont::ShutdownLibrary(); }

  NPianoControl& MakePiano(int32_t kind, NSize size = kSize) {
    NPianoControl& piano = Placed(new NPianoControl(window, NString("Piano"), kind), size);
    piano.OnKeyPressed.Connect(pressed, &PressCounter::OnPressed);
    return piano;
  }
  // Each call replaces the drawer, so a reference from an earlier call is invalid afterwards;
  // tests copy the calls they keep.
  PianoDrawer& Painted(NPianoControl& piano) {
    drawer = std::make_unique<PianoDrawer>();
    piano.Paint(*drawer);
    return *drawer;
  }
  void Click(int32_t x, int32_t y) {
    Send(NInputEvent::kLeftDown, x, y);
    Send(NInputEvent::kLeftUp, x, y);
    RunPosted();
  }
  int32_t Wheel(int32_t delta, uint8_t modifiers = 0) {
    const int32_t handled = Send(NInputEvent::kWheel, 5, 5, modifiers, delta);
    RunPosted();
    return handled;
  }

  std::unique_ptr<PianoDrawer> drawer;
  PressCounter pressed;
};

// The borders are inclusive, so 0..9 is ten pixels wide, and a black key's empty lower area reads
// none.
std::string Span(const NRect& area) {
  return area.IsEmpty() ? "none" : std::to_string(area.Left) + ".." + std::to_string(area.Right);
}

TEST_F(PianoTest, KeyAreasFollowTheOctaveTableAndTheZoom) {
  NPianoControl& piano = MakePiano(NPianoControl::kZoomer);
  EXPECT_EQ(piano.KeyAt({5, kUpperY}), -1); // nothing before the first paint
  Painted(piano);
  ASSERT_EQ(piano.UpperAreas.size(), 128u);
  const struct {
    const char* upper;
    const char* lower;
  } octave[12] = {{"0..9", "0..14"},    {"10..19", "none"},   {"20..27", "16..30"},
                  {"28..37", "none"},   {"38..45", "32..45"}, {"47..55", "47..61"},
                  {"56..65", "none"},   {"66..73", "63..77"}, {"74..83", "none"},
                  {"84..91", "79..93"}, {"92..101", "none"},  {"102..109", "95..109"}};
  for (int32_t s = 0; s < 12; ++s) {
    EXPECT_EQ(Span(piano.UpperAreas[s]), octave[s].upper) << s;
    EXPECT_EQ(Span(piano.LowerAreas[s]), octave[s].lower) << s;
  }
  EXPECT_EQ(Span(piano.UpperAreas[13]), "122..131"); // the next octave 112 on
  EXPECT_EQ(piano.UpperAreas[1].Top, 0);
  EXPECT_EQ(piano.UpperAreas[1].Bottom, 36);
  EXPECT_EQ(piano.LowerAreas[0].Top, 37);
  EXPECT_EQ(piano.LowerAreas[0].Bottom, 55);

  // At x 12 the row decides: the lower part is C (0..14), the upper C sharp (10..19). 46 falls
  // between E and F, 110 and 111 in the gap before the next octave, 15 between C and D, and row 60
  // in the label strip.
  const struct {
    NPoint point;
    int32_t key;
  } hits[] = {{{12, kLowerY}, 0},   {{12, kUpperY}, 1},   {{46, kUpperY}, -1},
              {{46, kLowerY}, -1},  {{110, kLowerY}, -1}, {{111, kUpperY}, -1},
              {{112, kLowerY}, 12}, {{15, kLowerY}, -1},  {{20, 60}, -1}};
  for (const auto& hit : hits)
    EXPECT_EQ(piano.KeyAt(hit.point), hit.key) << hit.point.X << "," << hit.point.Y;

  piano.Zoom.Set(2);
  Painted(piano);
  // Right borders scale directly, and a left border is one past the scaled pixel before it: key 13
  // at 122..131 becomes 121 x 2 + 1 = 243 up to 131 x 2 = 262.
  EXPECT_EQ(Span(piano.UpperAreas[0]), "0..18");
  EXPECT_EQ(Span(piano.UpperAreas[13]), "243..262");
}

TEST_F(PianoTest, StretchedKeyboardRoundsHalvesToEvenAndIgnoresTheWheel) {
  NPianoControl& piano = MakePiano(NPianoControl::kStretched, {168, 70});
  piano.KeyCount = 12; // 1.5 pixels per unzoomed pixel
  Painted(piano);
  EXPECT_EQ(Span(piano.UpperAreas[0]), "0..14");  // 13.5 -> 14
  EXPECT_EQ(Span(piano.UpperAreas[1]), "15..28"); // 28.5 -> 28
  EXPECT_EQ(Span(piano.UpperAreas[2]), "29..40"); // 40.5 -> 40
  EXPECT_EQ(Span(piano.LowerAreas[11]), "142..164");

  EXPECT_EQ(Wheel(-120), 1);
  piano.ScrollTo(50);
  EXPECT_EQ(piano.ScrollOffset.Get(), 0);
  Painted(piano);
  EXPECT_EQ(Span(piano.UpperAreas[0]), "0..14");
}

TEST_F(PianoTest, ClicksMoveTheHighlightedKeyOrToggleMarks) {
  NPianoControl& piano = MakePiano(NPianoControl::kZoomer);
  Painted(piano);
  Click(24, kLowerY); // D
  EXPECT_EQ(piano.GetHighlightedKey(), 2);
  EXPECT_EQ(changes.changes, 1);
  Click(24, kUpperY); // D again: pressed, but no change
  Click(46, kUpperY); // between E and F: no key
  EXPECT_EQ(piano.GetHighlightedKey(), 2);
  EXPECT_EQ(changes.changes, 1);
  EXPECT_EQ(pressed.presses, 3);

  // Once marks are set, one byte per key, a click toggles the mark of its key and leaves the
  // highlighted key alone; each toggle is a change, so 1 + 2 = 3.
  piano.SetOwnedMarks(std::vector<uint8_t>(128, 0));
  Click(12, kUpperY); // C sharp
  EXPECT_TRUE(piano.IsMarked(1));
  Click(12, kUpperY);
  EXPECT_FALSE(piano.IsMarked(1));
  EXPECT_EQ(changes.changes, 3);
  EXPECT_EQ(piano.GetHighlightedKey(), 2);
  EXPECT_EQ(pressed.presses, 5);
}

TEST_F(PianoTest, HoverFollowsThePointerAndLeavingClearsIt) {
  NPianoControl& piano = MakePiano(NPianoControl::kZoomer);
  Painted(piano);
  Send(NInputEvent::kMove, 24, kLowerY);
  EXPECT_EQ(piano.HoveredKey, 2);
  Send(NInputEvent::kMove, 46, kLowerY);
  EXPECT_EQ(piano.HoveredKey, -1);
  Send(NInputEvent::kMove, 24, kLowerY);
  piano.MouseLeave();
  EXPECT_EQ(piano.HoveredKey, -1);
}

TEST_F(PianoTest, ZoomStaysBetweenOneAndSixteenAndSizesTheZoomerPage) {
  NPianoControl& piano = MakePiano(NPianoControl::kZoomerWithButtons);
  ASSERT_NE(piano.Zoomer, nullptr);
  NControlEventData data;
  for (int32_t i = 0; i < 20; ++i)
    piano.OnZoomIn(data);
  EXPECT_EQ(piano.Zoom.Get(), 16);
  EXPECT_DOUBLE_EQ(piano.Zoomer->PageSize.Get(), 300.0 / 16);
  EXPECT_DOUBLE_EQ(piano.Zoomer->TotalMaximum, 1194.0);
  for (int32_t i = 0; i < 20; ++i)
    piano.OnZoomOut(data);
  EXPECT_EQ(piano.Zoom.Get(), 1);
  EXPECT_TRUE(piano.Zoom.IsAssigned());

  Wheel(120, kModifierControl); // Ctrl: through the zoomer
  EXPECT_EQ(piano.Zoom.Get(), 2);
  // A delta of -1, far below the 120 used above, still moves the zoom a full step.
  Wheel(-1, kModifierControl);
  EXPECT_EQ(piano.Zoom.Get(), 1);

  int32_t outside = 0; // an owner's zoom out of range counts as the nearest limit
  piano.Zoom.Bind(NIntBinding(&outside));
  piano.SetHighlightedKey(100, true);
  EXPECT_EQ(piano.GetZoom(), 1);
  Painted(piano);
  // Scrolling key 100 into view has moved the areas, so the offset is taken off key 12's 112..121.
  EXPECT_EQ(Span(piano.UpperAreas[12]), std::to_string(112 - piano.GetScrollOffset()) + ".." +
                                            std::to_string(121 - piano.GetScrollOffset()));
  // 40 counts as 16, so one step out writes 15 through the binding.
  outside = 40;
  piano.OnZoomOut(data);
  EXPECT_EQ(outside, 15);
}

TEST_F(PianoTest, WheelAndBorderButtonsScrollWithinTheKeyboard) {
  NPianoControl& piano = MakePiano(NPianoControl::kBorderButtons);
  ASSERT_NE(piano.RightButton, nullptr);
  // The steps build on each other, 20 pixels per 120 of delta: 360 goes from 20 to 80. A delta of
  // 30 still scrolls a full 20, Alt keeps the offset where it is, and INT32_MIN must end at 0
  // without overflow.
  const struct {
    int32_t delta;
    uint8_t modifiers;
    int32_t offset;
  } wheel[] = {{120, 0, 20},  {360, 0, 80}, {30, 0, 100},           {-30, 0, 80},
               {-240, 0, 40}, {-240, 0, 0}, {120, kModifierAlt, 0}, {INT32_MIN, 0, 0}};
  for (const auto& step : wheel) {
    Wheel(step.delta, step.modifiers);
    EXPECT_EQ(piano.GetScrollOffset(), step.offset) << step.delta;
  }

  piano.RightButton->Click({});
  RunPosted();
  EXPECT_EQ(piano.GetScrollOffset(), 55);
  piano.LeftButton->Click({});
  RunPosted();
  EXPECT_EQ(piano.GetScrollOffset(), 0);

  piano.ScrollTo(5000);
  EXPECT_EQ(piano.GetScrollOffset(), 1194 - 300);
  piano.ScrollTo(-5);
  EXPECT_EQ(piano.GetScrollOffset(), 0);
}

TEST_F(PianoTest, TheZoomerHoldsTheScrollOffsetToItsRange) {
  NPianoControl& piano = MakePiano(NPianoControl::kZoomer);
  piano.ScrollTo(5000);
  EXPECT_EQ(piano.GetScrollOffset(), 1194 - 300);
  EXPECT_EQ(piano.ScrollOffset.Get(), 1194 - 300);
  piano.ScrollTo(-5);
  EXPECT_EQ(piano.GetScrollOffset(), 0);
}

TEST_F(PianoTest, HighlightedKeyBindsToAnOutsideIntAndScrollsIntoView) {
  NPianoControl& piano = MakePiano(NPianoControl::kBorderButtons);
  int32_t outside = 7;
  piano.SetHighlightedKey(NIntBinding(&outside), false);
  EXPECT_EQ(piano.GetHighlightedKey(), 7);
  piano.SetHighlightedKey(100, true); // written through the binding
  EXPECT_EQ(outside, 100);
  // Key 100 at x 933 lies past the view, so the view centres it.
  EXPECT_EQ(piano.GetScrollOffset(), 933 - 150);
  Painted(piano);
  Click(150, kLowerY);
  EXPECT_EQ(outside, piano.KeyAt({150, kLowerY}));
  // An empty binding detaches outside, so the 3 written next does not reach it.
  piano.SetHighlightedKey(NIntBinding(), false); // back to its own storage
  piano.SetHighlightedKey(3, false);
  EXPECT_EQ(piano.GetHighlightedKey(), 3);
  EXPECT_NE(outside, 3);
}

TEST_F(PianoTest, OctaveStripsCarryTheLabels) {
  NPianoControl& piano = MakePiano(NPianoControl::kZoomer);
  PianoDrawer& drawn = Painted(piano);
  const std::vector<std::string> texts = drawn.Calls("Text");
  // 128 keys are ten full octaves and a rest of eight, which gives 11 strips.
  ASSERT_EQ(texts.size(), 11u);
  EXPECT_EQ(texts.front(), "Text (0,56,109,69) C-1 8 fff0f0f0 m1");
  // The last octave holds C to G; its strip ends before G's lower edge.
  EXPECT_EQ(texts.back(), "Text (1120,56,1197,69) C9 8 fff0f0f0 m1");
  EXPECT_EQ(drawn.Calls("FillRectangle ").back(), "FillRectangle (1120,56,1197,69) ff141414 m1");

  // Own labels fill the strips from the left; a strip without one shows C and its octave,
  // FirstOctave plus the strip's index: 0 + 1 gives C1.
  piano.OctaveLabels = {NString("Low")};
  piano.FirstOctave = 0;
  const std::vector<std::string> own = Painted(piano).Calls("Text");
  EXPECT_EQ(own[0], "Text (0,56,109,69) Low 9 fff0f0f0 m1");
  EXPECT_EQ(own[1], "Text (112,56,221,69) C1 8 fff0f0f0 m1");
}

TEST_F(PianoTest, KeyColoursShowMarksHoverAndShadedCs) {
  NPianoControl& piano = MakePiano(NPianoControl::kZoomer);
  piano.SetHighlightedKey(1, false);
  std::vector<uint8_t> second(128, 0);
  second[1] = second[2] = 1;
  piano.SetSecondMarks(second);
  piano.HoveredKey = 4;
  // White keys make two fills and black keys one: C has 0 and 1, C sharp 2, D 3 and 4, D sharp 5,
  // E 6.
  const std::vector<std::string> fills = Painted(piano).Calls("FillRectangleGradient");
  // Upper, then lower area of each white key; upper alone of a black one.
  const std::string upper0 = fills[0], upper1 = fills[2], upper2 = fills[3], upper4 = fills[6];
  // Unless hovered, an upper area's gradient starts with its strongest channel 20 higher, at most
  // 255: C's 180 starts at 200. Key 1 is both highlighted and marked, so it takes colour 3, whose
  // 160 falls to 96 for a black key and starts at 116.
  EXPECT_EQ(upper0, "FillRectangleGradient (0,0,9,36) ffc8c8c8 ffb4b4b4 2 m1");   // C: 180
  EXPECT_EQ(upper1, "FillRectangleGradient (10,0,19,36) ff007400 ff006000 2 m1"); // both, black
  EXPECT_EQ(upper2, "FillRectangleGradient (20,0,27,36) ff0000dc ff0000c8 2 m1"); // second
  EXPECT_EQ(upper4, "FillRectangleGradient (38,0,45,36) ffffffff ffffffff 2 m1"); // hovered
  EXPECT_EQ(fills[1], "FillRectangleGradient (0,37,14,55) ffb4b4b4 ff8c8c8c 2 m1");

  piano.KeyCount = 12; // no shaded C below 13 keys
  piano.HighlightedKey.Set(5);
  // The control's own colour takes the place of colour 4 from the drawer.
  piano.SecondMarkColour.own = NColor(0xFF102030u);
  const std::vector<std::string> small = Painted(piano).Calls("FillRectangleGradient");
  EXPECT_EQ(small[0], "FillRectangleGradient (0,0,9,36) ffffffff fff0f0f0 2 m1");
  // The other channels grow in proportion: 10 20 30 hex is 16, 32, 48; times 68 / 48 and cut to
  // whole numbers this gives 22, 45, 68, or 16 2d 44 hex.
  EXPECT_EQ(small[3], "FillRectangleGradient (20,0,27,36) ff162d44 ff102030 2 m1");
}

TEST_F(PianoTest, WithoutKeysNothingIsPaintedOrHit) {
  NPianoControl& piano = MakePiano(NPianoControl::kBorderButtons);
  piano.KeyCount = 0;
  PianoDrawer& drawn = Painted(piano);
  EXPECT_TRUE(drawn.Calls("Fill").empty());
  EXPECT_TRUE(drawn.Calls("Text").empty());
  Click(5, kLowerY);
  EXPECT_EQ(changes.changes, 0);
  EXPECT_EQ(pressed.presses, 1);
  Wheel(120);
  EXPECT_EQ(piano.GetScrollOffset(), 0);
  // Starting at -1 shows that both results are written, even without keys.
  int32_t width = -1, height = -1;
  piano.GetExtraSize(width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 56);
}

TEST_F(PianoTest, SizesHelpAndTheInstalledCreator) {
  NPianoControl& piano = MakePiano(NPianoControl::kBorderButtons);
  int32_t width = 0, height = 0;
  piano.GetExtraSize(width, height);
  EXPECT_EQ(width, 1194);
  EXPECT_EQ(height, 56);
  int32_t bits = 0;
  piano.GetResizableDirections(bits);
  EXPECT_EQ(bits, 1);

  NXmlElement help(NString("help"));
  piano.ExportHelp(help);
  EXPECT_EQ(Text(help.GetAttributeText("controlname", NString())), "Piano");
  EXPECT_EQ(HelpLines(help).size(), 2u);

  NPianoKeys& keys = CreatePianoKeys(*window, NString("Keys"), 2);
  auto* made = dynamic_cast<NPianoControl*>(&keys.GetControl());
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->Zoomer, nullptr);
  EXPECT_EQ(made->Flags & NPianoControl::kFreeWidth, NPianoControl::kFreeWidth);
  made->GetExtraSize(width, height);
  // With a free width the control asks for 1 pixel instead of the 1194 of the whole keyboard.
  EXPECT_EQ(width, 1);
}

TEST_F(PianoTest, TheNotePickerShowsAndTakesKeysOfTheInstalledPiano) {
  windows.push_back(std::make_unique<FakeDialog>(root));
  auto& dialog = static_cast<FakeDialog&>(*windows.back());
  // Set before the panel is built, which reads the text to highlight key 64.
  dialog.editText = NString("64");
  auto& panel = *new NNotePickerPanel(dialog);
  auto* piano = dynamic_cast<NPianoControl*>(panel.ClientControl);
  ASSERT_NE(piano, nullptr);
  EXPECT_EQ(piano->GetHighlightedKey(), 64);
  EXPECT_NE(piano->Flags & NPianoControl::kFollowHighlighted, 0);
  ASSERT_NE(piano->Zoomer, nullptr);

  Place(*piano, {0, 0}, kSize);
  // Key 64 is 5 octaves and 4 semitones, at 5 x 112 + 37 = 597, and following puts it at the
  // view's middle, 150.
  piano->Realign(); // follows the highlighted key into view
  const int32_t offset = piano->GetScrollOffset();
  EXPECT_EQ(offset, 597 - 150);
  Painted(*piano);
  // 24 + 447 = 471 is 4 x 112 + 23, inside D's lower area 16..30, so the key is 4 x 12 + 2 = 50.
  const int32_t key = piano->KeyAt({24, kLowerY});
  EXPECT_EQ(key, 50);
  NInputEvent down =
      Event(NInputEvent::kLeftDown, piano->TotalPos.X + 24, piano->TotalPos.Y + kLowerY);
  piano->OnMouse(down);
  RunPosted();
  EXPECT_EQ(Text(dialog.editText), "50 (" + Text(FormatNoteName(50)) + ")");
}

} // namespace
