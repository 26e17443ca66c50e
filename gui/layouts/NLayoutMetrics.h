#pragma once
// What the layouts ask of a child's window style, and the integer share
// arithmetic they all use. Without a style a length passes unchanged and a
// metric is 0. GUI thread.

#include <cstdint>

class NControl;

namespace NLayoutMetrics {

// value * numerator / denominator truncated toward zero, computed in 64 bits
// and held to the int32 range; 0 when the denominator is 0, so a ratio sum
// that cancels out (ratios of both signs) shares out nothing.
int32_t Share(int64_t value, int64_t numerator, int64_t denominator);
// a + b held to the int32 range.
int32_t Sum(int64_t a, int64_t b);

int32_t Metric(NControl& control, int32_t index);
// axis 0 x, 1 y: inner + 2 x the element's frame on that axis, and back.
int32_t AddFrame(NControl& control, int32_t axis, int32_t inner);
int32_t SubtractFrame(NControl& control, int32_t axis, int32_t outer);
// A design length at the window's scale.
int32_t ScaleX(NControl& control, int32_t length);
int32_t ScaleY(NControl& control, int32_t length);
// The outer width a plastic child needs at outer height h, and the outer
// height at outer width w.
int32_t PlasticWidth(NControl& child, int32_t height);
int32_t PlasticHeight(NControl& child, int32_t width);

} // namespace NLayoutMetrics
