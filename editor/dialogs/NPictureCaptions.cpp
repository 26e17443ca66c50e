#include "editor/dialogs/NPictureCaptions.h"

NCaptionHandle MakeBitmapCaption(int32_t standardBitmap, uint8_t alignment) {
  (void)standardBitmap, (void)alignment;
  return NCaptionHandle();
}

NCaptionHandle MakeImageCaption(const NBitmapBase* bitmap, uint8_t alignment) {
  (void)bitmap, (void)alignment;
  return NCaptionHandle();
}
