#pragma once
// The software drawer: every primitive writes 32-bit BGRA pixels straight
// into the target bitmap, switching once per call into one kernel per blend
// mode (NBlendDispatch.h). It has no painting context: its style queries go
// to its parent (NControlDrawer adds one). It owns nothing. GUI thread.

#include <cstdint>

#include "drawer/NDrawer.h"

class NDrawerToNBitmap : public NDrawer {
public:
  // No target: a drawer that only measures text, never asked to draw or
  // for its size.
  explicit NDrawerToNBitmap(NBitmap* target = nullptr) : Target(target) {}
  ~NDrawerToNBitmap() override;

  using NDrawer::FillRectangleGradient;
  using NDrawer::GetClipRect;
  using NDrawer::PaintHorizontalGraph;
  using NDrawer::PaintHorizontalIntervalGraph;
  using NDrawer::PaintHorizontalPolyLine;
  using NDrawer::SetClipRect;

  int32_t GetWidth() const override;
  int32_t GetHeight() const override;

  // The target's clip rectangle; setting clamps it to the bitmap.
  void GetClipRect(NRect& rect) const override;
  void SetClipRect(const NRect& rect) override;

  // The blits and the mask (NDrawerToNBitmapBlits.cpp, over NBlitKernels.h):
  // nothing is drawn without a target or under a mode outside 1..26.
  // PatBlt's tiles start at the destination's corner as given, and the
  // source rectangle is cut to the source bitmap first.
  void PatBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
              uint8_t alpha, BlendMode mode) override;
  void BitBlt(const NRect& destination, const NBitmap& source, NPoint sourcePosition, uint8_t alpha,
              BlendMode mode) override;
  void AlphaMask(const NRect& destination, const NAlphaMask& mask, NPoint maskPosition,
                 NColor color, BlendMode mode) override;
  // The text, with its kernels in its own file.
  void DoAlignedTextOut(const NFont& font, const NRect& rect, const NString& text, uint8_t flags,
                        NColor color, BlendMode mode) override;

  // Lines and shapes (NDrawerToNBitmapShapes.cpp, over the kernels of
  // NLineKernels.h, NRectangleKernels.h, NArcKernels.h and NDiscKernels.h):
  // nothing is drawn without a target with pixels or under a mode outside
  // 1..26. Rectangles are put in order first; the pen's width is not read:
  // lines are one pixel wide.
  //
  // LineTo and LineToF continue the open poly-line from the target's current
  // point (Current and CurrentF, one for each) and move it to the point
  // passed; every call counts, and while the count is 0 a call only sets the
  // point. A call under a mode outside 1..26 keeps the point.
  void LineTo(NPoint point, const NPen& pen) override;
  void Line(NPoint from, NPoint to, const NPen& pen) override;
  void LineToF(NPointD point, const NPen& pen) override;
  void Line(NPointD from, NPointD to, const NPen& pen) override;
  // Closes the open poly-line: the next LineTo or LineToF only sets the
  // current point.
  void EndLineTo() override;
  void Rectangle(const NRect& rect, NColor color, BlendMode mode) override;
  void FillRectangle(const NRect& rect, NColor color, BlendMode mode) override;
  // One FillRectangle per visible column (direction 1) or row, each of the
  // colour at its place in the whole rectangle.
  void FillRectangleGradient(const NRect& rect, NColor first, NColor second, int32_t direction,
                             BlendMode mode) override;
  // A negative radius is 0; one above half the width or height is cut down.
  void RoundRectangle(const NRect& rect, int32_t radius, NColor color, BlendMode mode) override;
  void FillRoundRectangle(const NRect& rect, int32_t radius, NColor color, BlendMode mode) override;
  // A radius of 0 or less sets the centre pixel as SetPixel does.
  void Circle(NPoint centre, int32_t radius, NColor color, BlendMode mode) override;
  void FillCircle(NPoint centre, int32_t radius, NColor color, BlendMode mode) override;
  // PolyLineF with a pen of the brush's colour and width.
  void PaintHorizontalPolyLine(const NDrawPoint* points, int32_t count, const NDrawPen& pen,
                               BlendMode mode, NPoint offset) override;
  void SetPixel(NPoint point, NColor color) override;

  // The bitmap every primitive writes into; not owned.
  NBitmap* Target = nullptr;
  // LineTo and LineToF calls since the last EndLineTo; the current point
  // lives in the target.
  int32_t LineCount = 0;
};

// The modulation colour of the bitmap operations: white with the global
// alpha, of which the kernels read only the alpha.
constexpr NColor ModulationColor(uint8_t alpha) {
  return NColor(uint32_t{alpha} << 24 | 0x00ffffffu);
}
