#pragma once
// A presetable whose preset is its own Store: a new preset's details are
// asked for first, then the object stores itself into the preset's element;
// loading a preset reads the object back from the element.

#include <cstdint>

#include "io/store/NStoreContext.h"
#include "presets/presetable/NPresetable.h"

class NStorePresetable : public NPresetable {
public:
  // The object's settings, written or read by the context's direction.
  virtual void Store(const NStoreContext& context) = 0;

  // The details dialog, then (when it succeeds) the Store into element.
  bool EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                         NString& name) override;
  // The Store from element; always true.
  bool LoadPresetInfo(NXmlElement& element) override;

protected:
  // The dialog that asks for a new preset's details; base: NPresetable's.
  virtual bool AskNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                                NString& name) {
    return NPresetable::EditNewPresetInfo(element, index, window, flag, name);
  }
};
