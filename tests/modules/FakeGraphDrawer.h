/*
 * Stands in for the control and the drawing surface that a graph layer talks to, so a test can run
 * a layer and then read what it asked for. Answers come from public fields that the test may set
 * first, and requests and paint calls land in public vectors. The drawer overrides a handful of
 * calls and inherits the others from NullDrawerT. Nothing here empties the vectors, so a second
 * paint adds to the first unless the test clears them.
 */
#pragma once
// Recording fakes of a graph control and a drawer for the layer tests: the
// control answers a fixed rectangle and ranges and counts repaints; the
// drawer keeps every call with its points and pen.

#include <cstdint>
#include <string>
#include <vector>

#include "NullDrawer.h"
#include "drawer/NDrawer.h"
#include "drawer/NGraphLayer.h"

class FakeGraphControl : public NGraphControl {
public:
  NDrawRect GetRect() const override { return rect; }
  NGraphValueRange GetHorizontalRange() const override { return horizontal; }
  NGraphValueRange GetVerticalRange() const override { return vertical; }
  void RepaintLayer(NGraphLayer& layer) override { repainted.push_back(&layer); }
  void RemoveLayer(NGraphLayer& layer) override { removed.push_back(&layer); }

  NDrawRect rect{0, 0, 100, 50};
  NGraphValueRange horizontal{0, 1};
  NGraphValueRange vertical{0, 1};
  std::vector<NGraphLayer*> repainted;
  std::vector<NGraphLayer*> removed;
};

// Over Base, a drawer interface derived from NDrawer.
template <class Base = NDrawer>
class FakeDrawerT : public NullDrawerT<Base> {
public:
  // One record serves four kinds of call, told apart by what: "bar", "line", "fill" and
  // "interval". Fields that a kind does not use stay empty or zero. Points are copied, so a record
  // stays valid after the layer reuses its buffer.
  struct Call {
    std::string what;
    std::vector<NDrawPoint> points;
    std::vector<NDrawPoint> lower;
    NDrawPen pen;
    NDrawRect rect;
    double base = 0;
    uint32_t color = 0;
  };

  uint32_t GetColor(int32_t index) const override {
    (void)index;
    return styleColor;
  }
  // Flips the lowest bit of the three lower bytes and keeps the top one: 0xc0204060 becomes
  // 0xc0214161. An adjusted colour therefore always differs from its source.
  uint32_t AdjustColor(uint32_t color) const override { return color ^ 0x00010101u; }
  int32_t ScaleX(int32_t length) const override { return length * scale; }
  void GetClipRect(NRect& rect) const override { rect = ToRect(clip); }
  void SetClipRect(const NRect& rect) override {
    clip = ToDrawRect(rect);
    // The new clip replaces the current one without intersecting it; the history lets a test see
    // whether an earlier clip was put back.
    clipsSet.push_back(clip);
  }
  void FillRectangleGradient(const NRect& rect, NColor top, NColor bottom, int32_t direction,
                             BlendMode mode) override {
    (void)bottom, (void)direction, (void)mode;
    calls.push_back({"bar", {}, {}, {}, ToDrawRect(rect), 0, top.Value()});
  }
  void PaintHorizontalPolyLine(const NDrawPoint* points, int32_t count, const NDrawPen& pen,
                               BlendMode, NPoint) override {
    calls.push_back({"line", {points, points + count}, {}, pen, {}, 0, pen.color});
  }
  void PaintHorizontalGraph(const NDrawPoint* points, int32_t count, double baseY,
                            const NDrawPen& brush, BlendMode, NPoint) override {
    calls.push_back({"fill", {points, points + count}, {}, brush, {}, baseY, brush.color});
  }
  void PaintHorizontalIntervalGraph(const NDrawPoint* upper, const NDrawPoint* lower, int32_t count,
                                    const NDrawPen& brush, BlendMode, NPoint) override {
    // Both edges share count, so lower must hold as many points as upper.
    calls.push_back(
        {"interval", {upper, upper + count}, {lower, lower + count}, brush, {}, 0, brush.color});
  }

  uint32_t styleColor = 0xc0204060u;
  int32_t scale = 1;
  NDrawRect clip{-1000, -1000, 1000, 1000};
  std::vector<NDrawRect> clipsSet;
  std::vector<Call> calls;
};

using FakeDrawer = FakeDrawerT<>;
