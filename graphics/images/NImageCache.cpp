/*
 * Maps names to image sources that stay undecoded until their bitmap is asked for. A cache with a
 * table passes registrations on to it and makes the source in Find; one without a table makes the
 * source at registration.
 */
#include "graphics/images/NImageCache.h"

#include <memory>

#include "graphics/embedded/NIMGHeader.h"
#include "graphics/embedded/NImageTable.h"
#include "io/streams/NMemoryStream.h"

namespace {

std::unique_ptr<NImageSource> MemorySource(const uint8_t* data, int32_t size) {
  auto source = std::make_unique<NImageSource>();
  source->Data = data;
  source->DataSize = size;
  return source;
}

} // namespace

void NImageCache::AddMemoryImage(const NString& name, const uint8_t* data, int32_t size) {
  if (mTable != nullptr) {
    mTable->RegisterEmbedded(name, data, size);
    return;
  }
  std::unique_ptr<NImageSource> source = MemorySource(data, size);
  NMemoryStream stream;
  // Only read, never written, so the constant bytes are safe.
  stream.Attach(const_cast<uint8_t*>(data), size);
  // Comes before Add, so a bad header throws while the source is still held locally and is freed.
  ReadNIMGHeader(source->Bitmap, stream);
  Add(name, source.release());
}

void NImageCache::Add(const NString& name, NImageSource* source) {
  // Holds the source until the map has taken it, so an Insert that throws does not leak it.
  std::unique_ptr<NImageSource> owned(source);
  mSources.Insert(name, owned.get());
  owned.release();
}

NImageSource* NImageCache::Find(const NString& name) {
  if (NImageSource* source = mSources.Get(name)) return source;
  const NImageTable::Image* image = mTable != nullptr ? mTable->Find(name) : nullptr;
  if (image == nullptr) return nullptr;
  std::unique_ptr<NImageSource> source = MemorySource(image->data, image->dataSize);
  // The table already knows the size, so callers can compare widths without decoding.
  source->Bitmap.Width = image->bitmap.Width;
  source->Bitmap.Height = image->bitmap.Height;
  NImageSource* found = source.get();
  Add(name, source.release());
  return found;
}

NImageCache& GlobalImageCache() {
  static NImageCache cache(GetImageTable());
  return cache;
}
