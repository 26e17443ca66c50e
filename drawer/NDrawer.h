#pragma once
// The one drawing interface of the GUI: controls, captions, styles, editors
// and the module graph layers paint through it, never touching pixels or
// OpenGL themselves. The software drawer writes into a bitmap, the OpenGL
// drawer into a context, and the offset drawers forward to another drawer
// with their coordinates moved. The virtual operations keep one fixed order;
// every drawing primitive returns nothing and reports no failure.
// Colours travel as NColor, or as its 32-bit value 0xAARRGGBB where the graph
// layers take them. GUI thread: a drawer belongs to the thread that paints.

#include <cstdint>

#include "drawer/NBitmapLayout.h"
#include "drawer/NBlendMode.h"
#include "drawer/NColor.h"
#include "drawer/NRect.h"
#include "drawer/NRectangleStyle.h"

class NAlphaMask;
class NBitmap;
class NFont;
class NString;

// The graph layers' rectangle: exclusive on the right and bottom.
struct NDrawRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  NDrawRect Intersect(const NDrawRect& other) const;
};

// A solid brush of one colour, or a gradient over several colours: what the
// horizontal graphs fill with and the horizontal poly-line strokes with.
struct NDrawPen {
  uint32_t color = 0xff000000u;
  int32_t width = 1;
  const uint32_t* gradient = nullptr; // gradientCount colours, or none
  int32_t gradientCount = 0;
};

// The pen of the lines and poly-lines.
struct NPen {
  NColor Color;
  int32_t Width = 1;
  BlendMode Mode = BlendMode::AlphaBlend;
};

class NDrawer {
public:
  virtual ~NDrawer() = default;

  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;

  // Style queries. A drawer with a painting context answers from its style;
  // every other drawer asks its parent with the arguments unchanged, and
  // without a parent answers neutrally: no picture or font, colour 0, the
  // colour unchanged, metric 0, lengths unscaled, state 0.
  virtual NAlphaMask* GetIcon(int32_t index) const;
  virtual NBitmap* GetBitmap(int32_t index) const;
  // Index -1 is the painted control's own font.
  virtual NFont* GetFont(int32_t index) const;
  virtual uint32_t GetColor(int32_t index) const;
  // The colour as the style's colour adjustment shows it.
  virtual uint32_t AdjustColor(uint32_t color) const;
  virtual int32_t GetMetric(int32_t index) const;
  // A length designed at scale 1 as the display's resolution scales it.
  virtual int32_t ScaleX(int32_t length) const;
  virtual int32_t ScaleY(int32_t length) const;
  // The painted control's paint-state bits (1 enabled, 2 focused, 4 and 8).
  virtual uint8_t GetState() const;
  virtual void SetState(uint8_t state);

  // The clip rectangle, inclusive. A reversed one is kept and clips away
  // everything until the next SetClipRect.
  virtual void GetClipRect(NRect& rect) const = 0;
  virtual void SetClipRect(const NRect& rect) = 0;

  // Bitmap operations: alpha is the global alpha (255 keeps the source's own).
  // PatBlt tiles the source rectangle over the destination from its corner.
  virtual void PatBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                      uint8_t alpha, BlendMode mode) = 0;
  virtual void BitBlt(const NRect& destination, const NBitmap& source, NPoint sourcePosition,
                      uint8_t alpha, BlendMode mode) = 0;
  // Paints colour through the mask's coverage.
  virtual void AlphaMask(const NRect& destination, const NAlphaMask& mask, NPoint maskPosition,
                         NColor color, BlendMode mode) = 0;
  virtual void StretchBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                          uint8_t alpha, BlendMode mode) = 0;
  // Rounds the corners to the nearest integer, halves to even, then draws as
  // the NRect form.
  virtual void StretchBlt(const NRectD& destination, const NBitmap& source, const NRect& sourceRect,
                          uint8_t alpha, BlendMode mode);
  // Second entries: the first AlphaMask and BitBlt with the same arguments.
  virtual void AlphaMask2(const NRect& destination, const NAlphaMask& mask, NPoint maskPosition,
                          NColor color, BlendMode mode);
  virtual void BitBlt2(const NRect& destination, const NBitmap& source, NPoint sourcePosition,
                       uint8_t alpha, BlendMode mode);
  // Stretch across (H) or down (V) and repeat along the other axis.
  virtual void StretchBltH(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                           uint8_t alpha, BlendMode mode) = 0;
  virtual void StretchBltV(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                           uint8_t alpha, BlendMode mode) = 0;
  virtual void RotatedBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                          float angle, uint8_t alpha, BlendMode mode) = 0;
  // Angles in radians from straight down, growing clockwise.
  virtual void StretchBltArc(const NRect& destination, const NBitmap& source,
                             const NRect& sourceRect, double firstAngle, double secondAngle,
                             uint8_t alpha, BlendMode mode) = 0;
  // The text drawn once, in rect as given. Paint code calls AlignedTextOut,
  // which moves the rectangle and adds the shadow first.
  virtual void DoAlignedTextOut(const NFont& font, const NRect& rect, const NString& text,
                                uint8_t flags, NColor color, BlendMode mode) = 0;

  // Lines. The first LineTo or LineToF after EndLineTo only sets the
  // current point.
  virtual void LineTo(NPoint point, const NPen& pen) = 0;
  virtual void Line(NPoint from, NPoint to, const NPen& pen) = 0;
  virtual void LineToF(NPointD point, const NPen& pen) = 0;
  virtual void Line(NPointD from, NPointD to, const NPen& pen) = 0;
  virtual void EndLineTo() = 0;

  // Rectangles, circles and triangles.
  virtual void Rectangle(const NRect& rect, NColor color, BlendMode mode) = 0;
  virtual void FillRectangle(const NRect& rect, NColor color, BlendMode mode) = 0;
  // direction 1: first colour at the left edge, second at the right;
  // otherwise first at the top, second at the bottom.
  virtual void FillRectangleGradient(const NRect& rect, NColor first, NColor second,
                                     int32_t direction, BlendMode mode) = 0;
  virtual void RoundRectangle(const NRect& rect, int32_t radius, NColor color, BlendMode mode) = 0;
  virtual void FillRoundRectangle(const NRect& rect, int32_t radius, NColor color,
                                  BlendMode mode) = 0;
  virtual void Circle(NPoint centre, int32_t radius, NColor color, BlendMode mode) = 0;
  virtual void FillCircle(NPoint centre, int32_t radius, NColor color, BlendMode mode) = 0;
  virtual void FillTriangle(NPoint a, NPoint b, NPoint c, NColor color, BlendMode mode) = 0;

  // Point arrays: count points, offset added to each one as it is drawn; the
  // array itself is never changed.
  virtual void PolyLine(const NPoint* points, int32_t count, const NPen& pen, NPoint offset) = 0;
  virtual void PolyLineF(const NPointD* points, int32_t count, const NPen& pen, NPoint offset) = 0;
  virtual void FillPolygon(const NPoint* points, int32_t count, NColor color, BlendMode mode,
                           NPoint offset) = 0;
  virtual void FillPolygon(const NPointD* points, int32_t count, NColor color, BlendMode mode,
                           NPoint offset) = 0;
  // A line through points ordered by x.
  virtual void PaintHorizontalPolyLine(const NDrawPoint* points, int32_t count, const NDrawPen& pen,
                                       BlendMode mode, NPoint offset) = 0;
  // The area between the curve through points and the line y = baseY.
  virtual void PaintHorizontalGraph(const NDrawPoint* points, int32_t count, double baseY,
                                    const NDrawPen& brush, BlendMode mode, NPoint offset) = 0;
  // The area between two curves of count points each.
  virtual void PaintHorizontalIntervalGraph(const NDrawPoint* upper, const NDrawPoint* lower,
                                            int32_t count, const NDrawPen& brush, BlendMode mode,
                                            NPoint offset) = 0;

  // Writes colour unblended, alpha included, when point lies inside the clip.
  virtual void SetPixel(NPoint point, NColor color) = 0;

  // The text entry of paint code: moves rect by the drawer's offset, and for
  // a font of 11 pixels' line height or more under a non-zero element alpha
  // first draws the inverted shadow one pixel right and down. A transparent
  // colour or a font without a face draws nothing. Catches inside.
  void AlignedTextOut(const NFont& font, NRect rect, const NString& text, uint8_t flags,
                      const NColor& color, BlendMode mode);

  // Composite operations: drawn only through the virtual operations above,
  // so they draw alike on every drawer. A bitmap with no pixels draws nothing.
  // The source region by the layout; a layout outside 0..3 without bit 2
  // raises "Invalid bitmap layout flags specified for processing.".
  void PaintBitmap(const NRect& destination, const NBitmap& bitmap, const NRect& source,
                   BitmapLayout layout, uint8_t alpha, BlendMode mode);
  // Nine parts: corners of cornerSize source pixels drawn unscaled (or all
  // scaled alike where the destination is too small or scale is not 1),
  // edges and centre by their layouts. Returns the corners' scale.
  double PaintBitmapBorder(const NRect& destination, const NBitmap& bitmap, const NRect& source,
                           NPoint cornerSize, BitmapLayout centreLayout,
                           BitmapLayout topBottomLayout, BitmapLayout leftRightLayout,
                           uint8_t alpha, BlendMode mode, double scale);
  // The whole bitmap stretched into size.X x size.Y pixels centred on centre.
  void StretchBltCentred(NPoint centre, const NBitmap& bitmap, NPoint size, uint8_t alpha,
                         BlendMode mode);
  // The whole bitmap scaled to the destination's width, aspect kept, from
  // its top. Below it the last bottomRows source rows are stretched down to
  // the bottom, or with none the fill colour (its alpha scaled by alpha)
  // fills the rest.
  void PaintBitmapFitWidth(const NRect& destination, const NBitmap& bitmap, int32_t bottomRows,
                           NColor fill, uint8_t alpha, BlendMode mode);

  // Alpha-mask fitting: the source region of mask (spans right - left and
  // bottom - top, or those of sizeOverride's packed pair (width + 1 in the
  // low 16 bits, height + 1 in the high; a negative low half takes the
  // region's) scaled down, ratio kept, until it fits target, never up, and
  // placed by the kFit flags (an axis without its bits centres, the odd
  // pixel to the left and top). Painted unscaled through AlphaMask when the
  // size is the region's, else as the mask's coloured bitmap stretched at
  // alpha 255. Returns the painted rectangle, or {0, 0, -1, -1} for none.
  enum : uint8_t {
    kFitLeft = 0x01,
    kFitRight = 0x02,
    kFitFullWidth = 0x04,
    kFitTop = 0x08,
    kFitBottom = 0x10,
    kFitFullHeight = 0x20,
  };
  NRect AlphaMaskFitToRect(const NRect& target, NAlphaMask& mask, const NRect& source,
                           uint8_t flags, NColor color, BlendMode mode, int32_t sizeOverride = -1);

  // Two-colour gradients drawn one FillRectangle per visible column
  // (direction 1) or row (any other), each in the colour of its place in
  // the whole rectangle; a reversed rectangle draws nothing. A byte equal in
  // both colours keeps its value along the gradient.
  void FillGradientByLines(const NRect& rect, NColor first, NColor second, int32_t direction,
                           BlendMode mode);
  // By the named type, through FillRectangleGradient; other types draw nothing.
  void FillGradient(const NRect& rect, NColor first, NColor second, GradientType type,
                    BlendMode mode);
  // Direction 2 as GradientType::VerticalDouble; any other splits the
  // rectangle into a left and a right half, each filled in that direction,
  // first to second and back.
  void FillDoubleGradient(const NRect& rect, NColor first, NColor second, int32_t direction,
                          BlendMode mode);
  // The fill, then the border, by the style's corner type.
  void PaintBevelFrame(const NRectangleStyle& style);

  // The graph layers' forms: rectangles exclusive on the right and bottom,
  // shapes under AlphaBlend with no offset.
  NDrawRect GetClipRect() const;
  void SetClipRect(const NDrawRect& rect);
  // Top to bottom.
  void FillRectangleGradient(const NDrawRect& rect, uint32_t topColor, uint32_t bottomColor);
  void PaintHorizontalPolyLine(const NDrawPoint* points, int32_t count, const NDrawPen& pen) {
    PaintHorizontalPolyLine(points, count, pen, BlendMode::AlphaBlend, {});
  }
  void PaintHorizontalGraph(const NDrawPoint* points, int32_t count, double baseY,
                            const NDrawPen& brush) {
    PaintHorizontalGraph(points, count, baseY, brush, BlendMode::AlphaBlend, {});
  }
  void PaintHorizontalIntervalGraph(const NDrawPoint* upper, const NDrawPoint* lower, int32_t count,
                                    const NDrawPen& brush) {
    PaintHorizontalIntervalGraph(upper, lower, count, brush, BlendMode::AlphaBlend, {});
  }

  // The drawer that answers the style queries of a drawer without a painting
  // context, and the one an offset drawer forwards to; not owned.
  NDrawer* Parent = nullptr;
  // What an offset drawer adds to every coordinate; zero in other drawers.
  NPoint Offset;
  // When not 0, the width and height an offset drawer reports.
  int32_t WidthOverride = 0;
  int32_t HeightOverride = 0;
  // The opacity of the painted element's text shadow; only drawers with a
  // painting context fill it.
  uint8_t ElementAlpha = 0;
};

// The one place where the graph layers' rectangles meet the drawers'.
NRect ToRect(const NDrawRect& rect);
NDrawRect ToDrawRect(const NRect& rect);

// The NRectD form's rounding: to the nearest integer, halves to even, held
// to the int32 range (not a number gives INT32_MIN).
int32_t RoundToPixel(double value);
