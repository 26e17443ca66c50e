/*
 * Hands out the embedded definition as pointer and size, uncopied, unless a test has set a
 * replacement; a separate flag lets even an empty block count as one.
 */
#include "modular/product/ProductDefinitionBlock.h"

extern const uint8_t ProductDefinitionData[];
extern const int64_t ProductDefinitionSize;

namespace {

EmbeddedBlock gReplacement;
bool gReplaced = false;

} // namespace

EmbeddedBlock GetProductDefinitionBlock() {
  if (gReplaced) return gReplacement;
  return {ProductDefinitionData, ProductDefinitionSize};
}

void ReplaceProductDefinitionBlockForTesting(const EmbeddedBlock* block) {
  gReplaced = block != nullptr;
  gReplacement = block ? *block : EmbeddedBlock{};
}
