#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "dsp/buffers/NChannelArray.h"
#include "dsp/filters/NMovingAverage.h"

namespace {

// A record whose moving average keeps its ring inside the record.
struct Record {
  Record() { average.SetLength(4); }
  NMovingAverage average;
};

using Records = NChannelArray<Record, 2>;

// Every record's inline ring still works after the moves: record i averages
// {4, 4} after its history {2i, 2i} to i + 2, and ASan sees no access to old
// storage.
void ExpectRingsWork(Records& records) {
  for (int32_t i = 0; i < records.Count(); ++i) {
    std::vector<float> x{4, 4}, y(2);
    records[i].average.Process(x.data(), y.data(), 2);
    EXPECT_FLOAT_EQ(y[1], 2.0f + 1.0f * i) << "record " << i;
  }
}

// Record i holds the history {2i, 2i}, from record `from` on.
void Prime(Records& records, int32_t from) {
  for (int32_t i = from; i < records.Count(); ++i) {
    records[i].average.Reset();
    std::vector<float> x(2, 2.0f * i);
    records[i].average.Push(x.data(), 2);
  }
}

TEST(NChannelArray, GrowsAndShrinksWithTheCapacityRuleKeepingInlineRingsValid) {
  Records records;
  const std::pair<int32_t, int32_t> steps[] = {{1, 1},  {2, 2}, {3, 4}, {5, 8},
                                               {9, 16}, {2, 2}, {1, 1}, {0, 0}};
  for (auto [count, capacity] : steps) {
    Prime(records, 0);
    const int32_t before = records.Count();
    records.SetCount(count);
    Prime(records, before); // the records kept keep their history through the move
    EXPECT_EQ(records.Count(), count);
    EXPECT_EQ(records.Capacity(), capacity) << count;
    EXPECT_EQ(records.InlineInUse(), count >= 1 && count <= 2) << count;
    ExpectRingsWork(records);
  }
}

TEST(NChannelArray, MovingTheArrayMovesInlineRecords) {
  Records records;
  records.SetCount(2);
  Prime(records, 0);
  Records moved(std::move(records));
  EXPECT_EQ(records.Count(), 0);
  ASSERT_EQ(moved.Count(), 2);
  ExpectRingsWork(moved);
  Records assigned;
  assigned.SetCount(5);
  moved.SetCount(3);
  Prime(moved, 0);
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Count(), 3);
  EXPECT_EQ(assigned.Capacity(), 4);
  ExpectRingsWork(assigned);
}

TEST(NChannelArray, ClearKeepsOrReleasesTheBlock) {
  Records records;
  records.SetCount(3);
  records.Clear(false);
  EXPECT_EQ(records.Count(), 0);
  EXPECT_EQ(records.Capacity(), 4);
  records.Clear(true);
  EXPECT_EQ(records.Capacity(), 0);
  EXPECT_EQ(records.Items(), nullptr);
}

} // namespace
