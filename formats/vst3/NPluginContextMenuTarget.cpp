/*
 * Passes a choice in the host's menu on to the plug-in as the entry's tag plus the parameter index
 * fixed at construction. The adapter reference taken in the constructor is given back in the
 * destructor, so the two must stay paired.
 */
#include "formats/vst3/NPluginContextMenuTarget.h"

#include "core/threads/NEntryGuard.h"
#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "plugin/object/NAudioPlugin.h"

NPluginContextMenuTarget::NPluginContextMenuTarget(NAudioPluginVST3Adapter& adapter, int32_t index)
    : mAdapter(adapter), mIndex(index) {
  static_cast<vst3::IAudioProcessor&>(mAdapter).addRef();
}

NPluginContextMenuTarget::~NPluginContextMenuTarget() {
  static_cast<vst3::IAudioProcessor&>(mAdapter).release();
}

vst3::tresult NPluginContextMenuTarget::queryInterface(const char* iid, void** obj) {
  if (obj && vst3::IContextMenuTarget::kIid.Matches(iid))
    return Answer(static_cast<vst3::IContextMenuTarget*>(this), obj);
  return FObject::queryInterface(iid, obj);
}

bool NPluginContextMenuTarget::isTypeOf(const char* name, bool askBaseClass) const {
  return IsNamed(name, "NPluginContextMenuTarget") ||
         (askBaseClass && FObject::isTypeOf(name, true));
}

vst3::tresult NPluginContextMenuTarget::executeMenuItem(int32_t tag) {
  // The empty handler swallows an NException, so the host gets kResultOk even when the command
  // raised one or there was no plug-in to run it.
  NGuardedCall(
      "NPluginContextMenuTarget::executeMenuItem",
      [&] {
        if (NAudioPlugin* plugin = mAdapter.GetPlugin())
          plugin->RunParameterMenuCommand(mIndex, tag);
      },
      [](NException&) {});
  return vst3::kResultOk;
}
