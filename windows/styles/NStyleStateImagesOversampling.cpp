// Oversampled bitmaps of a state set brought down to the display's 1x.

#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/NStyleStateImages.h"

void NStyleStateImages::ReduceOversampling() {
  NStyleImage& normal = Images[kNormal];
  for (size_t i = 0; i < normal.Bitmaps.size(); ++i) {
    NStyleBitmap& bitmap = *normal.Bitmaps[i];
    const int32_t e = bitmap.Oversampling;
    if (e <= 1) continue;
    bitmap.Bitmap.Resize(bitmap.Bitmap.Width / e, bitmap.Bitmap.Height / e, kFilterBilinear);
    bitmap.Copies.clear(); // tinted from the bitmap as it stood
    bitmap.MinW /= e;
    bitmap.MinH /= e;
    bitmap.HCorner /= e;
    bitmap.VCorner /= e;
    bitmap.Oversampling = 1;
    if (i == 0) {
      normal.FirstWidth /= e;
      normal.FirstHeight /= e;
    }
  }
}
