/*
 * Exercises the group of shape parameters that a signal generator offers to a host. Setup ties the
 * group to an owner and a generator, and a separately allocated block holds the parameters beyond
 * the four basic ones for as long as the generator is assignable. SetNormalized writes the
 * generator's edit settings, ApplyNormalized its active ones, and a commit copies edit to active.
 * In the other direction the generator's events refresh the parameters. Options and public flags
 * are set before Setup, and forwarded events need the queue to be drained before they are counted.
 */
#include "modulation/groups/NLFOShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NGlobalLock.h"
#include "core/threads/NSRWLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/channels/NPluginProcessState.h"

namespace {

std::string Text(const NString& text) {
  return Printable(text);
}

// A plug-in whose links target the parameters a test names.
class ShapeOwner : public NAudioPlugin {
public:
  ShapeOwner() : NAudioPlugin(NString("Shapes")) {}
  void Store(const NStoreContext&) override {}
  // Counts each question, whatever the answer, so a test can tell how many parameters a check
  // asked about and whether it asked at all.
  bool IsParameterLinked(const NParameterBase& parameter) override {
    ++asked;
    return linked.count(&parameter) != 0;
  }
  // Compared by address, so a test links a parameter by inserting a pointer to it.
  std::set<const NParameterBase*> linked;
  int asked = 0;
};

// Holds the process's "ACM" flag at a chosen value for one scope. The old value is saved before
// the new one is written, so guards may be nested as long as they end in reverse order.
class ProcessFlagACM {
public:
  explicit ProcessFlagACM(uint8_t flag) : mSaved(Flag().load()) { Flag() = flag; }
  ~ProcessFlagACM() { Flag() = mSaved; }

private:
  static std::atomic<uint8_t>& Flag() {
    return PluginProcessState().configuration[NPluginProcessState::kACM];
  }
  uint8_t mSaved;
};

// Counts the two kinds of event apart: edits carry plain event data, forwards carry the parameter
// they came from. The counters are plain ints, so events have to be delivered on the test's own
// thread.
struct EventCounter : NEventTarget {
  void OnEdit(NEventData&) { ++edits; }
  void OnForward(NParameterEventData& data) {
    ++forwards;
    last = data.parameter;
  }
  int edits = 0;
  int forwards = 0;
  NParameterBase* last = nullptr;
};

// A generator under a lock reference and a group over it, set up with the
// options a test chose.
class ShapeGroup : public ::testing::Test {
protected:
  // The registry is built once before the group is set up. What it holds then belongs to the
  // plug-in itself, and the registry is emptied again so that each test starts from its own build.
  void SetUp() override {
    NGlobalLock::SetRunning(true);
    // Set before any Setup, so the group finds the generator with its lock in place.
    generator.LockReference = &lock;
    // The plug-in's own parameters, to tell the group's apart.
    owner.BuildParameterRegistry(true);
    for (int32_t i = 0; i < owner.GetParameterCount(); ++i)
      pluginParameters.insert(owner.GetParameterRecord(i).parameter);
    owner.ClearParameters();
  }
  // Events left over from the test run here, before the members they refer to are destroyed.
  void TearDown() override {
    Drain();
    NGlobalLock::SetRunning(false);
  }
  // Twice: a forwarded event is posted again.
  void Drain() {
    NEventQueue::ProcessQueue().ExecutePending();
    NEventQueue::ProcessQueue().ExecutePending();
  }
  // Every option on; flags as given.
  void SetUpAll(uint8_t flags = 0x0F) {
    // This is a reference into the owner, so the assignment changes the options that Setup goes on
    // to read. Filling them in after Setup would come too late for the block.
    NProductShapeOptions& options = owner.GetShapeOptions();
    options = {1, 1, 1, 1, 1, 1};
    group.flags = flags;
    group.advancedPublic = true;
    group.Setup(&owner, &generator, NString("LFO"), true);
  }
  // Builds the registry afresh and leaves out the plug-in's own parameters by address, so a name
  // shared with one of them would not hide a group's parameter. The registry stays built on
  // return: IndexOf relies on that, and the tests clear it when they are done.
  std::vector<std::string> RegisteredNames() {
    owner.ClearParameters();
    owner.BuildParameterRegistry(true);
    std::vector<std::string> names;
    for (int32_t i = 0; i < owner.GetParameterCount(); ++i)
      if (pluginParameters.count(owner.GetParameterRecord(i).parameter) == 0)
        names.push_back(Text(owner.GetRegisteredName(i)));
    return names;
  }
  // Looks in the registry as last built, so it needs RegisteredNames or another build before it.
  int32_t IndexOf(const char* name) { return owner.FindParameter(NString::FromAnsi(name)); }

  ShapeOwner owner;
  std::set<const NParameterBase*> pluginParameters;
  NSRWLock lock;
  NSignalGenerator generator;
  // Declared last and so destroyed first, while the generator, lock and owner are still there.
  NLFOShape group;
};

// Pins the defaults that later tests build on: all four flag bits set, the custom shape option on,
// nothing public and no block before Setup.
TEST(NLFOShape, Construction) {
  NLFOShape fresh;
  EXPECT_EQ(fresh.flags, 0x0F);
  EXPECT_EQ(fresh.versionTag, 0);
  EXPECT_EQ(fresh.customShapeOption, 1);
  EXPECT_EQ(fresh.stepOption + fresh.transformOption + fresh.shapeHarmonicsOption +
                fresh.harmonicsOption,
            0);
  EXPECT_FALSE(fresh.basicPublic || fresh.advancedPublic);
  EXPECT_EQ(fresh.GetBlock(), nullptr);
  EXPECT_TRUE(fresh.GetPrefix().IsEmpty());
  // The shape runs from 0 to 15 and starts at 5, which the blend text further down shows as
  // "Sine".
  EXPECT_EQ(fresh.GetShape().GetValue().GetMax(), 15);
  EXPECT_EQ(fresh.GetShape().GetValue().GetValue(), 5);
  for (NGeneratorParameter* percent :
       {&fresh.GetCustomMorph(), &fresh.GetStepSequencer(), &fresh.GetSmoothness()}) {
    EXPECT_EQ(percent->GetValue().GetMax(), 1);
    EXPECT_EQ(percent->GetValue().GetValue(), 0);
    EXPECT_EQ(percent->GetValue().GetInc(), 0.00025);
    EXPECT_EQ(percent->GetValue().GetMaxInc(), 0.0025);
  }
  // Without a generator nothing is declared or made.
  fresh.Setup(nullptr, nullptr, NString("P"), false);
  // With no generator there is nothing to build for, so the answer is false and no block appears.
  EXPECT_FALSE(fresh.UpdateParameterBlock());
}

TEST_F(ShapeGroup, EveryOptionOffGivesTheEightBlockParameters) {
  // This replaces the default 0x0F, so the other bits are off, among them bit 3, which decides
  // whether scale and offset are public.
  group.flags = NLFOShape::kRegisterPointSets; // an LFO in a product without the keys
  group.advancedPublic = true;
  group.Setup(&owner, &generator, NString("LFO 1"), true);
  ASSERT_NE(group.GetBlock(), nullptr);
  // Twelve names: the four basic parameters, then the eight that the block registers even with
  // every option off.
  const std::vector<std::string> expected = {"LFO 1 - Shape",
                                             "LFO 1 - Custom morph",
                                             "LFO 1 - Step sequencer",
                                             "LFO 1 - Smoothness",
                                             "LFO 1 - Custom sample",
                                             "LFO 1 - Transformations - Phase",
                                             "LFO 1 - Transformations - Skew",
                                             "LFO 1 - Transformations - Full skew",
                                             "LFO 1 - Transformations - Halve",
                                             "LFO 1 - Transformations - Invert",
                                             "LFO 1 - Shape post-processing - Scale",
                                             "LFO 1 - Shape post-processing - Offset"};
  // The registry orders its records itself.
  std::vector<std::string> names = RegisteredNames();
  // Sorting both sides takes the order out of the comparison; a missing, extra or doubled name
  // still shows.
  std::sort(names.begin(), names.end());
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names, sorted);
  EXPECT_EQ(generator.ShapeGroup, &group);
  NLFOShapeParameterBlock& block = *group.GetBlock();
  // The advanced flag is on, yet it does not make everything public: the custom sample stays
  // private, while phase follows the flag.
  EXPECT_FALSE(block.customSample.GetFlags(0) & NParameterBase::kPublic);
  EXPECT_TRUE(block.phase.GetFlags(0) & NParameterBase::kPublic);
  EXPECT_FALSE(block.scale.GetFlags(0) & NParameterBase::kPublic); // flag bit 3 clear
  // The basic parameters go by their own flag, which keeps its default of false here.
  EXPECT_FALSE(group.GetShape().GetFlags(0) & NParameterBase::kPublic);
  EXPECT_EQ(block.customShape.GetParameterCount(), 0); // the custom shape option came in 0
  owner.ClearParameters();
}

TEST_F(ShapeGroup, EveryOptionOnRegistersTheWholeBlockUnderItsGroups) {
  SetUpAll();
  const std::vector<std::string> names = RegisteredNames();
  // 4 basic, 224 in the block, 3 x 128 point proxies.
  EXPECT_EQ(names.size(), 4u + 224u + 3u * 128u);
  for (const char* name :
       {"LFO - Step sequencer - Value 1", "LFO - Step sequencer - Shape 32",
        "LFO - Custom shape - Point 1 X", "LFO - Shape transformation - Point 32 smoothness",
        "LFO - Shape amplitude transformation - Point 2 Y", "LFO - Shape harmonics - Level 7",
        "LFO - Shape harmonics - Phase 1", "LFO - Generator - Fundamental minimum",
        "LFO - Post-processor - Harmonize", "LFO - Harmonics - Level 64",
        "LFO - Harmonics - Phase 1"})
    EXPECT_GE(IndexOf(name), 0) << name;
  NLFOShapeParameterBlock& block = *group.GetBlock();
  // Four proxies a point make index 19 the last of the fifth point and 20 the first of the sixth,
  // which is no longer public.
  EXPECT_TRUE(block.customShape.GetParameter(19).GetFlags(0) & NParameterBase::kPublic);
  EXPECT_FALSE(block.customShape.GetParameter(20).GetFlags(0) & NParameterBase::kPublic);
  EXPECT_TRUE(generator.CustomShape.ParametersBound());
  EXPECT_EQ(Text(block.stepShapes[0].GetDisplayText(1)), "Wobble 4 mirror");
  owner.ClearParameters();

  // Without flag bit 1 the point sets are declared but not registered.
  group.flags = NLFOShape::kHarmonicGenerator;
  EXPECT_EQ(RegisteredNames().size(), 4u + 224u);
  owner.ClearParameters();
}

// With no prefix a name starts at its group title, or at the parameter's own name for a basic one,
// without a leading separator.
TEST_F(ShapeGroup, AnEmptyPrefixRegistersUnderTheGroupTitleAlone) {
  owner.GetShapeOptions().stepSequencer = 1;
  group.Setup(&owner, &generator, NString(), true);
  const std::vector<std::string> names = RegisteredNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Shape"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Step sequencer - Value 1"), names.end());
  owner.ClearParameters();
}

// A parameter reports the larger of its own tag and the group's. With the group at 5, phase keeps
// its 78 and the shape, which has no tag of its own, takes 5; with the group at 90000 both give
// 90000, while invert stays at 150000.
TEST_F(ShapeGroup, VersionTagsTakeTheGroupsAsTheirFloor) {
  struct Case {
    int32_t groupTag;
    // Off, it raises harmonicity and the harmonic levels from 78 to 90000 even under a group tag
    // of 0; phase is not affected.
    uint8_t interpolationDefault;
    int32_t shape, phase, invert, customSample, scale, points, harmonicity, level;
  } const cases[] = {
      {0, 1, 0, 78, 150000, 130300, 110500, 90000, 78, 78},
      {0, 0, 0, 78, 150000, 130300, 110500, 90000, 90000, 90000},
      {90000, 1, 90000, 90000, 150000, 130300, 110500, 90000, 90000, 90000},
      {5, 1, 5, 78, 150000, 130300, 110500, 90000, 78, 78},
  };
  for (const Case& c : cases) {
    // Each case needs its own generator and group, as the default and the tag have to be in place
    // before Setup. The group is declared after the generator and is destroyed before it.
    NSignalGenerator g;
    g.InterpolateShapeChangesDefault = c.interpolationDefault;
    owner.GetShapeOptions() = {1, 1, 1, 1, 1, 1};
    NLFOShape shapes;
    shapes.versionTag = c.groupTag;
    shapes.Setup(&owner, &g, NString("V"), false);
    NLFOShapeParameterBlock& block = *shapes.GetBlock();
    EXPECT_EQ(shapes.GetShape().GetVersionTag(), c.shape) << c.groupTag;
    EXPECT_EQ(block.phase.GetVersionTag(), c.phase) << c.groupTag;
    // Step values have the same tag as phase and so share its column.
    EXPECT_EQ(block.stepValues[3].GetVersionTag(), c.phase) << c.groupTag;
    EXPECT_EQ(block.invert.GetVersionTag(), c.invert) << c.groupTag;
    EXPECT_EQ(block.customSample.GetVersionTag(), c.customSample) << c.groupTag;
    EXPECT_EQ(block.scale.GetVersionTag(), c.scale) << c.groupTag;
    EXPECT_EQ(block.transform.GetParameter(0).GetVersionTag(), c.points) << c.groupTag;
    EXPECT_EQ(block.harmonicity.GetVersionTag(), c.harmonicity) << c.groupTag;
    EXPECT_EQ(block.levels[63].GetVersionTag(), c.level) << c.groupTag;
  }
}

TEST_F(ShapeGroup, ShapeShowsTheGeneratorsBlendAndRoundsToHundredths) {
  group.Setup(&owner, &generator, NString(), false);
  NGeneratorShapeParameter& shape = group.GetShape();
  EXPECT_DOUBLE_EQ(shape.GetValue().GetDefault(), 5);
  EXPECT_EQ(Text(shape.GetDisplayText(5.0 / 15)), "Sine");
  // The shape is a position between neighbouring kinds: 5.5 lies midway between 5 and 6, so both
  // get half.
  EXPECT_EQ(Text(shape.GetDisplayText(5.5 / 15)), "50% Sine, 50% Harmonics");
  // Validate rounds 5.004 to 5.00, and the result is read from the generator's edit settings
  // because the parameter's value lives there.
  shape.GetValue().SetValue(5.004);
  shape.Validate();
  EXPECT_DOUBLE_EQ(generator.EditShape.Shape, 5.0);
}

// UpdateParameterBlock answers true when there is a block or when it has just freed one, and false
// when there was none and none is wanted. Repeated calls must keep the same block, as others hold
// references into it.
TEST_F(ShapeGroup, TheBlockIsMadeOnceAndFreedWhenUnassignable) {
  ProcessFlagACM off(0);
  group.Setup(&owner, &generator, NString(), false);
  NLFOShapeParameterBlock* block = group.GetBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(group.UpdateParameterBlock());
  EXPECT_TRUE(group.UpdateParameterBlock());
  EXPECT_EQ(group.GetBlock(), block);
  generator.Assignable = 0;
  {
    // The inner guard ends with its braces and brings back 0, so the next update finds neither
    // reason to keep the block.
    ProcessFlagACM on(1);
    EXPECT_TRUE(group.UpdateParameterBlock()); // "ACM" keeps it
    EXPECT_EQ(group.GetBlock(), block);
  }
  EXPECT_TRUE(group.UpdateParameterBlock());
  EXPECT_EQ(group.GetBlock(), nullptr);
  EXPECT_FALSE(group.UpdateParameterBlock());
  // A setting event for a freed row finds nothing.
  NGeneratorSettingData data;
  // The generator still sends its events after the block is gone, so the handler has to cope with
  // a missing one.
  data.setting = NGeneratorSetting::Phase;
  generator.SettingChanged.ExecuteImmediately(data);
}

TEST_F(ShapeGroup, AnAllocationFailingWhileTheBlockIsBuiltLeavesNoBlock) {
  // Setup makes a block, which is freed right away through Assignable, so the loop starts with
  // none.
  group.Setup(&owner, &generator, NString(), false);
  generator.Assignable = 0;
  group.UpdateParameterBlock();
  generator.Assignable = 1;
  ProcessFlagACM off(0);
  bool failedOnce = false;
  // Arms a failure at allocation 1, then 98, 195 and so on, and stops at the first one that
  // strikes.
  for (int64_t n = 1; n < 4000 && !failedOnce; n += 97) {
    allocationtest::FailAllocation(n);
    try {
      group.UpdateParameterBlock();
    } catch (const std::bad_alloc&) {
      failedOnce = true;
      // The exception must leave the pointer null and not a half-built block.
      EXPECT_EQ(group.GetBlock(), nullptr);
    }
    allocationtest::FailAllocation(0);
    // An attempt that got through has made a block. It is freed again, or the next update would
    // find it in place and allocate nothing.
    if (!failedOnce) {
      generator.Assignable = 0;
      group.UpdateParameterBlock();
      generator.Assignable = 1;
    }
  }
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_TRUE(failedOnce);
  }
  // With the failure disarmed the same call must succeed, so the earlier throw left nothing behind
  // that blocks a new try.
  EXPECT_TRUE(group.UpdateParameterBlock());
  EXPECT_NE(group.GetBlock(), nullptr);
}

// The check asks the owner about the block's parameters and clears Assignable when none is linked.
// It clears the flag and leaves the block standing, which is why the reference stays usable
// through the loop below.
TEST_F(ShapeGroup, TheInUseCheckClearsAssignableUnlessABlockParameterIsLinked) {
  SetUpAll();
  NLFOShapeParameterBlock& block = *group.GetBlock();
  // The basic parameters and the phases are not asked.
  owner.linked = {&group.GetShape(), &block.shapeHarmonicPhases[0], &block.phases[0]};
  group.CheckParametersInUse(owner);
  EXPECT_EQ(generator.Assignable, 0);
  // With no positive answer the check runs through its whole list. That is 537 questions: the 224
  // of the block without its 7 + 64 phases, plus 384 point proxies.
  EXPECT_EQ(owner.asked, 64 + 6 + 3 * 128 + 7 + 2 + 10 + 64);

  for (NParameterBase* linked : std::initializer_list<NParameterBase*>{
           &block.stepShapes[31], &block.invert, &block.amplitudeTransform.GetParameter(127),
           &block.offset, &block.harmonize, &block.levels[63]}) {
    // Set anew each time, since the check before may have cleared it. The parameters are picked
    // from different groups, some at the last index, to show that each range is asked to its end.
    generator.Assignable = 1;
    owner.linked = {linked};
    group.CheckParametersInUse(owner);
    EXPECT_EQ(generator.Assignable, 1) << Text(linked->GetName(false));
  }
  // Once Assignable is 0 there is nothing left to clear, so the check returns without a question.
  owner.asked = 0;
  generator.Assignable = 0;
  group.CheckParametersInUse(owner);
  EXPECT_EQ(owner.asked, 0);
}

TEST_F(ShapeGroup, HostSetsDriveTheGeneratorAndCommitsCopyTheEditSettings) {
  SetUpAll();
  EventCounter counter;
  generator.EditChanged.Connect(counter, &EventCounter::OnEdit);
  generator.TransformationsEdited.Connect(counter, &EventCounter::OnForward);
  NLFOShapeParameterBlock& block = *group.GetBlock();
  // Phase runs from -1 to 1, so its step is 0.0005, twice that of a parameter from 0 to 1.
  EXPECT_DOUBLE_EQ(block.phase.GetValue().GetMin(), -1);
  EXPECT_DOUBLE_EQ(block.phase.GetValue().GetInc(), 0.0005);
  EXPECT_DOUBLE_EQ(block.scale.GetValue().GetInc(), 0.0025);
  EXPECT_DOUBLE_EQ(block.scale.GetValue().GetDefault(), 1); // the generator's setting
  EXPECT_DOUBLE_EQ(block.fullness.GetValue().GetDefault(), 0);

  // Position 0.75 means -1 + 0.75 * 2 = 0.5. The first call puts it into the edit settings, the
  // second into the active ones and marks the table.
  block.phase.SetNormalized(0.75);
  block.phase.ApplyNormalized(0.75);
  EXPECT_DOUBLE_EQ(generator.EditShape.Phase, 0.5);
  EXPECT_DOUBLE_EQ(generator.ActiveShape.Phase, 0.5);
  EXPECT_TRUE(generator.TableDirty.load());
  // Checked before harmonicity is applied: phase marks the table alone, and the harmonics mark
  // must come from the next call.
  EXPECT_FALSE(generator.HarmonicsDirty.load());
  block.harmonicity.ApplyNormalized(1);
  EXPECT_TRUE(generator.HarmonicsDirty.load());
  EXPECT_DOUBLE_EQ(generator.ActiveHarmonics.Harmonicity, 1);
  block.invert.SetNormalized(1);
  EXPECT_EQ(generator.Invert, 1);
  block.stepShapes[2].SetNormalized(1);
  // Step shapes are a list, and position 1 picks its last entry, 36.
  EXPECT_EQ(generator.StepTypes[2], 36);
  block.levels[5].ApplyNormalized(0.25);
  EXPECT_FLOAT_EQ(generator.ActiveHarmonics.Magnitudes[5], 0.25f);
  Drain();
  // Several sets gave a single edit event, while the transformations, phase and invert, are
  // forwarded one by one.
  EXPECT_EQ(counter.edits, 1); // coalesced
  EXPECT_EQ(counter.forwards, 2);

  // Edits made elsewhere reach the active copy with the commit.
  generator.EditShape.Skew = -0.5;
  // Harmonic 71 has no parameter, as there are 64, and smoothness has nothing to do with skew.
  // Both values still arrive, so a commit by one parameter copies the edit settings as a whole.
  generator.EditHarmonics.Phases[70] = 0.125f;
  group.GetSmoothness().ApplyStoredValue();
  EXPECT_DOUBLE_EQ(generator.ActiveShape.Skew, -0.5);
  EXPECT_FLOAT_EQ(generator.ActiveHarmonics.Phases[70], 0.125f);
}

// Here the change starts in the generator. Each event is executed at once, without the queue, and
// must bring the edited value into the active settings and into the parameter, if there is one.
TEST_F(ShapeGroup, TheGeneratorsEventsRefreshTheirParameters) {
  SetUpAll();
  NLFOShapeParameterBlock& block = *group.GetBlock();
  EventCounter counter;
  block.skew.ValueChangedEvent().Connect(counter, &EventCounter::OnForward);
  block.levels[10].ValueChangedEvent().Connect(counter, &EventCounter::OnForward);

  generator.EditShape.Skew = 0.25;
  NGeneratorSettingData setting;
  setting.setting = NGeneratorSetting::Skew;
  generator.SettingChanged.ExecuteImmediately(setting);
  EXPECT_DOUBLE_EQ(generator.ActiveShape.Skew, 0.25);
  EXPECT_DOUBLE_EQ(block.skew.GetProcessingValue(), 0.25);

  // Three edits are made first and then announced one by one; each event names its item by index.
  generator.EditShape.StepValues[4] = -1;
  generator.StepTypes[4] = 3;
  generator.EditShape.Harmonic[6] = 0.5;
  NGeneratorItemData step;
  step.index = 4;
  generator.StepValueChanged.ExecuteImmediately(step);
  generator.StepShapeChanged.ExecuteImmediately(step);
  NHarmonicKnobData knob;
  knob.harmonic = 6;
  generator.HarmonicAmountChanged.ExecuteImmediately(knob);
  EXPECT_DOUBLE_EQ(generator.ActiveShape.StepValues[4], -1);
  EXPECT_DOUBLE_EQ(generator.ActiveShape.Harmonic[6], 0.5);

  // The eleventh level has a parameter; the 101st harmonic has none.
  generator.EditHarmonics.Magnitudes[10] = 0.5f;
  generator.EditHarmonics.Magnitudes[100] = 0.75f;
  // Lowered before each event, so that a raised mark can be put down to the event that follows.
  generator.TableDirty = false;
  NGeneratorItemData harmonic;
  harmonic.index = 10;
  generator.SpectrumMagnitudeChanged.ExecuteImmediately(harmonic);
  EXPECT_FLOAT_EQ(block.levels[10].GetProcessingValue(), 0.5f);
  generator.TableDirty = false;
  harmonic.index = 100;
  generator.SpectrumMagnitudeChanged.ExecuteImmediately(harmonic);
  // Without a parameter to go through, the value must still reach the active spectrum and mark the
  // table.
  EXPECT_FLOAT_EQ(generator.ActiveHarmonics.Magnitudes[100], 0.75f);
  EXPECT_TRUE(generator.TableDirty.load());
  // Outside the spectrum: nothing.
  for (int32_t index : {-1, 256, 1 << 30}) {
    harmonic.index = index;
    generator.SpectrumMagnitudeChanged.ExecuteImmediately(harmonic);
    generator.SpectrumPhaseChanged.ExecuteImmediately(harmonic);
    step.index = index;
    generator.StepValueChanged.ExecuteImmediately(step);
  }
  Drain();
  // One for skew and one for the eleventh level; harmonic 101 and the indices outside add nothing.
  EXPECT_EQ(counter.forwards, 2);
}

TEST_F(ShapeGroup, HostSetsOfEveryClassAllocateNothing) {
  SetUpAll();
  NLFOShapeParameterBlock& block = *group.GetBlock();
  // One parameter of each kind, eight in all, as each may write its value in its own way. Proxy 5
  // is the y of the second point.
  std::vector<NParameterBase*> parameters = {
      &group.GetShape(), &block.phase,     &block.harmonicity,   &block.stepShapes[0],
      &block.invert,     &block.levels[0], &block.stepValues[0], &block.transform.GetParameter(5)};
  const auto sets = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const double position = (i % 101) / 100.0;
      NParameterBase& parameter = *parameters[static_cast<size_t>(i) % parameters.size()];
      parameter.SetNormalized(position);
      parameter.ApplyNormalized(position);
    }
  };
  // Sixteen rounds reach every parameter twice before counting starts.
  sets(16); // the first posts make the queue's room
  const int64_t blocks = allocationtest::AllocationsDuring([&] { sets(1000); });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
}

// Automation sets and applies values while this thread commits through two parameters and through
// a generator event, so edit and active settings are written from both sides.
TEST_F(ShapeGroup, AGuiThreadCommitsWhileAutomationSets) {
  SetUpAll();
  NLFOShapeParameterBlock& block = *group.GetBlock();
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  // The automation arrives as the plug-in delivers it: under the lock
  // reference (its processing lock) held shared, by trying.
  std::thread automation([&] {
    const auto set = [&](int i) {
      // When the lock is busy this round is dropped and not waited for; Release is reached just
      // when the try succeeded.
      if (!lock.Acquire(false, false, false)) return;
      const double position = (i % 11) / 10.0;
      block.phase.SetNormalized(position);
      block.phase.ApplyNormalized(position);
      block.levels[i % 64].ApplyNormalized(position);
      group.GetShape().ApplyNormalized(position);
      block.harmonize.ApplyNormalized(position);
      lock.Release(false);
    };
    // 3000 sets, then sets until the GUI thread committed 10 times beside them.
    const int roundsBefore = rounds.load();
    // The counter runs on into the wait below, so the positions and the 64 levels keep changing
    // there too.
    int i = 0;
    while (i < 3000)
      set(i++);
    WaitUntil([&] {
      set(i++);
      return rounds.load() >= roundsBefore + 10;
    });
    done = true;
  });
  // Ends when the automation thread is done and ten rounds are made, as that thread waits for ten.
  while (!done || rounds < 10) {
    block.phase.ApplyStoredValue();
    group.GetShape().ApplyStoredValue();
    NGeneratorSettingData setting;
    setting.setting = NGeneratorSetting::Phase;
    generator.SettingChanged.ExecuteImmediately(setting);
    ++rounds;
  }
  automation.join();
  // The last apply may have come after the last commit. With the other thread joined, one more
  // commit settles it, and active and edit phase must agree.
  block.phase.ApplyStoredValue();
  EXPECT_DOUBLE_EQ(generator.ActiveShape.Phase, generator.EditShape.Phase);
}

} // namespace
