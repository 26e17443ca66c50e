#include "graphics/bitmap/NBitmap.h"

#include <algorithm>

#include "core/NException.h"

void NBitmap::Create(int32_t width, int32_t height) {
  if (width < 0 || height < 0)
    NException::Raise("Invalid bitmap size.", kNExceptionInvalidArgument);
  Free();
  Pixels.SetCount(static_cast<int32_t>(std::min<int64_t>(int64_t{width} * height, INT32_MAX)));
  Width = width;
  Height = height;
  Clip = {0, 0, width - 1, height - 1};
}

void NBitmap::Fill(uint32_t colour) {
  std::fill(Pixels.Items(), Pixels.Items() + Pixels.Count(), colour);
}

void NBitmap::Free() {
  Pixels.Free();
  Width = Height = 0;
  Clip = NRect();
}

namespace {

enum Outcode : int32_t { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

int32_t OutcodeOf(const NRect& r, int64_t x, int64_t y) {
  int32_t code = 0;
  if (x < r.Left) code |= kLeft;
  if (x > r.Right) code |= kRight;
  if (y < r.Top) code |= kTop;
  if (y > r.Bottom) code |= kBottom;
  return code;
}

} // namespace

bool ClipLineToRect(const NRect& rect, NPoint& a, NPoint& b) {
  if (rect.Right < rect.Left || rect.Bottom < rect.Top) return false;
  int64_t x0 = a.X, y0 = a.Y, x1 = b.X, y1 = b.Y;
  int32_t code0 = OutcodeOf(rect, x0, y0);
  int32_t code1 = OutcodeOf(rect, x1, y1);
  while ((code0 | code1) != 0) {
    if ((code0 & code1) != 0) return false;
    const int32_t code = code0 != 0 ? code0 : code1;
    // Each pass moves one end onto an edge, so at most four passes run.
    int64_t x, y;
    if (code & kBottom) {
      y = rect.Bottom;
      x = x0 + (x1 - x0) * (y - y0) / (y1 - y0);
    } else if (code & kTop) {
      y = rect.Top;
      x = x0 + (x1 - x0) * (y - y0) / (y1 - y0);
    } else if (code & kRight) {
      x = rect.Right;
      y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    } else {
      x = rect.Left;
      y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
    if (code == code0) {
      x0 = x, y0 = y;
      code0 = OutcodeOf(rect, x0, y0);
    } else {
      x1 = x, y1 = y;
      code1 = OutcodeOf(rect, x1, y1);
    }
  }
  a = {static_cast<int32_t>(x0), static_cast<int32_t>(y0)};
  b = {static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
  return true;
}
