/*
 * Runs the software drawer's own line, shape and frame code on a bitmap while stretched and
 * rotated blits, triangles, polylines, polygons and graphs become no-ops. The constructor hands
 * the target bitmap to the base, and calls that are not overridden here reach the base unchanged.
 */
#pragma once
// The software drawer with its lines, shapes and frame, the primitives that
// other files fill left drawing nothing.

#include "drawer/software/NDrawerToNBitmap.h"

class ShapeDrawer : public NDrawerToNBitmap {
public:
  explicit ShapeDrawer(NBitmap* target) : NDrawerToNBitmap(target) {}

  using NDrawerToNBitmap::FillRectangleGradient;
  using NDrawerToNBitmap::PaintHorizontalGraph;
  using NDrawerToNBitmap::PaintHorizontalIntervalGraph;
  using NDrawerToNBitmap::StretchBlt;

  // Declaring this name here would hide the base's other StretchBlt overloads, so the using
  // declaration above brings them back into scope. The two graph painters below rely on the same
  // arrangement.
  void StretchBlt(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void StretchBltH(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void StretchBltV(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void RotatedBlt(const NRect&, const NBitmap&, const NRect&, float, uint8_t, BlendMode) override {}
  void StretchBltArc(const NRect&, const NBitmap&, const NRect&, double, double, uint8_t,
                     BlendMode) override {}
  // A shape that is built from triangles or polygons leaves those parts of the bitmap untouched
  // here.
  void FillTriangle(NPoint, NPoint, NPoint, NColor, BlendMode) override {}
  void PolyLine(const NPoint*, int32_t, const NPen&, NPoint) override {}
  void PolyLineF(const NPointD*, int32_t, const NPen&, NPoint) override {}
  void FillPolygon(const NPoint*, int32_t, NColor, BlendMode, NPoint) override {}
  void FillPolygon(const NPointD*, int32_t, NColor, BlendMode, NPoint) override {}
  void PaintHorizontalGraph(const NDrawPoint*, int32_t, double, const NDrawPen&, BlendMode,
                            NPoint) override {}
  void PaintHorizontalIntervalGraph(const NDrawPoint*, const NDrawPoint*, int32_t, const NDrawPen&,
                                    BlendMode, NPoint) override {}
};
