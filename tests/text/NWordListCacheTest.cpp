/*
 * Tests how a cache of word lists shrinks: the count, the capacity that goes with it, and who owns
 * the lists cut off.
 */
#include "text/strings/NWordListCache.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each list holds its own index as its one word, so a surviving list can be recognized.
void Fill(NWordListCache& cache, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    cache.Add().Add(NString::FromInt(i, 10, 0, u' '));
}

TEST(NWordListCache, SetCountShrinksToTheCanonicalCapacity) {
  struct Case {
    int32_t count, capacity;
  };
  // Counts must descend, since the rows share one cache and a larger count is ignored.
  const Case cases[] = {{9, 16}, {5, 8}, {3, 4}, {2, 2}, {1, 1}, {0, 0}};
  NWordListCache cache;
  Fill(cache, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    cache.SetCount(c.count, false);
    EXPECT_EQ(cache.Count(), c.count);
    EXPECT_EQ(cache.Capacity(), c.capacity);
    if (c.count > 0) {
      EXPECT_EQ(cache[c.count - 1][0], NString::FromInt(c.count - 1, 10, 0, u' '));
    }
  }
}

TEST(NWordListCache, ACountAboveThePresentOneChangesNothing) {
  NWordListCache cache;
  Fill(cache, 3);
  cache.SetCount(10, false);
  EXPECT_EQ(cache.Count(), 3);
  EXPECT_EQ(cache.Capacity(), 4);
}

TEST(NWordListCache, KeepLeavesTheListsToTheCaller) {
  NWordListCache cache;
  Fill(cache, 2);
  // Taken before the shrink, while index 1 is still within the count.
  std::unique_ptr<NStringArray> taken(&cache[1]);
  cache.SetCount(1, true);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ((*taken)[0], NString("1")); // still whole: not emptied or freed
}

} // namespace
