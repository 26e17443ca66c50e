#pragma once
// The seven looks of a control, one per state, with an alpha per state and
// the set's borders and offsets: what every textured style element is built
// from. GUI thread.

#include <cstdint>

#include "windows/styles/NStyleImage.h"

class NDrawer;
class NStyle;
class NWindowControl;
class NXmlElement;

struct NStyleStateImages {
  // The states, in the order of their sub-elements and alphas.
  enum State : int32_t {
    kNormal,
    kFocused,
    kHighlighted,
    kFocusedHighlighted,
    kClicked,
    kClickedHighlighted,
    kDisabled,
    kStateCount
  };
  // Control state flags.
  static constexpr uint8_t kEnabled = 1;
  static constexpr uint8_t kFocusedFlag = 2;
  static constexpr uint8_t kHighlightedFlag = 4;
  static constexpr uint8_t kClickedFlag = 8;

  NStyleImage Images[kStateCount];
  // 0 until read: a set that was never read paints nothing. The images
  // start at NStyleImage's built-in defaults, each with no bitmap.
  uint8_t Alphas[kStateCount] = {};
  int32_t BorderX = 0;
  int32_t BorderY = 0;
  int32_t ContentOffsetX = 0;
  int32_t ContentOffsetY = 0;
  int32_t DefLayoutBorderX = 0;
  int32_t DefLayoutBorderY = 0;
  bool InvertClicked = false;

  // Reads the set from element, whose own image attributes are the defaults
  // of its state sub-elements; a missing "normal" is read as an empty one, a
  // missing other state is marked absent. mode as NStyleImage::Read.
  void Read(NXmlElement& element, NStyle& style, int32_t mode);
  // The image for the state flags (falling back toward normal) and the alpha
  // the flags give, which follows the flags even when the image fell back.
  NStyleImage& Choose(uint8_t flags, uint8_t& alpha);
  void Paint(const NWindowControl* control, NDrawer& drawer, const NRect& rect, uint8_t flags,
             bool stretch);
  // A horizontal control's set made into a vertical one: bitmaps turned a
  // quarter clockwise, the x and y values exchanged.
  void MakeVertical();
  // Every field of other; the bitmaps are shared with it.
  void CopyFrom(const NStyleStateImages& other);
  // Bitmaps dropped, states absent, borders and offsets 0; alphas stay.
  void Clear();

  // -- Oversampled bitmaps (NStyleStateImagesOversampling.cpp) --
  // Every oversampled bitmap of the normal state shrunk to 1x: its pixels,
  // minimal size and corners divided by its Oversampling, which becomes 1;
  // the first one's size is the normal image's first bitmap size.
  void ReduceOversampling();
};
