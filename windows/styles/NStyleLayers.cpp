#include "windows/styles/NStyleLayers.h"

#include <memory>
#include <utility>

namespace {

// Fills the empty target with copies of source's objects at the canonical
// capacity of their count; none when there are none.
template <class T>
void CopyInto(NPointerArray<T>& target, const NPointerArray<T>& source) {
  const int32_t count = source.Count();
  target.SetCapacity(NArray<T*>::CanonicalCapacity(count));
  for (int32_t i = 0; i < count; ++i) {
    auto copy = std::make_unique<T>(*source[i]);
    target.Add(copy.release()); // the capacity is there: adding allocates nothing
  }
}

} // namespace

NStyleImageList::NStyleImageList(const NStyleImageList& source) {
  CopyInto<NStyleImageEntry>(*this, source);
}

NStyleLayerList::NStyleLayerList(const NStyleLayerList& source) {
  CopyInto<NStyleLayer>(*this, source);
}

NStyleLayerList& NStyleLayerList::operator=(const NStyleLayerList& source) {
  if (this == &source) return *this;
  NStyleLayerList copy(source);
  NPointerArray<NStyleLayer>::operator=(std::move(copy));
  return *this;
}
