#pragma once
// How a bitmap region fills a rectangle, as styles give it in their "fill",
// "hfill" and "vfill" keys. The value is tested as bits: one with bit 2 (4)
// set draws nothing; of the rest only 0 to 3 are valid.

#include <cstdint>

enum class BitmapLayout : uint8_t {
  Stretch = 0,  // scaled in both directions
  HPattern = 1, // repeated across, stretched down
  VPattern = 2, // stretched across, repeated down
  Pattern = 3,  // repeated in both directions
  Disabled = 4, // nothing
};
