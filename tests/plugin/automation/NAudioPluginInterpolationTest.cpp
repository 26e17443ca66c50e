/*
 * Tests how a plug-in splits a block at scheduled parameter changes and MIDI events. Changes enter
 * through ScheduleAutomationEvent and become ramps drawn from a reserve; InterpolationPrepare
 * gives the first sub-block length, InterpolationProcess advances the ramps and gives the next
 * length, and InterpolationFinish closes the block. MIDI events enter a queue that must be sorted
 * before NextEventBoundary hands on the due ones and moves the rest back by the length it returns.
 * Both paths work under the parameter lock, and two tests run them against other threads. Registry
 * and event storage are built first, since the allocation tests expect none afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "LockHolder.h"
#include "tests/plugin/PluginChildFakes.h"
#include "tests/plugin/RampTestSupport.h"
#include "WaitUntil.h"
#include "core/threads/NSRWLock.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using Params = std::vector<std::unique_ptr<RampParameter>>;

// A plug-in base with public parameters, set up as a block driver finds it.
class InterpolationTest : public PluginTest {
protected:
  // The host parameters come first, so indices below count are public and the privateCount after
  // them are not. The registry is built before the storage because the reserve holds one ramp per
  // host parameter.
  void MakeParameters(int count, int privateCount = 0) {
    for (int i = 0; i < count + privateCount; ++i) {
      const std::string name = "P" + std::to_string(i);
      params.push_back(std::make_unique<RampParameter>(&plugin, name.c_str(), i < count));
    }
    plugin.BuildParameterRegistry(true);
    plugin.ReserveEventStorage();
  }
  // Takes the parameter lock for this one call, as a host thread would, so a test can schedule
  // between two RunBlock calls.
  void Schedule(int32_t position, int32_t index, double value) {
    NScopedLock lock(plugin.GetParameterLock(), true, true);
    plugin.ScheduleAutomationEvent(position, index, value);
  }
  // One block as the driver runs it, cut where the interpolation says.
  void RunBlock(int32_t samples, int32_t maxSubBlock = 512, int32_t shortLength = 32) {
    NScopedLock lock(plugin.GetParameterLock(), true, true);
    // Prepare takes m by reference and may lower it, so the lowered value has to go into every
    // later Process call of the block.
    int32_t m = maxSubBlock;
    int32_t next = plugin.InterpolationPrepare(samples, m, shortLength);
    // A first length that covers the block means there is nothing to cut, so one Process call
    // advances the ramps over all samples.
    if (next >= samples) {
      plugin.InterpolationProcess(samples, samples);
    } else {
      for (int32_t done = 0; done < samples;) {
        // The lower limit of 1 keeps the loop moving if a length of 0 comes back, and the upper
        // limit stops the last sub-block at the end of the block.
        const int32_t length = std::max(1, std::min(next, samples - done));
        next = plugin.InterpolationProcess(length, m);
        done += length;
      }
    }
    plugin.InterpolationFinish();
  }
  // Gives null when the parameter has no ramp in play.
  const NParameterRamp* RampOf(int32_t index) const { return plugin.GetRamps().Find(index); }

  TestPluginBase plugin;
  // Declared after plugin, so the parameters are destroyed first, while the plug-in they were
  // given a pointer to still exists.
  Params params;
};

TEST_F(InterpolationTest, ARampInsideOneBlockEndsOnItsTarget) {
  MakeParameters(1);
  params[0]->applied = 0.2;
  Schedule(100, 0, 0.6);
  NScopedLock lock(plugin.GetParameterLock(), true, true);
  int32_t m = 256;
  EXPECT_EQ(plugin.InterpolationPrepare(256, m, 32), 100);
  EXPECT_EQ(m, 256);
  EXPECT_DOUBLE_EQ(params[0]->applied, 0.2);
  // The remaining length is 256 - 100 = 156, but with no ramp left the answer is the maximum
  // passed in, which the caller has to limit itself.
  EXPECT_EQ(plugin.InterpolationProcess(100, 256), 256);
  EXPECT_DOUBLE_EQ(params[0]->applied, 0.6);
  EXPECT_TRUE(plugin.GetRamps().IsEmpty());
  const int applies = params[0]->applyCount;
  EXPECT_EQ(plugin.InterpolationProcess(156, 256), 256);
  plugin.InterpolationFinish();
  // The second sub-block must not apply the value again: the ramp left play when it reached its
  // target, and its storage went back to the spares.
  EXPECT_EQ(params[0]->applyCount, applies);
  EXPECT_EQ(plugin.GetSpareRampCount(), 1);
}

TEST_F(InterpolationTest, SubBlockRampsShortenTheSubBlocks) {
  MakeParameters(1);
  // With this flag the value is stepped along the ramp in short sub-blocks. Prepare lowers m from
  // 256 to the short length 32, whereas without the flag the first cut falls at the ramp's end at
  // 100.
  params[0]->SetFlag(0, NParameterBase::kInterpolate, true);
  params[0]->applied = 0.2;
  Schedule(100, 0, 0.6);
  NScopedLock lock(plugin.GetParameterLock(), true, true);
  int32_t m = 256;
  EXPECT_EQ(plugin.InterpolationPrepare(256, m, 32), 32);
  EXPECT_EQ(m, 32);
  EXPECT_EQ(plugin.InterpolationProcess(32, m), 32);
  // 32 of the 100 samples have passed, so the value is 0.2 + 0.4 * 32 / 100 = 0.328.
  EXPECT_NEAR(params[0]->applied, 0.328, 1e-12);
}

TEST_F(InterpolationTest, AnEndOfBlockChangeGlidesOverTheWholeNextBlock) {
  MakeParameters(1);
  params[0]->applied = 0.1;
  Schedule(NParameterRamp::kEndOfBlock, 0, 0.9);
  EXPECT_TRUE(plugin.IsEndOfBlockPending());
  NScopedLock lock(plugin.GetParameterLock(), true, true);
  int32_t m = 1024;
  // The end-of-block marker has no real position until a block length is known. Prepare replaces
  // it with 512 and clears the pending state, so half the block later the value is halfway from
  // 0.1 to 0.9, which is 0.5.
  EXPECT_EQ(plugin.InterpolationPrepare(512, m, 32), 512);
  EXPECT_FALSE(plugin.IsEndOfBlockPending());
  EXPECT_EQ(RampOf(0)->points[1].position, 512);
  EXPECT_EQ(plugin.InterpolationProcess(256, m), 256);
  EXPECT_NEAR(params[0]->applied, 0.5, 1e-12);
  plugin.InterpolationProcess(256, m);
  EXPECT_DOUBLE_EQ(params[0]->applied, 0.9);
}

TEST_F(InterpolationTest, ALongRampRunsAcrossBlocks) {
  MakeParameters(1);
  params[0]->applied = 0.5;
  Schedule(2000, 0, 0.9);
  RunBlock(512);
  const NParameterRamp* ramp = RampOf(0);
  ASSERT_NE(ramp, nullptr);
  // Finishing a block moves every point back by its length: the start goes from 0 to -512 and the
  // target from 2000 to 1488. The value is 0.5 + 0.4 * 512 / 2000 = 0.6024.
  EXPECT_EQ(ramp->points[0].position, -512);
  EXPECT_EQ(ramp->points[1].position, 1488);
  EXPECT_NEAR(params[0]->applied, 0.6024, 1e-12);
  // Three more blocks bring the total to 2048 samples, past the target at 2000.
  for (int block = 0; block < 3; ++block)
    RunBlock(512);
  EXPECT_DOUBLE_EQ(params[0]->applied, 0.9);
  EXPECT_TRUE(plugin.GetRamps().IsEmpty());
}

// A path of several points run in short sub-blocks: after the block its
// points are where the block's length moved them, and the next block ends
// on the last target.
TEST_F(InterpolationTest, APathOfSeveralPointsCrossesTheBlockInPlace) {
  MakeParameters(1);
  params[0]->applied = 0.2;
  Schedule(100, 0, 0.4);
  Schedule(300, 0, 0.8);
  Schedule(700, 0, 0.1);
  Schedule(900, 0, 0.5);
  RunBlock(512, 64);
  const NParameterRamp* ramp = RampOf(0);
  ASSERT_NE(ramp, nullptr);
  // The path had five points: the start at 0, then 100, 300, 700 and 900. After 512 samples the
  // segment from 300 to 700 is running, so the points before 300 are gone and the others sit at
  // -212, 188 and 388. The point at 300 has to stay although it has passed, because the running
  // segment starts there.
  ASSERT_EQ(ramp->pointCount, 3);
  EXPECT_EQ(ramp->points[0].position, -212);
  EXPECT_EQ(ramp->points[1].position, 188);
  EXPECT_EQ(ramp->points[2].position, 388);
  EXPECT_NEAR(params[0]->applied, 0.8 - 0.7 * 212 / 400, 1e-12);
  RunBlock(512, 64);
  EXPECT_DOUBLE_EQ(params[0]->applied, 0.5);
  EXPECT_TRUE(plugin.GetRamps().IsEmpty());
}

TEST_F(InterpolationTest, HostPositionsBecomeProcessingSamples) {
  MakeParameters(1);
  plugin.SetOversamplingPosition(2, 3);
  Schedule(64, 0, 0.8);
  // The host position is multiplied by the factor and the offset is added: 64 * 2 + 3 = 131.
  EXPECT_EQ(RampOf(0)->points[1].position, 131);
}

TEST_F(InterpolationTest, ChangesOfOneParameterShareItsRamp) {
  MakeParameters(1);
  params[0]->applied = 0.3;
  Schedule(10, 0, 0.4);
  Schedule(20, 0, 0.5);
  Schedule(15, 0, 0.6);
  const NParameterRamp* ramp = RampOf(0);
  // The points are the start, 10 and 15. A change placed before existing points replaces those
  // after it, so the one at 20 is gone and 0.6 is the final target.
  ASSERT_EQ(ramp->pointCount, 3);
  EXPECT_EQ(ramp->points[2].position, 15);
  EXPECT_EQ(plugin.GetRamps().Count(), 1);
  RunBlock(64);
  EXPECT_DOUBLE_EQ(params[0]->applied, 0.6);
}

TEST_F(InterpolationTest, OfTwoChangesAtOnePositionTheLaterWins) {
  MakeParameters(1);
  params[0]->applied = 0.3;
  Schedule(10, 0, 0.4);
  Schedule(10, 0, 0.7);
  {
    NScopedLock lock(plugin.GetParameterLock(), true, true);
    int32_t m = 64;
    EXPECT_EQ(plugin.InterpolationPrepare(64, m, 32), 10);
    plugin.InterpolationProcess(10, m);
  }
  EXPECT_DOUBLE_EQ(params[0]->applied, 0.7);
  EXPECT_TRUE(plugin.GetRamps().IsEmpty());
}

TEST_F(InterpolationTest, AChangeAlreadyReachedQueuesNothing) {
  MakeParameters(1);
  params[0]->applied = 0.3;
  // The difference of 5e-9 is small enough to count as reached, so no ramp is used and the
  // parameter is not applied.
  Schedule(10, 0, 0.3 + 5e-9);
  EXPECT_TRUE(plugin.GetRamps().IsEmpty());
  EXPECT_EQ(params[0]->applyCount, 0);
}

TEST_F(InterpolationTest, TheResetFlagAppliesTheTargetsAndDropsTheRamps) {
  MakeParameters(2);
  Schedule(300, 0, 0.8);
  Schedule(100, 1, 0.6);
  plugin.RequestInterpolationReset();
  NScopedLock lock(plugin.GetParameterLock(), true, true);
  int32_t m = 128;
  // The targets are applied inside Prepare, wherever their positions lie, so no ramp is left to
  // cut the block and the length is just the maximum of 128.
  EXPECT_EQ(plugin.InterpolationPrepare(512, m, 32), 128);
  EXPECT_DOUBLE_EQ(params[0]->applied, 0.8);
  EXPECT_DOUBLE_EQ(params[1]->applied, 0.6);
  EXPECT_TRUE(plugin.GetRamps().IsEmpty());
  EXPECT_EQ(plugin.GetSpareRampCount(), 2);
  EXPECT_EQ(plugin.GetRegistryFlags() & NAudioPluginBase::kInterpolationReset, 0);
}

// A block without ramps has nothing to release, so it never tries the
// exclusive hold: another reader of the parameter lock leaves no reset
// pending for the next block.
TEST_F(InterpolationTest, ABlockWithoutRampsLeavesTheOtherReadersAlone) {
  MakeParameters(1);
  plugin.MarkAudioThread();
  const LockHolder reader(plugin.GetParameterLock(), false);
  const NTriedLock block(plugin.GetParameterLock(), false);
  ASSERT_TRUE(block.Held());
  int32_t m = 128;
  EXPECT_EQ(plugin.InterpolationPrepare(64, m, 32), 64);
  EXPECT_EQ(plugin.GetRegistryFlags() & NAudioPluginBase::kInterpolationReset, 0);
}

TEST_F(InterpolationTest, WithoutASpareRampAChangeAppliesAtOnce) {
  // Two host parameters: two spares; the third, private parameter finds none.
  MakeParameters(2, 1);
  EXPECT_EQ(plugin.GetSpareRampCount(), 2);
  Schedule(100, 0, 0.8);
  Schedule(100, 1, 0.8);
  // With the reserve used up, the change skips its position of 100 and takes effect during the
  // call, rather than being lost or allocating a ramp.
  Schedule(100, 2, 0.8);
  EXPECT_EQ(plugin.GetRamps().Count(), 2);
  EXPECT_DOUBLE_EQ(params[2]->applied, 0.8);
}

TEST_F(InterpolationTest, TheReserveHasARampPerHostParameterUpTo64) {
  MakeParameters(70);
  EXPECT_EQ(plugin.GetSpareRampCount(), 64);
  // Reserving again must not add to the spares: it fills up to the limit and stops there.
  plugin.ReserveEventStorage();
  EXPECT_EQ(plugin.GetSpareRampCount(), 64);
}

TEST_F(InterpolationTest, CancelAndReleaseReturnRampsToTheSpares) {
  MakeParameters(3);
  Schedule(100, 0, 0.8);
  Schedule(100, 1, 0.8);
  Schedule(NParameterRamp::kEndOfBlock, 2, 0.8);
  plugin.CancelRamp(1);
  EXPECT_EQ(RampOf(1), nullptr);
  EXPECT_EQ(plugin.GetRamps().Count(), 2);
  // Cancelling an index without a ramp is allowed and changes nothing.
  plugin.CancelRamp(7);
  plugin.ReleaseRamps();
  EXPECT_TRUE(plugin.GetRamps().IsEmpty());
  EXPECT_EQ(plugin.GetSpareRampCount(), 3);
  EXPECT_FALSE(plugin.IsEndOfBlockPending());
}

// However a ramp left play (cancelled, completed, released), a later change
// starts a new one, and a new reserve keeps the ramps in play found.
TEST_F(InterpolationTest, AChangeFindsTheRampInPlayWhateverCameBefore) {
  MakeParameters(2);
  // The point count includes the start point, so a new ramp with one change has 2 and each later
  // change that follows it adds one. A failed ASSERT here leaves only the lambda, not the test.
  const auto expectRamp = [&](int8_t points, double target) {
    ASSERT_EQ(plugin.GetRamps().Count(), 1);
    const NParameterRamp* ramp = RampOf(0);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->pointCount, points);
    EXPECT_DOUBLE_EQ(ramp->LastValue(), target);
  };
  Schedule(100, 0, 0.8);
  plugin.CancelRamp(0);
  Schedule(100, 0, 0.7);
  expectRamp(2, 0.7);
  RunBlock(128);
  EXPECT_TRUE(plugin.GetRamps().IsEmpty());
  Schedule(50, 0, 0.2);
  expectRamp(2, 0.2);
  // Reserving while a ramp is in play must keep it findable, so the change at 60 extends the path
  // to start, 50 and 60 instead of opening a second ramp.
  plugin.ReserveEventStorage();
  Schedule(60, 0, 0.3);
  expectRamp(3, 0.3);
  plugin.ReleaseRamps();
  Schedule(10, 0, 0.9);
  expectRamp(2, 0.9);
}

TEST_F(InterpolationTest, ClearingTheRegistryReleasesTheRamps) {
  MakeParameters(2);
  Schedule(100, 0, 0.8);
  plugin.ClearParameters();
  EXPECT_TRUE(plugin.GetRamps().IsEmpty());
  EXPECT_EQ(plugin.GetSpareRampCount(), 2);
}

TEST_F(InterpolationTest, BlocksAndSchedulingAllocateNothingWithTheReserve) {
  MakeParameters(16);
  RunBlock(64); // the first block after set-up
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int round = 0; round < 20; ++round) {
      for (int32_t i = 0; i < 16; ++i) {
        Schedule(10 + i * 7, i, (round % 2 == 0) ? 0.9 : 0.1);
        Schedule(300 + i, i, 0.5);
        Schedule(NParameterRamp::kEndOfBlock, i, 0.4);
      }
      // Every third block is only 37 samples long, so the ramps stay in play and the next round
      // schedules into paths that still have points ahead.
      RunBlock(round % 3 == 0 ? 37 : 512, 128, 16);
    }
  });
  EXPECT_EQ(allocations, 0);
}

TEST_F(InterpolationTest, AfterChangesStopOneBlockLeavesEveryStoredValueApplied) {
  MakeParameters(8);
  for (const auto& param : params)
    param->applied = param->value;
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread host([&] {
    // Value and ramp change under one hold of the lock, so a block can't see the one without the
    // other.
    for (int round = 0; !stop.load(); round = ++rounds) {
      const int32_t index = round % 8;
      const double value = (round % 101) / 100.0;
      NScopedLock lock(plugin.GetParameterLock(), true, true);
      params[static_cast<size_t>(index)]->SetNormalized(value);
      // The positions run from 1 to 200 or stand for the end of the block, so all of them fall
      // within one block of 256 samples.
      const int32_t position = round % 5 == 0 ? NParameterRamp::kEndOfBlock : 1 + round % 200;
      plugin.ScheduleAutomationEvent(position, index, value);
    }
  });
  for (int block = 0; block < 200 || rounds.load() < 20000; ++block)
    RunBlock(256, 64, 32);
  stop.store(true);
  host.join();
  // The host thread may have scheduled after the last block of the loop. Once it has been joined,
  // this single block has to complete whatever is still queued.
  RunBlock(256, 64, 32);
  for (const auto& param : params)
    EXPECT_DOUBLE_EQ(param->applied, param->value);
}

// An audio plug-in that counts the notes its MIDI processor hands on.
class MIDIPlugin : public NAudioPlugin {
public:
  MIDIPlugin() : NAudioPlugin(NString("MIDI")) {}
  void ProcessNote(NMIDINoteEvent& event) override {
    // Only the first 16 notes are stored, but the count goes on, so the test that queues thousands
    // of events can't write past the array.
    if (noteCount < 16) notes[noteCount] = event.note;
    ++noteCount;
  }
  void SendMIDIEvent(int32_t position, const uint8_t bytes[4]) override {
    thruPosition = position;
    thruStatus = bytes[0];
  }
  int32_t notes[16] = {};
  int noteCount = 0;
  int32_t thruPosition = -1;
  uint8_t thruStatus = 0;
};

class EventBoundaryTest : public PluginTest {
protected:
  void Queue(int32_t position, uint8_t status, uint8_t note, uint8_t velocity) {
    const uint8_t bytes[4] = {status, note, velocity, 0};
    plugin.ScheduleMIDIEvent(position, bytes);
  }
  // Declared before plugin, so it is in place when the plug-in is constructed and is destroyed
  // after it.
  pluginfakes::ScopedCreators creators;
  MIDIPlugin plugin;
};

TEST_F(EventBoundaryTest, DueEventsAreHandedOnAndTheRestCountFromTheSubBlockEnd) {
  Queue(0, 0x90, 60, 100);
  Queue(-3, 0x90, 61, 100);
  Queue(40, 0x90, 62, 100);
  plugin.GetMIDIQueue().Sort();
  // Positions 0 and -3 are due, and sorting puts the late note 61 ahead of 60. The note at 40
  // limits the length to 40 and then counts from there, so its position becomes 0 and the next
  // call hands it on.
  EXPECT_EQ(plugin.NextEventBoundary(256, true), 40);
  ASSERT_EQ(plugin.noteCount, 2);
  EXPECT_EQ(plugin.notes[0], 61);
  EXPECT_EQ(plugin.notes[1], 60);
  ASSERT_EQ(plugin.GetMIDIQueue().Count(), 1);
  EXPECT_EQ(plugin.GetMIDIQueue().PositionAt(0), 0);
  EXPECT_EQ(plugin.NextEventBoundary(16, true), 16);
  EXPECT_EQ(plugin.noteCount, 3);
  EXPECT_EQ(plugin.GetMIDIQueue().Count(), 0);
}

// Another thread on a lock the due notes need while the block holds the
// parameter lock shared: one that reads it, one that reads it and waits to
// write, and one that reads a receiver's own lock. The due notes are not
// handed on, keep their order and their lateness, and come out at the next
// boundary whose holds can all be made exclusive; a later note keeps its time.
TEST_F(EventBoundaryTest, DueNotesWaitInOrderWhileAnotherThreadIsOnALockTheyNeed) {
  enum Case { kReader, kReaderWaitingToWrite, kReceiverReader };
  NSRWLock receiverLock;
  NMIDIProcessorBase receiver;
  // The receiver gets a lock of its own, so handing a note to this child needs a second lock
  // besides the parameter lock.
  receiver.SetLock(&receiverLock);
  plugin.children.Add(&receiver);
  NLockable& lock = plugin.GetParameterLock();
  for (const Case c : {kReader, kReaderWaitingToWrite, kReceiverReader}) {
    SCOPED_TRACE(c);
    plugin.noteCount = 0;
    plugin.GetMIDIQueue().Clear();
    for (const uint8_t note : {60, 61, 62})
      Queue(0, 0x90, note, 100);
    Queue(300, 0x90, 63, 100);
    auto block = std::make_unique<NTriedLock>(lock);
    ASSERT_TRUE(block->Held());
    std::atomic<bool> reading{false};
    std::unique_ptr<LockHolder> reader;
    std::thread writer;
    if (c == kReaderWaitingToWrite) {
      // Its exclusive take waits until the block's shared hold ends.
      writer = std::thread([&] {
        lock.Acquire(true, false, false);
        reading = true;
        if (lock.Acquire(true, true, false)) lock.Release(true);
        lock.Release(false);
      });
      WaitUntil([&] { return reading.load(); });
      // Its exclusive take is waiting once it holds a new reader back.
      std::thread probe([&] {
        WaitUntil([&] {
          if (!lock.Acquire(false, false, false)) return true;
          lock.Release(false);
          return false;
        });
      });
      probe.join();
    } else {
      // Gives up long after the boundary should have answered, so a boundary
      // that waited for it fails instead of hanging.
      reader = std::make_unique<LockHolder>(c == kReader ? lock : receiverLock, false,
                                            std::chrono::seconds(30));
    }
    // The boundary gives up at once and returns the full 256. All four events move back by that
    // length, the due ones from 0 to -256 and the later one from 300 to 44.
    EXPECT_EQ(plugin.NextEventBoundary(256, false), 256);
    EXPECT_EQ(plugin.noteCount, 0);
    ASSERT_EQ(plugin.GetMIDIQueue().Count(), 4);
    EXPECT_EQ(plugin.GetMIDIQueue().PositionAt(0), -256);
    EXPECT_EQ(plugin.GetMIDIQueue().PositionAt(3), 44);
    if (reader) {
      // Shows that the answer came while the reader still held its lock, not after the 30 seconds
      // ran out.
      EXPECT_FALSE(reader->GaveUp());
    }
    // The block's hold has to end before the join, since the writer's exclusive take waits for it
    // and the join would otherwise never return.
    block.reset();
    reader.reset();
    if (writer.joinable()) writer.join();
    block = std::make_unique<NTriedLock>(lock);
    // The three late notes come out in the order they were queued, and the length stops at 44,
    // where the fourth is due in the following call.
    EXPECT_EQ(plugin.NextEventBoundary(256, false), 44);
    ASSERT_EQ(plugin.noteCount, 3);
    EXPECT_EQ(plugin.notes[0], 60);
    EXPECT_EQ(plugin.notes[1], 61);
    EXPECT_EQ(plugin.notes[2], 62);
    EXPECT_EQ(receiver.totalActive, 3);
    EXPECT_EQ(plugin.NextEventBoundary(256, false), 256);
    EXPECT_EQ(plugin.noteCount, 4);
    receiver.ResetAll();
  }
  // The receiver is local to this test while the plug-in belongs to the fixture, so it must leave
  // the child list before it is destroyed.
  plugin.RemoveChild(&receiver);
}

TEST_F(EventBoundaryTest, RampNodesLimitTheLengthOnlyWhenEventsWereDue) {
  RampParameter param(&plugin, "Level");
  plugin.BuildParameterRegistry(true);
  plugin.ReserveEventStorage();
  {
    NScopedLock lock(plugin.GetParameterLock(), true, true);
    plugin.ScheduleAutomationEvent(24, plugin.GetParameterIndex(&param), 0.9);
  }
  Queue(100, 0x90, 60, 100);
  // Nothing due: the ramp node does not cut.
  EXPECT_EQ(plugin.NextEventBoundary(256, true), 100);
  EXPECT_EQ(plugin.GetMIDIQueue().PositionAt(0), 0);
  // Due, but ramp nodes not asked for.
  EXPECT_EQ(plugin.NextEventBoundary(256, false), 256);
  EXPECT_EQ(plugin.noteCount, 1);
  Queue(0, 0x90, 61, 100);
  Queue(50, 0x90, 62, 100);
  // Note 61 was due, so the ramp node at 24 counts and comes before the note at 50, which then
  // lies 50 - 24 = 26 ahead. The node is still at 24 because NextEventBoundary moves only the MIDI
  // queue, not the ramps.
  EXPECT_EQ(plugin.NextEventBoundary(256, true), 24);
  EXPECT_EQ(plugin.noteCount, 2);
  EXPECT_EQ(plugin.GetMIDIQueue().PositionAt(0), 26);
}

TEST_F(EventBoundaryTest, EventsMoveToProcessingSamplesUnlessSchedulingIsOff) {
  plugin.SetOversamplingPosition(4, 6);
  Queue(10, 0x90, 60, 100);
  // The event is queued at 10 * 4 + 6 = 46, while the thru path below receives the host position
  // unconverted.
  EXPECT_EQ(plugin.GetMIDIQueue().PositionAt(0), 46);
  EXPECT_EQ(plugin.thruPosition, -1);
  // With "MIDIThru" the host position passes on at once as well.
  plugin.SetMIDIThru(true);
  Queue(12, 0xB0, 7, 100);
  EXPECT_EQ(plugin.thruPosition, 12);
  EXPECT_EQ(plugin.thruStatus, 0xB0);
  EXPECT_EQ(plugin.GetMIDIQueue().Count(), 2);
  // With scheduling off an event is neither queued nor passed on, even though thru is still
  // enabled, so the count and the thru position keep their earlier values.
  plugin.SetMIDISchedulingOff(1);
  Queue(10, 0x90, 61, 100);
  EXPECT_EQ(plugin.GetMIDIQueue().Count(), 2);
  EXPECT_EQ(plugin.thruPosition, 12);
}

TEST_F(EventBoundaryTest, SchedulingAndDispatchAllocateNothingAfterSetUp) {
  plugin.ReserveEventStorage();
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int round = 0; round < 3; ++round) {
      for (int i = 0; i < 1100; ++i)
        Queue(i % 300, i % 3 == 0 ? 0x80 : 0x90, static_cast<uint8_t>(i % 128), 90);
      // The positions start again from 0 after every 300 events, so the queue is out of order
      // until it is sorted.
      plugin.GetMIDIQueue().Sort();
      for (int32_t done = 0; done < 512;)
        done += std::max(1, plugin.NextEventBoundary(512 - done, true));
      plugin.GetMIDIQueue().Clear();
    }
  });
  EXPECT_EQ(allocations, 0);
}

} // namespace
