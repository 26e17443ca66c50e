/*
 * Supplies views for presets windows through one process-wide factory pointer, falling back to a
 * built-in factory whose views hold just a folder tree. Installing another factory affects later
 * Create calls, not views that already exist.
 */
#include "presets/manager/NPresetsWindowView.h"

#include <atomic>

namespace {

class HeadlessView : public NPresetsWindowView {
public:
  NPresetFolderTreeView& GetTreeView() override { return mTree; }

private:
  NPresetFolderTreeView mTree;
};

NPresetsWindowViewFactory gHeadless;
std::atomic<NPresetsWindowViewFactory*> gInstalled{nullptr};

} // namespace

std::unique_ptr<NPresetsWindowView> NPresetsWindowViewFactory::Create(NPresetsWindow&, void*) {
  return std::make_unique<HeadlessView>();
}

NPresetsWindowViewFactory& NPresetsWindowViewFactory::Get() {
  NPresetsWindowViewFactory* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : gHeadless;
}

NPresetsWindowViewFactory* NPresetsWindowViewFactory::Install(NPresetsWindowViewFactory* factory) {
  // Only the pointer is stored, so the factory must outlive its installation.
  return gInstalled.exchange(factory, std::memory_order_acq_rel);
}
