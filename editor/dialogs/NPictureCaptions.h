#pragma once
// Captions that show a picture and no text. alignment is the caption's
// alignment of a picture drawn without text (0 centres it). GUI thread.

#include <cstdint>

#include "params/values/NCaptionHandle.h"

class NBitmapBase;

// The style's standard bitmap of that index ("yes" 0, "no" 1, "notice" 2,
// "question" 3, "exclamation" 4).
NCaptionHandle MakeBitmapCaption(int32_t standardBitmap, uint8_t alignment);
// bitmap, which must outlive the caption.
NCaptionHandle MakeImageCaption(const NBitmapBase* bitmap, uint8_t alignment);
