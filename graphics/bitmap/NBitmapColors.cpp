// The bitmap's colour operations: inversions, contrast, hue and saturation,
// colour adjustments, transparent-colour filling and frame-coded strips.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/containers/NRounding.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/streams/NStream.h"
#include "text/format/NColour.h"

namespace {

// Stands for a transparent pixel that has no colour yet; its alpha is 0, so a visible pixel never
// equals it.
constexpr uint32_t kMarker = 0x00FF0000u;

uint32_t Channel(uint32_t pixel, int32_t channel) {
  return pixel >> (8 * channel) & 0xFF;
}

// Channels must already be within 0 .. 255, since a larger value would spill into the next byte.
uint32_t WithChannels(uint32_t alphaOf, uint32_t blue, uint32_t green, uint32_t red) {
  return (alphaOf & 0xFF000000u) | red << 16 | green << 8 | blue;
}

uint32_t Clamped(int64_t value) {
  return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, 255));
}

// Fractions of full scale in 0 .. 255 steps, halves to even.
int64_t Scaled(double fraction) {
  return RoundToInt32(fraction * 255);
}

// Byte-wise (a + b - 128) modulo 256 of four bytes at once: the low seven
// bits add without crossing bytes, the top bits by exclusive-or, and adding
// 128 to a byte flips its top bit.
uint32_t AddDelta(uint32_t stored, uint32_t base) {
  // Example for one byte: stored 0x85 on base 0x10 gives 0x05 + 0x10 = 0x15, the exclusive-or of
  // the top bits makes it 0x95, and the last flip gives 0x15, which is 133 + 16 - 128 = 21.
  const uint32_t sum =
      ((stored & 0x7F7F7F7Fu) + (base & 0x7F7F7F7Fu)) ^ ((stored ^ base) & 0x80808080u);
  return sum ^ 0x80808080u;
}

// The tint of colorize without the brightness flag, mixed by the tint's alpha.
uint32_t Tinted(uint32_t pixel, const NColorAdjustment& adjustment, uint8_t targetHue,
                uint8_t targetSaturation) {
  uint8_t hue, saturation, value;
  RgbToHsv(pixel, hue, saturation, value);
  uint32_t tinted = pixel;
  if (adjustment.ColorizeSaturation)
    HsvToRgb(tinted, targetHue, targetSaturation,
             uint8_t(std::max({Channel(pixel, 0), Channel(pixel, 1), Channel(pixel, 2)})));
  else
    HsvToRgb(tinted, targetHue, saturation, value);
  const uint32_t k = adjustment.Colorize >> 24;
  // The mix below divides by 256 while its weights add up to 255, so at full strength it would
  // turn a channel of 255 into 254.
  if (k == 255) return tinted;
  uint32_t mixed[3];
  for (int32_t channel = 0; channel < 3; ++channel)
    mixed[channel] = (Channel(pixel, channel) * (255 - k) + Channel(tinted, channel) * k) >> 8;
  return WithChannels(pixel, mixed[0], mixed[1], mixed[2]);
}

} // namespace

void NBitmap::InvertColors() {
  for (uint32_t& colour : ColorEntries())
    colour ^= 0x00FFFFFFu;
  MarkChanged();
}

void NBitmap::InvertBrightness() {
  for (uint32_t& colour : ColorEntries()) {
    const uint32_t m = std::max({Channel(colour, 0), Channel(colour, 1), Channel(colour, 2)});
    // Black has no ratio between its channels to keep and would divide by zero; it becomes white.
    if (m == 0) {
      colour |= 0x00FFFFFFu;
      continue;
    }
    uint32_t channels[3];
    // No channel exceeds m, so no result exceeds 255 - m. Example: 200, 100, 50 has m = 200 and
    // becomes 55, 27, 13.
    for (int32_t channel = 0; channel < 3; ++channel)
      channels[channel] = Channel(colour, channel) * (255 - m) / m;
    colour = WithChannels(colour, channels[0], channels[1], channels[2]);
  }
  MarkChanged();
}

void NBitmap::AdjustContrastBrightness(double contrast, double brightness) {
  const int64_t c = Scaled(contrast), b = Scaled(brightness);
  // A contrast of 255 steps (factor 1) with brightness 0 changes no colour, so the pass is
  // skipped, though the bitmap is still marked changed.
  if (c != 255 || b != 0) {
    uint32_t table[256];
    // The result depends on the channel value alone, so 256 entries serve a picture of any size.
    // Contrast turns about 127: at factor 2, c is 510 and 100 becomes -27 x 510 / 255 + 127 = 73.
    for (int64_t v = 0; v < 256; ++v)
      table[v] = Clamped((v - 127) * c / 255 + b + 127);
    for (uint32_t& colour : ColorEntries())
      colour = WithChannels(colour, table[Channel(colour, 0)], table[Channel(colour, 1)],
                            table[Channel(colour, 2)]);
  }
  MarkChanged();
}

void NBitmap::AdjustHsv(double hue, double saturation, double value) {
  const int64_t h = Scaled(hue), s = Scaled(saturation), v = Scaled(value);
  if (h != 0 || s != 0 || v != 0) {
    for (uint32_t& colour : ColorEntries()) {
      uint8_t ph, ps, pv;
      RgbToHsv(colour, ph, ps, pv);
      // The remainder of a negative sum is negative, hence the added 256: hue 10 shifted by -30
      // gives -20, then 236.
      const uint8_t newHue = uint8_t(((ph + h) % 256 + 256) % 256);
      // Saturation is scaled by (s + 256) / 256, so 0 keeps it and -128 turns 200 into 100; value
      // is simply added.
      HsvToRgb(colour, newHue, uint8_t(Clamped(ps * (s + 256) / 256)), uint8_t(Clamped(pv + v)));
    }
  }
  MarkChanged();
}

void NBitmap::AdjustSaturation(int32_t offset, float factor) {
  for (uint32_t& colour : ColorEntries()) {
    uint8_t h, s, v;
    RgbToHsv(colour, h, s, v);
    // The product is held to the int32 range first, so adding the offset in 64 bits cannot
    // overflow.
    const int64_t scaled = SaturateToInt<int32_t>(double(float(s) * factor));
    HsvToRgb(colour, h, uint8_t(Clamped(offset + scaled)), v);
  }
  MarkChanged();
}

void NBitmap::ApplyColorAdjustment(const NColorAdjustment& adjustment) {
  if (!adjustment.ChangesImage()) return;
  const uint32_t target = adjustment.Colorize;
  uint8_t targetHue, targetSaturation, targetValue;
  RgbToHsv(target, targetHue, targetSaturation, targetValue);
  const bool tints = (target >> 24) != 0; // a tint of alpha 0 mixes in nothing
  if (tints && adjustment.ColorizeBrightness) {
    for (uint32_t& colour : ColorEntries())
      ColorizePixel(colour, target, adjustment.ColorizeSaturation, true,
                    adjustment.ColorizeAlgorithm);
  } else if (tints) {
    for (uint32_t& colour : ColorEntries())
      colour = Tinted(colour, adjustment, targetHue, targetSaturation);
  }
  // Both calls work on the tinted colours, so their order matters. With neutral settings they
  // change no colour, but they still set Changed for the tint.
  AdjustContrastBrightness(adjustment.AdjustContrast, adjustment.AdjustBrightness);
  AdjustHsv(adjustment.AdjustHue, adjustment.AdjustSaturation, 0);
}

void NBitmap::FillTransparentColors() {
  if (!HasPixels()) return;
  uint32_t* pixels = Pixels.Items();
  for (int64_t i = 0; i < Area(); ++i)
    if ((pixels[i] >> 24) == 0) pixels[i] = kMarker;
  // Every pixel enters the list at most once: when it first takes a colour.
  NPixelBlock<int32_t> work;
  work.Allocate(Area());
  int64_t listed = 0;
  for (int32_t x = 0; x < Width; ++x)
    for (int32_t y = 0; y < Height; ++y) {
      uint32_t& pixel = *Pixel(x, y);
      if ((pixel >> 24) != 0) continue;
      // The neighbour with the highest alpha wins, the first one met on a tie. Since best starts
      // at 0, transparent neighbours never count, not even those coloured earlier in this scan.
      uint32_t best = 0;
      for (int32_t nx = x - 1; nx <= x + 1; ++nx)
        for (int32_t ny = y - 1; ny <= y + 1; ++ny) {
          if ((nx == x && ny == y) || nx < 0 || ny < 0 || nx >= Width || ny >= Height) continue;
          const uint32_t neighbour = *Pixel(nx, ny);
          if ((neighbour >> 24) <= best) continue;
          best = neighbour >> 24;
          const uint32_t rgb = neighbour & 0x00FFFFFFu;
          // A pure red neighbour gives 0x00FE0000. Taken unchanged, the pixel would still look
          // uncoloured and could be listed twice, while work has room for one entry per pixel.
          pixel = rgb == kMarker ? 0x00FE0000u : rgb; // never the marker itself
        }
      if (best > 0) work[listed++] = int32_t(int64_t{y} * Width + x);
    }
  // The list is a queue that grows while it is read: pixels next to visible ones come first, then
  // their neighbours, so colours spread outwards ring by ring. Visible and already coloured pixels
  // fail the marker test, which ends the loop.
  for (int64_t next = 0; next < listed; ++next) {
    const int32_t x = int32_t(work[next] % Width), y = int32_t(work[next] / Width);
    const uint32_t colour = *Pixel(x, y);
    for (int32_t nx = x - 1; nx <= x + 1; ++nx)
      for (int32_t ny = y - 1; ny <= y + 1; ++ny) {
        if (nx < 0 || ny < 0 || nx >= Width || ny >= Height) continue;
        uint32_t& neighbour = *Pixel(nx, ny);
        if (neighbour != kMarker) continue;
        neighbour = colour;
        work[listed++] = int32_t(int64_t{ny} * Width + nx);
      }
  }
}

void NBitmap::DecodeFrameDeltas(int32_t frameRows) {
  ConvertToTrueColor();
  const int64_t n = int64_t{frameRows} * Width, total = Area();
  // No frame above to decode against: a strip of one frame, or no rows.
  if (!HasPixels() || n <= 0 || n >= total) return;
  // Going upwards matters: pixel i is decoded by the time i + n needs it. With n = 4, pixel 9
  // builds on 5, which was built on 1.
  uint32_t* pixels = Pixels.Items();
  for (int64_t i = 0; i < total - n; ++i)
    pixels[i + n] = AddDelta(pixels[i + n], pixels[i]);
}

void NBitmap::ReadAlphaPlane(int32_t frameRows, NStream& stream) {
  constexpr int64_t kPiece = 4096;
  ConvertToTrueColor();
  if (!HasPixels()) return;
  const int64_t count = Area();
  // The plane is read and decoded in its own block, so a read error is thrown before any pixel's
  // alpha is replaced.
  NPixelBlock<uint8_t> alphas;
  alphas.Allocate(count);
  for (int64_t done = 0; done < count;) {
    // The last piece may be shorter: 10000 bytes are read as 4096, 4096 and 1808.
    const int64_t piece = std::min(kPiece, count - done);
    if (stream.Read(alphas.Items() + done, piece) < piece) NStream::ThrowReadError();
    done += piece;
  }
  const int64_t n = int64_t{frameRows} * Width;
  // The base is i % n, a byte of the first frame, which the loop never alters, and not the frame
  // above as in DecodeFrameDeltas. A plane of one frame is used as read.
  if (frameRows < Height && n > 0)
    for (int64_t i = n; i < count; ++i)
      alphas[i] = uint8_t(alphas[i] + alphas[i % n] - 128);
  uint32_t* pixels = Pixels.Items();
  for (int64_t i = 0; i < count; ++i)
    pixels[i] = (pixels[i] & 0x00FFFFFFu) | uint32_t{alphas[i]} << 24;
}
