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
#include <span>

#include "graphics/bitmap/NBitmapBase.h"
#include "graphics/bitmap/NPixelBlock.h"

class NGdiObject;
class NStream;
struct NColorAdjustment;

// Resampling filters.
enum NResampleFilter : int32_t { kFilterNearest = 0, kFilterBilinear = 1, kFilterBicubic = 2 };

class NBitmap : public NBitmapBase {
public:
  static constexpr int32_t kPaletteSize = 256;

  NBitmap();
  NBitmap(int32_t width, int32_t height);
  NBitmap(const NBitmap& source);
  NBitmap& operator=(const NBitmap&) = delete;
  ~NBitmap() override;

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
  virtual void ReleaseSystemBitmapWithAlpha();

  // Sampling (graphics/bitmap/NBitmapSampling.cpp). Positions are in source
  // pixels, (0, 0) the centre of the top-left one; they belong inside the
  // picture, and outside it the cell and the weights are held to its edge.
  // Bilinear in 1/255 steps, each mix dividing by 256.
  uint32_t SampleBilinear(float x, float y) const;
  // Catmull-Rom, each channel held to 0 .. 255.
  uint32_t SampleBicubic(float x, float y) const;
  // Writes the source rectangle (floats, inclusive) of source stretched over
  // destination, clipped to this bitmap's clip rectangle and to the source;
  // destination keeps the part written. The sampled alpha is scaled by
  // colour's alpha; nothing is blended. Changed is left to the caller.
  void StretchCopy(NRect& destination, const NBitmap& source, float sourceX1, float sourceY1,
                   float sourceX2, float sourceY2, uint32_t colour, int32_t filter);

  // Geometry (graphics/bitmap/NBitmapGeometry.cpp), true-colour pictures
  // unless said otherwise.
  // Fills rect, clipped and kept so; Changed when a pixel was written.
  void FillRect(NRect& rect, uint32_t colour);
  // Copies source pixels from position unchanged, clipped as ClipBlit does;
  // the source may be this bitmap. Changed when a pixel was written.
  void CopyRect(NRect& destination, const NBitmap& source, NPoint& position);
  // Turns the rows (or index rows) upside down.
  void FlipVertical();
  // A quarter turn clockwise: the old top-left pixel ends at the top right.
  // Palette mode turns the indices.
  void RotateClockwise();
  // Half the source's size (an odd last row or column dropped): 2 by 2
  // blocks averaged by alpha, or the top-left index of each in palette mode.
  void HalfSizeFrom(const NBitmap& source);
  // This bitmap becomes the source resampled to width x height: exactly half
  // the size averages blocks, enlarging is never nearest neighbour. A side
  // of 0 or less, or an empty source, leaves it empty.
  void ResizeFrom(const NBitmap& source, int32_t width, int32_t height, int32_t filter);
  // Resamples in place; the same size does nothing. ScaleWithDisplay and
  // PixelScale stay.
  void Resize(int32_t width, int32_t height, int32_t filter);
  // Writes the source rectangle turned by angle (radians) about its centre
  // over destination, bilinearly, its alpha scaled by colour's; pixels
  // whose position falls outside the source rectangle keep their value.
  // destination keeps its clipped part; Changed is left to the caller.
  void RotatedCopy(NRect& destination, const NBitmap& source, float sourceX1, float sourceY1,
                   float sourceX2, float sourceY2, float angle, uint32_t colour);
  // The colour laid over the column x from y1 to y2, alpha adding up.
  // Changed is left to the caller.
  void VerticalLineOverlay(int32_t x, int32_t y1, int32_t y2, uint32_t colour);

  // Colour operations (graphics/bitmap/NBitmapColors.cpp), on the pixels or
  // the palette entries; alpha is kept unless said otherwise.
  void InvertColors();
  // The largest channel m becomes 255 - m, hue and saturation kept.
  void InvertBrightness();
  // Contrast a factor, brightness a fraction of full scale.
  void AdjustContrastBrightness(double contrast, double brightness);
  // Fractions of full scale: hue of the circle, saturation relative, value
  // added.
  void AdjustHsv(double hue, double saturation, double value);
  // Saturation becomes offset + saturation x factor.
  void AdjustSaturation(int32_t offset, float factor);
  // The tint, then contrast and brightness, then hue and saturation; an
  // adjustment that changes no image leaves the bitmap and Changed alone.
  void ApplyColorAdjustment(const NColorAdjustment& adjustment);
  // Gives transparent pixels the colour of their nearest visible ones (alpha
  // stays 0), so that filtering at an edge does not bleed a stray colour.
  // Transparent areas no visible pixel reaches become 0x00FF0000. Not in
  // palette mode; Changed is not set.
  void FillTransparentColors();
  // A strip of frames of frameRows rows, each after the first stored as
  // byte-wise differences (+128) to the decoded frame above. Converts to true
  // colour; Changed is not set.
  void DecodeFrameDeltas(int32_t frameRows);
  // Reads Width x Height alpha bytes from stream into the pixels, the frames
  // after the first (of frameRows rows) coded against it as differences
  // (+128). A short stream raises its read error and changes no pixel.
  // Converts to true colour; Changed is not set.
  void ReadAlphaPlane(int32_t frameRows, NStream& stream);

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
  // The end points of the last lines drawn from point to point, one for
  // integer and one for anti-aliased lines; every drawer on the bitmap
  // continues from them.
  NPoint Current;
  NPointD CurrentF;

private:
  // The palette entries in palette mode, else the pixels; none when empty.
  std::span<uint32_t> ColorEntries();
  // The clip rectangle within the picture's bounds.
  NRect BoundedClip() const;
  // Takes over the other's memory, system bitmaps and size; clip the whole.
  void TakeMemoryFrom(NBitmap& other);
  // Own pixels of width x height, each fill, clipped to the whole; the
  // caller has freed the old ones.
  void AllocateFilled(int32_t width, int32_t height, uint32_t fill);
};

// Cuts the segment a-b to the inclusive rectangle, moving the end points;
// false when nothing is left. On true both ends lie inside and a.X <= b.X:
// the ends are exchanged when a lies right of b, so a segment and its
// reverse come out alike.
bool ClipLineToRect(const NRect& rect, NPoint& a, NPoint& b);
