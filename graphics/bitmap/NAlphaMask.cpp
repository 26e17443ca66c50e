/*
 * Makes, loads, resamples, combines and turns byte-per-pixel coverage. New coverage from a stream
 * or a resize is first built in a separate block and then handed to TakeCoverage, which replaces
 * size, clip and derived data together. The drawing operations instead write into the existing
 * block, after HasCoverage has confirmed that it is there and the window has been cut to the clip
 * rectangle and the mask. Rectangle edges are inclusive throughout, hence the many Width - 1 and
 * Height - 1.
 */
#include "graphics/bitmap/NAlphaMask.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/containers/NException.h"
#include "core/containers/NRounding.h"
#include "graphics/bitmap/NStretchClip.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NStream.h"
#include "io/streams/NZlibStream.h"

namespace {

int32_t ReadInt32(NStream& stream) {
  return static_cast<int32_t>(NStream::ReadLittleEndian(stream, 4));
}

// The signs are tested first because two negative sides would multiply to a positive area.
int64_t CheckedMaskArea(int32_t width, int32_t height) {
  if (width < 0 || height < 0) throw std::bad_alloc();
  return CheckedPixelCount(width, height);
}

// Reads count bytes into a block that grows with what arrives, so that a
// header naming a huge size takes no more memory than the stream holds.
// Raises the stream's read error when it ends early.
void ReadGrowing(NStream& stream, int64_t count, NPixelBlock<uint8_t>& out) {
  constexpr int64_t kFirstPiece = 65536;
  NPixelBlock<uint8_t> block;
  block.Allocate(std::min(count, kFirstPiece));
  int64_t filled = 0;
  while (filled < count) {
    if (filled == block.Count()) {
      NPixelBlock<uint8_t> larger;
      // Doubles the block but never past count: for 200000 bytes the sizes are 65536, 131072 and
      // 200000. A count of 0 skips the loop and hands over an empty block.
      larger.Allocate(std::min(count, 2 * block.Count()));
      std::memcpy(larger.Items(), block.Items(), filled);
      block.TakeFrom(larger);
    }
    const int64_t read = stream.Read(block.Items() + filled, block.Count() - filled);
    if (read <= 0) NStream::ThrowReadError();
    filled += read;
  }
  out.TakeFrom(block);
}

// size must be at least 1, or the clamp's upper bound falls below its lower one; StretchCopy
// ensures it by testing HasCoverage.
int32_t Nearest(float position, int32_t size) {
  return std::clamp(RoundToInt32(position), 0, size - 1);
}

// Bilinear in floats, each row's mix taken to its integer part.
uint32_t SampleBilinear(const NAlphaMask& mask, float x, float y) {
  const int32_t cx = BilinearCell(x, mask.Width), cy = BilinearCell(y, mask.Height);
  const float gx = std::clamp(x - float(cx), 0.0f, 1.0f);
  const float gy = std::clamp(y - float(cy), 0.0f, 1.0f);
  // In the last column the right neighbour is the column itself, so nothing is read past the row;
  // the row below is held in the same way.
  const int32_t right = std::min(cx + 1, mask.Width - 1);
  const uint8_t* row = mask.Row(cy);
  const uint8_t* next = mask.Row(std::min(cy + 1, mask.Height - 1));
  // Each cast cuts the fraction off: 10 and 13 mixed half and half give 11, not 11.5. With 20 from
  // the row below and gy 0.5, the result is 15.5, returned as 15.
  const float top = float(uint8_t(float(row[cx]) * (1 - gx) + float(row[right]) * gx));
  const float bottom = float(uint8_t(float(next[cx]) * (1 - gx) + float(next[right]) * gx));
  return uint8_t((bottom - top) * gy + top);
}

} // namespace

void NAlphaMask::Create(int32_t width, int32_t height) {
  Free();
  // The old coverage is already gone here, so a refused size or a failed allocation leaves the
  // mask empty. The sides are set only afterwards, so they do not describe a block that was never
  // made.
  Coverage.Allocate(CheckedMaskArea(width, height));
  Width = width;
  Height = height;
  ClipToWhole();
}

void NAlphaMask::Fill(uint8_t value) {
  if (HasCoverage()) std::memset(Coverage.Items(), value, Area());
  ExtraData.Free();
  DropSpanIndex();
  mColoredBitmap.reset();
}

void NAlphaMask::Free() {
  Coverage.Free();
  ExtraData.Free();
  DropSpanIndex();
  mColoredBitmap.reset();
  Texture.reset();
  MakeEmpty();
}

NBitmap* NAlphaMask::GetColoredBitmap(uint32_t colour) {
  if (mColoredBitmap && mColoredBitmapColor == colour) return mColoredBitmap.get();
  auto bitmap = std::make_unique<NBitmap>();
  if (HasCoverage()) {
    bitmap->SetSize(Width, Height);
    const uint32_t rgb = colour & 0x00FFFFFFu;
    // Adding 1 lets the shift by 8 stand in for a division by 255: alpha 255 becomes 256 and keeps
    // the coverage as it is, while alpha 127 becomes 128 and turns coverage 200 into 100.
    const uint32_t alpha = (colour >> 24) + 1;
    for (int64_t i = 0; i < Area(); ++i)
      bitmap->Pixels[i] = rgb | (alpha * Coverage[i]) >> 8 << 24;
  }
  mColoredBitmap = std::move(bitmap);
  mColoredBitmapColor = colour;
  return mColoredBitmap.get();
}

void NAlphaMask::Read(NStream& stream) {
  char magic[4];
  if (stream.Read(magic, 4) < 4) NStream::ThrowReadError();
  if (std::memcmp(magic, "MASK", 4) != 0) NException::Raise("Alphamask stream content is invalid.");
  const int32_t width = ReadInt32(stream);
  const int32_t height = ReadInt32(stream);
  ReadInt32(stream); // reserved
  ReadInt32(stream); // reserved
  // Filled apart from the mask, which is touched only by TakeCoverage once every byte has arrived.
  NPixelBlock<uint8_t> coverage;
  ReadGrowing(stream, CheckedMaskArea(width, height), coverage);
  TakeCoverage(coverage, width, height);
}

void NAlphaMask::LoadFromMemory(const void* data, int32_t size, bool compressed) {
  // Both streams only read the borrowed block.
  void* bytes = const_cast<void*>(data);
  if (compressed) {
    // Only an NException leads to the second attempt; a std::bad_alloc, as from a refused size,
    // goes straight to the caller.
    try {
      NMemoryStream block;
      block.Attach(bytes, std::max(size, 0));
      NZlibStream inflater;
      inflater.Attach(&block, false, NCompressingStream::kBestQuality);
      Read(inflater);
      return;
    } catch (const NException&) {
      // Perhaps a plain stream: the built-in masks of the controls are.
    }
  }
  // A new stream, so that the plain attempt starts at the block's first byte again.
  NMemoryStream block;
  block.Attach(bytes, std::max(size, 0));
  Read(block);
}

void NAlphaMask::StretchCopy(NRect& destination, const NAlphaMask& source, float sourceX1,
                             float sourceY1, float sourceX2, float sourceY2, uint8_t alpha,
                             int32_t filter) {
  NStretchClip clip;
  const NRect bounded = {std::max(Clip.Left, 0), std::max(Clip.Top, 0),
                         std::min(Clip.Right, Width - 1), std::min(Clip.Bottom, Height - 1)};
  if (!HasCoverage() || !source.HasCoverage() || filter < 0 || filter > 2 ||
      !ClipStretch(destination, bounded, sourceX1, sourceY1, sourceX2, sourceY2, source.Width,
                   source.Height, clip))
    return;
  DropSpanIndex();
  const uint32_t scale = uint32_t{alpha};
  // Bilinear mixing needs two columns and two rows, so a source one pixel wide or high is read by
  // nearest pixel whatever the filter.
  const bool nearest = filter == 0 || source.Width <= 1 || source.Height <= 1;
  for (int32_t y = clip.area.Top; y <= clip.area.Bottom; ++y) {
    const float fy = clip.SourceY(y);
    uint8_t* out = Row(y);
    for (int32_t x = clip.area.Left; x <= clip.area.Right; ++x) {
      const float fx = clip.SourceX(x);
      const uint32_t m = nearest ? source.Row(Nearest(fy, source.Height))[Nearest(fx, source.Width)]
                                 : SampleBilinear(source, fx, fy);
      // Replaces the old coverage rather than adding to it. Alpha 255 keeps each value, as 101 x
      // 255 >> 8 is 100 for m = 100; alpha 128 turns 127 into 64.
      out[x] = uint8_t((m + 1) * scale >> 8);
    }
  }
}

void NAlphaMask::ResizeFrom(const NAlphaMask& source, int32_t width, int32_t height,
                            int32_t filter) {
  // The Free below would destroy the source if it were this mask. Resize goes through a temporary
  // mask, so the two methods do not call each other endlessly.
  if (&source == this) {
    Resize(width, height, filter);
    return;
  }
  Free();
  if (width <= 0 || height <= 0) return;
  Create(width, height);
  if (!source.HasCoverage()) {
    Fill(0);
  } else if (width == source.Width && height == source.Height) {
    std::memcpy(Coverage.Items(), source.Coverage.Items(), Area());
  } else {
    // Create leaves the bytes as allocated, so they are cleared in case the stretch does not reach
    // every pixel.
    Fill(0);
    if (source.Width < width && filter < 2) filter = 1;
    NRect whole = {0, 0, width - 1, height - 1};
    StretchCopy(whole, source, 0, 0, float(source.Width - 1), float(source.Height - 1), 255,
                filter);
  }
  MarkChanged();
}

void NAlphaMask::Resize(int32_t width, int32_t height, int32_t filter) {
  if (width == Width && height == Height) return;
  NAlphaMask resized;
  resized.ResizeFrom(*this, width, height, filter);
  // Only size and coverage move over from the temporary mask, so this mask's own attributes
  // survive.
  TakeCoverage(resized.Coverage, resized.Width, resized.Height);
  MarkChanged();
}

bool NAlphaMask::HasCoverage() const {
  return Width > 0 && Height > 0 && Coverage.Count() >= Area();
}

// The block passed in must not be this mask's own Coverage, which Free releases before the
// transfer.
void NAlphaMask::TakeCoverage(NPixelBlock<uint8_t>& coverage, int32_t width, int32_t height) {
  Free();
  Coverage.TakeFrom(coverage);
  Width = width;
  Height = height;
  ClipToWhole();
}

void NAlphaMask::AddMask(const NRect& rectangle, const NAlphaMask& source, uint8_t value) {
  if (rectangle.IsEmpty() || !HasCoverage() || !source.HasCoverage()) return;
  // The destination window, clipped to the clip rectangle and the mask.
  const int64_t left = std::max<int64_t>({rectangle.Left, Clip.Left, 0});
  const int64_t top = std::max<int64_t>({rectangle.Top, Clip.Top, 0});
  // The source's first pixel moves by what was cut at the left and the top.
  const int64_t sourceX = left - rectangle.Left;
  const int64_t sourceY = top - rectangle.Top;
  // The last term stops at the source's edge. With rectangle.Left -3 and a source 10 wide, left is
  // 0, sourceX is 3 and right is at most 0 + (10 - 1 - 3) = 6. If the cut passes the whole source,
  // right falls below left and nothing is added.
  const int64_t right = std::min<int64_t>(
      {rectangle.Right, Clip.Right, Width - 1, left + (source.Width - 1 - sourceX)});
  const int64_t bottom = std::min<int64_t>(
      {rectangle.Bottom, Clip.Bottom, Height - 1, top + (source.Height - 1 - sourceY)});
  if (right < left || bottom < top) return;
  DropSpanIndex();
  // From 1 to 256, so value 255 adds the source unchanged, 127 adds 100 for a coverage of 200, and
  // 0 adds nothing.
  const int32_t scale = value + 1;
  // The index is taken at its word: covered pixels outside its spans are not added.
  if (source.mSpans) {
    AddSpans({int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)}, source, sourceX,
             sourceY, scale);
    MarkChanged();
    return;
  }
  for (int64_t y = top; y <= bottom; ++y) {
    uint8_t* target = Row(static_cast<int32_t>(y)) + left;
    const uint8_t* from = source.Row(static_cast<int32_t>(sourceY + (y - top))) + sourceX;
    for (int64_t x = 0; x <= right - left; ++x)
      target[x] = static_cast<uint8_t>(std::min(255, target[x] + ((scale * from[x]) >> 8)));
  }
  MarkChanged();
}

void NAlphaMask::AddSpans(const NRect& window, const NAlphaMask& source, int64_t sourceX,
                          int64_t sourceY, int32_t scale) {
  const int64_t lastX = sourceX + (window.Right - window.Left);
  const int64_t lastY = sourceY + (window.Bottom - window.Top);
  for (const NMaskSpan& span : source.mSpans->Rows(int32_t(sourceY), int32_t(lastY))) {
    // Spans count in source columns, the window from its own left edge. With sourceX 4 and lastX
    // 7, a span from 2 to 9 is cut to 4 to 7 and written at offsets 0 to 3.
    const int64_t first = std::max<int64_t>(span.First, sourceX);
    const int64_t last = std::min<int64_t>(span.Last, lastX);
    if (last < first) continue;
    uint8_t* target = Row(int32_t(window.Top + (span.Row - sourceY))) + window.Left;
    const uint8_t* from = source.Row(span.Row) + sourceX;
    for (int64_t x = first - sourceX; x <= last - sourceX; ++x)
      target[x] = static_cast<uint8_t>(std::min(255, target[x] + ((scale * from[x]) >> 8)));
  }
}

void NAlphaMask::BuildSpanIndex() {
  DropSpanIndex();
  if (!HasCoverage()) return;
  mSpans = std::make_unique<NMaskSpans>(NMaskSpans::Scan(Coverage.Items(), Width, Height));
}

// In a mask 3 wide and 2 high, the top-left pixel lands in row 2, column 0 of the target. The
// target must be another mask, since it is freed before this one is read.
void NAlphaMask::CopyRotatedLeft(NAlphaMask& target) const {
  target.Free();
  target.Create(Height, Width);
  for (int32_t sy = 0; sy < Height; ++sy)
    for (int32_t sx = 0; sx < Width; ++sx)
      target.Row(Width - 1 - sx)[sy] = Row(sy)[sx];
  target.MarkChanged();
}

// Here the top-left pixel of that 3 by 2 mask lands in row 0, column 1. The target must again be
// another mask.
void NAlphaMask::CopyRotatedRight(NAlphaMask& target) const {
  target.Free();
  target.Create(Height, Width);
  for (int32_t sy = 0; sy < Height; ++sy)
    for (int32_t sx = 0; sx < Width; ++sx)
      target.Row(sx)[Height - 1 - sy] = Row(sy)[sx];
  target.MarkChanged();
}
