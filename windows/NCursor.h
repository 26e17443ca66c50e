#pragma once
// A cursor image as the style keeps it: the picture, its hot spot, the alpha
// below which a pixel lets the screen through, and 8 data slots in which the
// window system keeps its native cursor. GUI thread.

#include <cstdint>

#include "graphics/bitmap/NBitmap.h"
#include "windows/NDataSlots.h"

class NCursor {
public:
  static constexpr int32_t kSlotCount = 8;

  NCursor() = default;
  NCursor(const NCursor&) = delete;
  NCursor& operator=(const NCursor&) = delete;
  // Frees the slots, owned data deleted.
  ~NCursor();

  NBitmap Image;
  int16_t HotSpotX = 0;
  int16_t HotSpotY = 0;
  uint8_t AlphaThreshold = 128;
  NDataSlot Slots[kSlotCount];
};
