// The step sequencer window: the count brought into range, the axis marks,
// the quantization text, the seeded random values and shapes, the type
// buttons, Cancel and the presets with and without a generator.

#include "editors/steps/NStepSequencerEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestText.h"
#include "controls/standard/NButton.h"
#include "controls/standard/NKnob.h"
#include "controls/PaintedWindowFixture.h"
#include "core/containers/NException.h"
#include "core/containers/NRandomState.h"
#include "editors/graph/NGraphEditor.h"
#include "gui/captions/NCaptionButton.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

// Twelve hex digits fit the 48 bits of NRandomState::kMask, so masking leaves the seed unchanged.
constexpr uint64_t kSeed = 0x123456789ABCull;

// Serves two kinds of event: OnChange counts what the window reports and keeps the sender, OnStep
// lists the step indices a generator reports. The tests connect one object per source, so the two
// records don't mix.
struct StepEditorChanges : NEventTarget {
  void OnChange(NControlEventData& data) {
    ++count;
    source = data.source;
  }
  void OnStep(NGeneratorItemData& data) { steps.push_back(data.index); }
  int32_t count = 0;
  void* source = nullptr;
  std::vector<int32_t> steps;
};

// The marks' captions of scale, "|" for an uncaptioned one.
std::vector<std::string> Captions(const NGraphScale& scale) {
  std::vector<std::string> captions;
  for (int32_t i = 0; i < scale.GetMarkCount(); ++i) {
    const NGraphScale::Mark mark = scale.GetMark(i);
    const std::string text = Text(mark.caption.GetText());
    captions.push_back(text.empty() ? "|" : text);
  }
  return captions;
}

// Takes the marks of level 0 alone, so marks of other levels don't enter a comparison. Unlike
// Captions, it leaves an empty caption empty.
std::vector<std::string> MajorCaptions(const NGraphScale& scale) {
  std::vector<std::string> captions;
  for (int32_t i = 0; i < scale.GetMarkCount(); ++i)
    if (scale.GetMark(i).level == 0) captions.push_back(Text(scale.GetMark(i).caption.GetText()));
  return captions;
}

// The 32-bit draws that follow seed.
std::vector<uint32_t> DrawsAfter(uint64_t seed, int32_t count) {
  // Works out the expected draws apart from the shared random state, so calling this does not
  // advance it. The state steps first and is read afterwards, hence the seed itself is not a draw.
  // A draw is the upper 32 of the 48 state bits.
  std::vector<uint32_t> draws;
  uint64_t x = seed & NRandomState::kMask;
  for (int32_t i = 0; i < count; ++i) {
    x = NRandomState::Next(x);
    draws.push_back(static_cast<uint32_t>(x >> 16));
  }
  return draws;
}

// Holds the count and the values that the window edits through pointers. Both belong to the
// fixture and so outlive an editor held in a test body. A test that passes a generator declares it
// before the editor, so that the editor is destroyed first.
class StepEditorTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    caller = &MakeWindow({100, 100});
    // The array has no initializer, so without this fill the tests that expect an untouched step
    // to be 0 would read indeterminate values.
    std::fill(std::begin(values), std::end(values), 0.0);
  }
  // Over the fixture's count and values, or over steps of a generator's.
  std::unique_ptr<NStepSequencerEditor> Open(NSignalGenerator* generator = nullptr,
                                             double* steps = nullptr) {
    // The count is the fixture's even when a generator is given; the generator's own StepCount is
    // not what the window edits here.
    auto editor = std::make_unique<NStepSequencerEditor>(
        *caller, NString("EnvelopeStepSequencerEditor"), NString("Step sequencer"), &count,
        steps ? steps : values, generator);
    // Connected after construction, so changes holds nothing that the constructor may have
    // reported.
    editor->OnChange.Connect(changes, &StepEditorChanges::OnChange);
    return editor;
  }
  template <class T = NControl>
  static T* Find(NControl& parent, const char* name) {
    for (NControl* child : parent.Children) {
      // Depth first. A child with the right name but another type is no match, yet its own
      // children are still searched.
      if (Text(child->Name) == name)
        if (T* found = dynamic_cast<T*>(child)) return found;
      if (T* found = Find<T>(*child, name)) return found;
    }
    return nullptr;
  }

  NControl* caller = nullptr;
  int32_t count = 8;
  double values[32];
  StepEditorChanges changes;
};

TEST_F(StepEditorTest, ACountOutsideTwoToThirtyTwoIsBroughtIntoRangeAndWrittenBack) {
  // 40 is above the range and becomes 32, 0 and -5 are below it and become 2, and 8 stays as it
  // is.
  struct Case {
    int32_t given, shown;
  };
  for (const Case c : {Case{40, 32}, Case{0, 2}, Case{-5, 2}, Case{8, 8}}) {
    count = c.given;
    auto editor = Open();
    EXPECT_EQ(count, c.shown) << c.given;
    EXPECT_EQ(editor->CountValue->GetDefault(), c.shown);
    // The saved count is the corrected one: opened with 40, the window remembers 32.
    EXPECT_EQ(editor->SavedCount, c.shown);
    EXPECT_EQ(editor->Layer.StepCount(), c.shown);
    EXPECT_EQ(editor->StepScale.GetMarkCount(), c.shown + 1) << "the marks 1 .. n and the end";
  }
}

TEST_F(StepEditorTest, TheWindowIsBuiltWithItsGraphAndWithoutTheGeneratorsControls) {
  auto editor = Open();
  EXPECT_EQ(Text(editor->Name), "EnvelopeStepSequencerEditor");
  EXPECT_EQ(Text(editor->Caption), "Step sequencer");
  EXPECT_TRUE(editor->IsWindow());
  ASSERT_NE(editor->Graph, nullptr);
  EXPECT_EQ(Text(editor->Graph->Name), "graph");
  EXPECT_EQ(editor->Graph->GetLayers().size(), 1u);
  // Both zoom flags must be off, so the graph shows its full range.
  EXPECT_EQ(editor->Graph->Flags & (NGraphEditor::kXZoom | NGraphEditor::kYZoom), 0);
  // With an empty help text the layer's right-button menu offers "Default value" without "Help".
  EXPECT_TRUE(editor->Graph->Help.IsEmpty());
  EXPECT_NE(Find(*editor, "Count"), nullptr);
  // These three controls need a generator. QuantizationValue exists without one, and other tests
  // set it directly.
  EXPECT_EQ(Find(*editor, "Quantization"), nullptr);
  EXPECT_EQ(Find(*editor, "Types"), nullptr);
  EXPECT_EQ(Find(*editor, "RandomValues"), nullptr);
  EXPECT_EQ(editor->Layer.values, values);
  EXPECT_EQ(editor->Layer.minimum, -1);
  EXPECT_EQ(editor->Layer.maximum, 1);
  EXPECT_EQ(editor->Presets.GetStoreName(), NString("NStepSequence"));
}

TEST_F(StepEditorTest, TheMarksFollowTheCountTheBaseAndTheQuantization) {
  NSignalGenerator generator;
  generator.StepBaseLowest = 0;
  auto editor = Open(&generator);
  EXPECT_EQ(Captions(editor->StepScale),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "|"}));
  // Mark i stands at i / count, the left edge of its step: with 8 steps the mark "2" is at 0.125.
  // The uncaptioned ninth mark closes the last step.
  EXPECT_DOUBLE_EQ(editor->StepScale.GetMark(1).position, 1.0 / 8);
  EXPECT_EQ(editor->Graph->XScale, &editor->StepScale);
  EXPECT_EQ(editor->Graph->YScale, &editor->PercentScale);
  EXPECT_EQ(MajorCaptions(editor->PercentScale),
            (std::vector<std::string>{"-100%", "-80%", "-60%", "-40%", "-20%", "0%", "20%", "40%",
                                      "60%", "80%", "100%"}));
  EXPECT_EQ(editor->Graph->YRange.min, -1);

  // The field is written behind the window's back, so UpdateScales has to be called by hand. A
  // base of 1 cuts the range from -1 .. 1 to 0 .. 1.
  generator.StepBaseLowest = 1;
  editor->UpdateScales();
  EXPECT_EQ(MajorCaptions(editor->PercentScale).front(), "0%");
  EXPECT_EQ(editor->Graph->YRange.min, 0);

  // From here the levels replace the percentages: 5 levels are captioned 0 to 4 and stand at j /
  // 4, so level 1 is at 0.25.
  editor->QuantizationValue.SetValue(5);
  editor->UpdateScales();
  EXPECT_EQ(editor->Graph->YScale, &editor->LevelScale);
  EXPECT_EQ(Captions(editor->LevelScale), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_DOUBLE_EQ(editor->LevelScale.GetMark(1).position, 0.25);
  EXPECT_EQ(editor->Layer.quantization, 5);
  // UpdateScales also sets the layer's default value, so the 0.5 written here does not last.
  editor->Layer.defaultValue = 0.5;
  editor->UpdateScales();
  EXPECT_EQ(editor->Layer.defaultValue, 0);
}

TEST_F(StepEditorTest, TheQuantizationReadsOffAtOneAndTheNumberFromTwo) {
  NSignalGenerator generator;
  generator.StepQuantization = 250; // bound: brought into 1 .. 100
  auto editor = Open(&generator);
  EXPECT_EQ(generator.StepQuantization, 100);
  for (const auto& [q, text] : {std::pair{1, "Off"}, {2, "2"}, {100, "100"}}) {
    editor->QuantizationValue.SetValue(q);
    EXPECT_EQ(Text(editor->QuantizationValue.GetValueText()), text);
  }
  // This value has no outside variable behind it; it starts at 7, and that start is also its
  // default.
  NValueIntSpecialText own(NValueRef<int32_t>(7), 1, NString("Off"), 1, 100);
  EXPECT_EQ(own.GetDefault(), 7);
  EXPECT_EQ(own.GetInc(), 1);
  EXPECT_EQ(own.GetMaxInc(), 10);
  // The text follows the number passed in and not the held 7. A number below the range reads "Off"
  // as well.
  EXPECT_EQ(Text(own.GetDisplayText(0)), "Off");
}

TEST_F(StepEditorTest, SeededRandomValuesLandOnTheLevelsOrSpanTheRange) {
  count = 8;
  auto editor = Open();
  // Seeded after the window is open, so nothing done while opening can shift the draws.
  NRandomState::Seed(kSeed);
  editor->RandomValues();
  // One sequence for both calls: the first RandomValues uses draws 0 to 7, the second goes on with
  // 8 to 15 because the state is not seeded again. This holds as long as a call takes exactly one
  // draw per step of the count.
  const std::vector<uint32_t> draws = DrawsAfter(kSeed, 16);
  for (int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(values[i], double(float(2.0 * draws[i] / 4294967295.0 - 1))) << i;
  EXPECT_EQ(values[8], 0) << "beyond the count";
  EXPECT_GE(changes.count, 1);
  EXPECT_EQ(changes.source, editor.get());

  // Setting the value is enough for RandomValues to use it; UpdateScales is not needed in between.
  editor->QuantizationValue.SetValue(3);
  editor->RandomValues(); // draws 8 .. 15
  for (int32_t i = 0; i < 8; ++i) {
    // Three levels: the draw becomes a fraction of 0 .. 1, is doubled and rounded to j = 0, 1 or
    // 2, and j - 1 is the value. A fraction of 0.3 gives 0.6, so j = 1 and the value 0. The outer
    // levels get about a quarter of the draws, the middle one half.
    const double j = std::nearbyint(draws[8 + i] / 4294967295.0 * 2);
    EXPECT_EQ(values[i], j - 1) << i;
  }
}

TEST_F(StepEditorTest, TheLargestDrawCountsAsZeroAndGivesMinusOne) {
  count = 2;
  auto editor = Open();
  // The state before one whose top 32 bits are all set: invert x -> a x + 11.
  uint64_t inverse = 1;
  // Newton's step for an inverse modulo a power of two. For an odd multiplier the start value 1 is
  // right in the lowest bit, and a round doubles the correct bits: 2, 4, 8, 16, 32, 64, which
  // covers the 48 needed. Unsigned overflow does no harm, as the bits lost lie above the mask.
  for (int32_t i = 0; i < 6; ++i)
    inverse = inverse * (2 - NRandomState::kMultiplier * inverse) & NRandomState::kMask;
  const uint64_t largest = NRandomState::kMask; // x >> 16 == 2^32 - 1
  // Solves before * multiplier + increment = largest; the assertion then checks the inversion
  // before the test relies on it.
  const uint64_t before = (largest - NRandomState::kIncrement) * inverse & NRandomState::kMask;
  ASSERT_EQ(NRandomState::Next(before), largest);
  // By the plain formula a draw of 2^32 - 1 is the fraction 1 and would give +1; the expected -1
  // shows it is taken as 0. Seeding again in the loop makes it the first draw for both
  // quantizations.
  for (int32_t q : {1, 3}) {
    editor->QuantizationValue.SetValue(q);
    NRandomState::Seed(before);
    editor->RandomValues();
    EXPECT_EQ(values[0], -1) << q;
  }
}

TEST_F(StepEditorTest, RandomShapesChangeOnlyTheCountsTypesAndNeedAGenerator) {
  auto plain = Open();
  NRandomState::Seed(kSeed);
  plain->RandomShapes();
  // Nothing was drawn without a generator.
  EXPECT_EQ(NRandomState::Draw(), NRandomState::Next(kSeed & NRandomState::kMask));
  // Closes the first window before another opens over the same count and values.
  plain.reset();

  NSignalGenerator generator;
  // The 3 marks types that RandomShapes must leave alone, those from index 8 on.
  std::fill(std::begin(generator.StepTypes), std::end(generator.StepTypes), 3);
  auto editor = Open(&generator);
  StepEditorChanges generatorEvents;
  generator.StepShapeChanged.Connect(generatorEvents, &StepEditorChanges::OnStep);
  NRandomState::Seed(kSeed);
  editor->RandomShapes();
  // Shapes take one draw per step too. The remainder by 37 gives a type from 0 to 36, the range of
  // the type buttons; a draw of 40 would give 3.
  const std::vector<uint32_t> draws = DrawsAfter(kSeed, 8);
  for (int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(generator.StepTypes[i], int32_t(draws[i] % 37)) << i;
  for (int32_t i = 8; i < 32; ++i)
    EXPECT_EQ(generator.StepTypes[i], 3) << i;
  // Regenerate reported every step of the count.
  EXPECT_EQ(generatorEvents.steps, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(StepEditorTest, TheTypeButtonsShareTheSelectionAndASecondPressClearsIt) {
  NSignalGenerator generator;
  auto editor = Open(&generator);
  auto* five = Find<NButton>(*editor, "Type5");
  auto* zero = Find<NButton>(*editor, "Type0");
  ASSERT_NE(five, nullptr);
  ASSERT_NE(zero, nullptr);
  ASSERT_NE(Find<NButton>(*editor, "Type36"), nullptr);
  // -1 stands for no selection, in which case editing a step keeps its type.
  EXPECT_EQ(editor->Layer.selectedType, -1);
  // The buttons share the layer's single selectedType: choosing 0 replaces 5, and pressing 0 again
  // returns to -1.
  five->Click({});
  EXPECT_EQ(editor->Layer.selectedType, 5);
  EXPECT_TRUE(five->IsSelected());
  EXPECT_FALSE(zero->IsSelected());
  zero->Click({});
  EXPECT_EQ(editor->Layer.selectedType, 0);
  zero->Click({});
  EXPECT_EQ(editor->Layer.selectedType, -1);
  EXPECT_FALSE(zero->IsSelected());
  ASSERT_NE(editor->TypeIcons[36], nullptr);
  EXPECT_EQ(editor->TypeIcons[36]->Width, 32);
}

TEST_F(StepEditorTest, CancelGivesBackTheValuesCountAndTypesOfTheOpening) {
  // The generator's own sequence, as its editor opens the window.
  NSignalGenerator generator;
  // The window edits the generator's EditShape; ActiveShape receives the sequence when it is
  // committed. The test watches both.
  double* steps = generator.EditShape.StepValues;
  std::fill(steps, steps + 32, 0.0);
  // Step 31 lies beyond the count of 8 and shows that all 32 values are saved, not just those in
  // use.
  steps[0] = 0.5, steps[31] = -0.25;
  generator.StepTypes[2] = 7;
  auto editor = Open(&generator, steps);
  editor->QuantizationValue.SetValue(4);
  NRandomState::Seed(kSeed);
  editor->RandomValues();
  editor->RandomShapes();
  editor->Layer.ResetStep(*editor->Graph, 0);
  editor->CountValue->SetValue(12);
  steps[31] = 1;
  // Without this check the last expectation would prove nothing: ActiveShape has to differ first
  // for its 0.5 to show that RestoreSaved committed again.
  EXPECT_NE(generator.ActiveShape.StepValues[0], 0.5) << "the random values were committed";
  editor->RestoreSaved();
  EXPECT_EQ(count, 8);
  EXPECT_EQ(steps[0], 0.5);
  EXPECT_EQ(steps[31], -0.25);
  EXPECT_EQ(steps[1], 0);
  EXPECT_EQ(generator.StepTypes[2], 7);
  EXPECT_EQ(generator.StepTypes[0], 0);
  // The generator took the restored sequence.
  EXPECT_EQ(generator.ActiveShape.StepValues[0], 0.5);
}

TEST_F(StepEditorTest, APresetWithoutAGeneratorHasNoTypesAndLoadsAllTypesAsZero) {
  // 0.1 is not a single-precision number, so reading back exactly 0.1 shows that the preset does
  // not round values the way an edit in the graph does.
  values[0] = 0.1, values[5] = -1;
  count = 6;
  NXmlElement preset(NString("preset"));
  {
    auto plain = Open();
    NString name;
    ASSERT_TRUE(plain->StorePreset(preset, 0, nullptr, true, name));
  }
  EXPECT_EQ(preset.GetAttributeText(NXmlKey("Count"), NString()), NString("6"));
  EXPECT_FALSE(preset.HasAttribute(NXmlKey("Quantization")));
  // Values are stored for all 32 steps although the count is 6.
  EXPECT_TRUE(preset.HasAttribute(NXmlKey("Item31")));
  EXPECT_FALSE(preset.HasAttribute(NXmlKey("Types0")));

  NSignalGenerator generator;
  // The 9 tells types set by the load from untouched ones. Count, quantization and both values are
  // changed as well, so that the load has something to put right.
  std::fill(std::begin(generator.StepTypes), std::end(generator.StepTypes), 9);
  generator.StepQuantization = 5;
  count = 12;
  values[0] = values[5] = 0.75;
  auto editor = Open(&generator);
  ASSERT_TRUE(editor->LoadPreset(preset));
  EXPECT_EQ(count, 6);
  EXPECT_EQ(values[0], 0.1);
  EXPECT_EQ(values[5], -1);
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(generator.StepTypes[i], 0) << i;
  EXPECT_EQ(generator.StepTypes[6], 9) << "beyond the loaded count";
  EXPECT_EQ(generator.StepQuantization, 1) << "an absent Quantization is Off";
  EXPECT_EQ(editor->Graph->YScale, &editor->PercentScale);
  EXPECT_EQ(editor->StepScale.GetMarkCount(), 7);
}

TEST_F(StepEditorTest, APresetWithAGeneratorKeepsItsTypesAndQuantization) {
  NSignalGenerator generator;
  generator.StepTypes[1] = 4;
  // A type is stored if its index is within the count and it is not 0, hence Types1 alone of the
  // three looked up below.
  generator.StepTypes[9] = 2; // beyond the count: not stored
  generator.StepQuantization = 3;
  values[1] = 1;
  auto editor = Open(&generator);
  NXmlElement preset(NString("preset"));
  NString name;
  ASSERT_TRUE(editor->StorePreset(preset, 0, nullptr, true, name));
  EXPECT_EQ(preset.GetAttributeText(NXmlKey("Types1"), NString()), NString("4"));
  EXPECT_FALSE(preset.HasAttribute(NXmlKey("Types0")));
  EXPECT_FALSE(preset.HasAttribute(NXmlKey("Types9")));
  EXPECT_EQ(preset.GetAttributeText(NXmlKey("Quantization"), NString()), NString("3"));

  // Undoes everything that was stored, so the values found afterwards can come from the preset
  // alone.
  generator.StepTypes[1] = 0;
  generator.StepQuantization = 1;
  values[1] = 0;
  ASSERT_TRUE(editor->LoadPreset(preset));
  EXPECT_EQ(generator.StepTypes[1], 4);
  EXPECT_EQ(generator.StepQuantization, 3);
  EXPECT_EQ(values[1], 1);
  EXPECT_EQ(editor->Layer.quantization, 3);
}

TEST_F(StepEditorTest, AnItemAsASubElementWinsAndOneWithoutValueChangesNothing) {
  auto editor = Open();
  NXmlElement preset(NString("preset"));
  // Out of range on purpose, and as a text: 1000 is read as a number and held to 32. Item3 is
  // given twice, and the sub-element's -0.25 must win over the attribute's 0.5.
  preset.SetAttribute(NXmlKey("Count"), NVariant(NString("1000")));
  preset.SetAttribute(NXmlKey("Quantization"), NVariant(int32_t{1 << 30}));
  preset.SetAttribute(NXmlKey("Item3"), NVariant(0.5));
  preset.GetOrAddSubItem(NString("Item3"))
      .SetAttribute(NXmlKey("value"), NVariant(NString("-0.25")));
  ASSERT_TRUE(editor->LoadPreset(preset));
  EXPECT_EQ(count, 32);
  EXPECT_EQ(values[3], -0.25);
  EXPECT_EQ(editor->QuantizationValue.GetValue(), 100) << "held to the knob's range";

  values[3] = 0.75;
  NXmlElement broken(NString("preset"));
  // Count and Item0 are valid, and Item7 lies beyond this count of 4. The load still fails on
  // Item7, and neither valid entry may have been applied by then: the preset is taken whole or not
  // at all.
  broken.SetAttribute(NXmlKey("Count"), NVariant(int32_t{4}));
  broken.SetAttribute(NXmlKey("Item0"), NVariant(0.5));
  broken.GetOrAddSubItem(NString("Item7"));
  try {
    editor->LoadPreset(broken);
    // Reached if nothing was thrown; without it a load that wrongly succeeds could pass this part
    // unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (NException& e) {
    EXPECT_EQ(Text(e.GetMessage()), "Could not find required attribute (value).");
  }
  // Still the 32 of the first load, not the 4 of the broken preset.
  EXPECT_EQ(count, 32);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[3], 0.75);
}

TEST_F(StepEditorTest, EditsInTheGraphReachTheWindowAndTheGenerator) {
  NSignalGenerator generator;
  auto editor = Open(&generator);
  StepEditorChanges generatorEvents;
  generator.StepValueChanged.Connect(generatorEvents, &StepEditorChanges::OnStep);
  // Cleared so that exactly one report can be expected from the one edit below. That edit must
  // reach the window's OnChange and the generator's StepValueChanged, the latter with the step's
  // index.
  changes.count = 0;
  editor->Layer.ResetStep(*editor->Graph, 3);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(changes.source, editor.get());
  EXPECT_EQ(generatorEvents.steps, (std::vector<int32_t>{3}));
}

TEST_F(StepEditorTest, TheCountKnobAndTheBaseSwitchRedoTheMarksAndRegenerate) {
  NSignalGenerator generator;
  generator.StepBaseLowest = 0;
  auto editor = Open(&generator);
  NCaptionButton* base = nullptr;
  // The switch is a layer of the window and not a child control, so Find cannot reach it.
  for (NControlLayer* layer : editor->Layers)
    if (auto* button = dynamic_cast<NCaptionButton*>(layer))
      if (Text(button->Name) == "StepBaseLowest") base = button;
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(Text(base->Caption.GetText()), "Base on 0%");

  changes.count = 0;
  // SetValue changes the number; the knob's change event, raised by hand, makes the window redo
  // its marks: 12 steps and the end give 13.
  editor->CountValue->SetValue(12);
  editor->CountKnob->ExecuteOnChange();
  EXPECT_EQ(editor->StepScale.GetMarkCount(), 13);
  EXPECT_GE(changes.count, 1) << "Regenerate reported it";

  // Running the click handlers does not flip the field here, so it is set first and the handler
  // then reads 1.
  generator.StepBaseLowest = 1;
  NControlEventData click;
  base->OnClick.ExecuteImmediately(click);
  EXPECT_EQ(editor->Graph->YRange.min, 0);
  EXPECT_EQ(MajorCaptions(editor->PercentScale).front(), "0%");
}

TEST(NStoreContextArraysTest, NumberedItemsAreWrittenAndReadInBothForms) {
  NXmlElement element(NString("e"));
  double doubles[32] = {};
  doubles[0] = 0.5, doubles[31] = -2;
  // Written from index 10 with the default 3: I11 and I13 are stored, I10 and I12 equal the
  // default and are left out.
  int32_t ints[4] = {3, 7, 3, -1};
  const NStoreContext writing(NStoreContext::kWrite, &element);
  writing.StoreDoubleArray(doubles, NString("D"), 1);
  writing.StoreIntArray(ints, 4, NString("I"), 10, 3);
  // Every double, from the first index; only the ints off their default.
  EXPECT_TRUE(element.HasAttribute(NXmlKey("D1")));
  EXPECT_TRUE(element.HasAttribute(NXmlKey("D32")));
  EXPECT_FALSE(element.HasAttribute(NXmlKey("D0")));
  EXPECT_FALSE(element.HasAttribute(NXmlKey("I10")));
  EXPECT_EQ(element.GetAttributeText(NXmlKey("I11"), NString()), NString("7"));
  EXPECT_EQ(element.GetAttributeText(NXmlKey("I13"), NString()), NString("-1"));

  // Texts read as numbers, a sub-element wins, an absent item reads as 0 or
  // the default.
  element.SetAttribute(NXmlKey("D2"), NVariant(NString("0.25")));
  // D1 now exists as the attribute 0.5 and as a sub-element of 9; reading must yield 9.
  element.GetOrAddSubItem(NString("D1")).SetAttribute(NXmlKey("value"), NVariant(NString("9")));
  element.SetAttribute(NXmlKey("I12"), NVariant(NString("-4")));
  double readDoubles[32];
  // Filled with 5, a value that is not in the element, so an item the read skipped would show.
  std::fill(std::begin(readDoubles), std::end(readDoubles), 5.0);
  // One more than was written: I14 has no entry and must come back as the default 3, not as the 0
  // set here.
  int32_t readInts[5] = {0, 0, 0, 0, 0};
  const NStoreContext reading(0, &element);
  reading.StoreDoubleArray(readDoubles, NString("D"), 1);
  reading.StoreIntArray(readInts, 5, NString("I"), 10, 3);
  EXPECT_EQ(readDoubles[0], 9);
  EXPECT_EQ(readDoubles[1], 0.25);
  EXPECT_EQ(readDoubles[2], 0);
  EXPECT_EQ(readDoubles[31], -2);
  // No item is named X, so the 9 read before has to be overwritten with 0 and not kept.
  reading.StoreDoubleArray(readDoubles, NString("X"), 0);
  EXPECT_EQ(readDoubles[0], 0) << "absent";
  EXPECT_EQ(readInts[0], 3);
  EXPECT_EQ(readInts[1], 7);
  EXPECT_EQ(readInts[2], -4);
  EXPECT_EQ(readInts[3], -1);
  EXPECT_EQ(readInts[4], 3) << "I14 is absent";
}

} // namespace
