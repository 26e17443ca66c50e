// libFuzzer target of the software drawer's scaled and turned blits: a small
// source picture and a run of StretchBlt, StretchBltH, StretchBltV,
// RotatedBlt and StretchBltArc calls with hostile rectangles, angles, alphas
// and modes, drawn twice: into a bitmap whose clip leaves a border of
// sentinel pixels, which must stay as they were, and into one clipped to the
// whole, which must show the same pixels inside the first one's clip. Reads
// outside either picture are the sanitizers' to report.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

constexpr int32_t kSide = 32, kBorder = 4;
constexpr uint32_t kSentinel = 0x5AA5C33Cu;

class Reader {
public:
  Reader(const uint8_t* data, size_t size) : Data(data), Left(size) {}
  bool Empty() const { return Left == 0; }
  template <class T>
  T Take() {
    T value{};
    const size_t n = Left < sizeof(T) ? Left : sizeof(T);
    std::memcpy(&value, Data, n);
    Data += n;
    Left -= n;
    return value;
  }

private:
  const uint8_t* Data;
  size_t Left;
};

// Only the blits are called; the other primitives are not this target's.
class BlitsOnly : public NDrawerToNBitmap {
public:
  using NDrawerToNBitmap::FillRectangleGradient;
  using NDrawerToNBitmap::NDrawerToNBitmap;
  using NDrawerToNBitmap::PaintHorizontalGraph;
  using NDrawerToNBitmap::PaintHorizontalIntervalGraph;
  void DoAlignedTextOut(const NFont&, const NRect&, const NString&, uint8_t, NColor,
                        BlendMode) override {}
  void LineTo(NPoint, const NPen&) override {}
  void Line(NPoint, NPoint, const NPen&) override {}
  void LineToF(NPointD, const NPen&) override {}
  void Line(NPointD, NPointD, const NPen&) override {}
  void Rectangle(const NRect&, NColor, BlendMode) override {}
  void FillRectangle(const NRect&, NColor, BlendMode) override {}
  void FillRectangleGradient(const NRect&, NColor, NColor, int32_t, BlendMode) override {}
  void RoundRectangle(const NRect&, int32_t, NColor, BlendMode) override {}
  void FillRoundRectangle(const NRect&, int32_t, NColor, BlendMode) override {}
  void Circle(NPoint, int32_t, NColor, BlendMode) override {}
  void FillCircle(NPoint, int32_t, NColor, BlendMode) override {}
  void FillTriangle(NPoint, NPoint, NPoint, NColor, BlendMode) override {}
  void PolyLine(const NPoint*, int32_t, const NPen&, NPoint) override {}
  void PolyLineF(const NPointD*, int32_t, const NPen&, NPoint) override {}
  void FillPolygon(const NPoint*, int32_t, NColor, BlendMode, NPoint) override {}
  void FillPolygon(const NPointD*, int32_t, NColor, BlendMode, NPoint) override {}
  void PaintHorizontalGraph(const NDrawPoint*, int32_t, double, const NDrawPen&, BlendMode,
                            NPoint) override {}
  void PaintHorizontalIntervalGraph(const NDrawPoint*, const NDrawPoint*, int32_t, const NDrawPen&,
                                    BlendMode, NPoint) override {}
};

// Small coordinates most of the time, now and then any int32.
int32_t Coordinate(Reader& in) {
  const int8_t small = in.Take<int8_t>();
  return small == -128 ? in.Take<int32_t>() : small;
}

NRect Rect(Reader& in) {
  const int32_t x0 = Coordinate(in), y0 = Coordinate(in);
  return {x0, y0, Coordinate(in), Coordinate(in)};
}

void Call(NDrawer& drawer, const NBitmap& source, uint8_t which, const NRect& destination,
          const NRect& sourceRect, float angle, double first, double second, uint8_t alpha) {
  const BlendMode mode = BlendMode(which % 29 - 1); // -1 .. 27
  switch (which / 29 % 5) {
  case 0:
    drawer.StretchBlt(destination, source, sourceRect, alpha, mode);
    break;
  case 1:
    drawer.StretchBltH(destination, source, sourceRect, alpha, mode);
    break;
  case 2:
    drawer.StretchBltV(destination, source, sourceRect, alpha, mode);
    break;
  case 3:
    drawer.RotatedBlt(destination, source, sourceRect, angle, alpha, mode);
    break;
  default:
    drawer.StretchBltArc(destination, source, sourceRect, first, second, alpha, mode);
  }
}

bool Inside(int32_t x, int32_t y) {
  return x >= kBorder && y >= kBorder && x < kSide - kBorder && y < kSide - kBorder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  const int32_t width = in.Take<uint8_t>() % 17, height = in.Take<uint8_t>() % 17;
  NBitmap source(width, height);
  for (int32_t i = 0; i < width * height; ++i)
    source.Pixels[i] = in.Take<uint32_t>();

  NBitmap guarded(kSide, kSide), whole(kSide, kSide);
  for (int32_t i = 0; i < kSide * kSide; ++i)
    guarded.Pixels[i] = whole.Pixels[i] = kSentinel ^ uint32_t(i * 2654435761u);
  const NBitmap before(guarded);
  BlitsOnly cut(&guarded), full(&whole);
  cut.SetClipRect(NRect{kBorder, kBorder, kSide - 1 - kBorder, kSide - 1 - kBorder});
  for (int32_t calls = 0; calls < 16 && !in.Empty(); ++calls) {
    const uint8_t which = in.Take<uint8_t>(), alpha = in.Take<uint8_t>();
    const NRect destination = Rect(in), sourceRect = Rect(in);
    const float angle = in.Take<float>();
    const double first = in.Take<double>(), second = in.Take<double>();
    Call(cut, source, which, destination, sourceRect, angle, first, second, alpha);
    Call(full, source, which, destination, sourceRect, angle, first, second, alpha);
  }
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      if (*guarded.Pixel(x, y) != (Inside(x, y) ? *whole.Pixel(x, y) : *before.Pixel(x, y)))
        std::abort();
  return 0;
}
