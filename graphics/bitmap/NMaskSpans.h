#pragma once
// The span index of a coverage mask: the row stretches that hold coverage,
// {row, first column, last column} inclusive, in row order and left to right
// within a row. Painting that visits only the spans skips the empty rows and
// columns of a large, sparse mask. The spans live in an aligned block that
// grows by doubling. GUI thread.

#include <cstdint>
#include <span>

#include "graphics/bitmap/NPixelBlock.h"

struct NMaskSpan {
  int32_t Row = 0;
  int32_t First = 0;
  int32_t Last = 0;
  bool operator==(const NMaskSpan&) const = default;
};

class NMaskSpans {
public:
  // The stretches of non-zero bytes in width x height coverage, row stride
  // width.
  static NMaskSpans Scan(const uint8_t* coverage, int32_t width, int32_t height);

  NMaskSpans() = default;
  NMaskSpans(NMaskSpans&& other) noexcept;
  NMaskSpans& operator=(NMaskSpans&&) = delete;

  // Adds a span after the last one; raises std::bad_alloc when the block
  // cannot grow, the spans so far kept.
  void Append(const NMaskSpan& span);
  // The spans of rows first to last, in order.
  std::span<const NMaskSpan> Rows(int32_t first, int32_t last) const;

  int32_t Count() const { return mCount; }
  int32_t Capacity() const { return static_cast<int32_t>(mSpans.Count()); }
  std::span<const NMaskSpan> All() const { return {mSpans.Items(), static_cast<size_t>(mCount)}; }

private:
  NPixelBlock<NMaskSpan> mSpans;
  int32_t mCount = 0;
};
