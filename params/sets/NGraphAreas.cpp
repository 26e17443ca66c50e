// The settings layer's list of graph areas, installed as the areas layer's
// list when the program or plug-in that links it loads.

#include "dsp/equalizer/NGraphAreaList.h"
#include "io/store/NStoreContext.h"
#include "params/sets/NGraphArea.h"

namespace {

class NGraphAreaSettingsList final : public NGraphAreaList {
public:
  NPointerArray<NGraphArea>& Items() override { return mAreas; }
  void Store(const NStoreContext& context) override {
    StoreAreaList(context, mAreas, "Item", true);
  }

private:
  NPointerArray<NGraphArea> mAreas;
};

NGraphAreaList* CreateSettingsList() {
  return new NGraphAreaSettingsList;
}

const bool gInstalled = (InstallGraphAreaListCreator(&CreateSettingsList), true);

} // namespace
