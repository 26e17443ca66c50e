#include "drawer/software/NFillRow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drawer/software/NBlendModes.h"

// Every weight over pixels of every byte value, in runs whose length leaves
// each remainder after the groups of four.
TEST(AlphaBlendFillRow, MatchesTheAlphaBlendRuleBitForBit) {
  const uint32_t colours[] = {0x00000000u, 0xFFFFFFFFu, 0x7F3C80C1u};
  for (const uint32_t colour : colours)
    for (uint32_t weight = 1; weight <= 254; ++weight)
      for (int32_t count = 0; count <= 11; ++count) {
        std::vector<uint32_t> row(size_t(count) + 1), expected;
        for (int32_t i = 0; i <= count; ++i)
          row[size_t(i)] = uint32_t(i * 0x3B1F2D17u + weight * 0x01010101u);
        expected = row;
        for (int32_t i = 0; i < count; ++i)
          NBlendDetail::WriteWeighted(expected[size_t(i)], colour, weight);
        AlphaBlendFillRow(row.data(), colour, weight, count);
        ASSERT_EQ(row, expected) << std::hex << colour << std::dec << " weight " << weight
                                 << " count " << count;
      }
}
