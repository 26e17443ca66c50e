#pragma once
// Windows, panels and the plain control backgrounds of the textured style:
// a body drawn from a state image set and three optional caption strips
// (small, normal, large) for controls that show a caption bar. GUI thread.

#include <cstdint>

#include "drawer/NRect.h"
#include "windows/styles/NStyleStateImages.h"

class NDrawer;
class NStyle;
class NWindowControl;
class NXmlElement;

// One caption strip: its images and the borders of the caption panel in it.
struct NStyleCaption {
  NStyleStateImages Images;
  bool CaptionTextColorBW = true;
  int32_t CaptionFont = 0; // style font index
  int32_t CaptionHeight = 0;
  int32_t TopBorder = 0;
  int32_t CaptionImageHeight = 0;
  int32_t ContentTopBorder = 0;
  int32_t ContentBottomBorder = 0;
  int32_t ContentLeftBorder = 0;
  int32_t ContentRightBorder = 0;
  int32_t CaptionTextOffset = 0;
  bool BackgroundUnderCaption = false;
  bool PaintHighCaption = true;
  bool CenterText = true;

  // Reads the caption from element (its states are its sub-elements);
  // frameOversampling is the Oversampling of the frame body's first bitmap.
  void Read(NXmlElement& element, NStyle& style, int32_t frameOversampling);
  // Empties the images; the numbers stay until the next Read.
  void Clear();

private:
  // Over an oversampled frame the lengths are scaled and divided by f.
  void ScaleOversampled(const NStyle& style, int32_t f);
  // Otherwise what lies beyond the normal image's frame rectangle grows.
  void ScaleBeyondFrame(NXmlElement& element, const NStyle& style);
};

struct NStyleFrameElement {
  NStyleStateImages Body;
  NStyleCaption Small;
  NStyleCaption Normal;
  NStyleCaption Large;

  void Clear();
  void Read(NXmlElement& element, NStyle& style);
  // The strip of a control caption type (1 small, 2 normal, 3 large); null
  // for any other type.
  NStyleCaption* GetCaption(int32_t captionType);
  const NStyleCaption* GetCaption(int32_t captionType) const;
  // Body and caption strip for the control's caption type in the inclusive
  // rectangle; the caption's texts and buttons are the caller's
  // (PaintCaption). A collapsed control whose strip lies over the background
  // shows the strip alone.
  void Paint(NWindowControl* control, NDrawer& drawer, NStyle& style, const NRect& rect,
             uint8_t flags);
};
