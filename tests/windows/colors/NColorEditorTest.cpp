/*
 * Tests the colour editor through its parts: hex edit, trackers, swatches, colour field, mode
 * boxes, random buttons, presets and saved state. A test changes one part, raises that part's
 * event by hand and then checks that the edited colour and the other parts agree. The editor
 * reacts at once, while its own change event is queued, so RunPosted comes before the count is
 * checked. Colours are numbers with alpha in the top byte, but their text form has alpha last.
 */
#include "windows/colors/NColorEditor.h"

#include <gtest/gtest.h>

#include "TestText.h"
#include "controls/standard/NColorBox.h"
#include "controls/editing/NEdit.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "controls/standard/NValueControl.h"
#include "core/containers/NRandomState.h"
#include "graphics/bitmap/NBitmap.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/WindowedControlFixture.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"
#include "windows/colors/NColorButton.h"
#include "windows/colors/NColorField.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;

struct Changes : NEventTarget {
  void Count(NControlEventData& data) {
    ++runs;
    source = data.control;
  }
  int32_t runs = 0;
  NControl* source = nullptr;
};

class ColorEditorTest : public WindowedControlTest {
protected:
  // The counter is connected here, so changes made by the constructor are not counted. Without an
  // argument the editor is not bound to a variable.
  NColorEditor& MakeEditor(const NColorReference& colour = NColorReference()) {
    NControl& window = Make("Window");
    Create(window);
    NColorEditor& editor = *new NColorEditor(&window, NString("Editor"), colour);
    editor.OnChange.Connect(changes, &Changes::Count);
    return editor;
  }
  static void RunPosted() { NEventQueue::ProcessQueue().ExecutePending(); }
  // Runs the handlers before returning, as if the part itself had reported a change. Whatever the
  // editor posts in response waits for RunPosted.
  static void Raise(NEvent<NControlEventData>& event, NControl* control = nullptr) {
    NControlEventData data;
    data.control = control;
    event.ExecuteImmediately(data);
  }
  static NString Hex(uint32_t colour) { return FormatHexColor(colour); }
  static void ExpectHsv(const NColorEditor& editor, int h, int s, int v) {
    EXPECT_EQ(editor.GetComponent(NColorEditor::kHue), h);
    EXPECT_EQ(editor.GetComponent(NColorEditor::kSaturation), s);
    EXPECT_EQ(editor.GetComponent(NColorEditor::kValue), v);
  }

  Changes changes;
};

TEST_F(ColorEditorTest, BlackKeepsHueAndSaturationAndGreyKeepsHue) {
  NColorEditor& editor = MakeEditor();
  editor.SetColor(kRed, true, true);
  ExpectHsv(editor, 0, 255, 255);
  editor.SetColor(0xFF00FF00u, true, false);
  uint8_t h = 0, s = 0, v = 0;
  // The expected hue comes from the same conversion, so the test does not fix how green rounds to
  // a byte.
  RgbToHsv(0xFF00FF00u, h, s, v);
  ExpectHsv(editor, h, 255, 255);

  // Black has no hue or saturation of its own. Taking both from the conversion would lose the
  // user's position in the field, so just the value drops to 0.
  editor.SetColor(0xFF000000u, true, false);
  ExpectHsv(editor, h, 255, 0);
  EXPECT_EQ(editor.Field->Hue, h);
  EXPECT_EQ(editor.Field->Saturation, 255);
  EXPECT_EQ(editor.Field->Value, 0);

  // Grey does have a saturation, 0, which replaces the 255, but still no hue, so the hue of green
  // stays. The value is 0x80 = 128.
  editor.SetColor(0xFF808080u, true, false);
  ExpectHsv(editor, h, 0, 128);
  EXPECT_EQ(editor.Field->Hue, h);
  EXPECT_EQ(editor.GetEditedColor(), 0xFF808080u);
  // The style tints the editor's frame by the control's own colour, never by
  // the colour being edited.
  const NWindowControl& control = editor;
  // The mask drops the alpha byte, so just red, green and blue are compared.
  EXPECT_EQ(control.GetColor() & 0xFFFFFFu, editor.Colorize & 0xFFFFFFu);
  EXPECT_EQ(changes.runs, 0) << "SetColor posts nothing";
  // The count was 0 before the queue ran; running it shows that nothing was waiting either.
  RunPosted();
  EXPECT_EQ(changes.runs, 0);
}

// A 6-digit text is opaque whatever the alpha was; 8 digits carry alpha.
TEST_F(ColorEditorTest, HexTextOfSixDigitsIsOpaqueAndOfEightCarriesAlpha) {
  uint32_t variable = 0x40102030u;
  NColorEditor& editor = MakeEditor(NColorReference(variable));
  editor.SetColor(variable, true, true);
  EXPECT_EQ(editor.GetComponent(NColorEditor::kAlpha), 0x40);
  EXPECT_EQ(Hex(editor.GetEditedColor()), NString("10203040"));
  struct Case {
    const char* text;
    uint32_t colour;
  };
  // All cases use one editor, so each starts from the colour before it: 0000FF follows alpha 0x20
  // and must still become opaque. Text that is not a colour gives opaque black.
  for (const Case& c : {Case{"A0B0C0", 0xFFA0B0C0u}, Case{"A0B0C020", 0x20A0B0C0u},
                        Case{"0000FF", 0xFF0000FFu}, Case{"nothing", 0xFF000000u}}) {
    SCOPED_TRACE(c.text);
    changes.runs = 0;
    editor.Hex->SetText(NString::FromAnsi(c.text));
    Raise(editor.Hex->OnChange, editor.Hex);
    EXPECT_EQ(editor.GetEditedColor(), c.colour);
    EXPECT_EQ(variable, c.colour) << "written live into the bound variable";
    EXPECT_EQ(editor.CurrentBox->ExplicitColor, c.colour);
    // Edits leave the previous colour alone, so the way back stays open however many follow.
    EXPECT_EQ(editor.GetPreviousColor(), 0x40102030u);
    RunPosted();
    EXPECT_EQ(changes.runs, 1);
    EXPECT_EQ(changes.source, &editor);
  }
}

TEST_F(ColorEditorTest, ThePreviousBoxRestoresTheColourItWasOpenedWith) {
  NColorEditor& editor = MakeEditor();
  editor.SetColor(0x80336699u, true, true);
  EXPECT_EQ(editor.PreviousBox->ExplicitColor, 0x80336699u);
  EXPECT_TRUE(editor.PreviousBox->Clickable);
  // The tracker has not moved, yet its event alone counts as one change.
  Raise(editor.Listeners[0]->OnChange); // a tracker step
  editor.Hex->SetText(NString("FFFFFF"));
  Raise(editor.Hex->OnChange);
  // The grey swatches are added before the other children, so the first child is the black one.
  NColorButton* swatch = dynamic_cast<NColorButton*>(editor.Children.front());
  ASSERT_NE(swatch, nullptr);
  Raise(swatch->OnClicked, swatch);
  EXPECT_EQ(editor.GetEditedColor(), 0xFF000000u) << "the first grey swatch";
  // The press brings back alpha as well, and the hex edit then reads 33669980.
  Raise(editor.PreviousBox->OnLeftPress, editor.PreviousBox);
  EXPECT_EQ(editor.GetEditedColor(), 0x80336699u);
  EXPECT_EQ(editor.Hex->GetText(), FormatHexColor(0x80336699u));
  RunPosted();
  // One change each for the tracker, the hex text, the swatch and the previous box.
  EXPECT_EQ(changes.runs, 4);
}

// "Random" keeps alpha, "Random with alpha" draws it; each takes four
// draws of the shared generator (the first unused by "Random").
TEST_F(ColorEditorTest, RandomColoursTakeFourDrawsAndOnlyOneOfThemChangesAlpha) {
  NColorEditor& editor = MakeEditor();
  editor.SetColor(0x33445566u, true, true);
  // Follows the generator on a copy of its state: x advances by reference, and each draw gives
  // bits 16 to 23.
  const auto byteAfter = [](uint64_t& x) {
    x = NRandomState::Next(x);
    return static_cast<uint8_t>(x >> 16);
  };
  for (const bool withAlpha : {false, true}) {
    SCOPED_TRACE(withAlpha);
    const uint64_t seed = 0x123456789ABull;
    // The button and the copy must start from the same seed, or the expected bytes would not
    // match.
    NRandomState::Seed(seed);
    uint64_t x = seed;
    // Declarators in one declaration are evaluated from left to right, so d1 is the first draw and
    // d4 the last.
    const uint8_t d1 = byteAfter(x), d2 = byteAfter(x), d3 = byteAfter(x), d4 = byteAfter(x);
    const uint8_t alpha = withAlpha ? d1 : 0x33;
    NCaptionButton* button = nullptr;
    // The editor's own buttons; the preset bar has a "Random" of its own.
    for (NControlLayer* layer : editor.Layers)
      if (auto* caption = dynamic_cast<NCaptionButton*>(layer);
          caption != nullptr && dynamic_cast<NPresetCaptionButton*>(layer) == nullptr)
        if (caption->Name == NString::FromAnsi(withAlpha ? "RandomizeWithAlpha" : "Random")) button = caption;
    ASSERT_NE(button, nullptr);
    Raise(button->OnClick);
    // The draws fill the colour from the top byte in the order d1, d4, d3, d2. The bytes are
    // widened first because a shift by 24 could overflow a signed int.
    EXPECT_EQ(editor.GetEditedColor(), uint32_t{alpha} << 24 | uint32_t{d4} << 16 | uint32_t{d3} << 8 | d2);
    // Draws once more from the shared generator. It matches the copy's fifth step only if the
    // button took exactly four.
    EXPECT_EQ(NRandomState::Draw(), NRandomState::Next(x)) << "four draws taken";
  }
  RunPosted();
  EXPECT_EQ(changes.runs, 2);
}

TEST_F(ColorEditorTest, TheValueRadioBoxTurnsTheStripIntoAValueRampAndPostsNothing) {
  NColorEditor& editor = MakeEditor();
  editor.SetColor(0xFF2080C0u, true, true);
  const uint32_t before = editor.GetEditedColor();
  ASSERT_NE(editor.ModeBoxes[2], nullptr);
  // Index 2 is the value box. Turning it on must also turn box 0 off, since the boxes form one
  // group.
  editor.ModeBoxes[2]->Toggle();
  EXPECT_EQ(editor.Field->Mode, NColorField::kValueStrip);
  EXPECT_EQ(editor.Modes.Current, editor.ModeBoxes[2]);
  EXPECT_EQ(editor.ModeBoxes[0]->GetCheckState(), NCheckBox::kOff);
  // Row 0 shows the full value, 255, and row 255 shows 0, both with the field's current hue and
  // saturation.
  uint32_t top = 0xFF000000u, bottom = 0xFF000000u;
  HsvToRgb(top, editor.Field->Hue, editor.Field->Saturation, 255);
  HsvToRgb(bottom, editor.Field->Hue, editor.Field->Saturation, 0);
  EXPECT_EQ(*editor.Field->Strip.Pixel(0, 0), top);
  EXPECT_EQ(*editor.Field->Strip.Pixel(0, 255), bottom);
  EXPECT_EQ(editor.GetEditedColor(), before);
  RunPosted();
  EXPECT_EQ(changes.runs, 0);
}

TEST_F(ColorEditorTest, AFieldPickKeepsAlphaAndLeavesTheFieldAsPicked) {
  NColorEditor& editor = MakeEditor();
  editor.SetColor(0x70000000u, true, true);
  // Sets the components as a pick would and then reports it. The starting colour is black, so a
  // handler that ignored the field would leave it black.
  editor.Field->Hue = 85, editor.Field->Saturation = 255, editor.Field->Value = 255;
  Raise(editor.Field->OnChange, editor.Field);
  uint32_t expected = 0x70000000u;
  HsvToRgb(expected, 85, 255, 255);
  EXPECT_EQ(editor.GetEditedColor(), expected);
  // Going to RGB and back in bytes can shift a hue, so the editor must not write its converted
  // result back into the field.
  EXPECT_EQ(editor.Field->Hue, 85);
  RunPosted();
  EXPECT_EQ(changes.runs, 1);
}

TEST_F(ColorEditorTest, GreySwatchesAndThePaletteHoldTheirColours) {
  NColorEditor& editor = MakeEditor();
  std::vector<uint32_t> swatches;
  // Keeps the order of the children: nine greys first, then the palette in rows of twenty.
  for (NControl* child : editor.Children)
    if (auto* swatch = dynamic_cast<NColorButton*>(child)) swatches.push_back(swatch->GetColour());
  ASSERT_EQ(swatches.size(), 9u + 80u);
  const uint8_t greys[] = {0, 31, 63, 95, 127, 159, 191, 223, 255};
  // The multiplication copies the grey into all three channels: 31 is 0x1F and gives 0xFF1F1F1F.
  for (int32_t i = 0; i < 9; ++i)
    EXPECT_EQ(swatches[i], 0xFF000000u | greys[i] * 0x010101u) << i;
  uint32_t expected = 0xFF000000u;
  // The hues checked here fit n * 255 / 10, rounded down: 25 for n = 1 and 229 for n = 9. Index 9
  // + 20 + 19 = 48 is the end of the second row.
  HsvToRgb(expected, 229, 127, 191); // row 2, second half, last hue
  EXPECT_EQ(swatches[9 + 20 + 19], expected);
  HsvToRgb(expected, 25, 255, 255);
  EXPECT_EQ(swatches[9 + 1], expected);
}

TEST_F(ColorEditorTest, TheColorAttributeShowsInBothBoxes) {
  NColorEditor& editor = MakeEditor();
  NXmlElement element;
  element.SetAttribute(NString("color"), NVariant(NString("00FF00")));
  editor.ReadAttributes(element);
  EXPECT_EQ(editor.CurrentBox->ExplicitColor, 0xFF00FF00u);
  EXPECT_EQ(editor.PreviousBox->ExplicitColor, 0xFF00FF00u);

  NXmlElement state;
  editor.SaveWindowState(state);
  // The colour is saved here although the test does not set savesubcontrolstate; the test of that
  // flag below covers loading.
  EXPECT_EQ(state.GetAttributeText(NString("color"), NString()), NString("00FF00FF"));
}

TEST_F(ColorEditorTest, AColourPresetSetsTheColourAndPostsOneChange) {
  NColorEditor& editor = MakeEditor();
  editor.SetColor(0xFF336699u, true, true);
  NXmlElement saved;
  NString name;
  // A new preset stores the edited colour under "value", while the window state uses "color".
  ASSERT_TRUE(editor.EditNewPresetInfo(saved, 0, nullptr, true, name));
  EXPECT_EQ(saved.GetAttributeText(NString("value"), NString()), NString("336699FF"));

  NXmlElement preset;
  preset.SetAttribute(NString("value"), NVariant(NString("10203040")));
  ASSERT_TRUE(editor.Presets.LoadPresetElement(preset, nullptr));
  EXPECT_EQ(editor.GetEditedColor(), 0x40102030u);
  // Loading a preset counts as an edit: the previous colour stays and one change is posted.
  EXPECT_EQ(editor.GetPreviousColor(), 0xFF336699u);
  RunPosted();
  EXPECT_EQ(changes.runs, 1);

  NXmlElement empty;
  ASSERT_TRUE(editor.Presets.LoadPresetElement(empty, nullptr));
  EXPECT_EQ(editor.GetEditedColor(), 0xFF000000u) << "no value: opaque black";
}

// Only with savesubcontrolstate does the window state carry the colour and
// the strip's mode, which the selected radio box gives.
TEST_F(ColorEditorTest, TheWindowStateCarriesColourAndModeOnlyWithSubControlState) {
  NColorEditor& editor = MakeEditor();
  editor.SetColor(0xFF336699u, true, true);
  EXPECT_FALSE(editor.savesubcontrolstate);
  NXmlElement state;
  state.SetAttribute(NString("color"), NVariant(NString("11223344")));
  editor.LoadWindowState(state);
  EXPECT_EQ(editor.GetEditedColor(), 0xFF336699u);

  editor.savesubcontrolstate = true;
  // The saved state holds a colour but no mode, so the mode expected after loading must come from
  // this box.
  editor.Modes.Select(*editor.ModeBoxes[1]);
  editor.LoadWindowState(state);
  EXPECT_EQ(editor.GetEditedColor(), 0x44112233u);
  EXPECT_EQ(editor.GetPreviousColor(), 0x44112233u);
  EXPECT_EQ(editor.Field->Mode, NColorField::kSaturationStrip);
  // In saturation mode row 0 shows saturation 255 with the hue and value of the loaded colour.
  uint32_t top = 0xFF000000u;
  HsvToRgb(top, editor.Field->Hue, 255, editor.Field->Value);
  EXPECT_EQ(*editor.Field->Strip.Pixel(0, 0), top) << "the strip re-rendered for the mode";
  RunPosted();
  EXPECT_EQ(changes.runs, 0);
}

} // namespace

namespace {

// The bar offers the presets with their steps and random pick, and Copy and
// Paste; the lists show each colour preset as a swatch of its colour.
TEST_F(ColorEditorTest, ThePresetBarHasCopyAndPasteAndPresetsShowAsSwatches) {
  NColorEditor& editor = MakeEditor();
  NPresetBarControls* bar = NPresetBarControls::Find(editor);
  ASSERT_NE(bar, nullptr);
  // Collected in layer order, so the comparison below checks the order of the buttons as well as
  // the set.
  std::vector<NPresetBarAction> actions;
  for (NControlLayer* layer : editor.Layers)
    if (auto* button = dynamic_cast<NPresetCaptionButton*>(layer))
      actions.push_back(button->GetRecord().action);
  using Action = NPresetBarAction;
  EXPECT_EQ(actions, (std::vector<Action>{Action::kPresets, Action::kPrevious, Action::kNext,
                                          Action::kRandom, Action::kCopy, Action::kPaste}));

  EXPECT_TRUE(editor.NeedsPresetContentForName());
  NXmlElement preset;
  preset.SetAttribute(NString("value"), NVariant(NString("10203040")));
  NString name;
  EXPECT_TRUE(editor.GetPresetName(preset, name)) << "listed without a name";
  NCaptionHandle caption;
  ASSERT_TRUE(editor.GetPresetCaption(preset, caption));
  ASSERT_NE(caption.Get(), nullptr);
  ASSERT_NE(caption.Get()->OwnedImage, nullptr);
  // OwnedImage keeps the swatch alive and Image merely points to it, so the two must agree.
  EXPECT_EQ(caption.Get()->Image, caption.Get()->OwnedImage.get());
  const auto& swatch = static_cast<const NBitmap&>(*caption.Get()->OwnedImage);
  EXPECT_EQ(swatch.Width, 48);
  EXPECT_EQ(swatch.Height, 24);
  for (int32_t y = 0; y < swatch.Height; ++y)
    for (int32_t x = 0; x < swatch.Width; ++x)
      ASSERT_EQ(*swatch.Pixel(x, y), 0x40102030u) << x << ", " << y;
  NXmlElement empty;
  // The same handle is filled again, so the image checked next belongs to the empty preset, shown
  // as opaque black.
  ASSERT_TRUE(editor.GetPresetCaption(empty, caption));
  EXPECT_EQ(*static_cast<const NBitmap&>(*caption.Get()->OwnedImage).Pixel(0, 0), 0xFF000000u);
}

} // namespace
