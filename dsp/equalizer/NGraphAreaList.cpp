#include "dsp/equalizer/NGraphAreaList.h"

namespace {

NGraphAreaListCreator gCreator = nullptr;

} // namespace

void InstallGraphAreaListCreator(NGraphAreaListCreator creator) {
  gCreator = creator;
}

NGraphAreaList* CreateGraphAreaList() {
  return gCreator();
}
