#include "editor/dialogs/NPictureCaptions.h"

NCaptionHandle MakeBitmapCaption(int32_t standardBitmap, uint8_t alignment) {
  NCaptionHandle handle;
  NCaption& caption = handle.Edit();
  caption.SetStdBitmap(standardBitmap);
  caption.ImageAlignment = alignment;
  return handle;
}

NCaptionHandle MakeImageCaption(const NBitmapBase* bitmap, uint8_t alignment) {
  NCaptionHandle handle;
  NCaption& caption = handle.Edit();
  caption.SetBitmap(bitmap);
  caption.ImageAlignment = alignment;
  return handle;
}
