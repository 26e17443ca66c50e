#pragma once
// The size variants of one skin image (knob, knob2, knob3 ...) gathered from
// the image caches and the skin folder, and the choice of the variant that
// suits the size a control is drawn at, halving the first one when even it
// is too large. GUI thread only.

#include <cstdint>

#include "core/containers/NArray.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "text/strings/NString.h"

class NBitmap;
class NImageCache;
class NImageSource;

class NImageSeries {
public:
  using List = NSmallPointerArray<NImageSource, 4>;

  NImageSeries() = default;
  NImageSeries(const NImageSeries&) = delete;
  NImageSeries& operator=(const NImageSeries&) = delete;
  // Deletes the half-size copies; the other sources belong to the caches.
  ~NImageSeries();

  // Appends the image of the name: from the cache, else the global
  // cache, else (with a cache and a folder) from the folder's file, entered
  // into the cache. An adjustment that changes images uses one adjusted copy
  // per cache and adjustment. False when the image cannot be found or read.
  bool AddNamed(const NString& name, NImageCache* cache, const NColorAdjustment& adjustment,
                const NString& folder);
  // Inserts at index clamped to 0 .. Count(); an owned source is deleted
  // with the series.
  void Insert(int32_t index, NImageSource* source, bool owned);
  // The list's capacity: up to 4 inline, more on the heap, 0 frees it.
  static void Reserve(List& list, int32_t capacity);

  int32_t Count() const { return Images.Count(); }
  // Empties the series: its half-size copies are deleted, the lists freed.
  void Clear();

  // In the order added, so a loaded series runs from its smallest variant
  // to its largest; half-size copies stand in front.
  List Images;
  // The half-size copies this series made.
  List OwnedCopies;
};

// Adds the name and then its numbered variants upward (name2, name3 ... or
// from the name's own trailing number plus one) up to 63, stopping at the
// first that is missing. An empty name adds nothing.
void LoadImageSeries(NImageSeries& series, const NString& name, NImageCache* cache,
                     const NColorAdjustment& adjustment, const NString& folder);

// The first variant at least about as wide as size (within 2 pixels) and 8
// or more pixels wide, else the last; with allowHalf, a first variant that
// is at least twice too large is replaced by its half-size copy in front.
// The series holds at least one image. Decoding errors pass.
NBitmap& PickImageForSize(NImageSeries& series, int32_t size, bool allowHalf);
