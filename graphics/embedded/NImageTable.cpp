/*
 * Keeps named images whose sizes are read at registration, while the encoded data stays where the
 * caller has it.
 */
#include "graphics/embedded/NImageTable.h"

#include <memory>

#include "graphics/embedded/NIMGHeader.h"
#include "io/streams/NMemoryStream.h"

void NImageTable::RegisterEmbedded(const NString& name, const uint8_t* data, int32_t size) {
  auto image = std::make_unique<Image>();
  image->data = data;
  image->dataSize = size;
  NMemoryStream stream;
  // The window is only read, never written, so the constant bytes are safe.
  stream.Attach(const_cast<uint8_t*>(data), size);
  ReadNIMGHeader(image->bitmap, stream);
  // The pointer is let go only after Insert returns, so an exception before that still deletes the
  // image.
  mImages.Insert(name, image.get());
  image.release();
}

const NImageTable::Image* NImageTable::Find(const NString& name) const {
  return mImages.Get(name);
}

NImageTable& GetImageTable() {
  static NImageTable table;
  return table;
}
