#pragma once
// The process-wide table of named images that the library carries as
// constant NIMG blocks. Registration reads only a block's header, so every
// image's size is known for layout before its pixels are decoded; the
// skinned controls look names up here before they look for image files.
// Names compare without case. GUI thread only: the table takes no lock.

#include <cstdint>

#include "core/containers/NStringMap.h"
#include "graphics/bitmap/NBitmap.h"
#include "text/strings/NString.h"

class NImageTable {
public:
  // One registered block. Until the image is decoded, bitmap holds the
  // header's width and height and no pixel memory.
  struct Image {
    const uint8_t* data = nullptr;
    int32_t dataSize = 0;
    NBitmap bitmap;
  };

  NImageTable() = default;
  NImageTable(const NImageTable&) = delete;
  NImageTable& operator=(const NImageTable&) = delete;

  // Registers the block under name; the block must outlive the table (the
  // library's constants do). A bad header raises "NIMG file is corrupt.", a
  // block shorter than a header the stream's read error; either way nothing
  // is registered. An equal name already present stays beside the new one.
  void RegisterEmbedded(const NString& name, const uint8_t* data, int32_t size);

  // The image registered under name (without case), or null.
  const Image* Find(const NString& name) const;
  int32_t Count() const { return mImages.Count(); }

private:
  NStringMap<Image*, NOwnedObjects> mImages;
};

// The process's table, made on first use and kept until the process ends.
NImageTable& GetImageTable();
