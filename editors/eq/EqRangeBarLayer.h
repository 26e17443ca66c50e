#pragma once
// The equaliser's range bars: its graph areas (named, coloured frequency
// ranges) painted as filled, outlined and captioned bars in rows, from the
// plot's bottom upwards or from its top downwards. With the areas' fit
// setting the rows in use are stretched to fill the plot; with their invert
// setting the rows in use are mirrored. The layer paints the areas under
// their lock, which whoever adds or removes areas also takes. GUI thread.

#include <cstdint>

#include "drawer/NGraphLayer.h"

class NGraphArea;
class NGraphAreas;

class EqRangeBarLayer : public NGraphLayer {
public:
  // The style font of the captions and the style colour of outlines and
  // captions over weak fills.
  static constexpr int32_t kCaptionFont = 3;
  static constexpr int32_t kBaseColor = 1;

  explicit EqRangeBarLayer(NGraphAreas& areas) : mAreas(areas) {}

  // Every enabled area as a bar over its frequency range (the editor's X
  // view) and its rows.
  void Paint(NGraphControl& control, NDrawer& drawer) override;

private:
  // The row layout of one paint: a bar over rows row .. row + span lies
  // between base - row * pitch and base - (row + span) * pitch, after its
  // row was mirrored and moved by the areas' settings.
  struct Rows {
    int64_t lowest = 0;  // the smallest row in use
    int64_t highest = 0; // the largest row + span in use
    bool mirrored = false;
    bool fitted = false;
    double base = 0;
    double pitch = 0;

    int64_t RowOf(const NGraphArea& area) const;
  };
  // The layout for the shown areas within plot; false when none is shown.
  bool LayOutRows(const NDrawer& drawer, const NRect& plot, Rows& rows) const;
  void PaintBar(NGraphControl& control, NDrawer& drawer, const NGraphArea& area,
                const Rows& rows) const;
  void PaintCaption(NDrawer& drawer, const NRect& bar, const NString& caption, NColor colour) const;

  NGraphAreas& mAreas;
};
