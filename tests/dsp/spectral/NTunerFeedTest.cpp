#include "dsp/spectral/NTunerFeed.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/AllocationCounter.h"
#include "tests/LockHolder.h"

namespace {

constexpr int32_t kFrame = 64;

// Both analysers set up for frames of 64 samples; a fed one holds what came
// in its fill position.
struct TunerFixture {
  TunerFixture() {
    for (NTunerAnalyzer* analyzer : {&feed.GetFirstAnalyzer(), &feed.GetSecondAnalyzer()}) {
      analyzer->frameLength = kFrame;
      analyzer->overlap = 0;
      analyzer->Setup();
      analyzer->Reset();
    }
  }
  int32_t First() { return feed.GetFirstAnalyzer().fillPosition; }
  int32_t Second() { return feed.GetSecondAnalyzer().fillPosition; }

  NTunerFeed feed;
  std::vector<float> block = std::vector<float>(kFrame, 0.5f);
};

} // namespace

// The tuner switch gates both analysers; the second takes the samples too
// when the polyphonic tuner or the display's own switch is on.
TEST(TunerFeed, SwitchesPickTheAnalysers) {
  struct Case {
    bool tuner, poly, own;
    bool first, second;
  };
  const Case cases[] = {{false, false, false, false, false}, {false, true, false, false, false},
                        {false, true, true, false, false},   {true, false, false, true, false},
                        {true, true, false, true, true},     {true, false, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tuner << c.poly << c.own);
    TunerFixture f;
    f.feed.SetTunerOn(c.tuner);
    f.feed.SetPolyTunerOn(c.poly);
    f.feed.SetSecondAnalyzerFed(c.own);
    f.feed.Feed(f.block.data(), 10);
    EXPECT_EQ(f.First(), c.first ? 10 : 0);
    EXPECT_EQ(f.Second(), c.second ? 10 : 0);
  }
}

// A busy analyser lock skips the block for that analyser alone; a null or
// empty block feeds nothing; blocks longer than a frame run whole frames.
TEST(TunerFeed, BusyLockSkipsOnlyItsAnalyser) {
  TunerFixture f;
  f.feed.SetTunerOn(true);
  f.feed.SetPolyTunerOn(true);
  {
    LockHolder holder(f.feed.GetFirstAnalyzer().GetLock(), true);
    f.feed.Feed(f.block.data(), 8);
    EXPECT_EQ(f.First(), 0);
    EXPECT_EQ(f.Second(), 8);
  }
  {
    LockHolder holder(f.feed.GetSecondAnalyzer().GetLock(), true);
    f.feed.Feed(f.block.data(), 8);
    EXPECT_EQ(f.First(), 8);
    EXPECT_EQ(f.Second(), 8);
  }
  f.feed.Feed(nullptr, 8);
  f.feed.Feed(f.block.data(), 0);
  f.feed.Feed(f.block.data(), -5);
  EXPECT_EQ(f.First(), 8);
  std::vector<float> longer(3 * kFrame + 5, 0.25f);
  f.feed.Feed(longer.data(), static_cast<int32_t>(longer.size()));
  EXPECT_EQ(f.First(), (8 + 3 * kFrame + 5) % kFrame);
}

TEST(TunerFeed, FeedsAllocateNothing) {
  TunerFixture f;
  f.feed.SetTunerOn(true);
  f.feed.SetSecondAnalyzerFed(true);
  std::vector<float> samples(4096, 0.1f);
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t i = 0; i < 1000; ++i)
      f.feed.Feed(samples.data(), 1 + (i * 613) % 4096);
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
}
