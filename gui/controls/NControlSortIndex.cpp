#include "gui/controls/NControl.h"

int32_t CompareSortIndex(const NControl* a, const NControl* b) {
  return static_cast<int32_t>(a->ZOrder) - b->ZOrder;
}
