#include "modular/product/ProductImages.h"

#include <cstring>

#include "graphics/embedded/NImageTable.h"

namespace {

// Only the GUI thread reads or sets it, so it needs no lock; never cleared.
bool gImagesRegistered = false;

} // namespace

void RegisterProductImages() {
  if (gImagesRegistered) return;
  gImagesRegistered = true;
  NImageTable& table = GetImageTable();
  for (int32_t i = 0; i < kProductImageBlockCount; ++i) {
    const ProductImageBlock& block = kProductImageBlocks[i];
    // The names are literals of the library, borrowed rather than copied.
    const NString name = NString::FromLiteral(block.name, int32_t(std::strlen(block.name)));
    table.RegisterEmbedded(name, block.data, block.size);
  }
}
