#pragma once
// Sliders ("tracker", "vtracker") and progress bars ("progressbar") of the
// textured style: a track, a selector filling the track up to the value (or
// between an interval's two values), an optional pointer at each value and
// an optional value button at the track's end. GUI thread.

#include <cstdint>

#include "drawer/NRect.h"
#include "graphics/bitmap/NBitmapBase.h"
#include "windows/styles/NStyleStateImages.h"

class NDrawer;
class NStyle;
class NWindowControl;
class NXmlElement;

struct NStyleTrackerElement {
  // What a value that is missing is passed as.
  static constexpr double kNoValue = 1.7e308;

  // One tracker control's layout.
  struct Geometry {
    NRect Track;       // the control's rectangle less the value button and border
    int32_t P = 0;     // pixel of value 0 along the track
    int32_t Q = 0;     // pixel of value 1
    NSize Pointer;     // (0, 0) without a pointer
    NRect ValueButton; // empty without one
  };

  bool Vertical = false;
  NStyleStateImages Image;
  NStyleStateImages Selector;
  NStyleStateImages ValueButton;
  NStyleStateImages Pointer;
  int32_t SelectorOverlay = 0;
  int32_t BorderSize = 0;
  int32_t ValueBorderSize = 0;
  int32_t ResizePointerX = 1;
  int32_t ResizePointerY = 1;
  bool EnableValueButton = false;
  bool EnablePointer = false;

  void Clear();
  void Read(NXmlElement& element, NStyle& style);
  // control's style scales the value button's least height.
  Geometry ComputeGeometry(const NWindowControl* control, const NRect& rect,
                           bool valueButtonWanted) const;
  // value and second (an interval's other end, or kNoValue) normalized to
  // 0..1. True when no pointer was drawn.
  bool Paint(NWindowControl* control, NDrawer& drawer, NStyle& style, double value, double second,
             const NRect& rect, uint8_t flags, bool valueButtonWanted);

private:
  void PlaceValueButton(const NWindowControl* control, Geometry& out) const;
  void PlacePointer(Geometry& out) const;
  NRect FilledRange(const Geometry& g, const NRect& track, double value, double second) const;
  void NarrowToImage(NRect& track) const;
  void PaintTrack(NWindowControl* control, NDrawer& drawer, const NRect& track, const NRect& filled,
                  uint8_t flags);
  void PaintPointer(NWindowControl* control, NDrawer& drawer, const Geometry& g, const NRect& track,
                    int32_t pixel, uint8_t flags);
};
