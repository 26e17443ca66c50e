#pragma once
// The colour schemes of a style: a preset manager over the store
// "StyleSettings_" + the style's name reduced to ASCII letters and digits,
// each preset an element with the five main colours and InvertColors. The
// style configuration window edits them through a target of its own (the
// colour scheme manager); the style reads one when its settings ask for
// their scheme's colours. GUI thread.

#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetable.h"
#include "text/strings/NString.h"

class StyleSettingsPresets : public NPresetManager {
public:
  // Bound to the store "StyleSettings".
  StyleSettingsPresets();
  ~StyleSettingsPresets() override;

  // Binds the store of the style named name.
  void SetStyle(const NString& name);
  // The store name for a style name.
  static NString StoreNameFor(const NString& styleName);

protected:
  // Bound to the store "StyleSettings" with target (not owned) as the
  // schemes' preset target.
  explicit StyleSettingsPresets(NPresetable* target);

private:
  // The target while none is given: a plain one, for reading a scheme.
  NPresetable mOwnTarget;
  NPresetable* mTarget;
};
