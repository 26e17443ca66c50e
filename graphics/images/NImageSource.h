#pragma once
// One named image of the GUI, decoded only when first needed: from an NIMG
// file, from an NIMG block in the library's memory, or as a colour-adjusted
// copy of another source. Until then its bitmap holds the image's size (from
// the NIMG header) and no pixels, so layouts can ask the size early. A source
// decodes at most once: a failure is not retried. GUI thread only.

#include <cstdint>

#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "text/strings/NString.h"

class NImageSource {
public:
  NImageSource() = default;
  NImageSource(const NImageSource&) = delete;
  NImageSource& operator=(const NImageSource&) = delete;

  // Sets a new source up from a path. Any extension but "nimg" decodes the
  // file at once (LoadImageFile) with the adjustment applied; otherwise the
  // NIMG file (".nimg" appended to a path without extension) waits with its
  // header's size, and when it does not exist, the path with the extension
  // "png" decodes at once. The readers' exceptions pass.
  void InitFromPath(const NString& path, const NColorAdjustment& adjustment,
                    bool fillTransparentColors);

  // The image, decoded on the first call. A failure raises "Error loading
  // image from a copy.", "Error loading image from a data storage." or
  // "Error loading image {0}." with the path (code 0) once; later calls
  // return the bitmap as the failure left it.
  NBitmap& GetBitmap();

  // The bitmap holds the image, or the one attempt to decode it was made.
  bool Loaded = false;
  // The source this one is an adjusted copy of; not owned.
  NImageSource* CopyOf = nullptr;
  // The NIMG file decoded on demand.
  NString Path;
  // An NIMG block in memory (the library's constants); not owned.
  const uint8_t* Data = nullptr;
  int32_t DataSize = 0;
  NColorAdjustment Adjustment;
  // Spread colours into transparent pixels after decoding.
  bool FillTransparentColors = false;
  NBitmap Bitmap;

private:
  void Decode();
};
