/*
 * Tests a colour swatch button and a select button that opens a modal editor. Both read and write
 * through a colour reference, so the tests bind a local variable and watch what happens to it. A
 * recording drawer captures the paint, and a scripted subclass plays the user during the modal
 * run. Change events are queued, so the counts are read after RunPosted.
 */
#include "windows/colors/NColorButton.h"

#include <gtest/gtest.h>

#include <functional>

#include "NullDrawer.h"
#include "TestText.h"
#include "controls/standard/NColorBox.h"
#include "controls/editing/NEdit.h"
#include "controls/PaintedWindowFixture.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"
#include "windows/colors/NColorEditor.h"

namespace colorbuttontest {

// Notes the frames and fills of a paint.
struct RectDrawer : NullDrawer {
  struct Call {
    const char* kind;
    NRect rect;
    NColor colour;
    BlendMode mode;
  };
  void Rectangle(const NRect& rect, NColor colour, BlendMode mode) override {
    calls.push_back({"frame", rect, colour, mode});
  }
  void FillRectangle(const NRect& rect, NColor colour, BlendMode mode) override {
    calls.push_back({"fill", rect, colour, mode});
  }
  std::vector<Call> calls;
};

// A select button whose modal run is a script: it edits the shown editor
// as a user would and answers the window's result.
class ScriptedSelectButton : public NColorSelectButton {
public:
  using NColorSelectButton::NColorSelectButton;
  std::function<int32_t(NColorEditor&)> script;

protected:
  // Click reaches the editor through this call, so script must be set before Click: calling an
  // empty std::function throws.
  int32_t RunEditor(NColorEditor& editor) override { return script(editor); }
};

struct Changes : NEventTarget {
  void Count(NControlEventData& data) {
    ++runs;
    source = data.control;
  }
  int32_t runs = 0;
  NControl* source = nullptr;
};

class ColorButtonTest : public PaintedWindowTest {
protected:
  // A handler may post again while the queue runs; the live edit test below calls this twice to
  // get both rounds.
  static void RunPosted() { NEventQueue::ProcessQueue().ExecutePending(); }
  // Types text into the editor's hex edit, as its change event reports it.
  static void TypeHex(NColorEditor& editor, const char* text) {
    editor.Hex->SetText(NString::FromAnsi(text));
    NControlEventData data;
    data.control = editor.Hex;
    // Raised by hand, and at once, so the editor has handled the text before TypeHex returns.
    editor.Hex->OnChange.ExecuteImmediately(data);
  }
};

TEST_F(ColorButtonTest, PaintsAFrameAndTheColourWithTheFramesAlpha) {
  NControl& window = MakeWindow();
  uint32_t variable = 0x00123456u; // alpha 0 is still painted fully
  NColorButton& button = *new NColorButton(&window, NString("Swatch"), NColorReference(variable));
  button.ClientRect = {0, 0, 39, 19};
  style->colours[1] = 0xC0A0B0C0u;
  RectDrawer drawer;
  button.Paint(drawer);
  ASSERT_EQ(drawer.calls.size(), 2u);
  EXPECT_STREQ(drawer.calls[0].kind, "frame");
  // The frame lies 4 inside the client area (39 - 4 = 35, 19 - 4 = 15) and the fill one further
  // in.
  EXPECT_EQ(drawer.calls[0].rect, (NRect{4, 4, 35, 15}));
  EXPECT_EQ(drawer.calls[0].colour, NColor(0xC0A0B0C0u));
  EXPECT_STREQ(drawer.calls[1].kind, "fill");
  EXPECT_EQ(drawer.calls[1].rect, (NRect{5, 5, 34, 14}));
  // The variable gives the colour and the frame gives the alpha: 0x123456 with 0xC0 makes
  // 0xC0123456.
  EXPECT_EQ(drawer.calls[1].colour, NColor(0xC0123456u));
  for (const auto& call : drawer.calls) EXPECT_EQ(call.mode, BlendMode::AlphaBlend);
}

// A bound reference makes the button show and change that variable; a
// valid self-contained one gives its value to the button's own storage.
TEST_F(ColorButtonTest, TakesTheReferenceOverAndReadsAndKeepsItsColour) {
  NControl& window = MakeWindow();
  uint32_t variable = 0xFF010203u;
  NColorButton& bound = *new NColorButton(&window, NString("Bound"), NColorReference(variable));
  NColorReference given;
  // This reference is bound to no variable; it carries its value itself and is marked valid so
  // that the button takes it.
  given.Value = 0x80FFEEDDu;
  given.Valid = true;
  NColorButton& own = *new NColorButton(&window, NString("Own"), given);
  EXPECT_EQ(own.GetColour(), 0x80FFEEDDu);
  EXPECT_TRUE(own.Colour.IsSelfContained());
  EXPECT_EQ(NColorButton(&window, NString("Plain"), NColorReference()).GetColour(), 0xFFFFFFFFu);

  NXmlElement element;
  element.SetAttribute(NString("color"), NVariant(NString("A0B0C0")));
  bound.ReadAttributes(element);
  EXPECT_EQ(variable, 0xFFA0B0C0u) << "six digits: opaque";

  NXmlElement state;
  bound.SaveWindowState(state);
  // Text has alpha last, the number has it first: 0xFFA0B0C0 is saved as A0B0C0FF, and 11223344
  // loads as 0x44112233.
  EXPECT_EQ(state.GetAttributeText(NString("color"), NString()), NString("A0B0C0FF"));
  state.SetAttribute(NString("color"), NVariant(NString("11223344")));
  bound.LoadWindowState(state);
  EXPECT_EQ(variable, 0x44112233u);
  NXmlElement empty;
  bound.LoadWindowState(empty);
  EXPECT_EQ(variable, 0x44112233u) << "no colour keeps it";
}

TEST_F(ColorButtonTest, TheSelectButtonEditsLiveAndCancelRestoresWithOneMorePost) {
  NControl& window = MakeWindow();
  uint32_t variable = 0x80A0B0C0u;
  ScriptedSelectButton& button =
      *new ScriptedSelectButton(&window, NString("Select"), NColorReference(variable));
  Changes changes;
  button.OnChange.Connect(changes, &Changes::Count);
  // Starts at -1 so that a script that did not run cannot pass for one that counted changes.
  int32_t liveRuns = -1;
  button.script = [&](NColorEditor& editor) {
    EXPECT_EQ(editor.Name, NString("ColorEditor"));
    EXPECT_EQ(editor.Caption, NString("Select a color"));
    EXPECT_EQ(editor.CaptionType, 2);
    EXPECT_EQ(editor.CurrentBox->ExplicitColor, 0x80A0B0C0u);
    EXPECT_EQ(editor.PreviousBox->ExplicitColor, 0x80A0B0C0u);
    EXPECT_TRUE(editor.Colour.IsSelfContained()) << "the editor keeps its own storage";
    TypeHex(editor, "112233");
    // Two edits queue two editor changes. The first RunPosted handles both, each posting one
    // change of the button; the second counts those, so liveRuns is 2.
    TypeHex(editor, "44556677");
    RunPosted(); // the editor's changes, which post the button's
    EXPECT_EQ(variable, 0x77445566u) << "followed live";
    RunPosted();
    liveRuns = changes.runs;
    // A result of 2 ends the run as Cancel, 1 as Ok.
    return 2;
  };
  button.Click({});
  EXPECT_EQ(liveRuns, 2);
  // The colour is back as soon as Click returns, but the post for it is still queued; running it
  // takes the count from 2 to 3.
  EXPECT_EQ(variable, 0x80A0B0C0u) << "Cancel restores the colour from before";
  RunPosted();
  EXPECT_EQ(changes.runs, 3);
  EXPECT_EQ(changes.source, &button);
}

TEST_F(ColorButtonTest, OkKeepsTheEditorsColourAndPostsOneChangeEvenWithoutAnEdit) {
  NControl& window = MakeWindow();
  uint32_t variable = 0xFF102030u;
  ScriptedSelectButton& button =
      *new ScriptedSelectButton(&window, NString("Select"), NColorReference(variable));
  Changes changes;
  button.OnChange.Connect(changes, &Changes::Count);
  button.script = [](NColorEditor&) { return 1; };
  button.Click({});
  RunPosted();
  EXPECT_EQ(variable, 0xFF102030u);
  EXPECT_EQ(changes.runs, 1);

  // Ok after an edit whose post had not run yet keeps the editor's colour.
  changes.runs = 0;
  button.script = [](NColorEditor& editor) {
    TypeHex(editor, "FF0000");
    return 1;
  };
  button.Click({});
  // Checked before RunPosted: the edit's own change has not been handled yet, so Ok must take the
  // colour from the editor itself.
  EXPECT_EQ(variable, 0xFFFF0000u);
  RunPosted();
  EXPECT_EQ(changes.runs, 1) << "the editor's pending post went with it";
}

} // namespace colorbuttontest
