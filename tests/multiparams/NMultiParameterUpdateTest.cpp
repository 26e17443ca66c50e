/*
 * Checks how a change of a multiparameter's value reaches its link targets, at once or over audio
 * blocks. Most tests load links, set fields directly, call RefreshStepCount or Activate where the
 * setting needs it, then change the value through HostSets and read the target back. Speed and
 * switch time spread a move over blocks of 64 samples. Others cover what blocks or redirects a
 * drive: disabled objects, meters, dependents, undo steps and changes from a second thread. The
 * last two hold a link's expression lock on one thread while a thread marked as the audio thread
 * tries to drive through it.
 */
#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>

#include "MultiParameterTestSupport.h"
#include "WaitUntil.h"
#include "core/events/NEvent.h"
#include "plugin/state/NUndoHistory.h"

using namespace multitest;

namespace {

struct MultiParameterUpdateTest : ::testing::Test {
  MultiPlugin plugin{3};
  NMultiParameter& multi = plugin.Multi(0);
  double T(int i) { return plugin.Target(i).GetNormalized(); }
  // The tests call this after setting the speed, mode or switch time and before running blocks.
  void Activate() { plugin.UpdateMultiParameterActivity(); }
  // Blocks of 64 samples until target 0 reaches goal; the count of blocks.
  int BlocksUntil(double goal, int limit) {
    // The target is compared after each block, so the result counts the block that reached the
    // goal; -1 means the limit ran out.
    for (int blocks = 1; blocks <= limit; ++blocks) {
      RunBlock(plugin, 64);
      if (std::abs(T(0) - goal) < 1e-9) return blocks;
    }
    return -1;
  }
};

TEST_F(MultiParameterUpdateTest, StepCountQuantisesTheInput) {
  LoadLinks(multi, {"T1"});
  // Five steps lie 0.25 apart. 0.625 * 4 = 2.5 is an exact tie and goes to the lower step, 0.5.
  // Counts 0 and 1 leave the value as it is.
  const std::tuple<int32_t, double, double> cases[] = {
      {5, 0.6, 0.5}, {5, 0.65, 0.75}, {5, 0.625, 0.5}, {1, 0.6, 0.6}, {0, 0.37, 0.37}};
  for (const auto& [steps, value, applied] : cases) {
    multi.StepCount().GetValue().SetValue(steps);
    multi.RefreshStepCount();
    HostSets(multi, value);
    EXPECT_DOUBLE_EQ(T(0), applied) << steps << " " << value;
  }
}

TEST_F(MultiParameterUpdateTest, SpeedSmoothsAJumpOverOneSecondOfBlocks) {
  LoadLinks(multi, {"T1"});
  // Sent while the speed is still 0, so the target starts from 0 without a glide.
  HostSets(multi, 0);
  multi.Speed().GetValue().SetValue(1);
  Activate();
  HostSets(multi, 1);
  // With a speed set, the host's change alone moves nothing; the blocks do.
  EXPECT_DOUBLE_EQ(T(0), 0);
  // 48000 samples are 750 blocks of 64.
  EXPECT_EQ(BlocksUntil(1, 2000), 750);
  EXPECT_DOUBLE_EQ(multi.GetSmoothedValue(), 1);
  // Once the glide has arrived, preparing a block reports nothing left to do.
  EXPECT_FALSE(multi.PrepareBlock());
}

TEST_F(MultiParameterUpdateTest, SwitchMovesOverItsTimeAndDrivesEveryBlock) {
  LoadLinks(multi, {"T1"});
  multi.ModeField() = NMultiParameter::kSwitch;
  // Brings the switch to its off end before it gets a time, so the timed move starts from 0.
  HostSets(multi, 0);
  multi.SwitchTime().GetValue().SetValue(1);
  multi.RefreshStepCount();
  Activate();
  HostSets(multi, 1);
  EXPECT_DOUBLE_EQ(T(0), 0);
  // 375 blocks are 24000 of the 48000 samples, half of the one second.
  for (int block = 1; block <= 375; ++block)
    RunBlock(plugin, 64);
  EXPECT_NEAR(T(0), 0.5, 1e-9);
  EXPECT_TRUE(multi.IsSwitchMoving());
  // The other half takes the target to 1, but the switch still counts as moving until one more
  // block has run.
  EXPECT_EQ(BlocksUntil(1, 1000), 375);
  // The movement ends with the first block that passes 1.
  RunBlock(plugin, 64);
  EXPECT_DOUBLE_EQ(T(0), 1);
  EXPECT_FALSE(multi.IsSwitchMoving());
}

TEST_F(MultiParameterUpdateTest, TriggerWithoutTimeGoesUpInOneBlockAndBackInTheNext) {
  LoadLinks(multi, {"T1"});
  multi.ModeField() = NMultiParameter::kTrigger;
  HostSets(multi, 0);
  multi.RefreshStepCount();
  Activate();
  HostSets(multi, 1);
  RunBlock(plugin, 64);
  EXPECT_DOUBLE_EQ(T(0), 1);
  // The value falls back to 0 in the same block that lifts the target to 1, and the target follows
  // one block later.
  EXPECT_DOUBLE_EQ(multi.GetValue(), 0);
  RunBlock(plugin, 64);
  EXPECT_DOUBLE_EQ(T(0), 0);
  EXPECT_FALSE(multi.IsSwitchMoving());
  RunBlock(plugin, 64);
  EXPECT_DOUBLE_EQ(T(0), 0);
}

TEST_F(MultiParameterUpdateTest, ARandomTriggerDrawsOnlyOnARisingEdge) {
  LoadLinks(multi, {"T1", "T2"});
  multi.ModeField() = NMultiParameter::kTrigger;
  multi.RandomizerField() = true;
  // Sets the value and updates directly, without HostSets, so each step is a single update with a
  // known previous value.
  const auto setAndUpdate = [&](double value) {
    multi.Value().SetNormalized(value);
    multi.Update(false, true);
  };
  setAndUpdate(0.5);
  // A marker written by hand: if it survives the next update, nothing was drawn.
  plugin.Target(0).SetNormalized(0.123);
  setAndUpdate(0.5);
  EXPECT_DOUBLE_EQ(T(0), 0.123);
  // Going from 0.5 to 1 is the rise that draws. Repeating 1 and falling to 0 keep the drawn value.
  setAndUpdate(1);
  const double first = T(0);
  EXPECT_NE(first, 0.123);
  // Each link draws a number of its own.
  EXPECT_NE(T(1), first);
  setAndUpdate(1);
  EXPECT_DOUBLE_EQ(T(0), first);
  setAndUpdate(0);
  EXPECT_DOUBLE_EQ(T(0), first);
}

TEST_F(MultiParameterUpdateTest, BanksBlendTheLinksBankValues) {
  LoadLinks(multi, {"T1"});
  multi.ModeField() = NMultiParameter::kBanks;
  double* banks = multi.GetLink(0).GetBankPart()->values;
  for (int k = 0; k < 4; ++k)
    banks[k] = 0.1 * (k + 1);
  // bank count, cyclic, value, applied
  const std::tuple<int32_t, bool, double, double> cases[] = {
      {4, false, 1, 0.4},     {4, true, 1, 0.1},    {4, false, 0.5, 0.25}, {4, false, 0, 0.1},
      {4, true, 0.875, 0.25}, {1, false, 0.7, 0.1}, {1, true, 0.7, 0.1},
  };
  for (const auto& [count, cyclic, value, applied] : cases) {
    multi.BankCount() = count;
    multi.CyclicMode() = cyclic;
    HostSets(multi, value);
    EXPECT_NEAR(T(0), applied, 1e-12) << count << cyclic << value;
  }
  multi.BankValuePower() = 2;
  multi.BankCount() = 4;
  multi.CyclicMode() = false;
  HostSets(multi, 1.0 / 3);
  // The value 1/3 falls on the second bank, and 0.2 squared is 0.04.
  EXPECT_NEAR(T(0), 0.04, 1e-12);
}

TEST_F(MultiParameterUpdateTest, AnXYPadWeightsTheCornerBanksAndItsAxisDrivesNothing) {
  // The pad takes its vertical position from the multiparameter after it.
  NMultiParameter& axis = plugin.Multi(1);
  LoadLinks(multi, {"T1"});
  LoadLinks(axis, {"T2"});
  multi.ModeField() = NMultiParameter::kBanks;
  multi.XYPad4Banks() = true;
  double* banks = multi.GetLink(0).GetBankPart()->values;
  for (int k = 0; k < 4; ++k)
    banks[k] = 0.1 * (k + 1);
  // The axis has a link of its own to this target; the mark of 0.9 has to outlast its moves.
  plugin.Target(1).SetNormalized(0.9);
  // Banks 0 and 1 are the corners with y at 1, banks 2 and 3 those with y at 0. The centre weights
  // them equally: (0.1 + 0.2 + 0.3 + 0.4) / 4 = 0.25.
  const std::tuple<double, double, double> cases[] = {
      {0, 1, 0.1}, {1, 1, 0.2}, {0, 0, 0.3}, {1, 0, 0.4}, {0.5, 0.5, 0.25}};
  for (const auto& [x, y, applied] : cases) {
    HostSets(multi, x);
    HostSets(axis, y);
    EXPECT_NEAR(T(0), applied, 1e-12) << x << " " << y;
  }
  EXPECT_DOUBLE_EQ(T(1), 0.9);
}

TEST_F(MultiParameterUpdateTest, DependentsThatListEachOtherUpdateOnceAndStop) {
  NMultiParameter& other = plugin.Multi(1);
  LoadLinks(multi, {"T1"});
  LoadLinks(other, {"T2"});
  ASSERT_TRUE(multi.AddDependent(1));
  // Adding the same index again is refused.
  EXPECT_FALSE(multi.AddDependent(1));
  // The two now list each other, so an update that followed dependents without a stop would never
  // end.
  ASSERT_TRUE(other.AddDependent(0));
  other.Value().GetValue().SetValue(0.7);
  // Loading a value does not drive the links by itself; the target gets 0.7 when the first
  // multiparameter updates its dependent.
  other.LoadValue(0.7);
  HostSets(multi, 0.3);
  EXPECT_DOUBLE_EQ(T(0), 0.3);
  EXPECT_DOUBLE_EQ(T(1), 0.7);
  multi.RemoveDependent(1);
  EXPECT_FALSE(multi.HasDependent(1));
  other.LoadValue(0.2);
  HostSets(multi, 0.4);
  // The loaded 0.2 never reaches the target, because the dependency is gone.
  EXPECT_DOUBLE_EQ(T(1), 0.7);
}

// On the first write of its target, changes the multiparameter from another
// thread while the first update still runs.
struct SecondThreadChange : NEventTarget {
  NMultiParameter* multi = nullptr;
  bool done = false;
  void OnTargetChanged(NParameterEventData&) {
    // The second change writes the same target and raises this event again; without the flag each
    // call would start another thread.
    if (done) return;
    done = true;
    // The join keeps the first update open until the other thread's call has returned. That call
    // therefore must not wait for the first update, which has to pick up the new value itself.
    std::thread([this] { HostSets(*multi, 0.9); }).join();
  }
};

TEST_F(MultiParameterUpdateTest, AnotherThreadsChangeDuringAnUpdateReachesTheLinks) {
  LoadLinks(multi, {"T1"});
  SecondThreadChange change;
  change.multi = &multi;
  plugin.Target(0).NotifyEvent().Connect(change, &SecondThreadChange::OnTargetChanged);
  HostSets(multi, 0.2);
  EXPECT_TRUE(change.done);
  EXPECT_DOUBLE_EQ(T(0), 0.9);
}

TEST_F(MultiParameterUpdateTest, DisabledAndMeterMultiParametersDriveNothing) {
  LoadLinks(multi, {"T1"});
  plugin.Target(0).SetNormalized(0.1);
  multi.Enabled().SetState(false);
  HostSets(multi, 0.8);
  EXPECT_DOUBLE_EQ(T(0), 0.1);
  multi.FuncDisabled() = true;
  HostSets(multi, 0.7);
  // FuncDisabled overrides the switched-off Enabled state, so the drive works again.
  EXPECT_DOUBLE_EQ(T(0), 0.7);
  multi.ModeField() = NMultiParameter::kMeter;
  HostSets(multi, 0.3);
  EXPECT_DOUBLE_EQ(T(0), 0.7);
}

TEST_F(MultiParameterUpdateTest, AMeterFollowsItsTargetBetweenTheLinkValues) {
  LoadLinks(multi, {"T1"});
  // The link's two values are the range the meter reads against: a target at 0.4 gives (0.4 - 0.2)
  // / (0.6 - 0.2) = 0.5, and targets outside the range are limited to 0 and 1.
  multi.GetLink(0).Value().FollowValue(0.2);
  multi.GetLink(0).MaxValue().FollowValue(0.6);
  multi.ModeField() = NMultiParameter::kMeter;
  Activate();
  const std::pair<double, double> cases[] = {{0.4, 0.5}, {0.1, 0}, {0.9, 1}};
  for (const auto& [target, shown] : cases) {
    plugin.Target(0).SetNormalized(target);
    RunBlock(plugin, 64);
    EXPECT_NEAR(multi.GetValue(), shown, 1e-12) << target;
  }
}

// The host's value (automation, an undo step, another multiparameter's link)
// reaches the value, so a preset saved then holds it and a switch drives
// from it.
TEST_F(MultiParameterUpdateTest, AHostValueReachesTheValueAndThePreset) {
  LoadLinks(multi, {"T1"});
  HostSets(multi, 0.8);
  EXPECT_DOUBLE_EQ(multi.Value().GetNormalized(), 0.8);
  NXmlElement element(NString("Preset"));
  multi.StorePresetValue(element, true);
  EXPECT_DOUBLE_EQ(element.GetAttributeText(NString("1"), NString()).ToDouble(), 0.8);

  multi.ModeField() = NMultiParameter::kSwitch;
  multi.StepCount().GetValue().SetValue(2);
  multi.RefreshStepCount();
  HostSets(multi, 0);
  HostSets(multi, 1);
  EXPECT_DOUBLE_EQ(T(0), 1);
}

TEST_F(MultiParameterUpdateTest, PresetValuesRoundTripAndHostileValuesAreLimited) {
  LoadLinks(multi, {"T1"});
  multi.StepCount().GetValue().SetValue(5);
  multi.RefreshStepCount();
  HostSets(multi, 0.6);
  NXmlElement element(NString("Preset"));
  multi.StorePresetValue(element, true);
  // Moves away from the stored value, so that the load has something to restore.
  HostSets(multi, 0.1);
  // The -1 marks entries not yet filled; the load writes the value to entry 0, at the step 0.5 to
  // which 0.6 was rounded.
  double values[3] = {-1, -1, -1};
  multi.LoadPresetValue(element, values, true);
  EXPECT_DOUBLE_EQ(values[0], 0.5);
  EXPECT_DOUBLE_EQ(T(0), 0.5);

  // Finite values outside the range go to the nearer end, while NaN and infinity give the default
  // 0.5 and not an end.
  const std::pair<double, double> hostile[] = {
      {2.5, 1}, {-3, 0}, {std::nan(""), 0.5}, {HUGE_VAL, 0.5}};
  // Steps are switched off so that rounding cannot hide a wrong limit.
  multi.StepCount().GetValue().SetValue(0);
  multi.RefreshStepCount();
  for (const auto& [stored, loaded] : hostile) {
    NXmlElement bad(NString("Preset"));
    bad.SetAttribute(NString("1"), NVariant(stored));
    multi.LoadPresetValue(bad, nullptr, true);
    EXPECT_DOUBLE_EQ(multi.GetValue(), loaded) << stored;
    EXPECT_DOUBLE_EQ(T(0), loaded) << stored;
  }
  const uint8_t locked = 1;
  // While the flag points to a non-zero byte, a preset leaves the value alone: 0.5 from the last
  // row stays.
  multi.LockFlag() = &locked;
  NXmlElement element2(NString("Preset"));
  element2.SetAttribute(NString("1"), NVariant(0.25));
  multi.LoadPresetValue(element2, nullptr, true);
  EXPECT_DOUBLE_EQ(multi.GetValue(), 0.5);
}

TEST_F(MultiParameterUpdateTest, MapThroughFirstLinkUsesShapeInversionAndRange) {
  // Without a link the value comes back unchanged. An inverted link gives 1 - 0.3, and in Banks
  // mode the inversion is skipped.
  EXPECT_DOUBLE_EQ(multi.MapThroughFirstLink(0.3), 0.3);
  LoadLinks(multi, {"T1"}, {{"Invert", NVariant(int8_t{1})}});
  EXPECT_DOUBLE_EQ(multi.MapThroughFirstLink(0.3), 0.7);
  multi.ModeField() = NMultiParameter::kBanks;
  EXPECT_DOUBLE_EQ(multi.MapThroughFirstLink(0.3), 0.3);
}

TEST_F(MultiParameterUpdateTest, RandomizeActsOnlyWhenRandomizable) {
  LoadLinks(multi, {"T1"});
  HostSets(multi, 0.5);
  multi.Randomize(true);
  // With true the new value stays within 0.1 of the old one, and it reaches the target at once.
  EXPECT_NEAR(multi.GetValue(), 0.5, 0.1 + 1e-12);
  EXPECT_DOUBLE_EQ(T(0), multi.GetValue());
  multi.Randomizable() = false;
  const double before = multi.GetValue();
  multi.Randomize(false);
  EXPECT_DOUBLE_EQ(multi.GetValue(), before);
}

TEST_F(MultiParameterUpdateTest, ARandomTriggerDrawsNothingWhileAnUndoStepApplies) {
  LoadLinks(multi, {"T1"});
  multi.ModeField() = NMultiParameter::kTrigger;
  multi.RandomizerField() = true;
  plugin.RebuildParameters();
  int32_t index = -1;
  // Undo steps address parameters by their place in the plugin's list, so the value is looked up
  // there by its address.
  for (int32_t i = 0; i < plugin.GetParameterCount(); ++i)
    if (plugin.GetParameterRecord(i).parameter == &multi.Value()) index = i;
  ASSERT_GE(index, 0);
  const auto undoSets = [&](double value) {
    NUndoStep step(NUndoStep::kValues);
    step.AddUnique(index, value);
    plugin.ApplyUndoStep(step);
  };
  // Starts from 0 so that the step to 1 below is a real rise, which would draw if it came from
  // elsewhere.
  undoSets(0);
  plugin.Target(0).SetNormalized(0.123);
  undoSets(1);
  EXPECT_DOUBLE_EQ(T(0), 0.123);
  undoSets(0);
  HostSets(multi, 1);
  multi.Value().SetNormalized(1);
  multi.Update(false, true);
  // The same rise outside an undo step does draw.
  EXPECT_NE(T(0), 0.123);
}

// Holds a link's lock on a thread of its own for the scope, as another
// thread's refresh of the link's references does (which may allocate under it).
class LinkLockHolder {
public:
  explicit LinkLockHolder(NParameterLink& link) {
    mThread = std::thread([this, &link] {
      // The callback runs once per reference in the expression while the lock is held, so spinning
      // here keeps it held. An expression without references would never call it, which is why the
      // tests below add p2*0.
      link.RefreshReferences(
          [this](const NParameterLinkExpression::Reference& reference) {
            mHeld = true;
            while (!mRelease)
              std::this_thread::yield();
            return reference.value;
          },
          true);
    });
    // The constructor returns once the lock is known to be held.
    WaitUntil([this] { return mHeld.load(); });
  }
  ~LinkLockHolder() { Release(); }
  void Release() {
    mRelease = true;
    // Release can run twice, from ReturnsWhileHeld and again from the destructor, so the thread is
    // joined only the first time.
    if (mThread.joinable()) mThread.join();
  }

private:
  std::atomic<bool> mHeld{false}, mRelease{false};
  std::thread mThread;
};

// Runs call on a thread marked as plugin's audio thread; true when it
// returned while holder still held the lock. The limit only keeps a call
// that waits from hanging the run.
template <class Call>
bool ReturnsWhileHeld(MultiPlugin& plugin, LinkLockHolder& holder, Call call) {
  std::atomic<bool> returned{false};
  std::thread audio([&] {
    plugin.MarkAudioThread();
    call();
    returned = true;
  });
  const bool inTime = WaitUntil([&] { return returned.load(); });
  // Released before the join: a call that did wait for the lock can then finish, and the join
  // cannot hang.
  holder.Release();
  audio.join();
  return inTime;
}

// The audio thread only tries a link's expression lock: a busy one leaves
// the target as it was, and the next block drives it.
TEST_F(MultiParameterUpdateTest, ABusyExpressionLockDelaysTheDriveToTheNextBlock) {
  LoadLinks(multi, {"T1"},
            {{"ParameterExpressionEnabled", NVariant(int8_t{1})},
             {"ParameterExpression", NVariant(NString("x*0.5+p2*0"))},
             {"FullRange", NVariant(int32_t{1})}});
  HostSets(multi, 0);
  // A mark to show that the busy drive wrote nothing.
  plugin.Target(0).SetNormalized(0.9);
  Activate();
  {
    LinkLockHolder holder(multi.GetLink(0));
    EXPECT_TRUE(ReturnsWhileHeld(plugin, holder, [&] { HostSets(multi, 0.6); }));
  }
  EXPECT_DOUBLE_EQ(T(0), 0.9);
  std::thread([&] {
    plugin.MarkAudioThread();
    RunBlock(plugin, 64);
  }).join();
  // The retry applies the value set earlier: 0.6 * 0.5 + p2 * 0 = 0.3.
  EXPECT_DOUBLE_EQ(T(0), 0.3);
}

// A random trigger whose drive met a busy expression lock still rises for the
// retry: the next block draws the value the busy one could not write.
TEST_F(MultiParameterUpdateTest, ARandomTriggerThatMetABusyLockDrawsAtTheNextBlock) {
  LoadLinks(multi, {"T1"},
            {{"ParameterExpressionEnabled", NVariant(int8_t{1})},
             {"ParameterExpression", NVariant(NString("x+p2*0"))},
             {"FullRange", NVariant(int32_t{1})}});
  multi.ModeField() = NMultiParameter::kTrigger;
  multi.RandomizerField() = true;
  // With no switch time the rise needs no glide, so one block is enough to show the draw.
  multi.SwitchTime().GetValue().SetValue(0);
  plugin.RebuildParameters();
  plugin.Target(0).SetNormalized(0.123);
  Activate();
  {
    LinkLockHolder holder(multi.GetLink(0));
    EXPECT_TRUE(ReturnsWhileHeld(plugin, holder, [&] {
      // The rise happens while the lock is busy. If it were used up here, the next block would see
      // 1 after 1 and draw nothing.
      multi.Value().SetNormalized(1);
      multi.Update(false, true);
    }));
  }
  EXPECT_DOUBLE_EQ(T(0), 0.123);
  std::thread([&] {
    plugin.MarkAudioThread();
    RunBlock(plugin, 64);
  }).join();
  EXPECT_NE(T(0), 0.123);
}

} // namespace
