#include "plugin/midi/NMIDIQueue.h"

#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include <vector>

namespace {

struct Message {
  uint8_t status, data1, data2;
};

void Add(NMIDIQueue& queue, int32_t position, Message message) {
  const uint8_t bytes[4] = {message.status, message.data1, message.data2, 1};
  queue.Add(position, bytes);
}

Message At(const NMIDIQueue& queue, int32_t i) {
  uint8_t bytes[4];
  queue.BytesAt(i, bytes);
  return {bytes[0], bytes[1], bytes[2]};
}

// Note-ons 0..1024 at positions 0..1024.
void Fill(NMIDIQueue& queue) {
  queue.Reserve();
  for (int32_t i = 0; i < NMIDIQueue::kFullCount; ++i)
    Add(queue, i, {0x90, static_cast<uint8_t>(i % 128), 100});
}

TEST(NMIDIQueueTest, EntriesKeepPositionAndBytes) {
  NMIDIQueue queue;
  EXPECT_EQ(queue.Capacity(), 16);
  Add(queue, -7, {0xB3, 64, 127});
  EXPECT_EQ(queue.PositionAt(0), -7);
  const Message message = At(queue, 0);
  EXPECT_EQ(message.status, 0xB3);
  EXPECT_EQ(message.data1, 64);
  EXPECT_EQ(message.data2, 127);
  for (int i = 0; i < 16; ++i)
    Add(queue, i, {0x90, 1, 1});
  EXPECT_EQ(queue.Capacity(), 32);
  queue.Reserve();
  EXPECT_EQ(queue.Capacity(), 2048);
  EXPECT_EQ(queue.Count(), 17);
}

TEST(NMIDIQueueTest, NoteOffsAreRecognised) {
  const uint8_t off[4] = {0x83, 60, 64, 0};
  const uint8_t silentOn[4] = {0x9F, 60, 0, 0};
  const uint8_t on[4] = {0x90, 60, 1, 0};
  const uint8_t pressure[4] = {0xA0, 60, 0, 0};
  EXPECT_TRUE(NMIDIQueue::IsNoteOff(off));
  EXPECT_TRUE(NMIDIQueue::IsNoteOff(silentOn));
  EXPECT_FALSE(NMIDIQueue::IsNoteOff(on));
  EXPECT_FALSE(NMIDIQueue::IsNoteOff(pressure));
}

TEST(NMIDIQueueTest, AFullQueueKeepsItsContentAndDropsANewcomer) {
  NMIDIQueue queue;
  Fill(queue);
  Add(queue, 5, {0x90, 1, 100});
  Add(queue, 5, {0xB0, 7, 100});
  ASSERT_EQ(queue.Count(), NMIDIQueue::kFullCount);
  EXPECT_EQ(queue.PositionAt(1024), 1024);
  EXPECT_EQ(At(queue, 1024).data1, 1024 % 128);
}

TEST(NMIDIQueueTest, ANoteOffReplacesTheNewestEntryThatIsNoNoteOff) {
  NMIDIQueue queue;
  Fill(queue);
  Add(queue, 3, {0x80, 60, 0});
  Add(queue, 4, {0x90, 61, 0});
  ASSERT_EQ(queue.Count(), NMIDIQueue::kFullCount);
  // Entries 1024 and 1023 gave way; the note-offs follow in arrival order.
  EXPECT_EQ(queue.PositionAt(1022), 1022);
  EXPECT_EQ(queue.PositionAt(1023), 3);
  EXPECT_EQ(At(queue, 1023).status, 0x80);
  EXPECT_EQ(queue.PositionAt(1024), 4);
  EXPECT_EQ(At(queue, 1024).data1, 61);
}

TEST(NMIDIQueueTest, AQueueOfNoteOffsDropsFurtherNoteOffs) {
  NMIDIQueue queue;
  queue.Reserve();
  for (int32_t i = 0; i < NMIDIQueue::kFullCount; ++i)
    Add(queue, i, {0x80, 1, 0});
  Add(queue, 9999, {0x80, 2, 0});
  EXPECT_EQ(queue.Count(), NMIDIQueue::kFullCount);
  EXPECT_EQ(queue.PositionAt(1024), 1024);
}

TEST(NMIDIQueueTest, SortingIsStableAndRemovalShiftsTheRest) {
  NMIDIQueue queue;
  const std::vector<std::pair<int32_t, uint8_t>> input = {
      {30, 1}, {-2, 2}, {30, 3}, {10, 4}, {-2, 5}};
  for (const auto& [position, note] : input)
    Add(queue, position, {0x90, note, 1});
  queue.Sort();
  std::vector<int32_t> notes;
  for (int32_t i = 0; i < queue.Count(); ++i)
    notes.push_back(At(queue, i).data1);
  EXPECT_EQ(notes, (std::vector<int32_t>{2, 5, 4, 1, 3}));
  queue.RemoveFirst(2, 10);
  ASSERT_EQ(queue.Count(), 3);
  EXPECT_EQ(queue.PositionAt(0), 0);
  EXPECT_EQ(queue.PositionAt(2), 20);
  EXPECT_EQ(At(queue, 2).data1, 3);
  EXPECT_EQ(queue.Capacity(), 16);
}

// A block that hands on none of its events (a busy lock, a passed block)
// still moves them by its length, so what it carries over is due first in
// the next block, ahead of the events that block brings.
TEST(NMIDIQueueTest, FinishingABlockMovesTheEntriesByWhatItsRemovalsLeft) {
  NMIDIQueue queue;
  Add(queue, 200, {0x90, 1, 1});
  Add(queue, 600, {0x90, 2, 1});
  queue.RemoveFirst(0, 100);
  queue.FinishBlock(512);
  EXPECT_EQ(queue.PositionAt(0), -312);
  EXPECT_EQ(queue.PositionAt(1), 88);
  queue.FinishBlock(512);
  EXPECT_EQ(queue.PositionAt(1), -424);
  Add(queue, 0, {0x90, 3, 1});
  queue.Sort();
  EXPECT_EQ(At(queue, 0).data1, 1);
  EXPECT_EQ(At(queue, 1).data1, 2);
  EXPECT_EQ(At(queue, 2).data1, 3);
  // Removals that covered the block leave nothing to move.
  queue.RemoveFirst(0, 256);
  queue.RemoveFirst(0, 256);
  queue.FinishBlock(512);
  EXPECT_EQ(queue.PositionAt(2), -512);
}

// Blocks that never empty the queue (a long bypass with MIDI coming in) move
// its entries by more than the position range holds: they stay due, in
// order, and a newcomer still reads its own position behind them.
TEST(NMIDIQueueTest, AQueueThatNeverEmptiesKeepsItsPositionsInRange) {
  NMIDIQueue queue;
  Add(queue, 100, {0x90, 1, 1});
  Add(queue, 200, {0x80, 1, 0});
  for (int32_t block = 0; block < 64; ++block)
    queue.FinishBlock(1 << 26); // 2^32 samples in all
  EXPECT_LE(queue.PositionAt(0), 0);
  EXPECT_LE(queue.PositionAt(1), 0);
  Add(queue, 5, {0x90, 2, 1});
  queue.Sort();
  EXPECT_EQ(At(queue, 0).status, 0x90);
  EXPECT_EQ(At(queue, 1).status, 0x80);
  EXPECT_EQ(At(queue, 2).data1, 2);
  EXPECT_EQ(queue.PositionAt(2), 5);
}

// The audio thread takes a block's events one at a time from the front and
// the host keeps adding behind them: positions stay relative to the front
// and the reserved storage serves without growing.
TEST(NMIDIQueueTest, TakingFromTheFrontWhileAddingKeepsPositionsAndStorage) {
  NMIDIQueue queue;
  Fill(queue);
  const int32_t capacity = queue.Capacity();
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t round = 0; round < 3000; ++round) {
      ASSERT_EQ(queue.PositionAt(0), 0) << round;
      ASSERT_EQ(queue.PositionAt(queue.Count() - 1), NMIDIQueue::kFullCount - 1) << round;
      queue.RemoveFirst(1, 1);
      Add(queue, NMIDIQueue::kFullCount - 1, {0x90, static_cast<uint8_t>(round % 128), 1});
      ASSERT_EQ(queue.Count(), NMIDIQueue::kFullCount);
    }
  });
  EXPECT_EQ(queue.Capacity(), capacity);
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  // A note-off into the full queue, then a newcomer of its position: each
  // sorts behind the older entries of the position.
  Add(queue, 3, {0x90, 7, 0});
  queue.RemoveFirst(2, 0);
  Add(queue, 3, {0x91, 9, 1});
  queue.Sort();
  EXPECT_EQ(queue.PositionAt(3), 3);
  EXPECT_EQ(At(queue, 2).data2, 0);
  EXPECT_EQ(At(queue, 3).status, 0x91);
  queue.RemoveFirst(queue.Count() + 5, 9);
  EXPECT_EQ(queue.Count(), 0);
  Add(queue, 4, {0x90, 1, 1});
  EXPECT_EQ(queue.PositionAt(0), 4);
}

} // namespace
