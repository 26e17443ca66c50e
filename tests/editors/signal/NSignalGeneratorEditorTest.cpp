// The signal generator editor: a new editor's state, the mode buttons, the
// conversion, the quick shape buttons, the harmonic-number scale, the
// window state and the manual's documentation mode.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SignalEditorFixture.h"
#include "TestText.h"
#include "controls/standard/NButton.h"
#include "controls/standard/NKnob.h"
#include "core/containers/NRandomState.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/signal/NSignalGeneratorEditorCreators.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "markup/export/NManualExport.h"

namespace {

// Adds helpers that raise control events directly, without mouse input, so a test decides exactly
// which handler chain runs.
class SignalGeneratorEditorTest : public SignalEditorTest {
protected:
  // Raises the click event alone. Source and control both name the button, so a handler that asks
  // who sent the event gets the same answer from either field.
  static void Click(NButton& button) {
    NControlEventData data;
    data.source = &button;
    data.control = &button;
    button.OnClicked.ExecuteImmediately(data);
  }
  // Raises the change event without touching the control's value. A test that needs a new value
  // has to write it to the generator first.
  static void Change(NControl& control) {
    NControlEventData data;
    data.source = &control;
    data.control = &control;
    control.OnChange.ExecuteImmediately(data);
  }
  // Reads the captions in mark order, so a comparison with a list checks count, order and text
  // together.
  static std::vector<std::string> MarkTexts(NGraphScale& scale) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < scale.GetMarkCount(); ++i)
      texts.push_back(Printable(scale.GetMark(i).caption.GetText()));
    return texts;
  }
};

TEST_F(SignalGeneratorEditorTest, ANewEditorShowsTheNormalPageWithSineAndThirtyTwoHarmonics) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NSignalGenerator& generator = editor.GetGenerator();
  EXPECT_TRUE(editor.GetNormalPage()->visible);
  EXPECT_FALSE(editor.GetHarmonicsPage()->visible);
  EXPECT_TRUE(Child<NButton>(editor, "ModeShape").IsSelected());
  EXPECT_FALSE(Child<NButton>(editor, "ModeHarmonics").IsSelected());
  EXPECT_TRUE(Child(editor, "ConvertToHarmonics").enabled);
  EXPECT_EQ(editor.GetShapeValue().GetValue(), 5);
  EXPECT_EQ(Printable(editor.GetShapeValue().FormatValue()), "Sine");
  EXPECT_EQ(generator.HarmonicCount, 32);
  EXPECT_EQ(generator.Mode, 0);
  // One mark more than there are harmonics, because the scale also marks 0. Both graphs point to
  // this one scale, so rebuilding it serves them together.
  EXPECT_EQ(editor.GetHarmonicsGraphs().scale.GetMarkCount(), 33);
  EXPECT_EQ(editor.GetMagnitudesGraph()->XScale, &editor.GetHarmonicsGraphs().scale);
  EXPECT_EQ(editor.GetPhasesGraph()->XScale, &editor.GetHarmonicsGraphs().scale);
  EXPECT_FALSE(editor.tabstop);
  // The knobs write the generator's edit settings.
  Child<NKnob>(editor, "Smooth");
  // No change event is raised here, so the value object itself must write through to the edit
  // settings.
  editor.GetShapeValue().SetValue(7);
  EXPECT_EQ(generator.EditShape.Shape, 7);
}

TEST_F(SignalGeneratorEditorTest, TheModeButtonsSwitchThePagesWithoutConverting) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NSignalGenerator& generator = editor.GetGenerator();
  // Kept for the end of the test: a conversion would raise the harmonic count to 256 and analyse
  // the shape anew, while a mere page switch must leave both as they were.
  const float magnitude = generator.EditHarmonics.Magnitudes[3];
  const struct {
    const char* button;
    // The editor starts in mode 0, so each step is a real switch, and going back to harmonics
    // shows that the first visit left nothing behind that blocks a second.
    int32_t mode;
  } kCases[] = {{"ModeHarmonics", 1}, {"ModeShape", 0}, {"ModeHarmonics", 1}};
  int32_t runs = 0;
  for (const auto& step : kCases) {
    SCOPED_TRACE(step.button);
    Change(Child(editor, step.button));
    const bool normal = step.mode == 0;
    EXPECT_EQ(generator.Mode, step.mode);
    EXPECT_EQ(editor.GetNormalPage()->visible, normal);
    EXPECT_EQ(editor.GetHarmonicsPage()->visible, !normal);
    EXPECT_EQ(Child<NButton>(editor, "ModeShape").IsSelected(), normal);
    EXPECT_EQ(Child<NButton>(editor, "ModeHarmonics").IsSelected(), !normal);
    EXPECT_EQ(Child(editor, "ConvertToHarmonics").enabled, normal);
    // Exactly one change per step, however many controls the switch updates.
    EXPECT_EQ(changes.runs, ++runs);
  }
  EXPECT_EQ(generator.HarmonicCount, 32);
  EXPECT_EQ(generator.EditHarmonics.Magnitudes[3], magnitude);
}

// The conversion is the one step here that both fills the harmonics from the current shape and
// moves to their page, and it must still count as a single change.
TEST_F(SignalGeneratorEditorTest, ConvertingGivesTwoHundredFiftySixAnalysedHarmonicsAndTheirScale) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NSignalGenerator& generator = editor.GetGenerator();
  Click(Child<NButton>(editor, "ConvertToHarmonics"));
  EXPECT_EQ(generator.Mode, 1);
  EXPECT_EQ(generator.HarmonicCount, 256);
  // A sine is its fundamental.
  EXPECT_GT(generator.EditHarmonics.Magnitudes[0], 0.5f);
  // Index 0 is the fundamental, so index 2 is the third harmonic, which a pure sine does not
  // contain. The margin leaves room for rounding in the analysis.
  EXPECT_LT(generator.EditHarmonics.Magnitudes[2], 0.01f);
  EXPECT_TRUE(editor.GetHarmonicsPage()->visible);
  EXPECT_FALSE(Child(editor, "ConvertToHarmonics").enabled);
  NGraphScale& scale = editor.GetHarmonicsGraphs().scale;
  ASSERT_EQ(scale.GetMarkCount(), 257);
  EXPECT_EQ(Printable(scale.GetMark(256).caption.GetText()), "256");
  // Mark 128 of 256 lies at exactly 0.5, a value a double holds without error, so plain equality
  // is enough.
  EXPECT_EQ(scale.GetMark(128).position, 0.5);
  EXPECT_EQ(changes.runs, 1);
}

TEST_F(SignalGeneratorEditorTest, TheRectButtonSetsElevenAndRendersAtOnce) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NSignalGenerator& generator = editor.GetGenerator();
  struct Counter : NEventTarget {
    void OnSetting(NGeneratorSettingData& data) { settings.push_back(int32_t(data.setting)); }
    std::vector<int32_t> settings;
  } counter;
  generator.SettingChanged.Connect(counter, &Counter::OnSetting);
  const struct {
    const char* button;
    double shape;
  } kButtons[] = {{"rect", 11}, {"saw", 13}, {"tri", 1}, {"sin", 5}};
  for (const auto& entry : kButtons) {
    SCOPED_TRACE(entry.button);
    // Puts the shape off a whole number before each click. For "rect" this matters most: 11.4
    // rounds to 11, so a button that compared rounded values would see nothing to do and leave
    // 11.4 standing.
    generator.EditShape.Shape = 11.4;
    Click(Child<NButton>(editor, entry.button));
    EXPECT_EQ(generator.EditShape.Shape, entry.shape);
    // The active shape must match at once, so a click commits and does not wait for a later edit.
    EXPECT_EQ(generator.ActiveShape.Shape, entry.shape);
  }
  EXPECT_EQ(counter.settings, std::vector<int32_t>(4, int32_t(NGeneratorSetting::Shape)));
  // Both counts are taken before the extra click below, which would add a fifth event to each.
  EXPECT_EQ(changes.runs, 4);
  // The rectangle's table: high in the first half, low in the second.
  Click(Child<NButton>(editor, "rect"));
  EXPECT_GT(generator.Wavetable.Cycle()[1000], 0.9f);
  EXPECT_LT(generator.Wavetable.Cycle()[5000], -0.9f);
}

TEST_F(SignalGeneratorEditorTest, AHarmonicCountOfFourGivesFiveMarks) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NSignalGenerator& generator = editor.GetGenerator();
  // Writes the count directly and then raises the event of its control, so the handler must take
  // the number from the generator.
  generator.HarmonicCount = 4;
  Change(Child(editor, "Harmonics"));
  NGraphScale& scale = editor.GetHarmonicsGraphs().scale;
  EXPECT_EQ(MarkTexts(scale), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  for (int32_t i = 0; i <= 4; ++i) {
    // Marks are spaced at 1 / count, so four harmonics give steps of 0.25 and mark 3 sits at 0.75.
    EXPECT_EQ(scale.GetMark(i).position, i * 0.25);
    EXPECT_EQ(scale.GetMark(i).level, 0);
  }
  // The same event also commits the harmonics, not just the new scale.
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[0], generator.EditHarmonics.Magnitudes[0]);
  EXPECT_EQ(changes.runs, 1);
}

TEST_F(SignalGeneratorEditorTest, AddMarkAppendsLevelZeroMarksSharingTheCaption) {
  NGraphScale scale;
  NCaptionHandle caption(NString("x"), NGraphScale::kCaptionFlags);
  scale.AddMark(0.25, caption);
  // A position beyond 1 is stored as given; adding a mark does not clamp it.
  scale.AddMark(2.0, caption);
  ASSERT_EQ(scale.GetMarkCount(), 2);
  EXPECT_EQ(scale.GetMark(1).position, 2.0);
  // The mark refers to the very caption object of the handle that was passed in, so one caption
  // can serve many marks.
  EXPECT_EQ(scale.GetMark(0).caption.Get(), caption.Get());
  EXPECT_EQ(scale.GetMark(0).level, 0);
}

// Two captions made from one mask share the image but must be separate objects. If they were one,
// the second call's alignment of 5 would overwrite the 0 of the first, which is why the first is
// checked after both exist.
TEST_F(SignalGeneratorEditorTest, FromAlphaMaskCopiesNoCaptionOfAnotherHolder) {
  NAlphaMask mask;
  mask.Create(4, 4);
  NCaptionHandle first = NCaptionHandle::FromAlphaMask(mask, 1, 0);
  NCaptionHandle second = NCaptionHandle::FromAlphaMask(mask, 2, 5);
  EXPECT_NE(first.Get(), second.Get());
  // The caption points to the mask itself, so the mask must live as long as the captions that show
  // it.
  EXPECT_EQ(first.Get()->Image, &mask);
  EXPECT_EQ(first.Get()->ImageKind, NCaption::kImageAlphaMask);
  EXPECT_EQ(first.Get()->MaskColorIndex, 1);
  EXPECT_EQ(first.Get()->ImageAlignment, 0);
  EXPECT_EQ(second.Get()->ImageAlignment, 5);
}

TEST_F(SignalGeneratorEditorTest, TheIconsAreLoadedFromTheImageTable) {
  NSignalGeneratorEditor& editor = MakeEditor();
  for (const char* name : {"sin", "tri", "rect", "saw"}) {
    SCOPED_TRACE(name);
    const NCaption* caption = Child<NButton>(editor, name).GetCaptionHandle()->Get();
    // Fatal checks, because the size comparison reads through both pointers.
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(caption->Image, nullptr);
    EXPECT_EQ(caption->Image->Width, 20);
    EXPECT_EQ(caption->Image->Height, 14);
  }
}

TEST_F(SignalGeneratorEditorTest, TheElementMakesAnEditorInTheParentsLayout) {
  // The creators have to be registered before the description is read, since that is when the
  // element's name is turned into a control.
  InstallSignalGeneratorEditorCreators();
  NControl& window = MakeWindow({520, 420});
  // Builds a window holding a vertical layout that holds the editor element, so the editor is
  // created inside a layout and not directly under the window.
  NXmlElement description;
  NXmlElement& layout = description.AddSubItem(NString("vertical"));
  layout.AddSubItem(NString("SignalGeneratorEditor"))
      .SetAttribute("minclientsizey", NVariant(int32_t(300)));
  window.ReadAttributes(description);
  ASSERT_EQ(window.Children.size(), 1u);
  auto* editor = dynamic_cast<NSignalGeneratorEditor*>(window.Children[0]);
  ASSERT_NE(editor, nullptr);
  // The element gives no name, so the editor must not invent one.
  EXPECT_TRUE(editor->Name.IsEmpty());
  EXPECT_EQ(editor->MinClientSize.Height, 300);
  ASSERT_FALSE(window.Layouts.empty());
  // The editor belongs to the layout made for the enclosing element, which is the one added last.
  EXPECT_EQ(editor->OwnerLayout, window.Layouts.back());
}

// -- Window state ---------------------------------------------------------------------

TEST_F(SignalGeneratorEditorTest, AnEmbeddedEditorsStateCarriesTheGeneratorBothWays) {
  NSignalGeneratorEditor& source = MakeEditor();
  // These values are only in the edit settings and are not committed here. Since the target shows
  // them in its active settings, saving has to carry the edits and loading has to commit them.
  source.GetGenerator().EditShape.Shape = 7.5;
  source.GetGenerator().EditShape.StepDepth = 0.3;
  NXmlElement state;
  EXPECT_TRUE(source.SaveWindowState(state));
  ASSERT_NE(state.FindSubItem(NString("value")), nullptr);

  NSignalGeneratorEditor& target = MakeEditor();
  target.LoadWindowState(state);
  EXPECT_EQ(target.GetGenerator().ActiveShape.Shape, 7.5);
  EXPECT_EQ(target.GetGenerator().ActiveShape.StepDepth, 0.3);
}

// For an editor that is its own window the flag governs both directions, so each pass checks what
// is written and what is accepted on loading.
TEST_F(SignalGeneratorEditorTest, ATopLevelEditorWritesTheValueOnlyWithSaveSubcontrolState) {
  for (const bool sub : {false, true}) {
    SCOPED_TRACE(sub);
    auto editor = std::make_unique<NSignalGeneratorEditor>(root, NString("Generator"));
    ASSERT_TRUE(editor->IsWindow());
    editor->savesubcontrolstate = sub;
    editor->GetGenerator().EditShape.Shape = 3;
    NXmlElement state;
    editor->SaveWindowState(state);
    EXPECT_EQ(state.FindSubItem(NString("value")) != nullptr, sub);

    // An embedded editor writes its value regardless of the flag, so this state contains one in
    // both passes and only the receiver's flag makes the difference.
    NSignalGeneratorEditor& source = MakeEditor();
    source.GetGenerator().EditShape.Shape = 9;
    NXmlElement other;
    source.SaveWindowState(other);
    editor->LoadWindowState(other);
    // With the flag off the stored 9 is ignored and the active shape stays at its initial 5; the 3
    // set above went only into the edit settings.
    EXPECT_EQ(editor->GetGenerator().ActiveShape.Shape, sub ? 9 : 5);
  }
}

TEST_F(SignalGeneratorEditorTest, AValueThatDoesNotLoadLeavesTheGeneratorAsItWas) {
  NSignalGeneratorEditor& editor = MakeEditor();
  editor.GetGenerator().EditShape.Shape = 2;
  // Commits first so that edit and active settings both hold 2, and a change to either after the
  // failed load would show.
  editor.GetGenerator().CommitEdit();
  NXmlElement state;
  NXmlElement& value = state.AddSubItem(NString("value"));
  // A valid shape next to an unusable sample. Loading must be all or nothing, so this 9 may not
  // survive the failure.
  value.SetAttribute(NString("value"), NVariant(9.0));
  // A custom sample in the older form must hold the whole table.
  const float few[4] = {};
  // Four floats are far fewer than the table needs, which is what makes the load throw.
  value.AddSubItem(NString("CustomSample")).SetValueData(few, sizeof few, false);
  EXPECT_THROW(editor.LoadWindowState(state), NException);
  EXPECT_EQ(editor.GetGenerator().ActiveShape.Shape, 2);
  EXPECT_EQ(editor.GetGenerator().EditShape.Shape, 2);
}

TEST_F(SignalGeneratorEditorTest, ALoadedStateIsHeldToTheKnobsRanges) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NXmlElement state;
  NXmlElement& value = state.AddSubItem(NString("value"));
  // Text beyond the largest double, about 1.8e308, so it cannot be read as an ordinary finite
  // number. It still has to end at the upper limit of 15, just as the depth of -3 ends at 0.
  value.SetAttribute(NString("value"), NVariant(NString("2e308")));
  value.SetAttribute(NString("EnvelopeDepth"), NVariant(-3.0));
  editor.LoadWindowState(state);
  const NSignalGenerator::ShapeSettings& active = editor.GetGenerator().ActiveShape;
  EXPECT_EQ(active.Shape, 15);
  EXPECT_EQ(active.EnvelopeDepth, 0);
  // The edit settings are clamped too; otherwise the knob and the sound would disagree until the
  // next edit.
  EXPECT_EQ(editor.GetGenerator().EditShape.Shape, 15);
}

// -- Help and documentation -----------------------------------------------------------

TEST_F(SignalGeneratorEditorTest, TheHelpTextIsFollowedByTheGeneratorsMacro) {
  NSignalGeneratorEditor& editor = MakeEditor();
  NXmlElement without;
  editor.ExportHelp(without);
  // The fallback text separates the two cases: an absent attribute would give "missing", so the
  // empty result means it was written without content.
  EXPECT_EQ(Printable(without.GetAttributeText(NString("info"), NString("missing"))), "");
  editor.SetHelp(NString("Shape. "));
  NXmlElement with;
  editor.ExportHelp(with);
  const std::string info = Printable(with.GetAttributeText(NString("info"), NString()));
  // rfind with start 0 can match only at the very beginning, so this is a prefix test. The macro's
  // remaining text is left free to change.
  EXPECT_EQ(info.rfind("Shape. <p>The signal generator", 0), 0u) << info;
}

// The tool buttons must keep working for the user in both modes; only the connection used for the
// manual depends on the mode.
TEST_F(SignalGeneratorEditorTest, DocumentationModeTwoConnectsNoManualHandlers) {
  for (const int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    // The mode is global and is set just while the editor is built, so the connections must be
    // decided during construction. Resetting it straight away keeps it from reaching later tests.
    DocumentationMode() = mode;
    NSignalGeneratorEditor& editor = MakeEditor();
    DocumentationMode() = 0;
    NControl& custom = Child(editor, "Custom");
    NControl& step = Child(editor, "Step");
    // Two of the buttons share the name "edit", so each is looked up below its own parent.
    for (NControl* button :
         {&Child(custom, "edit"), &Child(step, "edit"),
          &Child(Child(editor, "Advanced"), "Advanced"), &Child(editor, "Generator")}) {
      auto& tool = *static_cast<NSignalGeneratorToolButton*>(button);
      EXPECT_EQ(tool.NotifyEvent.IsConnected(), mode != 2) << Printable(button->Name);
      EXPECT_TRUE(tool.OnClicked.IsConnected());
    }
  }
}

// Notes the pages written.
class PageNotingExporter : public NManualExporter {
public:
  // A manual exporter that writes nothing and keeps one line per control page: the control's name,
  // the page's name, and " sub" for a sub window.
  int32_t GetPageLevel() const override { return 1; }
  void Write(const NString& html) override { (void)html; }
  void WriteControlPage(NControl& control, const NString& name, bool subWindow) override {
    pages.push_back(Printable(control.Name) + " " + Printable(name) + (subWindow ? " sub" : ""));
  }
  std::vector<std::string> pages;
};

TEST_F(SignalGeneratorEditorTest, TheManualPageConvertsAndShowsTheNormalPageAgain) {
  NSignalGeneratorEditor& editor = MakeEditor();
  PageNotingExporter exporter;
  // The page is not on screen here, so it cannot be written; the editor
  // still returns to its normal page.
  EXPECT_THROW(editor.Notify(exporter), NException);
  // The failure comes before any page is recorded.
  EXPECT_TRUE(exporter.pages.empty());
  NSignalGenerator& generator = editor.GetGenerator();
  // Mode 0 beside 256 harmonics shows that the conversion did run and that the editor then went
  // back, although an exception was on its way out. The return therefore cannot depend on the page
  // being written successfully.
  EXPECT_EQ(generator.Mode, 0);
  EXPECT_EQ(generator.HarmonicCount, 256);
  EXPECT_GT(generator.EditHarmonics.Magnitudes[0], 0.5f);
  EXPECT_TRUE(editor.GetNormalPage()->visible);
  EXPECT_FALSE(editor.GetHarmonicsPage()->visible);
  EXPECT_EQ(editor.GetHarmonicsGraphs().scale.GetMarkCount(), 257);
}

TEST_F(SignalGeneratorEditorTest, ResetGivesTheDocumentedDepths) {
  NSignalGeneratorEditor& editor = MakeEditor();
  editor.GetGenerator().EditShape.Shape = 12;
  editor.ResetState();
  // Read from the active settings, so a reset takes effect without a separate commit.
  const NSignalGenerator::ShapeSettings& shape = editor.GetGenerator().ActiveShape;
  EXPECT_EQ(shape.Shape, 5);
  EXPECT_EQ(shape.EnvelopeDepth, 0.25);
  EXPECT_EQ(shape.StepDepth, 0.25);
  EXPECT_EQ(shape.Smoothness, 0.5);
}

TEST_F(SignalGeneratorEditorTest, RandomizeInHarmonicsModeDrawsNewHarmonics) {
  // A few seeds of the clock draw the harmonics the generator already has.
  NRandomState::Seed(0x5EED);
  NSignalGeneratorEditor& editor = MakeEditor();
  NSignalGenerator& generator = editor.GetGenerator();
  // Switches the page first, because the same button randomizes different things in the two modes.
  Change(Child(editor, "ModeHarmonics"));
  // Copies the values, since the generator overwrites this array in place. A new editor has 32
  // harmonics, so these are all that are in use.
  const std::vector<float> before(generator.EditHarmonics.Magnitudes,
                                  generator.EditHarmonics.Magnitudes + 32);
  Click(Child<NButton>(editor, "Randomize"));
  const std::vector<float> after(generator.EditHarmonics.Magnitudes,
                                 generator.EditHarmonics.Magnitudes + 32);
  EXPECT_NE(after, before);
  // The shape page's randomizer leaves the shape mode's harmonics alone.
  Change(Child(editor, "ModeShape"));
  Click(Child<NButton>(editor, "Randomize"));
  // Compared with the harmonics drawn above and not with the initial ones, so neither the switch
  // back nor the second click may touch them.
  EXPECT_EQ(std::vector<float>(generator.EditHarmonics.Magnitudes,
                               generator.EditHarmonics.Magnitudes + 32),
            after);
}

} // namespace
