#pragma once
// The common base of objects that can be saved and loaded as presets: the
// plug-ins and the surround configuration. Derived classes add their Store.

#include "text/NString.h"

class NXmlElement;

class NPresetable {
public:
  NPresetable() = default;
  virtual ~NPresetable() = default;

  // The preset's "name" attribute, or "Unnamed preset" (then false).
  virtual bool GetPresetName(NXmlElement& element, NString& name);
  // Asks for the name and details of a new preset; the editor's dialog
  // answers it. Base: nothing asked, false.
  virtual bool EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                                 NString& name);
  // Base: false.
  virtual bool LoadPresetInfo(NXmlElement& element);
  // Randomises the object's settings. Base: nothing.
  virtual void RandomizePreset() {}
};
