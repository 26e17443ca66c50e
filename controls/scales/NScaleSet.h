#pragma once
// The axis scales of the range modes of meters and time graphs: 1 percent
// 0..100, 2 percent -100..100, 3 square-root level to 0 dB, 4 to 6 linear
// decibels (-48..48, -80..0, -40..0), 7 to 9 loudness units (-18..9,
// -36..18, -54..27); 0 is none. Each scale is built the first time its mode
// is laid out and kept. GUI thread.

#include <array>
#include <cstdint>
#include <memory>

#include "controls/scales/NGraphScale.h"

class NScaleSet {
public:
  static constexpr int32_t kModeCount = 9;

  NScaleSet() = default;
  virtual ~NScaleSet();
  NScaleSet(const NScaleSet&) = delete;
  NScaleSet& operator=(const NScaleSet&) = delete;

  // NGraphScale::Layout of the current mode's scale, built when first
  // needed; false without building anything for mode 0 or one past 9.
  virtual bool Layout(NDrawer& drawer, const NRect& rect, int32_t orientation,
                      NGraphScaleLayout& result, const NGraphScaleLayoutOptions& options,
                      double viewStart = 0, double viewEnd = 1, int32_t captionFont = -1);

  // The scale built for mode, or null before its first layout (or for a
  // mode outside 1..9).
  const NGraphScale* GetScale(int32_t mode) const;

  // The current range mode, 0 none.
  int32_t Mode = 0;

private:
  static std::unique_ptr<NGraphScale> MakeScale(int32_t mode);

  std::array<std::unique_ptr<NGraphScale>, kModeCount> mScales;
};
