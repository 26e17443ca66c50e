#include "windows/NControlOrder.h"

#include <memory>

#include "windows/NWindowControl.h"

void SortControlsByOrder(NPointerArray<NWindowControl>& list) {
  const int32_t count = list.Count();
  if (count < 2) return;
  // A caption may hold many items: the scratch never sits on the stack.
  auto scratch = std::make_unique<NWindowControl*[]>(static_cast<size_t>(count));
  auto byOrder = [](const NWindowControl* a, const NWindowControl* b) {
    return static_cast<int32_t>(a->CaptionOrder) - static_cast<int32_t>(b->CaptionOrder);
  };
  NMergeSortWith(list.Items(), scratch.get(), count, byOrder);
}
