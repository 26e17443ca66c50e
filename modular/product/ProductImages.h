#pragma once
// The product's editor images and the file selector's pictures, NIMG blocks
// that the library carries as constants (drawn and encoded at build time),
// and their registration by name.

#include <cstdint>

struct ProductImageBlock {
  const char* name;
  const uint8_t* data;
  int32_t size;
};

// In registration order, names sorted without case.
extern const ProductImageBlock kProductImageBlocks[];
extern const int32_t kProductImageBlockCount;

// Enters every block under its name into the process's image table, once
// per process: later calls register nothing. GUI thread only (editor
// creation); a bad block raises "NIMG file is corrupt.".
void RegisterProductImages();
