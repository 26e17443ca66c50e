/*
 * Hands out the embedded default graph without copying its bytes.
 */
#include "modular/product/DefaultGraphBlock.h"

extern const uint8_t DefaultGraphData[];
extern const int64_t DefaultGraphSize;

EmbeddedBlock GetDefaultGraphBlock() {
  return {DefaultGraphData, DefaultGraphSize};
}
