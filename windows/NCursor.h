#pragma once
// A cursor image as the style keeps it: the picture, its hot spot, the alpha
// from which a pixel is opaque in the native cursor (below it the screen
// shows through), and 8 data slots in which the window system keeps its
// native cursor and the style the cursor's index. GUI thread.

#include <cstdint>

#include "core/containers/NDataSlots.h"
#include "graphics/bitmap/NBitmap.h"

class NCursor {
public:
  static constexpr int32_t kSlotCount = 8;
  // The threshold of the style's decoded cursors.
  static constexpr uint8_t kStyleAlphaThreshold = 50;
  // The slot in which the style keeps the standard cursor's index (plain).
  static constexpr uint32_t kStyleIndexTag = MakeSlotTag("Scri");

  NCursor() = default;
  NCursor(const NCursor&) = delete;
  NCursor& operator=(const NCursor&) = delete;
  // Frees the slots, owned data deleted.
  ~NCursor();

  // Empties every slot (owned data deleted) and frees the image.
  void Reset();

  NBitmap Image;
  int16_t HotSpotX = 0;
  int16_t HotSpotY = 0;
  uint8_t AlphaThreshold = 128;
  NDataSlot Slots[kSlotCount];
};
