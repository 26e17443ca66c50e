#pragma once
// One bitmap of a style image, loaded from the style's resources and
// prepared once (knob-strip decoding, inversion, contrast, saturation, the
// main colours' tint), with its copies tinted toward control colours kept
// most recently used first. GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/bitmap/NBitmap.h"
#include "windows/styles/NStyleImage.h"

class NStyle;
class NXmlElement;

struct NStyleColorizedCopy {
  uint32_t ControlColor = 0; // the full colour the copy was made for
  NBitmap Bitmap;
};

struct NStyleBitmap : NStyleImageHead {
  // Copies kept after a miss, before the new one goes in front.
  static constexpr size_t kKeptCopies = 32;

  NBitmap Bitmap;
  std::vector<std::unique_ptr<NStyleColorizedCopy>> Copies;

  NStyleBitmap() = default;
  NStyleBitmap(const NStyleBitmap&) = delete;
  NStyleBitmap& operator=(const NStyleBitmap&) = delete;

  // Reads one "image" sub-item over the owning image's head and loads the
  // resource its "id" names (a 1 x 1 transparent bitmap when the resources
  // hold none). Raises "Could not find required attribute ({0})." without
  // "id", "Cannot find requested resource ({0})." for knob compression 2
  // without the "...alpha" resource, and the stream's read error for a short
  // alpha plane.
  void Read(NXmlElement& element, NStyle& style, const NStyleImageHead& image);
  // The bitmap tinted toward controlColour, made on the first request for
  // that colour and moved to the front on each later one.
  const NBitmap& GetColorized(uint32_t controlColour);

private:
  void DecodeKnobCompression(NXmlElement& element, NStyle& style, const NString& id);
  // Contrast and brightness, then saturation; true when the bitmap counts as
  // changed.
  bool ApplyTonalChanges(NXmlElement& element);
};

// Empties a list: its records go when no other list holds them (with their
// copies and pixels); freeStorage also gives back the list's memory.
void ClearStyleBitmaps(NStyleBitmapList& list, bool freeStorage);
