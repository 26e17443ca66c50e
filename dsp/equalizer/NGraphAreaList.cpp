#include "dsp/equalizer/NGraphAreaList.h"

#include "core/containers/NException.h"

namespace {

NGraphAreaListCreator gCreator = nullptr;

} // namespace

NGraphAreaListCreator InstallGraphAreaListCreator(NGraphAreaListCreator creator) {
  const NGraphAreaListCreator before = gCreator;
  gCreator = creator;
  return before;
}

NGraphAreaList* CreateGraphAreaList() {
  // A layer made before the settings layer installed its list (a static of
  // another file, say) fails here rather than calling through null.
  if (gCreator == nullptr)
    NException::Raise("No list for the graph areas is installed.", kNExceptionNotInitialized);
  return gCreator();
}
