// libFuzzer target of the software drawer's lines and shapes: the bytes are
// a clip rectangle and then a run of calls (lines, poly-line steps,
// rectangle outlines, fills and gradients, round rectangles, circles and
// discs) whose coordinates, radii, directions and modes are either small or
// taken from a table of hostile values (the ends of the 32-bit range, 1e9,
// radii around 46340, NaN and the infinities). The target is a bitmap whose
// pixels outside the clip hold a sentinel; after every call the sentinel
// must be whole, and AddressSanitizer watches the rest of memory.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

constexpr int32_t kWidth = 24;
constexpr int32_t kHeight = 20;
constexpr uint32_t kSentinel = 0x5A3C1E0Fu;

constexpr int32_t kHostileInts[] = {std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::min() + 1,
                                    std::numeric_limits<int32_t>::max(),
                                    std::numeric_limits<int32_t>::max() - 1,
                                    1000000000,
                                    -1000000000,
                                    46340,
                                    46341,
                                    -46341,
                                    65536};

constexpr double kHostileDoubles[] = {std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      1e9,
                                      -1e9,
                                      2147483647.5,
                                      -2147483648.5,
                                      1e300,
                                      std::numeric_limits<double>::denorm_min(),
                                      -0.0};

// The input read front to back; past its end every byte reads 0.
class Bytes {
public:
  Bytes(const uint8_t* data, size_t size) : Data(data), Size(size) {}

  bool AtEnd() const { return At >= Size; }
  uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  uint32_t Word() {
    uint32_t word = 0;
    for (int32_t i = 0; i < 4; ++i)
      word = word << 8 | Byte();
    return word;
  }
  // A coordinate or radius from -40 to 59, one in eight times a hostile one.
  int32_t Int() {
    const uint8_t pick = Byte();
    if (pick < 32) return kHostileInts[pick % std::size(kHostileInts)];
    return (pick - 32) % 100 - 40;
  }
  // A coordinate from -20 to 30 with a fraction, or a hostile double.
  double Double() {
    const uint8_t pick = Byte();
    if (pick < 32) return kHostileDoubles[pick % std::size(kHostileDoubles)];
    return ((pick - 32) % 100 - 40) / 2.0 + Byte() / 256.0;
  }
  // Every mode, None and a few values outside 0..26.
  BlendMode Mode() { return static_cast<BlendMode>(int32_t(Byte() % 30) - 1); }
  NRect Rect() { return {Int(), Int(), Int(), Int()}; }
  NPoint Point() { return {Int(), Int()}; }
  NPointD PointD() { return {Double(), Double()}; }
  NColor Colour() { return NColor(Word()); }
  NPen Pen() {
    NPen pen;
    pen.Color = Colour();
    pen.Mode = Mode();
    return pen;
  }

private:
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
};

bool InsideClip(const NBitmap& bitmap, int32_t x, int32_t y) {
  return x >= bitmap.Clip.Left && x <= bitmap.Clip.Right && y >= bitmap.Clip.Top &&
         y <= bitmap.Clip.Bottom;
}

void CheckSentinel(const NBitmap& bitmap) {
  for (int32_t y = 0; y < bitmap.Height; ++y)
    for (int32_t x = 0; x < bitmap.Width; ++x)
      if (!InsideClip(bitmap, x, y) && *bitmap.Pixel(x, y) != kSentinel) std::abort();
}

void Call(NDrawerToNBitmap& drawer, Bytes& in) {
  switch (in.Byte() % 12) {
  case 0: {
    const NPoint from = in.Point(), to = in.Point();
    drawer.Line(from, to, in.Pen());
    break;
  }
  case 1: {
    const NPoint point = in.Point();
    drawer.LineTo(point, in.Pen());
    break;
  }
  case 2: {
    const NPointD from = in.PointD(), to = in.PointD();
    drawer.Line(from, to, in.Pen());
    break;
  }
  case 3: {
    const NPointD point = in.PointD();
    drawer.LineToF(point, in.Pen());
    break;
  }
  case 4:
    drawer.EndLineTo();
    break;
  case 5: {
    const NRect rect = in.Rect();
    const NColor colour = in.Colour();
    drawer.Rectangle(rect, colour, in.Mode());
    break;
  }
  case 6: {
    const NRect rect = in.Rect();
    const NColor colour = in.Colour();
    drawer.FillRectangle(rect, colour, in.Mode());
    break;
  }
  case 7: {
    const NRect rect = in.Rect();
    const NColor first = in.Colour(), second = in.Colour();
    const int32_t direction = in.Int();
    drawer.FillRectangleGradient(rect, first, second, direction, in.Mode());
    break;
  }
  case 8: {
    const NRect rect = in.Rect();
    const int32_t radius = in.Int();
    const NColor colour = in.Colour();
    drawer.RoundRectangle(rect, radius, colour, in.Mode());
    break;
  }
  case 9: {
    const NRect rect = in.Rect();
    const int32_t radius = in.Int();
    const NColor colour = in.Colour();
    drawer.FillRoundRectangle(rect, radius, colour, in.Mode());
    break;
  }
  case 10: {
    const NPoint centre = in.Point();
    const int32_t radius = in.Int();
    const NColor colour = in.Colour();
    drawer.Circle(centre, radius, colour, in.Mode());
    break;
  }
  default: {
    const NPoint centre = in.Point();
    const int32_t radius = in.Int();
    const NColor colour = in.Colour();
    drawer.FillCircle(centre, radius, colour, in.Mode());
    break;
  }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  NBitmap bitmap(kWidth, kHeight);
  bitmap.Fill(kSentinel);
  // Reversed, empty and one-pixel clips included.
  bitmap.SetClipRect(
      {in.Byte() % 30 - 3, in.Byte() % 26 - 3, in.Byte() % 30 - 3, in.Byte() % 26 - 3});
  // Pixels of every kind inside, transparent ones among them.
  const uint32_t seed = in.Byte() * 0x9E3779B9u;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      if (InsideClip(bitmap, x, y))
        *bitmap.Pixel(x, y) = (x * 0x01030507u + y * 0x0B0D1113u) ^ seed;
  NDrawerToNBitmap drawer(&bitmap);
  for (int32_t calls = 0; calls < 64 && !in.AtEnd(); ++calls) {
    Call(drawer, in);
    CheckSentinel(bitmap);
  }
  return 0;
}
