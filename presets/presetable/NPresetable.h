#pragma once
// The common base of objects that can be saved and loaded as presets: the
// plug-ins, modules, envelopes, generators and editors. Derived classes add
// their Store. The defaults make any object a valid preset manager target.

#include "params/values/NCaptionHandle.h"
#include "text/strings/NString.h"

class NXmlElement;

class NPresetable {
public:
  NPresetable() = default;
  virtual ~NPresetable() = default;

  // True when GetPresetName must see a packed preset's decoded content.
  virtual bool NeedsPresetContentForName() { return false; }
  // Without a "name" attribute: false, name untouched. Otherwise the name,
  // or "Unnamed preset" for an empty one, and true.
  virtual bool GetPresetName(NXmlElement& element, NString& name);
  // A caption the preset lists show in place of the name (a picture of the
  // preset, say), asked after GetPresetName answered true. Base: false, the
  // name is shown.
  virtual bool GetPresetCaption(NXmlElement& element, NCaptionHandle& caption) {
    return (void)element, (void)caption, false;
  }
  // Asks for the name and information of a new preset (index: the count of
  // presets so far; name: the proposal, empty for "Preset <index + 1>") and
  // writes "name" and "info". flag (quiet) asks nothing and writes nothing.
  // False when the user cancelled.
  virtual bool EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                                 NString& name);
  // Applies a preset element. Base: nothing applied, false.
  virtual bool LoadPresetInfo(NXmlElement& element);
  // Runs after a random preset was applied, when post-processing is asked:
  // the object adjusts the random settings it was given. Base: nothing.
  virtual void PostProcessRandomPreset() {}
};
