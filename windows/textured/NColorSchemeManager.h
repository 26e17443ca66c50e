#pragma once
// The colour schemes of the style configuration window: the scheme store of
// the selected style ("StyleSettings_" + its name in ASCII letters and
// digits), whose presets are the style's five main colours as set and its
// InvertColors and EnableUpperCase flags. The preset lists show a scheme as
// five colour swatches; saving one takes the style's colours without asking
// anything; loading one puts it into the style, which the window then
// applies through the manager's PresetLoaded. GUI thread.

#include <cstdint>

#include "presets/presetable/NPresetable.h"
#include "windows/styles/StyleSettingsPresets.h"

class NStyle;

class NColorSchemeManager : public StyleSettingsPresets, public NPresetable {
public:
  static constexpr int32_t kSwatchCount = 5;

  // Bound to the store "StyleSettings", with no style yet.
  NColorSchemeManager();
  ~NColorSchemeManager() override;

  // The store of the style named name.
  void SetStyleName(const NString& name) { SetStyle(name); }
  // The style whose colours the schemes carry (not owned).
  void SetSchemeStyle(NStyle* style) { mStyle = style; }
  NStyle* GetSchemeStyle() const { return mStyle; }

  // -- The schemes as presets ---------------------------------------------------

  // Packed schemes are decoded before they are pictured.
  bool NeedsPresetContentForName() override { return true; }
  // The name when the scheme has one; true either way, the picture shows it.
  bool GetPresetName(NXmlElement& element, NString& name) override;
  // A picture of kSwatchCount swatches side by side, each SwatchWidth x
  // SwatchHeight in one of the scheme's colours, alpha included.
  bool GetPresetCaption(NXmlElement& element, NCaptionHandle& caption) override;
  // "MainColor0" to "MainColor4" from the style's colours as set,
  // "InvertColors" and "EnableUpperCase" as 0 or 1; asks nothing.
  bool EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                         NString& name) override;
  // The scheme's colours (absent ones the defaults) become the style's, as
  // used and as set; a missing "InvertColors" is off, a missing
  // "EnableUpperCase" on. The style is not read here.
  bool LoadPresetInfo(NXmlElement& element) override;

  int32_t SwatchWidth = 24;
  int32_t SwatchHeight = 24;

private:
  NStyle* mStyle = nullptr;
};
