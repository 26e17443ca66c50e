/*
 * Turns the text, line, shape and graph calls of NDrawerToNBitmap into calls that do nothing, so a
 * pixel that changes in the target was written by code inherited from that class.
 */
#pragma once
// The software drawer with its blits, mask and frame, the primitives that
// other files fill left drawing nothing.

#include "drawer/software/NDrawerToNBitmap.h"

class BlitDrawer : public NDrawerToNBitmap {
public:
  explicit BlitDrawer(NBitmap* target) : NDrawerToNBitmap(target) {}

  using NDrawerToNBitmap::FillRectangleGradient;
  using NDrawerToNBitmap::PaintHorizontalGraph;
  using NDrawerToNBitmap::PaintHorizontalIntervalGraph;

  // From here on a call returns without an error and without touching the target, whether a test
  // or the inherited code makes it.
  void DoAlignedTextOut(const NFont&, const NRect&, const NString&, uint8_t, NColor,
                        BlendMode) override {}
  void LineTo(NPoint, const NPen&) override {}
  void Line(NPoint, NPoint, const NPen&) override {}
  void LineToF(NPointD, const NPen&) override {}
  void Line(NPointD, NPointD, const NPen&) override {}
  void Rectangle(const NRect&, NColor, BlendMode) override {}
  void FillRectangle(const NRect&, NColor, BlendMode) override {}
  // An override hides the base's other overloads of its name; the using declaration above keeps
  // them callable. The same goes for the two graph functions below.
  void FillRectangleGradient(const NRect&, NColor, NColor, int32_t, BlendMode) override {}
  void RoundRectangle(const NRect&, int32_t, NColor, BlendMode) override {}
  void FillRoundRectangle(const NRect&, int32_t, NColor, BlendMode) override {}
  void Circle(NPoint, int32_t, NColor, BlendMode) override {}
  void FillCircle(NPoint, int32_t, NColor, BlendMode) override {}
  void FillTriangle(NPoint, NPoint, NPoint, NColor, BlendMode) override {}
  // Points and count are ignored here and in the functions below, so the arrays are never read.
  void PolyLine(const NPoint*, int32_t, const NPen&, NPoint) override {}
  void PolyLineF(const NPointD*, int32_t, const NPen&, NPoint) override {}
  void FillPolygon(const NPoint*, int32_t, NColor, BlendMode, NPoint) override {}
  void FillPolygon(const NPointD*, int32_t, NColor, BlendMode, NPoint) override {}
  void PaintHorizontalGraph(const NDrawPoint*, int32_t, double, const NDrawPen&, BlendMode,
                            NPoint) override {}
  void PaintHorizontalIntervalGraph(const NDrawPoint*, const NDrawPoint*, int32_t, const NDrawPen&,
                                    BlendMode, NPoint) override {}
};
