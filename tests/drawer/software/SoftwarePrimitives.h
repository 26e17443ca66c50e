/*
 * Wraps a drawer type chosen by the test, so that its remaining code runs while the primitives it
 * calls are replaced. Single-segment calls with a start implied by the drawer raise a counter in
 * the base, polylines go to a separate recorder, and the other overrides discard their arguments.
 * Tests then read the counter and the recorder.
 */
#pragma once
// The software drawers with the primitives that their own files define
// standing in: LineTo and LineToF count, PolyLineF is recorded, every other
// draws nothing.

#include "drawer/RecordingDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"

// Each override must match a virtual function of Drawer, or the instantiation does not compile.
// The inherited constructors take Drawer's arguments, and the recorder is default-constructed
// alongside.
template <class Drawer>
class WithPrimitives : public Drawer {
public:
  using Drawer::Drawer;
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
  // LineCount belongs to the template-dependent base, so this-> is needed for the name to be
  // found. LineToF raises the same counter, which therefore gives the sum of integer and
  // floating-point calls.
  void LineTo(NPoint, const NPen&) override { ++this->LineCount; }
  void Line(NPoint, NPoint, const NPen&) override {}
  void LineToF(NPointD, const NPen&) override { ++this->LineCount; }
  void Line(NPointD, NPointD, const NPen&) override {}
  void Rectangle(const NRect&, NColor, BlendMode) override {}
  void FillRectangle(const NRect&, NColor, BlendMode) override {}
  void FillRectangleGradient(const NRect&, NColor, NColor, int32_t, BlendMode) override {}
  void RoundRectangle(const NRect&, int32_t, NColor, BlendMode) override {}
  void FillRoundRectangle(const NRect&, int32_t, NColor, BlendMode) override {}
  void Circle(NPoint, int32_t, NColor, BlendMode) override {}
  void FillCircle(NPoint, int32_t, NColor, BlendMode) override {}
  void FillTriangle(NPoint, NPoint, NPoint, NColor, BlendMode) override {}
  void PolyLine(const NPoint*, int32_t, const NPen&, NPoint) override {}
  // Points, pen and offset are forwarded as received, so the recorder sees the offset separately
  // and not added to the points.
  void PolyLineF(const NPointD* p, int32_t n, const NPen& pen, NPoint offset) override {
    recorder.PolyLineF(p, n, pen, offset);
  }
  void FillPolygon(const NPoint*, int32_t, NColor, BlendMode, NPoint) override {}
  void FillPolygon(const NPointD*, int32_t, NColor, BlendMode, NPoint) override {}
  void PaintHorizontalGraph(const NDrawPoint*, int32_t, double, const NDrawPen&, BlendMode,
                            NPoint) override {}
  void PaintHorizontalIntervalGraph(const NDrawPoint*, const NDrawPoint*, int32_t, const NDrawPen&,
                                    BlendMode, NPoint) override {}
  // Public, so that a test can inspect the polylines after drawing.
  RecordingDrawer recorder;
};
