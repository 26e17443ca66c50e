// libFuzzer target of the drawer's composite operations: bitmap layouts,
// nine-part borders, centred and width-fitted bitmaps, gradients and bevel
// frames, called with hostile rectangles, corner sizes, widths, scales and
// modes on a software drawer whose target is clipped inside a sentinel
// border. Nothing may be written outside the clip; an invalid layout may
// raise NException and nothing else.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "core/containers/NException.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

using FuzzDrawer = NDrawerToNBitmap;

// Reads the input as numbers; past its end every read gives 0.
class Input {
public:
  Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  // A call may start on the last byte; its remaining arguments then read as zeros.
  bool More() const { return mAt < mSize; }
  uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
  // Mostly near the target, sometimes at the int32 ends or anywhere.
  int32_t Coordinate() {
    // Kinds 3 to 7 share the default, so five in eight kinds give -64 to 191, around the 48 by 40
    // target. Once the input has run out, kind is 0 and the result is the int32 minimum, not 0.
    const uint8_t kind = Byte();
    switch (kind % 8) {
    case 0:
      return std::numeric_limits<int32_t>::min() + Byte();
    case 1:
      return std::numeric_limits<int32_t>::max() - Byte();
    case 2: {
      uint32_t value = 0;
      // The first byte read ends up highest: 1, 2, 3, 4 gives 0x01020304.
      for (int32_t i = 0; i < 4; ++i)
        value = value << 8 | Byte();
      return static_cast<int32_t>(value);
    }
    default:
      return static_cast<int32_t>(Byte()) - 64;
    }
  }
  NRect Rect() {
    const int32_t x0 = Coordinate(), y0 = Coordinate();
    // A braced list is evaluated left to right, so the corners are read in a fixed order. They are
    // not sorted: right may lie left of x0, which makes inverted rectangles part of the test.
    return {x0, y0, Coordinate(), Coordinate()};
  }
  // Only the top two bytes vary; the low half is fixed at 0x3040.
  NColor Color() { return NColor(uint32_t{Byte()} << 24 | uint32_t{Byte()} << 16 | 0x3040u); }
  // The signed remainder keeps its sign, so modes run from -29 to 29: byte 200 becomes -56, then
  // -26.
  BlendMode Mode() { return BlendMode(static_cast<int8_t>(Byte()) % 30); }
  double Scale() {
    const double scales[] = {1.0,
                             0.5,
                             2.0,
                             0.0,
                             -1.0,
                             1e300,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    return scales[Byte() % 8];
  }

private:
  // Borrowed, so the bytes must outlive the reader.
  const uint8_t* mData;
  size_t mSize;
  size_t mAt = 0;
};

constexpr int32_t kWidth = 48, kHeight = 40, kBorder = 4;
constexpr uint32_t kSentinel = 0x5a5a5a5au;
// Edges are inclusive: columns 4 to 43 and rows 4 to 35.
constexpr NRect kInside{kBorder, kBorder, kWidth - 1 - kBorder, kHeight - 1 - kBorder};

// The first byte picks the operation, which then takes as many bytes as its arguments need.
void Draw(FuzzDrawer& drawer, Input& in, const NBitmap& skin) {
  switch (in.Byte() % 8) {
  case 0:
    drawer.PaintBitmap(in.Rect(), skin, in.Rect(), BitmapLayout(in.Byte()), in.Byte(), in.Mode());
    return;
  case 1: {
    const NRect destination = in.Rect(), source = in.Rect();
    const NPoint corner{in.Coordinate(), in.Coordinate()};
    // Layouts stay within 0 to 4 here, while case 0 passes the whole byte range.
    drawer.PaintBitmapBorder(destination, skin, source, corner, BitmapLayout(in.Byte() % 5),
                             BitmapLayout(in.Byte() % 5), BitmapLayout(in.Byte() % 5), in.Byte(),
                             in.Mode(), in.Scale());
    return;
  }
  case 2: {
    const NPoint centre{in.Coordinate(), in.Coordinate()};
    drawer.StretchBltCentred(centre, skin, {in.Coordinate(), in.Coordinate()}, in.Byte(),
                             in.Mode());
    return;
  }
  case 3: {
    const NRect destination = in.Rect();
    drawer.PaintBitmapFitWidth(destination, skin, in.Coordinate(), in.Color(), in.Byte(),
                               in.Mode());
    return;
  }
  case 4: {
    const NRect rect = in.Rect();
    // The gradient type runs from -1 to 8.
    drawer.FillGradient(rect, in.Color(), in.Color(), GradientType(in.Byte() % 10 - 1), in.Mode());
    return;
  }
  case 5: {
    const NRect rect = in.Rect();
    drawer.FillDoubleGradient(rect, in.Color(), in.Color(), in.Byte() % 4, in.Mode());
    return;
  }
  case 6: {
    NRectangleStyle style;
    style.Rect = in.Rect();
    style.BorderMode = in.Mode();
    style.FillMode = in.Mode();
    style.BorderWidth = in.Coordinate();
    style.CornerSize = in.Coordinate();
    style.BorderColor = in.Color();
    style.FillColor = in.Color();
    // An odd byte repeats the first fill colour and reads nothing more; an even one reads a second
    // colour.
    style.SecondFillColor = in.Byte() % 2 ? style.FillColor : in.Color();
    style.Gradient = GradientType(in.Byte() % 9);
    style.Corner = CornerType(in.Byte() % 13 - 1);
    drawer.PaintBevelFrame(style);
    return;
  }
  default: {
    // Any clip, cut to the inside of the sentinel border.
    const NRect r = in.Rect();
    // Without this cut, a clip reaching the border would permit writes there and the final check
    // would abort wrongly. The result may be inverted: a left edge of 100 stays beyond the right
    // limit of 43. It holds for later calls until replaced.
    drawer.SetClipRect(NRect{std::max(r.Left, kInside.Left), std::max(r.Top, kInside.Top),
                             std::min(r.Right, kInside.Right), std::min(r.Bottom, kInside.Bottom)});
    return;
  }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NBitmap skin;
  skin.SetSize(6, 5);
  // The top byte rises by one per pixel, from 0x80 to 0x9d, so no two skin pixels are equal.
  for (int32_t i = 0; i < 30; ++i)
    *skin.Pixel(i % 6, i / 6) = 0x80102030u + uint32_t(i) * 0x01050709u;
  NBitmap page;
  page.SetSize(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      *page.Pixel(x, y) = kSentinel;
  FuzzDrawer drawer(&page);
  // Must precede the first Draw, since drawing may come before any clip operation.
  drawer.SetClipRect(kInside);
  Input in(data, size);
  for (int32_t call = 0; call < 16 && in.More(); ++call) {
    // Caught per call, so a refused operation does not end the sequence.
    try {
      Draw(drawer, in, skin);
    } catch (const NException&) {
    }
  }
  // Runs after all calls, so writes made before an exception are checked too.
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const bool inside =
          x >= kInside.Left && x <= kInside.Right && y >= kInside.Top && y <= kInside.Bottom;
      if (!inside && *page.Pixel(x, y) != kSentinel) std::abort();
    }
  return 0;
}
