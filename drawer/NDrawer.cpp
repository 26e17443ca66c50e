// The drawing interface's shared answers: style queries through the parent,
// the rounded and second entries, and the graph layers' forms.

#include "drawer/NDrawer.h"

#include <algorithm>
#include <cmath>
#include <limits>

NDrawRect NDrawRect::Intersect(const NDrawRect& other) const {
  return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
          std::min(bottom, other.bottom)};
}

// From exclusive to inclusive edges: 0..10 becomes 0..9. An empty span 5..5 becomes 5..4, a
// reversed rectangle, so as a clip it still hides everything.
NRect ToRect(const NDrawRect& rect) {
  return {rect.left, rect.top, AddWrapping(rect.right, -1), AddWrapping(rect.bottom, -1)};
}

NDrawRect ToDrawRect(const NRect& rect) {
  return {rect.Left, rect.Top, AddWrapping(rect.Right, 1), AddWrapping(rect.Bottom, 1)};
}

int32_t RoundToPixel(double value) {
  // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(value);
  // The negated test also catches not-a-number, for which every ordered comparison is false. Both
  // limits must be checked before the cast, which is undefined for values out of range.
  if (!(rounded >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (rounded > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

// Like the queries below, this climbs the Parent chain until an override answers or the chain
// ends, so the chain must never form a loop.
NAlphaMask* NDrawer::GetIcon(int32_t index) const {
  return Parent ? Parent->GetIcon(index) : nullptr;
}

NBitmap* NDrawer::GetBitmap(int32_t index) const {
  return Parent ? Parent->GetBitmap(index) : nullptr;
}

NFont* NDrawer::GetFont(int32_t index) const {
  return Parent ? Parent->GetFont(index) : nullptr;
}

uint32_t NDrawer::GetColor(int32_t index) const {
  return Parent ? Parent->GetColor(index) : 0;
}

uint32_t NDrawer::AdjustColor(uint32_t color) const {
  return Parent ? Parent->AdjustColor(color) : color;
}

int32_t NDrawer::GetMetric(int32_t index) const {
  return Parent ? Parent->GetMetric(index) : 0;
}

int32_t NDrawer::ScaleX(int32_t length) const {
  return Parent ? Parent->ScaleX(length) : length;
}

int32_t NDrawer::ScaleY(int32_t length) const {
  return Parent ? Parent->ScaleY(length) : length;
}

uint8_t NDrawer::GetState() const {
  return Parent ? Parent->GetState() : 0;
}

// Without a parent the state is dropped, and GetState goes on answering 0.
void NDrawer::SetState(uint8_t state) {
  if (Parent) Parent->SetState(state);
}

void NDrawer::StretchBlt(const NRectD& destination, const NBitmap& source, const NRect& sourceRect,
                         uint8_t alpha, BlendMode mode) {
  const NRect rounded{RoundToPixel(destination.Left), RoundToPixel(destination.Top),
                      RoundToPixel(destination.Right), RoundToPixel(destination.Bottom)};
  // The NRect argument selects the pure virtual overload; passing the NRectD on would call this
  // method again.
  StretchBlt(rounded, source, sourceRect, alpha, mode);
}

// Virtual dispatch takes this to the drawer's own AlphaMask, so a drawer need only implement that
// one.
void NDrawer::AlphaMask2(const NRect& destination, const NAlphaMask& mask, NPoint maskPosition,
                         NColor color, BlendMode mode) {
  AlphaMask(destination, mask, maskPosition, color, mode);
}

void NDrawer::BitBlt2(const NRect& destination, const NBitmap& source, NPoint sourcePosition,
                      uint8_t alpha, BlendMode mode) {
  BitBlt(destination, source, sourcePosition, alpha, mode);
}

NDrawRect NDrawer::GetClipRect() const {
  NRect clip;
  GetClipRect(clip);
  return ToDrawRect(clip);
}

void NDrawer::SetClipRect(const NDrawRect& rect) {
  SetClipRect(ToRect(rect));
}

// Direction 0 runs top to bottom; only 1 runs across.
void NDrawer::FillRectangleGradient(const NDrawRect& rect, uint32_t topColor,
                                    uint32_t bottomColor) {
  FillRectangleGradient(ToRect(rect), NColor(topColor), NColor(bottomColor), 0,
                        BlendMode::AlphaBlend);
}
