#pragma once
// A face's rendered glyphs: NGlyph holds one code's metrics and coverage;
// NGlyphMap finds the glyphs of codes 256 and above (the face keeps 0 to 255
// in a table of its own). Both are used under the face's lock.

#include <cstdint>
#include <memory>

#include "core/containers/NArray.h"
#include "graphics/bitmap/NAlphaMask.h"

struct NGlyph {
  bool loaded = false;              // looked up, also when the font has no glyph for the code
  uint32_t glyphIndex = 0;          // FreeType's; 0: the font has no glyph
  int32_t advanceX = 0;             // 26.6 fixed point, unrounded
  int32_t advanceY = 0;             // pixels
  int32_t bitmapLeft = 0;           // the mask's left edge, relative to the pen
  int32_t bitmapTop = 0;            // the mask's top row, above the baseline
  std::unique_ptr<NAlphaMask> mask; // null when the glyph has no pixels
};

class NGlyphMap {
public:
  static constexpr int32_t kBucketCount = 32;

  NGlyphMap() = default;
  NGlyphMap(const NGlyphMap&) = delete;
  NGlyphMap& operator=(const NGlyphMap&) = delete;
  ~NGlyphMap() { Clear(false, true); }

  // The glyph of code, or null.
  NGlyph* Find(uint16_t code) const;
  // Takes ownership of glyph; code must not be in the map yet. The bucket
  // table is made at the first insert and never grows.
  void Insert(uint16_t code, NGlyph* glyph);
  // Deletes every glyph; keepStorage keeps the buckets' arrays, freeTable
  // gives back the bucket table.
  void Clear(bool keepStorage, bool freeTable);
  int32_t Count() const { return mCount; }

private:
  struct Item {
    uint16_t code;
    NGlyph* glyph;
  };
  using Bucket = NSmallArray<Item, 4>;

  // The index of the first item whose code is not below code.
  static int32_t LowerBound(const Bucket& bucket, uint16_t code);

  std::unique_ptr<Bucket[]> mBuckets;
  int32_t mCount = 0;
};
