#include "editor/dialogs/NPictureCaptions.h"

NCaptionHandle MakeBitmapCaption(int32_t standardBitmap, uint8_t alignment) {
  NCaptionHandle handle(NString(), NCaptionHandle::kCentred);
  NCaption& caption = handle.Edit();
  caption.SetStdBitmap(standardBitmap);
  caption.Alignment = alignment;
  return handle;
}

NCaptionHandle MakeImageCaption(const NBitmapBase* bitmap, uint8_t alignment) {
  NCaptionHandle handle(NString(), NCaptionHandle::kCentred);
  NCaption& caption = handle.Edit();
  caption.SetBitmap(bitmap);
  caption.Alignment = alignment;
  return handle;
}
