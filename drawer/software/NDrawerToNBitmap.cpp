// The software drawer's frame: size, clip rectangle, the poly-line counter
// and the single pixel.

#include "drawer/software/NDrawerToNBitmap.h"

#include "graphics/bitmap/NBitmap.h"

NDrawerToNBitmap::~NDrawerToNBitmap() = default;

int32_t NDrawerToNBitmap::GetWidth() const {
  return Target->Width;
}

int32_t NDrawerToNBitmap::GetHeight() const {
  return Target->Height;
}

void NDrawerToNBitmap::GetClipRect(NRect& rect) const {
  rect = Target->Clip;
}

void NDrawerToNBitmap::SetClipRect(const NRect& rect) {
  Target->SetClipRect(rect);
}

void NDrawerToNBitmap::EndLineTo() {
  LineCount = 0;
}

void NDrawerToNBitmap::PaintHorizontalPolyLine(const NDrawPoint* points, int32_t count,
                                               const NDrawPen& pen, BlendMode mode, NPoint offset) {
  PolyLineF(points, count, NPen{NColor(pen.color), pen.width, mode}, offset);
}

void NDrawerToNBitmap::SetPixel(NPoint point, NColor color) {
  // A palette-mode target has no pixels to write.
  if (!Target->HasPixels()) return;
  const NRect& clip = Target->Clip;
  if (point.X < clip.Left || point.X > clip.Right || point.Y < clip.Top || point.Y > clip.Bottom)
    return;
  *Target->Pixel(point.X, point.Y) = color.Value();
}
