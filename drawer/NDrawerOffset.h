#pragma once
// A drawer that draws nothing itself: every operation goes to its parent
// with the offset added to the operation's coordinates, so that code which
// paints in its own coordinates can be handed a drawer for a larger surface.
// Integer coordinates wrap around through uint32; doubles get the offset
// unrounded; point arrays travel untouched, the offset added to the
// operation's own offset argument. Style queries go to the parent. Without a
// parent (a measuring drawer) it draws nothing and reports an empty clip.
// Built on the stack for one paint call; owns nothing. GUI thread.

#include <cstdint>

#include "drawer/NDrawer.h"

class NDrawerOffset : public NDrawer {
public:
  NDrawerOffset() = default;
  // width and height, when not 0, are the reported size.
  NDrawerOffset(NDrawer* parent, NPoint offset, int32_t width = 0, int32_t height = 0);
  ~NDrawerOffset() override;

  using NDrawer::FillRectangleGradient;
  using NDrawer::GetClipRect;
  using NDrawer::PaintHorizontalGraph;
  using NDrawer::PaintHorizontalIntervalGraph;
  using NDrawer::PaintHorizontalPolyLine;
  using NDrawer::SetClipRect;
  using NDrawer::StretchBlt;

  // The override when not 0, else the parent's size less the offset.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;

  // The parent's clip rectangle in this drawer's coordinates, and back.
  void GetClipRect(NRect& rect) const override;
  void SetClipRect(const NRect& rect) override;

  void PatBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
              uint8_t alpha, BlendMode mode) override;
  void BitBlt(const NRect& destination, const NBitmap& source, NPoint sourcePosition, uint8_t alpha,
              BlendMode mode) override;
  void AlphaMask(const NRect& destination, const NAlphaMask& mask, NPoint maskPosition,
                 NColor color, BlendMode mode) override;
  void StretchBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                  uint8_t alpha, BlendMode mode) override;
  // To the parent's NRectD form, unrounded.
  void StretchBlt(const NRectD& destination, const NBitmap& source, const NRect& sourceRect,
                  uint8_t alpha, BlendMode mode) override;
  void StretchBltH(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                   uint8_t alpha, BlendMode mode) override;
  void StretchBltV(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                   uint8_t alpha, BlendMode mode) override;
  void RotatedBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                  float angle, uint8_t alpha, BlendMode mode) override;
  void StretchBltArc(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                     double firstAngle, double secondAngle, uint8_t alpha, BlendMode mode) override;
  // Not moved by this drawer's offset, which AlignedTextOut has already
  // added, but by the parent's own: nested offset drawers each add theirs
  // once.
  void DoAlignedTextOut(const NFont& font, const NRect& rect, const NString& text, uint8_t flags,
                        NColor color, BlendMode mode) override;

  void LineTo(NPoint point, const NPen& pen) override;
  void Line(NPoint from, NPoint to, const NPen& pen) override;
  void LineToF(NPointD point, const NPen& pen) override;
  void Line(NPointD from, NPointD to, const NPen& pen) override;
  void EndLineTo() override;

  void Rectangle(const NRect& rect, NColor color, BlendMode mode) override;
  void FillRectangle(const NRect& rect, NColor color, BlendMode mode) override;
  void FillRectangleGradient(const NRect& rect, NColor first, NColor second, int32_t direction,
                             BlendMode mode) override;
  void RoundRectangle(const NRect& rect, int32_t radius, NColor color, BlendMode mode) override;
  void FillRoundRectangle(const NRect& rect, int32_t radius, NColor color, BlendMode mode) override;
  void Circle(NPoint centre, int32_t radius, NColor color, BlendMode mode) override;
  void FillCircle(NPoint centre, int32_t radius, NColor color, BlendMode mode) override;
  void FillTriangle(NPoint a, NPoint b, NPoint c, NColor color, BlendMode mode) override;

  void PolyLine(const NPoint* points, int32_t count, const NPen& pen, NPoint offset) override;
  void PolyLineF(const NPointD* points, int32_t count, const NPen& pen, NPoint offset) override;
  void FillPolygon(const NPoint* points, int32_t count, NColor color, BlendMode mode,
                   NPoint offset) override;
  void FillPolygon(const NPointD* points, int32_t count, NColor color, BlendMode mode,
                   NPoint offset) override;
  void PaintHorizontalPolyLine(const NDrawPoint* points, int32_t count, const NDrawPen& pen,
                               BlendMode mode, NPoint offset) override;
  void PaintHorizontalGraph(const NDrawPoint* points, int32_t count, double baseY,
                            const NDrawPen& brush, BlendMode mode, NPoint offset) override;
  void PaintHorizontalIntervalGraph(const NDrawPoint* upper, const NDrawPoint* lower, int32_t count,
                                    const NDrawPen& brush, BlendMode mode, NPoint offset) override;

  void SetPixel(NPoint point, NColor color) override;

private:
  NRect Moved(const NRect& rect) const { return MovedBy(rect, Offset); }
  NPoint Moved(NPoint point) const { return MovedBy(point, Offset); }
  NPointD Moved(NPointD point) const { return {point.x + Offset.X, point.y + Offset.Y}; }
};
