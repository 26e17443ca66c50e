/*
 * Maps creating and loading a preset onto the object's own Store; a cancelled dialog returns
 * before Store runs, so nothing is written.
 */
#include "presets/presetable/NStorePresetable.h"

bool NStorePresetable::EditNewPresetInfo(NXmlElement& element, int32_t index, void* window,
                                         bool flag, NString& name) {
  if (!AskNewPresetInfo(element, index, window, flag, name)) return false;
  Store(NStoreContext{NStoreContext::kWrite, &element});
  return true;
}

bool NStorePresetable::LoadPresetInfo(NXmlElement& element) {
  Store(NStoreContext{0, &element});
  return true;
}
