#pragma once
// A 32-bit picture in memory: row 0 at the top, row stride = width, pixels
// blue, green, red, alpha (the little-endian value 0xAARRGGBB), straight
// alpha. In palette mode it holds 256 such colours and one index byte per
// pixel instead. Every pixel routine treats a bitmap whose memory holds fewer
// than Width x Height pixels (or indices) as empty: a picture registered by
// its header alone has a size but nothing to read. One thread at a time: the
// GUI thread, or the worker that decodes or renders into it before handing
// it over.

#include <cstdint>
#include <memory>

#include "graphics/bitmap/NBitmapBase.h"
#include "graphics/bitmap/NGdiObject.h"
#include "graphics/bitmap/NPixelBlock.h"

class NBitmap : public NBitmapBase {
public:
  static constexpr int32_t kPaletteSize = 256;

  NBitmap() = default;
  NBitmap(int32_t width, int32_t height) { SetSize(width, height); }
  NBitmap(const NBitmap& source) { NBitmap::CopyFrom(source); }
  NBitmap& operator=(const NBitmap&) = delete;
  ~NBitmap() override { Free(); }

  // Sizes the pixels (transparent black) and clips to the whole picture; a
  // negative side raises "Invalid bitmap size.".
  void Create(int32_t width, int32_t height);
  // True-colour pixels of that size, every byte 0xFF (opaque white); the
  // same size keeps the pixels. A side of 0 or less leaves it empty.
  void SetSize(int32_t width, int32_t height);
  // Palette-mode memory of that size; palette and indices are left for the
  // caller to fill. The same size in palette mode keeps them.
  void SetSizePalette(int32_t width, int32_t height);
  // Releases everything: size 0 by 0, clip empty. Changed keeps its value.
  void Free();
  // The bitmap's own memory and system bitmaps released and its palette
  // flag cleared; size, clip and flags stay, so the size is kept without
  // pixels.
  void Reset();
  // This bitmap becomes a copy of the source's pixels (or palette and
  // indices), clipped to the whole; its flags other than Changed and its
  // PixelScale stay its own. A source without its pixels copies as empty.
  virtual void CopyFrom(const NBitmap& source);
  NBitmap& Assign(const NBitmap& source);

  // Every pixel becomes colour; in palette mode every palette entry does.
  void Fill(uint32_t colour);
  // The clip rectangle, limited to the picture.
  void SetClipRect(const NRect& rect);
  // Limits rect to the clip rectangle; true when nothing is left.
  bool ClipRect(NRect& rect) const;
  // Limits a block transfer of source pixels from position to destination:
  // to the clip rectangle, to non-negative source positions and to the
  // source's size. True when nothing is left.
  bool ClipBlit(NRect& destination, const NBitmapBase& source, NPoint& position) const;
  // The alpha of every pixel, or of every palette entry.
  void SetAlpha(uint8_t alpha);
  // A palette-mode bitmap becomes true colour of the same picture.
  void ConvertToTrueColor();

  // The system bitmaps, the window system's twins of the picture.
  // True colour whose pixels are the memory of a new DIB section (zeroed),
  // the system bitmap; the same size keeps both. No DIB memory raises
  // "Could not create system bitmap with direct access." and leaves the
  // bitmap empty.
  void SetSizeDirect(int32_t width, int32_t height);
  // Palette mode whose indices live in a new 8-bit DIB section with the
  // given 256 colours, rows Width bytes apart; raises as SetSizeDirect.
  void SetSizeDirectPalette(int32_t width, int32_t height, const uint32_t* palette);
  // A new system bitmap holding a copy of the picture; it holds no handle
  // when the system made none.
  virtual NGdiObject* GetSystemBitmap();
  // A new premultiplied copy of the true-colour pixels as a DIB section; no
  // section raises "Could not create system bitmap with alpha.".
  virtual NGdiObject* GetSystemBitmapWithAlpha();
  virtual void ReleaseSystemBitmapWithAlpha() { SystemBitmapWithAlpha.reset(); }

  // Width x Height true-colour pixels are there to read.
  bool HasPixels() const;
  // Width x Height palette indices (and the palette) are there to read.
  bool HasIndices() const;
  uint32_t* Pixel(int32_t x, int32_t y) { return Pixels.Items() + x + int64_t{y} * Width; }
  const uint32_t* Pixel(int32_t x, int32_t y) const {
    return Pixels.Items() + x + int64_t{y} * Width;
  }
  uint8_t* IndexRow(int32_t y) { return Indices.Items() + int64_t{y} * Width; }

  bool PaletteMode = false;
  // True colour: Width x Height pixels, owned or the system bitmap's memory.
  NPixelBlock<uint32_t> Pixels;
  // Palette mode: 256 colours and the index bytes, rows Width bytes apart.
  NPixelBlock<uint32_t> PaletteColors;
  NPixelBlock<uint8_t> Indices;
  std::unique_ptr<NGdiObject> SystemBitmap;
  std::unique_ptr<NGdiObject> SystemBitmapWithAlpha;
  // The end point of the last line drawn.
  NPoint Current;
};

// Cohen-Sutherland clipping of the segment a-b to the inclusive rectangle,
// moving the end points; false when nothing is left.
bool ClipLineToRect(const NRect& rect, NPoint& a, NPoint& b);
