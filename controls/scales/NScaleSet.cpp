/*
 * Offers several ready-made scales behind one Layout call, with Mode choosing which one is drawn.
 * A scale is built the first time its mode is laid out and kept in its slot, so later layouts
 * reuse its marks.
 */
#include "controls/scales/NScaleSet.h"

NScaleSet::~NScaleSet() {
  for (size_t slot = mScales.size(); slot-- > 0;)
    mScales[slot].reset();
}

bool NScaleSet::Layout(NDrawer& drawer, const NRect& rect, int32_t orientation,
                       NGraphScaleLayout& result, const NGraphScaleLayoutOptions& options,
                       double viewStart, double viewEnd, int32_t captionFont) {
  if (Mode < 1 || Mode > kModeCount) return false;
  std::unique_ptr<NGraphScale>& scale = mScales[size_t(Mode - 1)];
  if (!scale) scale = MakeScale(Mode);
  return scale->Layout(drawer, rect, orientation, result, options, viewStart, viewEnd, captionFont);
}

// The set keeps ownership of the result, which is null for a mode out of range or not laid out
// yet.
const NGraphScale* NScaleSet::GetScale(int32_t mode) const {
  return mode >= 1 && mode <= kModeCount ? mScales[size_t(mode - 1)].get() : nullptr;
}

std::unique_ptr<NGraphScale> NScaleSet::MakeScale(int32_t mode) {
  struct Linear {
    double minimum, maximum;
    int32_t majorStep;
    const char* unit;
  };
  // Modes 4 to 9.
  static constexpr Linear kLinear[] = {{-48, 48, 6, "dB"}, {-80, 0, 10, "dB"}, {-40, 0, 10, "dB"},
                                       {-18, 9, 3, "LU"},  {-36, 18, 6, "LU"}, {-54, 27, 9, "LU"}};
  if (mode == 3) return std::make_unique<NRootLevelScale>(0);
  if (mode <= 2) {
    auto scale = std::make_unique<NGraphScale>();
    scale->SetPercentRange(mode == 1 ? 0 : -100, 100, 20);
    return scale;
  }
  // Layout has already checked the mode, so the index stays inside the table: mode 7 reads entry
  // 3, -18 to 9 LU.
  const Linear& linear = kLinear[mode - 4];
  return std::make_unique<NGraphScale>(linear.minimum, linear.maximum, linear.majorStep,
                                       NString::FromAnsi(linear.unit));
}
