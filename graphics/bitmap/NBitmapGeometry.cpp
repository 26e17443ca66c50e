// The bitmap's fills, copies, flips, turns and resizing.

#include <algorithm>
#include <cstring>
#include <utility>

#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NRotation.h"
#include "platform/ipp/NIppImage.h"

namespace {

// The quarter turn clockwise of a width x height grid into a height x width
// one: the new (x, y) is the old (y, height - 1 - x).
template <class T>
void TurnClockwise(const T* from, int32_t width, int32_t height, T* to) {
  // Each new row is an old column read from the bottom up: rows 0 1 2 / 3 4 5 become 3 0 / 4 1 / 5
  // 2. The two grids must not overlap, since nothing is buffered.
  for (int32_t y = 0; y < width; ++y)
    for (int32_t x = 0; x < height; ++x)
      to[int64_t{y} * height + x] = from[int64_t{height - 1 - x} * width + y];
}

template <class T>
void SwapRows(T* rows, int32_t width, int32_t height) {
  // Stopping at half the height swaps each pair once; the middle row of an odd height stays in
  // place.
  for (int32_t i = 0; i < height / 2; ++i)
    std::swap_ranges(rows + int64_t{i} * width, rows + int64_t{i + 1} * width,
                     rows + int64_t{height - 1 - i} * width);
}

uint32_t Channel(uint32_t pixel, int32_t channel) {
  return pixel >> (8 * channel) & 0xFF;
}

// A 2 by 2 block of pixels averaged by their alphas.
uint32_t AverageBlock(const uint32_t block[4]) {
  uint32_t alphas[4], sum = 0;
  for (int32_t i = 0; i < 4; ++i)
    sum += alphas[i] = block[i] >> 24;
  // Four transparent pixels have no weight to divide by; the first one stands for the block, its
  // colour included.
  if (sum == 0) return block[0];
  uint32_t result = (sum >> 2) << 24;
  for (int32_t channel = 0; channel < 3; ++channel) {
    uint32_t value = 0;
    // With four opaque pixels the weights are equal, so a plain average does. Otherwise a
    // transparent pixel's colour counts for nothing: one opaque pixel of red 200 among three
    // transparent ones gives red 200 at alpha 255 / 4 = 63.
    if (sum == 4 * 255) {
      for (int32_t i = 0; i < 4; ++i)
        value += Channel(block[i], channel);
      value >>= 2;
    } else {
      for (int32_t i = 0; i < 4; ++i)
        value += Channel(block[i], channel) * alphas[i];
      value /= sum;
    }
    result |= value << (8 * channel);
  }
  return result;
}

int32_t StepOf(const NBitmap& bitmap) {
  return bitmap.Width * 4;
}

} // namespace

void NBitmap::FillRect(NRect& rect, uint32_t colour) {
  // Clip is a public field and may reach past the picture; the bounded copy keeps the fill inside
  // the pixel memory.
  const NRect clip = BoundedClip();
  rect = {std::max(rect.Left, clip.Left), std::max(rect.Top, clip.Top),
          std::min(rect.Right, clip.Right), std::min(rect.Bottom, clip.Bottom)};
  if (rect.IsEmpty() || !HasPixels()) return;
  // The four bytes are copied in memory order, so each channel value lines up with the same byte
  // of a stored pixel.
  uint8_t value[4];
  std::memcpy(value, &colour, 4);
  ippiSet_8u_C4R(value, reinterpret_cast<Ipp8u*>(Pixel(rect.Left, rect.Top)), StepOf(*this),
                 {rect.Right - rect.Left + 1, rect.Bottom - rect.Top + 1});
  MarkChanged();
}

void NBitmap::CopyRect(NRect& destination, const NBitmap& source, NPoint& position) {
  if (!HasPixels() || !source.HasPixels()) return;
  const NRect clip = Clip;
  // ClipBlit reads the Clip member, so the bounded rectangle is put there for the call and the
  // caller's own is restored before either way out.
  Clip = BoundedClip();
  const bool empty = ClipBlit(destination, source, position);
  Clip = clip;
  if (empty) return;
  const IppiSize size = {destination.Right - destination.Left + 1,
                         destination.Bottom - destination.Top + 1};
  const Ipp8u* from = reinterpret_cast<const Ipp8u*>(source.Pixel(position.X, position.Y));
  Ipp8u* to = reinterpret_cast<Ipp8u*>(Pixel(destination.Left, destination.Top));
  int32_t sourceStep = StepOf(source), step = StepOf(*this);
  // Moving rows 0 .. 3 to 2 .. 5 from the top would overwrite row 2 before it is read. Starting at
  // the last row with negative steps reads each row first.
  if (&source == this && destination.Top > position.Y) {
    // Downwards within one picture: the last rows first.
    from += int64_t{size.height - 1} * sourceStep;
    to += int64_t{size.height - 1} * step;
    sourceStep = -sourceStep;
    step = -step;
  }
  ippiCopy_8u_C4R(from, sourceStep, to, step, size);
  MarkChanged();
}

void NBitmap::FlipVertical() {
  if (HasIndices())
    SwapRows(Indices.Items(), Width, Height);
  else if (HasPixels())
    SwapRows(Pixels.Items(), Width, Height);
  MarkChanged();
}

void NBitmap::RotateClockwise() {
  // The turn cannot be done in place because the sides swap, so it is built aside and taken over.
  NBitmap turned;
  if (HasIndices()) {
    turned.SetSizePalette(Height, Width);
    std::memcpy(turned.PaletteColors.Items(), PaletteColors.Items(), kPaletteSize * 4);
    TurnClockwise(Indices.Items(), Width, Height, turned.Indices.Items());
  } else if (HasPixels()) {
    turned.SetSize(Height, Width);
    TurnClockwise(Pixels.Items(), Width, Height, turned.Pixels.Items());
  }
  // A bitmap without memory leaves turned empty, and then its size is kept as it was.
  if (turned.Width > 0) TakeMemoryFrom(turned);
  MarkChanged();
}

void NBitmap::HalfSizeFrom(const NBitmap& source) {
  // Sizing this bitmap would release the very pixels to be read, so a copy serves as the source.
  if (&source == this) {
    const NBitmap copy(source);
    HalfSizeFrom(copy);
    return;
  }
  // Rounding down keeps 2 * x + 1 and 2 * y + 1 inside the source: a width of 5 gives 2 and reads
  // columns 0 .. 3.
  const int32_t width = source.Width / 2, height = source.Height / 2;
  if (source.HasIndices()) {
    SetSizePalette(width, height);
    if (!HasIndices()) return;
    std::memcpy(PaletteColors.Items(), source.PaletteColors.Items(), kPaletteSize * 4);
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* from = source.Indices.Items() + int64_t{2 * y} * source.Width;
      uint8_t* to = IndexRow(y);
      for (int32_t x = 0; x < width; ++x)
        to[x] = from[2 * x];
    }
  } else {
    SetSize(width, height);
    // Without source pixels the white ones just made by SetSize must not pass for a result.
    if (!HasPixels() || !source.HasPixels()) {
      Free();
      return;
    }
    for (int32_t y = 0; y < height; ++y) {
      const uint32_t* top = source.Pixel(0, 2 * y);
      const uint32_t* bottom = top + source.Width;
      uint32_t* to = Pixel(0, y);
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t block[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
        to[x] = AverageBlock(block);
      }
    }
  }
  MarkChanged();
}

void NBitmap::ResizeFrom(const NBitmap& source, int32_t width, int32_t height, int32_t filter) {
  if (&source == this) {
    Resize(width, height, filter);
    return;
  }
  if (width <= 0 || height <= 0 || (!source.HasPixels() && !source.HasIndices())) {
    Free();
    MarkChanged();
    return;
  }
  if (width == source.Width / 2 && height == source.Height / 2) {
    HalfSizeFrom(source);
    return;
  }
  // Index bytes are no colours and cannot be mixed, so a true-colour copy is resampled; the second
  // call finds PaletteMode cleared and does not come here again.
  if (source.PaletteMode) {
    NBitmap colours(source);
    colours.ConvertToTrueColor();
    ResizeFrom(colours, width, height, filter);
    return;
  }
  // Without this, SetSize could take its same-size path and keep a narrower clip rectangle, which
  // would limit StretchCopy to part of the picture.
  Free();
  SetSize(width, height);
  // Widening replaces nearest neighbour by bilinear; bicubic stays.
  if (width > source.Width && filter < kFilterBicubic) filter = kFilterBilinear;
  NRect whole = {0, 0, width - 1, height - 1};
  StretchCopy(whole, source, 0, 0, float(source.Width - 1), float(source.Height - 1), 0xFFFFFFFFu,
              filter);
}

void NBitmap::Resize(int32_t width, int32_t height, int32_t filter) {
  if (width == Width && height == Height) return;
  NBitmap resized;
  // The target is a separate bitmap, so ResizeFrom does not call back into Resize.
  resized.ResizeFrom(*this, width, height, filter);
  TakeMemoryFrom(resized);
  MarkChanged();
}

void NBitmap::RotatedCopy(NRect& destination, const NBitmap& source, float sourceX1, float sourceY1,
                          float sourceX2, float sourceY2, float angle, uint32_t colour) {
  // The rotation is set up from the whole destination, before it is clipped; the clipped rectangle
  // would shift the centre and the scale of the mapping.
  const NRotation rotation(destination, sourceX1, sourceY1, sourceX2, sourceY2, angle);
  const NRect clip = BoundedClip();
  destination = {std::max(destination.Left, clip.Left), std::max(destination.Top, clip.Top),
                 std::min(destination.Right, clip.Right),
                 std::min(destination.Bottom, clip.Bottom)};
  if (destination.IsEmpty() || !HasPixels() || !source.HasPixels()) return;
  const uint32_t alpha = colour >> 24;
  for (int32_t y = destination.Top; y <= destination.Bottom; ++y) {
    const float v = rotation.RowOffset(y);
    uint32_t* out = Pixel(0, y);
    for (int32_t x = destination.Left; x <= destination.Right; ++x) {
      float px, py;
      if (!rotation.Map(x, v, px, py)) continue;
      const uint32_t pixel = source.SampleBilinear(px, py);
      // Adding 1 to the sampled alpha makes the shift by 8 exact at full scale: 255 with 255 stays
      // 255, 255 with 128 gives 128, and 0 stays 0.
      out[x] = (pixel & 0x00FFFFFFu) | (((pixel >> 24) + 1) * alpha >> 8) << 24;
    }
  }
}

void NBitmap::VerticalLineOverlay(int32_t x, int32_t y1, int32_t y2, uint32_t colour) {
  const NRect clip = BoundedClip();
  if (x < clip.Left || x > clip.Right || !HasPixels()) return;
  const int32_t first = std::max(std::min(y1, y2), clip.Top);
  const int32_t last = std::min(std::max(y1, y2), clip.Bottom);
  const uint32_t colourAlpha = colour >> 24;
  // Maps alpha so that the ends stay exact: 0 gives 0, 128 gives 128 and 255 gives 255.
  const uint32_t weight = (colourAlpha * 255 + 255) >> 8;
  for (int32_t y = first; y <= last; ++y) {
    uint32_t& pixel = *Pixel(x, y);
    const uint32_t alpha = pixel >> 24;
    // A transparent pixel's stored colour is invisible and must not tint the line, so the colour
    // is taken unmixed.
    if (alpha == 0) {
      pixel = (colour & 0x00FFFFFFu) | weight << 24;
      continue;
    }
    uint32_t rgb = pixel & 0x00FFFFFFu;
    // An opaque colour replaces the pixel's outright, as the division by 256 below would turn 255
    // into 254.
    if (colourAlpha == 255) {
      rgb = colour & 0x00FFFFFFu;
    } else if (colourAlpha != 0) {
      rgb = 0;
      for (int32_t channel = 0; channel < 3; ++channel)
        rgb |= ((Channel(pixel, channel) * (255 - weight) + Channel(colour, channel) * weight) >> 8)
               << (8 * channel);
    }
    // The sum is held to 255, as 128 over 200 would give 328 and overflow the alpha byte.
    pixel = rgb | std::min(weight + alpha, 255u) << 24;
  }
}
