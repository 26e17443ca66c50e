#pragma once
// A coverage picture of one byte per pixel, 0 uncovered to 255 fully
// covered: rendered text, glyphs and the style's icons. Rows from the top,
// row stride = width. GUI thread only.
//
// Two derived things may travel with the coverage: extra data another
// component keeps with the mask, released when the coverage is released or
// refilled, and the span index, which painting uses to visit only the
// covered stretches and which every operation that writes coverage drops.
// Writing through Row or Coverage leaves an index stale: build it last.
//
// The stream form, little-endian: "MASK", int32 width, int32 height, two
// reserved int32 (ignored), then width x height coverage bytes; the whole
// stream may be stored zlib-compressed.

#include <cstdint>
#include <memory>

#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NBitmapBase.h"
#include "graphics/bitmap/NMaskSpans.h"
#include "graphics/bitmap/NPixelBlock.h"

class NStream;

class NAlphaMask : public NBitmapBase {
public:
  static constexpr int32_t kHeaderSize = 20;

  NAlphaMask() = default;
  ~NAlphaMask() override { Free(); }

  // Coverage of that size, contents as allocated: the caller fills it.
  // Negative sides or 2^31 pixels or more raise std::bad_alloc.
  void Create(int32_t width, int32_t height);
  // Every coverage byte becomes value; the coloured bitmap, the extra data
  // and the span index are dropped.
  void Fill(uint8_t value);
  // Releases everything but the attachments: size 0 by 0, clip empty.
  // Flags, PixelScale and the colour of the coloured bitmap stay.
  void Free();
  // A bitmap of the mask's size in colour's blue, green and red, its alpha
  // colour's alpha scaled by the coverage. The mask owns it; the pointer is
  // good until the coverage changes or another colour is asked for.
  NBitmap* GetColoredBitmap(uint32_t colour);
  // The stream form. A wrong magic raises "Alphamask stream content is
  // invalid."; a stream that ends early raises the stream's read error. On
  // either the mask is unchanged.
  void Read(NStream& stream);
  // The stream form from a block in memory, zlib-compressed or not. With
  // compressed set, a block that does not inflate to a mask is read once
  // more as a plain stream, and only that attempt's error is raised.
  void LoadFromMemory(const void* data, int32_t size, bool compressed);

  // Writes the source rectangle (floats, inclusive) of source stretched over
  // destination, clipped as NBitmap::StretchCopy does, nearest or (filters
  // 1 and 2) bilinear, the coverage scaled by alpha.
  void StretchCopy(NRect& destination, const NAlphaMask& source, float sourceX1, float sourceY1,
                   float sourceX2, float sourceY2, uint8_t alpha, int32_t filter);
  // This mask becomes the source resampled to width x height; enlarging is
  // never nearest neighbour. A side of 0 or less leaves it empty.
  void ResizeFrom(const NAlphaMask& source, int32_t width, int32_t height, int32_t filter);
  // Resamples in place; the same size does nothing. The flags, PixelScale
  // and the coloured bitmap's colour stay.
  void Resize(int32_t width, int32_t height, int32_t filter);

  // Adds the source's coverage, scaled by value, into the rectangle (its
  // top-left takes the source's first pixel), clipped to this mask's clip
  // rectangle and to the source: min(255, d + (((value + 1) x s) >> 8)).
  // A source that carries its span index is read only along its spans.
  void AddMask(const NRect& rectangle, const NAlphaMask& source, uint8_t value);
  // A rounded rectangle of coverage value with anti-aliased corners of the
  // radius (held to half the rectangle), written inside the clip rectangle
  // (graphics/bitmap/NAlphaMaskRound.cpp).
  void FillRoundRectangle(const NRect& rect, int32_t radius, uint8_t value);
  // Adds an anti-aliased line of the intensity (0 to 255) from first to
  // second, in pixels: coverage samples one pixel apart, each spread over
  // the four pixels around it, saturating at 255. Written only inside the
  // clip rectangle and the mask (graphics/bitmap/NAlphaMaskStrokes.cpp).
  void DrawLine(NPointD first, NPointD second, uint8_t intensity);
  // Adds a disc of the radius around centre at the intensity, its rim
  // anti-aliased, saturating at 255; inside the clip rectangle and the mask
  // only. A negative radius draws nothing.
  void FillCircle(NPoint centre, int32_t radius, uint8_t intensity);
  // target becomes this mask turned by 90 degrees, Height x Width with its
  // clip the whole mask: left is counter-clockwise (what ran left to right
  // runs bottom to top), right clockwise.
  void CopyRotatedLeft(NAlphaMask& target) const;
  void CopyRotatedRight(NAlphaMask& target) const;

  // Width x Height coverage bytes are there to read.
  bool HasCoverage() const;
  uint8_t* Row(int32_t y) { return Coverage.Items() + int64_t{y} * Width; }
  const uint8_t* Row(int32_t y) const { return Coverage.Items() + int64_t{y} * Width; }

  // Indexes the coverage's non-zero stretches; replaces an index already
  // there. Raises std::bad_alloc with the mask left without an index.
  void BuildSpanIndex();
  // The span index, null when there is none.
  const NMaskSpans* SpanIndex() const { return mSpans.get(); }

  NPixelBlock<uint8_t> Coverage;
  // Derived bytes another component keeps with this mask.
  NPixelBlock<uint8_t> ExtraData;

private:
  void DropSpanIndex() { mSpans.reset(); }
  // Adds the source's pixels from (sourceX, sourceY) into the destination
  // window, visiting only the source's spans.
  void AddSpans(const NRect& window, const NAlphaMask& source, int64_t sourceX, int64_t sourceY,
                int32_t scale);
  // Takes over the size and coverage of a mask made elsewhere.
  void TakeCoverage(NPixelBlock<uint8_t>& coverage, int32_t width, int32_t height);

  std::unique_ptr<NBitmap> mColoredBitmap;
  uint32_t mColoredBitmapColor = 0xFFFFFFFFu;
  std::unique_ptr<NMaskSpans> mSpans;
};
