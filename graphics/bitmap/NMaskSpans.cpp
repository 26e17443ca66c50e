/*
 * Lists the covered stretches of a mask and finds those in a range of rows. Rows searches by
 * halving, so it relies on the row order that Scan produces and Append does not check.
 */
#include "graphics/bitmap/NMaskSpans.h"

#include <algorithm>
#include <cstring>

NMaskSpans NMaskSpans::Scan(const uint8_t* coverage, int32_t width, int32_t height) {
  NMaskSpans spans;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = coverage + int64_t{y} * width;
    int32_t x = 0;
    while (x < width) {
      while (x < width && row[x] == 0) ++x;
      if (x == width) break;
      const int32_t first = x;
      while (x < width && row[x] != 0) ++x;
      // x has stopped one past the stretch: bytes 0 5 5 0 7 give columns 1 to 2 and 4 to 4.
      spans.Append({y, first, x - 1});
    }
  }
  return spans;
}

NMaskSpans::NMaskSpans(NMaskSpans&& other) noexcept : mCount(other.mCount) {
  mSpans.TakeFrom(other.mSpans);
  other.mCount = 0;
}

void NMaskSpans::Append(const NMaskSpan& span) {
  if (mCount == Capacity()) {
    // Filled before the old block is let go, so a failed allocation loses no span.
    NPixelBlock<NMaskSpan> larger;
    larger.Allocate(std::max<int64_t>(16, 2 * int64_t{Capacity()}));
    if (mCount > 0) std::memcpy(larger.Items(), mSpans.Items(), sizeof(NMaskSpan) * mCount);
    mSpans.TakeFrom(larger);
  }
  mSpans[mCount++] = span;
}

std::span<const NMaskSpan> NMaskSpans::Rows(int32_t first, int32_t last) const {
  const std::span<const NMaskSpan> all = All();
  const auto begin = std::lower_bound(all.begin(), all.end(), first,
                                      [](const NMaskSpan& s, int32_t row) { return s.Row < row; });
  // Searching from begin makes a last below first give an empty run.
  const auto end = std::upper_bound(begin, all.end(), last,
                                    [](int32_t row, const NMaskSpan& s) { return row < s.Row; });
  return {begin, end};
}
