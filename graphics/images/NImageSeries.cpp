/*
 * Gathers the size variants of an image as borrowed source pointers and picks one to draw.
 * LoadImageSeries calls AddNamed for the name and its numbered successors; AddNamed searches the
 * caches, then the folder, and swaps in an adjusted copy where one is wanted. PickImageForSize
 * compares widths that the sources carry before they are decoded, and decodes only the source it
 * settles on. Half-size copies are the one kind of source a series owns, so they are listed twice:
 * for drawing and for deletion.
 */
#include "graphics/images/NImageSeries.h"

#include <memory>

#include "core/containers/NException.h"
#include "graphics/images/NImageCache.h"
#include "graphics/images/NImageSource.h"
#include "text/files/NFile.h"

namespace {

constexpr int32_t kLastVariant = 63;

// The caller's cache wins over the global one, so a skin can replace a built-in image of the same
// name.
NImageSource* FindInCaches(NImageCache* cache, const NString& name) {
  NImageSource* source = cache != nullptr ? cache->Find(name) : nullptr;
  return source != nullptr ? source : GlobalImageCache().Find(name);
}

// The image from the folder's file, entered into the cache; null when it
// cannot be read.
NImageSource* LoadFromFolder(NImageCache& cache, const NString& name, const NString& folder) {
  auto source = std::make_unique<NImageSource>();
  try {
    // Loaded without adjustment because the plain name must lead to the plain image; AdjustedCopy
    // derives every variant from it.
    source->InitFromPath(NFile::CombinePath(folder, name), NColorAdjustment(), false);
  } catch (const NException&) {
    return nullptr;
  }
  NImageSource* loaded = source.get();
  cache.Add(name, source.release());
  return loaded;
}

// One adjusted copy of the base per cache and adjustment, decoded from the
// base on first use.
NImageSource* AdjustedCopy(NImageCache& cache, NImageSource* base, const NString& name,
                           const NColorAdjustment& adjustment) {
  NString key = name;
  NString adjustmentKey;
  adjustment.GetKey(adjustmentKey);
  // The key is the name, "#" and the adjustment's key, so differently adjusted copies lie beside
  // the base in the same cache.
  key.Append(NString::FromAnsi("#")).Append(adjustmentKey);
  if (NImageSource* found = FindInCaches(&cache, key)) return found;
  auto copy = std::make_unique<NImageSource>();
  copy->CopyOf = base;
  copy->Adjustment = adjustment;
  // The copy is not decoded yet, but PickImageForSize needs its size, which is taken over from the
  // base.
  copy->Bitmap.Width = base->Bitmap.Width;
  copy->Bitmap.Height = base->Bitmap.Height;
  NImageSource* made = copy.get();
  cache.Add(key, copy.release());
  return made;
}

// The trailing decimal digits of the name, its first unit not counted.
int32_t TrailingDigits(const NString& name) {
  int32_t start = name.Length();
  // Stopping at 1 keeps the base name from becoming empty: "12" has one trailing digit, so its
  // base is "1" and the next variant is "13".
  while (start > 1 && name.UnitAt(start - 1) >= u'0' && name.UnitAt(start - 1) <= u'9')
    --start;
  return name.Length() - start;
}

} // namespace

NImageSeries::~NImageSeries() {
  for (int32_t i = 0; i < OwnedCopies.Count(); ++i)
    delete OwnedCopies[i];
}

bool NImageSeries::AddNamed(const NString& name, NImageCache* cache,
                            const NColorAdjustment& adjustment, const NString& folder) {
  NImageSource* source = FindInCaches(cache, name);
  if (source == nullptr) {
    if (cache == nullptr || folder.IsEmpty()) return false;
    source = LoadFromFolder(*cache, name, folder);
    if (source == nullptr) return false;
  }
  // Adjusted copies live in the caller's cache; with a null cache the source goes in as it is.
  if (cache != nullptr && adjustment.ChangesImage())
    source = AdjustedCopy(*cache, source, name, adjustment);
  Insert(Count(), source, false);
  return true;
}

void NImageSeries::Insert(int32_t index, NImageSource* source, bool owned) {
  if (owned) {
    OwnedCopies.Add(source);
  }
  Images.Insert(index, source);
}

void NImageSeries::Clear() {
  for (int32_t i = 0; i < OwnedCopies.Count(); ++i)
    delete OwnedCopies[i];
  OwnedCopies.Clear();
  Images.Clear();
}

void NImageSeries::Reserve(List& list, int32_t capacity) {
  list.SetCapacity(capacity);
}

void LoadImageSeries(NImageSeries& series, const NString& name, NImageCache* cache,
                     const NColorAdjustment& adjustment, const NString& folder) {
  if (name.IsEmpty()) return;
  if (!series.AddNamed(name, cache, adjustment, folder)) return;
  const int32_t digits = TrailingDigits(name);
  const NString base = name.Mid(0, name.Length() - digits);
  // "knob" continues with "knob2", "knob5" with "knob6". The 64-bit counter leaves room for the
  // plus one after a large number.
  for (int64_t n = digits > 0 ? name.LeadingInteger(name.Length() - digits) + 1 : 2;
       n <= kLastVariant; ++n) {
    NString variant = base;
    variant.Append(NString::FromInt(n, 10, 0, u' '));
    if (!series.AddNamed(variant, cache, adjustment, folder)) return;
  }
}

NBitmap& PickImageForSize(NImageSeries& series, int32_t size, bool allowHalf) {
  const int32_t count = series.Count();
  for (int32_t i = 0; i < count; ++i) {
    NImageSource* source = series.Images[i];
    const int32_t width = source->Bitmap.Width;
    // For size 30 a width of 28 is enough and 27 is not. The last image is exempt from this test
    // but not from the 8-pixel minimum; if it fails that, the return after the loop still takes
    // it.
    if (width < 8 || (i != count - 1 && int64_t{width} + 2 < size)) continue;
    const int32_t height = source->Bitmap.Height;
    // A first image 64 wide is halved for size 34, since 32 + 2 reaches it, but not for 35. Both
    // sides must be even to halve exactly.
    if (allowHalf && i == 0 && width % 2 == 0 && width / 2 + 2 >= size && height % 2 == 0) {
      auto half = std::make_unique<NImageSource>();
      // Marks the bitmap as ready, so GetBitmap returns it instead of trying to decode a source
      // that has no origin.
      half->Loaded = true;
      half->Bitmap.HalfSizeFrom(source->GetBitmap());
      NImageSource* made = half.get();
      // The copy is now the first image, so later calls find it at once, and a much smaller size
      // can halve it again.
      series.Insert(0, half.release(), true);
      return made->Bitmap;
    }
    return source->GetBitmap();
  }
  return series.Images[count - 1]->GetBitmap();
}
