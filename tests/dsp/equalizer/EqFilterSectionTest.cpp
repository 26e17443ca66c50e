/*
 * Checks how a list of equaliser sections grows, shrinks and gives up ownership. SetCount appends
 * zeroed sections and shrinks only on request; Truncate only shrinks, deleting the dropped
 * sections or merely forgetting them.
 */
#include "dsp/equalizer/EqFilterSection.h"

#include <gtest/gtest.h>

namespace {

TEST(EqFilterSectionList, SetCountAppendsZeroedSectionsAndShrinksOnlyWhenAllowed) {
  EqFilterSectionList list;
  // The capacity is the count rounded up to a power of two, so 3 needs 4 and 5 needs 8.
  const int32_t capacities[] = {1, 2, 4, 4, 8};
  for (int32_t n = 1; n <= 5; ++n) {
    list.SetCount(n, false);
    EXPECT_EQ(list.Count(), n);
    EXPECT_EQ(list.Capacity(), capacities[n - 1]) << n;
  }
  const EqFilterSection& fresh = list[4];
  EXPECT_EQ(fresh.filter.b0, 0);
  EXPECT_FALSE(fresh.enabled[0] || fresh.enabled[1]);
  EXPECT_EQ(fresh.band, nullptr);

  list.SetCount(2, false);
  EXPECT_EQ(list.Count(), 5) << "no shrinking without allowShrink";
  list.SetCount(3, true);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Capacity(), 4);
}

TEST(EqFilterSectionList, TruncateDeletesOrDetaches) {
  EqFilterSectionList list;
  list.SetCount(6, false);
  list.Truncate(9, false);
  EXPECT_EQ(list.Count(), 6) << "nothing above the count";
  list.Truncate(5, false);
  EXPECT_EQ(list.Capacity(), 8);

  // The pointer is taken before the detaching Truncate, after which the caller owns the section
  // and must delete it.
  EqFilterSection* detached = &list[4];
  list.Truncate(4, true);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Capacity(), 4);
  delete detached; // forgotten by the list, still alive

  list.Truncate(2, false);
  EXPECT_EQ(list.Capacity(), 2);
  // A negative count is treated as 0.
  list.Truncate(-3, false);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0) << "the storage is freed";
}

} // namespace
