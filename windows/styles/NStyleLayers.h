#pragma once
// The pictures of a textured style's control state, drawn in layers: each
// layer has its flag bytes, how it is drawn, its bitmap and a list of keyed
// pictures. An element without a dark variant of a picture set takes a copy
// of the plain one, so the lists copy deeply: a copy shares no layer, entry
// or bitmap with its source. Both lists keep the arrays' capacity rule (the
// count up to 2, else the next power of two). GUI thread.

#include <cstdint>

#include "core/containers/NArray.h"
#include "graphics/bitmap/NBitmap.h"

// A picture of a layer's image list under the key the style gives it.
struct NStyleImageEntry {
  int32_t Key = 0;
  NBitmap Bitmap;
};

class NStyleImageList : public NPointerArray<NStyleImageEntry> {
public:
  NStyleImageList() = default;
  NStyleImageList(const NStyleImageList& source);
  NStyleImageList& operator=(const NStyleImageList&) = delete;
};

// How a layer is drawn; plain values, copied as they stand.
struct NStyleLayerDrawing {
  int32_t BlendMode = 1; // AlphaBlend
};

struct NStyleLayer {
  uint8_t Flags[4] = {};
  NStyleLayerDrawing Drawing;
  NBitmap Bitmap;
  NStyleImageList Images;
};

class NStyleLayerList : public NPointerArray<NStyleLayer> {
public:
  NStyleLayerList() = default;
  NStyleLayerList(const NStyleLayerList& source);
  // Deletes this list's layers and becomes a copy of source; on a failed
  // allocation the list is left as it was.
  NStyleLayerList& operator=(const NStyleLayerList& source);
};
