/*
 * Answers size queries with zero and drops drawing calls without keeping any state, so a call a
 * fake does not override ends here without effect. The template passes its Base through, which
 * lets the same empty bodies serve an extended drawer interface, while the alias at the end covers
 * plain NDrawer.
 */
#pragma once
// A drawer whose every operation does nothing, over any drawer interface:
// test fakes derive from it and override only what they watch.

#include "drawer/NDrawer.h"

// Base must be NDrawer or derive from it, because the using-declarations at the end name NDrawer.
// They bring back the overloads that the same-named overrides here would otherwise hide from
// callers holding the fake by its own type.
template <class Base = NDrawer>
class NullDrawerT : public Base {
public:
  int32_t GetWidth() const override { return 0; }
  int32_t GetHeight() const override { return 0; }
  // The caller's rectangle is overwritten, never left stale. A clip passed to SetClipRect is not
  // remembered, so a fake that needs it back must override both.
  void GetClipRect(NRect& rect) const override { rect = NRect{}; }
  void SetClipRect(const NRect&) override {}
  void PatBlt(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void BitBlt(const NRect&, const NBitmap&, NPoint, uint8_t, BlendMode) override {}
  void AlphaMask(const NRect&, const NAlphaMask&, NPoint, NColor, BlendMode) override {}
  void StretchBlt(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void StretchBltH(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void StretchBltV(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void RotatedBlt(const NRect&, const NBitmap&, const NRect&, float, uint8_t, BlendMode) override {}
  void StretchBltArc(const NRect&, const NBitmap&, const NRect&, double, double, uint8_t,
                     BlendMode) override {}
  void DoAlignedTextOut(const NFont&, const NRect&, const NString&, uint8_t, NColor,
                        BlendMode) override {}
  void LineTo(NPoint, const NPen&) override {}
  // A fake that overrides just one of the two Line forms hides the other for calls on its own
  // type; calls through the base still reach both.
  void Line(NPoint, NPoint, const NPen&) override {}
  void LineToF(NPointD, const NPen&) override {}
  void Line(NPointD, NPointD, const NPen&) override {}
  void EndLineTo() override {}
  void Rectangle(const NRect&, NColor, BlendMode) override {}
  void FillRectangle(const NRect&, NColor, BlendMode) override {}
  void FillRectangleGradient(const NRect&, NColor, NColor, int32_t, BlendMode) override {}
  void RoundRectangle(const NRect&, int32_t, NColor, BlendMode) override {}
  void FillRoundRectangle(const NRect&, int32_t, NColor, BlendMode) override {}
  void Circle(NPoint, int32_t, NColor, BlendMode) override {}
  void FillCircle(NPoint, int32_t, NColor, BlendMode) override {}
  void FillTriangle(NPoint, NPoint, NPoint, NColor, BlendMode) override {}
  // Neither the points nor the count is read, so a null array or a zero count passes through here.
  void PolyLine(const NPoint*, int32_t, const NPen&, NPoint) override {}
  void PolyLineF(const NPointD*, int32_t, const NPen&, NPoint) override {}
  void FillPolygon(const NPoint*, int32_t, NColor, BlendMode, NPoint) override {}
  void FillPolygon(const NPointD*, int32_t, NColor, BlendMode, NPoint) override {}
  void PaintHorizontalPolyLine(const NDrawPoint*, int32_t, const NDrawPen&, BlendMode,
                               NPoint) override {}
  void PaintHorizontalGraph(const NDrawPoint*, int32_t, double, const NDrawPen&, BlendMode,
                            NPoint) override {}
  void PaintHorizontalIntervalGraph(const NDrawPoint*, const NDrawPoint*, int32_t, const NDrawPen&,
                                    BlendMode, NPoint) override {}
  void SetPixel(NPoint, NColor) override {}

  using NDrawer::FillRectangleGradient;
  using NDrawer::GetClipRect;
  using NDrawer::PaintHorizontalGraph;
  using NDrawer::PaintHorizontalIntervalGraph;
  using NDrawer::PaintHorizontalPolyLine;
  using NDrawer::SetClipRect;
  using NDrawer::StretchBlt;
};

using NullDrawer = NullDrawerT<>;
