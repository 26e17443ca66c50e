#pragma once
// The least drawing surface that module graph layers paint on: colours of
// the drawer's style, a clip rectangle and the few filled and stroked shapes
// the layers use. The software drawer implements it; tests record the calls.
// Colours are 0xAARRGGBB. GUI thread.

#include <cstdint>

struct NDrawRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  NDrawRect Intersect(const NDrawRect& other) const;
};

// A point in pixels; fractional values are kept for anti-aliased paths.
struct NDrawPoint {
  double x = 0;
  double y = 0;
};

// A solid pen or brush of one colour, or a gradient over several colours.
struct NDrawPen {
  uint32_t color = 0xff000000u;
  int32_t width = 1;
  const uint32_t* gradient = nullptr; // gradientCount colours, or none
  int32_t gradientCount = 0;
};

class NDrawer {
public:
  virtual ~NDrawer() = default;

  // The style colour of index.
  virtual uint32_t GetColor(int32_t index) const = 0;
  // The colour as the drawer's colour adjustment shows it.
  virtual uint32_t AdjustColor(uint32_t color) const = 0;
  // A horizontal length scaled for the display's resolution.
  virtual int32_t ScaleX(int32_t length) const = 0;
  virtual NDrawRect GetClipRect() const = 0;
  virtual void SetClipRect(const NDrawRect& rect) = 0;
  virtual void FillRectangleGradient(const NDrawRect& rect, uint32_t topColor,
                                     uint32_t bottomColor) = 0;
  // A line through points ordered by x.
  virtual void PaintHorizontalPolyLine(const NDrawPoint* points, int32_t count,
                                       const NDrawPen& pen) = 0;
  // The area between the curve through points and the line y = baseY.
  virtual void PaintHorizontalGraph(const NDrawPoint* points, int32_t count, double baseY,
                                    const NDrawPen& brush) = 0;
  // The area between two curves of count points each.
  virtual void PaintHorizontalIntervalGraph(const NDrawPoint* upper, const NDrawPoint* lower,
                                            int32_t count, const NDrawPen& brush) = 0;
};
