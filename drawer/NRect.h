#pragma once
// The integer point and rectangle of the GUI: pictures, drawers, styles and
// controls place and clip with them.

#include <cstdint>

struct NPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const NPoint&) const = default;
};

// Inclusive on all four sides; empty when Right < Left or Bottom < Top.
struct NRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = -1;
  int32_t Bottom = -1;
  bool IsEmpty() const { return Right < Left || Bottom < Top; }
  bool operator==(const NRect&) const = default;
};
