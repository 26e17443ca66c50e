/*
 * Fills a rectangle with rounded corners in parts: full centre columns above and below, a full
 * middle band, then the corner rows with graded ends. Pixels are overwritten, not added to, and go
 * through a writer that discards those outside the clip rectangle and the mask.
 */
#include <algorithm>
#include <cmath>

#include "graphics/bitmap/NAlphaMask.h"

namespace {

// Writes inside the mask's clip rectangle and its bounds only.
class ClippedWriter {
public:
  explicit ClippedWriter(NAlphaMask& mask)
      : mMask(mask), mLeft(std::max(mask.Clip.Left, 0)), mTop(std::max(mask.Clip.Top, 0)),
        mRight(std::min(mask.Clip.Right, mask.Width - 1)),
        mBottom(std::min(mask.Clip.Bottom, mask.Height - 1)) {}

  void Put(int64_t x, int64_t y, uint8_t value) {
    if (x < mLeft || x > mRight || y < mTop || y > mBottom) return;
    mMask.Row(static_cast<int32_t>(y))[x] = value;
  }
  void Span(int64_t y, int64_t from, int64_t to, uint8_t value) {
    for (int64_t x = from; x <= to; ++x) Put(x, y, value);
  }

private:
  NAlphaMask& mMask;
  int64_t mLeft, mTop, mRight, mBottom;
};

} // namespace

void NAlphaMask::FillRoundRectangle(const NRect& rect, int32_t radius, uint8_t value) {
  if (!HasCoverage()) return;
  DropSpanIndex();
  ClippedWriter out(*this);
  // A rectangle from 0 to 20 by 0 to 10 with radius 8 gets q = 5.
  const int64_t q = std::min<int64_t>(
      {radius, (int64_t{rect.Right} - rect.Left) / 2, (int64_t{rect.Bottom} - rect.Top) / 2});
  // Works out to value itself, the same as a fully covered corner pixel gets below, so no seam
  // shows.
  const uint8_t full = static_cast<uint8_t>((value * 255 + 255) >> 8);
  if (q <= 0) {
    for (int64_t y = rect.Top; y <= rect.Bottom; ++y) out.Span(y, rect.Left, rect.Right, full);
    return;
  }
  const int64_t cl = rect.Left + q, cr = rect.Right - q, ct = rect.Top + q, cb = rect.Bottom - q;
  // Coverage of a pixel at distance d from its corner's centre.
  const auto coverage = [&](double d) -> uint8_t {
    // Full up to distance q, fading to 0 at q + 1. At q + 0.2, c is 0.8 and level 204, which value
    // 127 scales to 102.
    const double c = std::min(static_cast<double>(q) + 1 - d, 1.0);
    if (c < 0) return 0;
    const int64_t level = std::llrint(255 * c) & 0xff;
    return static_cast<uint8_t>((level * (value + 1)) >> 8);
  };
  // How far a corner row extends sideways, nearly rounded up: q = 5 and dy = 4.5 give 2.18 + 0.99,
  // so 3.
  const auto reach = [&](double dy) {
    return static_cast<int64_t>(std::sqrt(double(q * q) - dy * dy) + 0.99);
  };
  for (int64_t y = rect.Top; y < ct; ++y) out.Span(y, cl, cr - 1, full);
  for (int64_t y = cb; y <= rect.Bottom; ++y) out.Span(y, cl, cr - 1, full);
  for (int64_t y = ct; y < cb; ++y) out.Span(y, rect.Left, rect.Right, full);
  // The outermost rows, graded pixel by pixel.
  const int64_t outer = reach(q - 0.5);
  for (const int64_t y : {int64_t{rect.Top}, int64_t{rect.Bottom}})
    for (int64_t k = 0; k <= outer; ++k) {
      const uint8_t level = coverage(std::sqrt(double(k * k + q * q)));
      // Column cl already belongs to the centre span, which ends at cr - 1; hence k = 0 is written
      // on the right only.
      if (k > 0) out.Put(cl - k, y, level);
      out.Put(cr + k, y, level);
    }
  // The other corner rows: full up to their graded ends.
  const auto cornerRow = [&](int64_t y, int64_t dy) {
    const int64_t n = reach(std::abs(double(dy)) - 0.5);
    out.Span(y, cl - n + 1, cl - 1, full);
    out.Span(y, cr, cr + n - 1, full);
    const uint8_t end = coverage(std::sqrt(double(n * n + dy * dy)));
    out.Put(cl - n, y, end);
    out.Put(cr + n, y, end);
  };
  for (int64_t dy = -q + 1; dy <= -1; ++dy) cornerRow(ct + dy, dy);
  // Starts at 0 because the middle band stops before row cb, while row ct belongs to that band or,
  // when ct equals cb, to this loop.
  for (int64_t dy = 0; dy <= q - 1; ++dy) cornerRow(cb + dy, dy);
}
