/*
 * Maps sample values to pixels and blends them into the bitmap, one channel after another, so
 * later channels mix with the ones already drawn. RenderWaveform clamps the frame range and builds
 * the WaveformAxes that every later step uses to turn a value into a pixel. DrawLines then joins
 * single samples through DrawWaveformLine, or DrawColumns reduces each pixel's samples to one bar
 * for DrawSpan. Both paths end in BlendWaveformPixel and write only inside bitmap.Clip, whose
 * edges are inclusive. NaN samples are skipped on both paths.
 */
#include "signal/samples/NWaveformRender.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/containers/NException.h"
#include "signal/samples/NAudioSamples.h"

namespace {

// Pixel coordinates of far-off values are held where clipping still works in
// 64 bits.
constexpr double kCoordinateLimit = 1 << 30;

// The clamp must come before the cast, because converting a double outside the int32_t range is
// undefined.
int32_t ToCoordinate(double value) {
  return static_cast<int32_t>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

uint32_t Channel(uint32_t pixel, int32_t shift) {
  return (pixel >> shift) & 0xFF;
}

bool IsMagnitudeMode(int32_t mode) {
  return mode >= 1 && mode <= 4;
}

float Scaled(float x, int32_t mode) {
  switch (mode) {
  case kWaveformScaleMagnitude:
    return WaveformScaleMagnitude(x);
  case kWaveformScalePower:
    return WaveformScalePower(x);
  case kWaveformScaleLog80:
    return WaveformScaleLog80(x);
  case kWaveformScaleLog120:
    return WaveformScaleLog120(x);
  default:
    return x;
  }
}

bool Inside(const NRect& clip, int32_t x, int32_t y) {
  return x >= clip.Left && x <= clip.Right && y >= clip.Top && y <= clip.Bottom;
}

// The axes of one render: time along one, value along the other.
struct WaveformAxes {
  bool Vertical;
  int32_t Width, Height;
  double High, K;
  int32_t Mode;

  // High lands on pixel 0 and the low limit one past the last pixel. With limits 1 and -1 over 200
  // pixels K is 100, so 0 gives 100 and -1 gives 200, which clipping removes.
  int32_t ValuePixel(float v) const { return ToCoordinate((High - Scaled(v, Mode)) * K); }
  int32_t TimePixels() const { return Vertical ? Height : Width; }
};

// n counts the steps between samples, so x must hold n + 1 values.
void DrawLines(NBitmap& bitmap, const WaveformAxes& axes, const float* x, int32_t n,
               const WaveformPen& pen) {
  // A single frame has no time extent and is drawn as a straight line across the whole time axis.
  if (n == 0) {
    if (std::isnan(x[0])) return;
    const int32_t v = axes.ValuePixel(x[0]);
    if (axes.Vertical)
      DrawWaveformLine(bitmap, {v, 0}, {v, axes.Height}, pen);
    else
      DrawWaveformLine(bitmap, {0, v}, {axes.Width, v}, pen);
    return;
  }
  // The path starts at time zero in the middle of the value axis, and the first stroke joins that
  // point to the first sample.
  NPoint current =
      axes.Vertical ? NPoint{axes.Width / 2, axes.Height - 1} : NPoint{0, axes.Height / 2};
  const double step = 1.0 / n;
  for (int32_t i = 0; i <= n; ++i) {
    // A NaN is passed over without moving current, so the line bridges the gap between its numeric
    // neighbours.
    if (std::isnan(x[i])) continue;
    const int32_t v = axes.ValuePixel(x[i]);
    // Vertical pictures run time from bottom to top. With n = 4 and a length of 400, the
    // horizontal positions are 0, 100, 200, 300 and 400, and the vertical ones are the same in
    // reverse.
    const NPoint point = axes.Vertical
                             ? NPoint{v, static_cast<int32_t>((n - i) * axes.Height * step)}
                             : NPoint{static_cast<int32_t>(i * axes.Width * step), v};
    // A line of zero length would still blend its end pixel once more and change its colour.
    if (point == current) continue;
    DrawWaveformLine(bitmap, current, point, pen);
    current = point;
  }
  bitmap.Current = current;
}

// Minimum and maximum of the numbers among count samples; false when none is.
bool RangeOf(const float* x, int64_t count, float& low, float& high) {
  // low and high stay unwritten when the result is false, so a caller must test it before reading
  // them.
  bool found = false;
  for (int64_t i = 0; i < count; ++i) {
    if (std::isnan(x[i])) continue;
    low = found ? std::min(low, x[i]) : x[i];
    high = found ? std::max(high, x[i]) : x[i];
    found = true;
  }
  return found;
}

// Fills the inclusive run from..to at one time position. The ends may come in either order, and
// vertical pictures mirror the time pixel so that time zero is the bottom row.
void DrawSpan(NBitmap& bitmap, const WaveformAxes& axes, int32_t timePixel, int32_t from,
              int32_t to, uint32_t colour) {
  const NRect& clip = bitmap.Clip;
  if (from > to) std::swap(from, to);
  const int32_t column = axes.Vertical ? axes.Height - 1 - timePixel : timePixel;
  if (axes.Vertical) {
    if (column < clip.Top || column > clip.Bottom) return;
    for (int32_t x = std::max(from, clip.Left); x <= std::min(to, clip.Right); ++x)
      BlendWaveformPixel(*bitmap.Pixel(x, column), colour, 255, 0xF0, true);
  } else {
    if (column < clip.Left || column > clip.Right) return;
    for (int32_t y = std::max(from, clip.Top); y <= std::min(to, clip.Bottom); ++y)
      BlendWaveformPixel(*bitmap.Pixel(column, y), colour, 255, 0xF0, true);
  }
}

// Needs at least as many samples as time pixels, which the choice in RenderWaveform ensures; each
// pixel then owns one sample or more.
void DrawColumns(NBitmap& bitmap, const WaveformAxes& axes, const float* x, int64_t n,
                 uint32_t colour) {
  const int64_t pixels = axes.TimePixels();
  float previousLow = 0.0f, previousHigh = 0.0f;
  int64_t begin = 0;
  for (int64_t p = 0; p < pixels; ++p) {
    // Integer bounds give every sample to exactly one pixel. Ten samples over 4 pixels end at 2,
    // 5, 7 and 10. The product needs 64 bits.
    const int64_t end = (p + 1) * (n + 1) / pixels;
    float low, high;
    const bool found = RangeOf(x + begin, end - begin, low, high);
    begin = end;
    if (!found) continue;
    low = std::max(low, -1.0f);
    high = std::min(high, 1.0f);
    // Stretches the bar until it meets the previous one, so that steep signals show no gaps. After
    // a bar of 0.1..0.2, a range of 0.5..0.6 becomes 0.2..0.6. The first bar is stretched to zero
    // in the same way.
    high = std::max(high, previousLow);
    low = std::min(low, previousHigh);
    previousLow = low;
    previousHigh = high;
    const int32_t lastValuePixel = (axes.Vertical ? axes.Width : axes.Height) - 1;
    // A range with both signs has zero as its smallest magnitude, which neither end shows. For
    // -0.6..0.4 the bar therefore runs from the pixel of 0.6 to the last pixel. A range on one
    // side of zero can use its scaled ends, and DrawSpan swaps them when negative values reverse
    // their order.
    const bool crossesZero = IsMagnitudeMode(axes.Mode) && low < 0.0f && high > 0.0f;
    const int32_t from = axes.ValuePixel(crossesZero ? std::max(-low, high) : high);
    const int32_t to = crossesZero ? lastValuePixel : axes.ValuePixel(low);
    DrawSpan(bitmap, axes, static_cast<int32_t>(p), from, to, colour);
  }
}

} // namespace

float WaveformScaleMagnitude(float x) {
  return std::abs(x);
}

float WaveformScalePower(float x) {
  return x * x;
}

// Maps -80..0 dB linearly to 0..1: the factor is 20 / ln(10) / 80. An input of 0.1 (-20 dB) gives
// 0.75. The threshold also keeps zero away from the logarithm.
float WaveformScaleLog80(float x) {
  const float a = std::abs(x);
  return a < 0.0001f ? 0.0f : static_cast<float>(std::log(a) * 0.10857362047581297 + 1.0);
}

// The same mapping over 120 dB, so 0.001 (-60 dB) gives 0.5.
float WaveformScaleLog120(float x) {
  const float a = std::abs(x);
  return a < 0.000001f ? 0.0f : static_cast<float>(std::log(a) * 0.07238241365054197 + 1.0);
}

void BlendWaveformPixel(uint32_t& destination, uint32_t colour, int32_t weight, uint8_t floor,
                        bool isFull) {
  const uint32_t colourAlpha = colour >> 24;
  // Adding one before the shift lets full values survive it: alpha 255 at weight 128 gives 128,
  // and a full pixel keeps the colour's alpha exactly.
  const uint32_t a = isFull ? (colourAlpha * 255 + 255) >> 8 : ((colourAlpha + 1) * weight) >> 8;
  const uint32_t alphaFloor = isFull ? (floor * 255u + 255) >> 8 : ((floor + 1u) * weight) >> 8;
  uint32_t result;
  // A fully transparent pixel takes the colour unmixed, since its own colour was not visible.
  if (Channel(destination, 24) == 0) {
    result = (colour & 0x00FFFFFF) | a << 24;
  } else {
    result = destination & 0xFF000000;
    for (int32_t shift = 0; shift < 24; shift += 8) {
      const uint32_t d = Channel(destination, shift);
      // Even an opaque colour only reaches the average with what is there: 200 over 0 gives 100.
      // The cases 255 and 0 are taken apart because the shift divides by 256 and would lose one
      // level.
      const uint32_t m = (Channel(colour, shift) + d) >> 1;
      const uint32_t mixed = a == 255 ? m : a == 0 ? d : (m * a + d * (255 - a)) >> 8;
      result |= mixed << shift;
    }
  }
  const uint32_t alpha = std::max(Channel(result, 24), alphaFloor);
  destination = (result & 0x00FFFFFF) | alpha << 24;
}

// Steps along the longer axis and splits each position between two neighbouring pixels across it.
// bitmap.Current moves to the drawn end, and stays as it was when the clip rejects the line.
void DrawWaveformLine(NBitmap& bitmap, NPoint from, NPoint to, const WaveformPen& pen) {
  if (!ClipLineToRect(bitmap.Clip, from, to)) return;
  const int64_t dx = int64_t{to.X} - from.X;
  const int64_t dy = int64_t{to.Y} - from.Y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t d = xMajor ? std::llabs(dx) : std::llabs(dy);
  const int64_t minorLength = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int32_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int32_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  int32_t major = xMajor ? from.X : from.Y;
  int32_t minor = xMajor ? from.Y : from.X;
  // e stays within -d..d, and (e + d) / 2d is the fraction of the way to the next minor pixel.
  // From (0,0) to (4,1), c takes 0, 64, 128 and 192 before the full end pixel.
  int64_t e = -d;
  const auto plot = [&](int32_t majorAt, int32_t minorAt, int32_t weight) {
    const int32_t x = xMajor ? majorAt : minorAt;
    const int32_t y = xMajor ? minorAt : majorAt;
    // The neighbour at minor + minorStep can lie outside the clip even though the line itself was
    // clipped.
    if (Inside(bitmap.Clip, x, y))
      BlendWaveformPixel(*bitmap.Pixel(x, y), pen.Colour, weight, pen.AlphaFloor, false);
  };
  for (int64_t i = 0; i < d; ++i) {
    // Coverage of the neighbour across the minor axis, 0..255.
    const int32_t c = static_cast<int32_t>(std::llabs(((e + d) << 8) / (2 * d)));
    if (c <= 254) plot(major, minor, 255 - c);
    if (c != 0) plot(major, minor + minorStep, c);
    e += 2 * minorLength;
    if (e >= d) {
      e -= 2 * d;
      minor += minorStep;
    }
    major += majorStep;
  }
  if (Inside(bitmap.Clip, to.X, to.Y))
    BlendWaveformPixel(*bitmap.Pixel(to.X, to.Y), pen.Colour, 255, pen.AlphaFloor, true);
  bitmap.Current = to;
}

void RenderWaveform(const NAudioSamples& samples, NBitmap& bitmap, bool vertical, int32_t first,
                    int32_t last, double low, double high, uint32_t evenColour, uint32_t oddColour,
                    int32_t scaleMode) {
  if (bitmap.Width <= 0 || bitmap.Height <= 0) NException::Raise("Bitmap is not initialized.");
  const int32_t frames = samples.GetFrameCount();
  // Equal limits would make the span zero and the value scale a division by zero.
  if (frames == 0 || !(high != low)) return;
  first = std::clamp(first, 0, frames - 1);
  // last has no lower clamp, so a range ending before first gives a negative n and draws nothing.
  last = std::min(last, frames - 1);
  const int64_t n = int64_t{last} - first;
  if (n < 0) return;
  const double span = high - low;
  const WaveformAxes axes{
      vertical, bitmap.Width, bitmap.Height, high, (vertical ? bitmap.Width : bitmap.Height) / span,
      scaleMode};
  for (int32_t c = 0; c < samples.GetChannelCount(); ++c) {
    const float* x = samples.GetChannel(c) + first;
    const uint32_t colour = (c % 2 == 0) ? evenColour : oddColour;
    if (n < axes.TimePixels())
      DrawLines(bitmap, axes, x, static_cast<int32_t>(n), WaveformPen{colour, 0xF0});
    else
      DrawColumns(bitmap, axes, x, n, colour);
  }
}
