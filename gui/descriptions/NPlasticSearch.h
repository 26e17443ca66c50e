#pragma once
// The search for the size of a plastic control that comes closest to the
// aspect its window's screen suggests: starting from two candidates, four
// rounds each replace the one further from the aspect by their midpoint.
// Sizes are inner sizes. GUI thread.

#include <cstdint>
#include <functional>

#include "graphics/bitmap/NBitmapBase.h"

// The plastic size of a control: axis 0 the height for a width, 1 the width
// for a height.
using NPlasticSize = std::function<int32_t(int32_t axis, int32_t length)>;

// a: the first candidate; square: the screen's smaller side in logical
// pixels less the frame; ratio: the wanted height-to-width ratio (the
// control's PlasticRatio times the screen's side over its height).
NSize NSearchPlasticSize(NSize a, int32_t square, double ratio, const NPlasticSize& plastic);
