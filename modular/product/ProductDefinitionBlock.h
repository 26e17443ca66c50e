#pragma once
// The product definition the library embeds: a zlib stream of the NBX
// document whose root is "plugin", made at build time from
// modular/data/ProductDefinition.xml.

#include <cstdint>

struct EmbeddedBlock {
  const uint8_t* data = nullptr;
  int64_t size = 0;
};

// The block the product loads: the embedded one, or the test's replacement.
EmbeddedBlock GetProductDefinitionBlock();

// For tests: the block construction loads from now on; null restores the
// embedded one. The bytes must outlive their use. Not thread-safe.
void ReplaceProductDefinitionBlockForTesting(const EmbeddedBlock* block);
