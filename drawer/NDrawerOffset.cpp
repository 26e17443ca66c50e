// Every operation forwarded to the parent with the offset added once.

#include "drawer/NDrawerOffset.h"

// The four fields are inherited, and a member initialiser list can't name a base class's members,
// so they are assigned in the body. The parent is borrowed and has to outlive this drawer.
NDrawerOffset::NDrawerOffset(NDrawer* parent, NPoint offset, int32_t width, int32_t height) {
  Parent = parent;
  Offset = offset;
  WidthOverride = width;
  HeightOverride = height;
}

NDrawerOffset::~NDrawerOffset() = default;

int32_t NDrawerOffset::GetWidth() const {
  // An override of 0 means none, so a width of 0 cannot be forced while there is a parent. Parent
  // width 800 with Offset.X 50 reports 750.
  if (WidthOverride != 0 || !Parent) return WidthOverride;
  return AddWrapping(Parent->GetWidth(), NegatedWrapping(Offset.X));
}

int32_t NDrawerOffset::GetHeight() const {
  // Decided apart from the width, so one can be overridden while the other follows the parent.
  if (HeightOverride != 0 || !Parent) return HeightOverride;
  return AddWrapping(Parent->GetHeight(), NegatedWrapping(Offset.Y));
}

void NDrawerOffset::GetClipRect(NRect& rect) const {
  if (!Parent) {
    // The out parameter is written here too, so that callers such as FillGradientByLines do not go
    // on with a stale clip.
    rect = NRect{};
    return;
  }
  Parent->GetClipRect(rect);
  // The inverse of Moved, which SetClipRect applies: with Offset.X 30 a parent clip of 100..200
  // reads as 70..170 and goes back as 100..200. NDrawerClipScope depends on this round trip when
  // it restores.
  rect = MovedBy(rect, {NegatedWrapping(Offset.X), NegatedWrapping(Offset.Y)});
}

void NDrawerOffset::SetClipRect(const NRect& rect) {
  if (Parent) Parent->SetClipRect(Moved(rect));
}

// Only destination lies on the drawing surface; sourceRect counts in the bitmap's own pixels, so
// moving it would pick another part of the image. The same split holds for the other bitmap
// operations below.
void NDrawerOffset::PatBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                           uint8_t alpha, BlendMode mode) {
  if (Parent) Parent->PatBlt(Moved(destination), source, sourceRect, alpha, mode);
}

void NDrawerOffset::BitBlt(const NRect& destination, const NBitmap& source, NPoint sourcePosition,
                           uint8_t alpha, BlendMode mode) {
  if (Parent) Parent->BitBlt(Moved(destination), source, sourcePosition, alpha, mode);
}

void NDrawerOffset::AlphaMask(const NRect& destination, const NAlphaMask& mask, NPoint maskPosition,
                              NColor color, BlendMode mode) {
  if (Parent) Parent->AlphaMask(Moved(destination), mask, maskPosition, color, mode);
}

void NDrawerOffset::StretchBlt(const NRect& destination, const NBitmap& source,
                               const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  if (Parent) Parent->StretchBlt(Moved(destination), source, sourceRect, alpha, mode);
}

void NDrawerOffset::StretchBlt(const NRectD& destination, const NBitmap& source,
                               const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  if (!Parent) return;
  // The sum is made in double and keeps the fraction: 10.25 with Offset.X 5 becomes 15.25.
  // Opposite edges shift alike, so the size and with it the stretch stay the same.
  const NRectD moved{destination.Left + Offset.X, destination.Top + Offset.Y,
                     destination.Right + Offset.X, destination.Bottom + Offset.Y};
  Parent->StretchBlt(moved, source, sourceRect, alpha, mode);
}

void NDrawerOffset::StretchBltH(const NRect& destination, const NBitmap& source,
                                const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  if (Parent) Parent->StretchBltH(Moved(destination), source, sourceRect, alpha, mode);
}

void NDrawerOffset::StretchBltV(const NRect& destination, const NBitmap& source,
                                const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  if (Parent) Parent->StretchBltV(Moved(destination), source, sourceRect, alpha, mode);
}

void NDrawerOffset::RotatedBlt(const NRect& destination, const NBitmap& source,
                               const NRect& sourceRect, float angle, uint8_t alpha,
                               BlendMode mode) {
  // A shift does not turn anything, so angle passes unchanged.
  if (Parent) Parent->RotatedBlt(Moved(destination), source, sourceRect, angle, alpha, mode);
}

void NDrawerOffset::StretchBltArc(const NRect& destination, const NBitmap& source,
                                  const NRect& sourceRect, double firstAngle, double secondAngle,
                                  uint8_t alpha, BlendMode mode) {
  if (Parent)
    Parent->StretchBltArc(Moved(destination), source, sourceRect, firstAngle, secondAngle, alpha,
                          mode);
}

// A text rect at Left 0, drawn through offset 5 inside offset 20, arrives here as 5 and leaves as
// 25; calling Moved instead would give 10, with the 5 counted twice and the 20 lost.
void NDrawerOffset::DoAlignedTextOut(const NFont& font, const NRect& rect, const NString& text,
                                     uint8_t flags, NColor color, BlendMode mode) {
  // The entry moved rect by this drawer's offset only; a parent that is an
  // offset drawer too gets its own offset here, as every other operation
  // gets it when the parent forwards.
  if (Parent)
    Parent->DoAlignedTextOut(font, MovedBy(rect, Parent->Offset), text, flags, color, mode);
}

// No last point is kept here: the state of a line drawn with LineTo or LineToF is left to the
// parent, which is why EndLineTo has to be forwarded although it carries no coordinates.
void NDrawerOffset::LineTo(NPoint point, const NPen& pen) {
  if (Parent) Parent->LineTo(Moved(point), pen);
}

void NDrawerOffset::Line(NPoint from, NPoint to, const NPen& pen) {
  if (Parent) Parent->Line(Moved(from), Moved(to), pen);
}

void NDrawerOffset::LineToF(NPointD point, const NPen& pen) {
  if (Parent) Parent->LineToF(Moved(point), pen);
}

void NDrawerOffset::Line(NPointD from, NPointD to, const NPen& pen) {
  if (Parent) Parent->Line(Moved(from), Moved(to), pen);
}

void NDrawerOffset::EndLineTo() {
  if (Parent) Parent->EndLineTo();
}

void NDrawerOffset::Rectangle(const NRect& rect, NColor color, BlendMode mode) {
  if (Parent) Parent->Rectangle(Moved(rect), color, mode);
}

// FillGradientByLines, run on this drawer, takes its strips from the local clip and lands here
// with each one, so the loop itself must not add the offset.
void NDrawerOffset::FillRectangle(const NRect& rect, NColor color, BlendMode mode) {
  if (Parent) Parent->FillRectangle(Moved(rect), color, mode);
}

// FillGradient and FillDoubleGradient reach this override with halves already split in local
// coordinates; both move by the same amount and stay adjacent.
void NDrawerOffset::FillRectangleGradient(const NRect& rect, NColor first, NColor second,
                                          int32_t direction, BlendMode mode) {
  if (Parent) Parent->FillRectangleGradient(Moved(rect), first, second, direction, mode);
}

// radius is a length, not a position, so it stays as it is; the circles below follow the same
// rule.
void NDrawerOffset::RoundRectangle(const NRect& rect, int32_t radius, NColor color,
                                   BlendMode mode) {
  if (Parent) Parent->RoundRectangle(Moved(rect), radius, color, mode);
}

void NDrawerOffset::FillRoundRectangle(const NRect& rect, int32_t radius, NColor color,
                                       BlendMode mode) {
  if (Parent) Parent->FillRoundRectangle(Moved(rect), radius, color, mode);
}

void NDrawerOffset::Circle(NPoint centre, int32_t radius, NColor color, BlendMode mode) {
  if (Parent) Parent->Circle(Moved(centre), radius, color, mode);
}

void NDrawerOffset::FillCircle(NPoint centre, int32_t radius, NColor color, BlendMode mode) {
  if (Parent) Parent->FillCircle(Moved(centre), radius, color, mode);
}

void NDrawerOffset::FillTriangle(NPoint a, NPoint b, NPoint c, NColor color, BlendMode mode) {
  if (Parent) Parent->FillTriangle(Moved(a), Moved(b), Moved(c), color, mode);
}

// The caller's array is const and is passed on without a copy, so the shift goes into the offset
// argument: (3, 4) with Offset (10, 20) becomes (13, 24).
void NDrawerOffset::PolyLine(const NPoint* points, int32_t count, const NPen& pen, NPoint offset) {
  if (Parent) Parent->PolyLine(points, count, pen, Moved(offset));
}

// offset is an integer point even with NPointD points, so this sum wraps as integer coordinates
// do.
void NDrawerOffset::PolyLineF(const NPointD* points, int32_t count, const NPen& pen,
                              NPoint offset) {
  if (Parent) Parent->PolyLineF(points, count, pen, Moved(offset));
}

void NDrawerOffset::FillPolygon(const NPoint* points, int32_t count, NColor color, BlendMode mode,
                                NPoint offset) {
  if (Parent) Parent->FillPolygon(points, count, color, mode, Moved(offset));
}

void NDrawerOffset::FillPolygon(const NPointD* points, int32_t count, NColor color, BlendMode mode,
                                NPoint offset) {
  if (Parent) Parent->FillPolygon(points, count, color, mode, Moved(offset));
}

void NDrawerOffset::PaintHorizontalPolyLine(const NDrawPoint* points, int32_t count,
                                            const NDrawPen& pen, BlendMode mode, NPoint offset) {
  if (Parent) Parent->PaintHorizontalPolyLine(points, count, pen, mode, Moved(offset));
}

// baseY goes on unmoved like the points, which keeps it in their coordinates; only offset carries
// the shift.
void NDrawerOffset::PaintHorizontalGraph(const NDrawPoint* points, int32_t count, double baseY,
                                         const NDrawPen& brush, BlendMode mode, NPoint offset) {
  if (Parent) Parent->PaintHorizontalGraph(points, count, baseY, brush, mode, Moved(offset));
}

// Both curves share count and the one moved offset, so the distance between upper and lower is
// kept.
void NDrawerOffset::PaintHorizontalIntervalGraph(const NDrawPoint* upper, const NDrawPoint* lower,
                                                 int32_t count, const NDrawPen& brush,
                                                 BlendMode mode, NPoint offset) {
  if (Parent) Parent->PaintHorizontalIntervalGraph(upper, lower, count, brush, mode, Moved(offset));
}

void NDrawerOffset::SetPixel(NPoint point, NColor color) {
  if (Parent) Parent->SetPixel(Moved(point), color);
}
