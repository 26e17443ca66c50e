/*
 * Integer arithmetic that saturates instead of wrapping, and style queries with a fallback for a
 * control that has no style. The style is looked up on each call, so nothing is cached here. The
 * plastic sizes build on the frame helpers: the known outer length loses its frame, the content is
 * sized in what remains, and the other axis then gets its own frame added.
 */
#include "gui/layouts/NLayoutMetrics.h"

#include <algorithm>

#include "gui/controls/NControl.h"
#include "windows/styles/NStyleBase.h"

namespace NLayoutMetrics {

namespace {

// Saturates: 2147483647 + 1 arrives as 2147483648 and leaves as 2147483647, where a bare cast
// could turn a long length negative.
int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

int32_t Share(int64_t value, int64_t numerator, int64_t denominator) {
  if (denominator == 0) return 0;
  // Both factors are int32, so the product fits; the quotient may not
  // (INT32_MIN / -1), hence the clamp.
  return Clamped(value * numerator / denominator);
}

int32_t Sum(int64_t a, int64_t b) {
  return Clamped(a + b);
}

int32_t Metric(NControl& control, int32_t index) {
  NStyleBase* style = control.GetStyleInstance();
  return style ? style->GetMetric(index) : 0;
}

int32_t AddFrame(NControl& control, int32_t axis, int32_t inner) {
  NStyleBase* style = control.GetStyleInstance();
  return style ? style->AddBorders(&control, axis == 1, inner) : inner;
}

int32_t SubtractFrame(NControl& control, int32_t axis, int32_t outer) {
  NStyleBase* style = control.GetStyleInstance();
  return style ? style->RemoveBorders(&control, axis == 1, outer) : outer;
}

int32_t ScaleX(NControl& control, int32_t length) {
  NStyleBase* style = control.GetStyleInstance();
  return style ? style->ScaleX(length) : length;
}

int32_t ScaleY(NControl& control, int32_t length) {
  NStyleBase* style = control.GetStyleInstance();
  return style ? style->ScaleY(length) : length;
}

int32_t PlasticWidth(NControl& child, int32_t height) {
  return AddFrame(child, 0, child.ComputePlasticSize(1, SubtractFrame(child, 1, height)));
}

int32_t PlasticHeight(NControl& child, int32_t width) {
  return AddFrame(child, 1, child.ComputePlasticSize(0, SubtractFrame(child, 0, width)));
}

} // namespace NLayoutMetrics
