#pragma once
// The editor's preset display: the skinned push button of the target
// "presets", showing the current preset of its preset system over the
// button's image and opening that system's presets on a click. What it
// shows and what a click does are the preset display's rules
// (NPresetDisplay); this control reads, paints and clicks as the button
// first, then applies them. GUI thread.

#include <cstdint>

#include "controls/skin/NSkinButton.h"
#include "modular/product/NPresetDisplay.h"

class NModularTemplatePlugin;

class NSkinPresetDisplay : public NSkinButton {
public:
  // Text flags of the name: centred both ways, on one line.
  static constexpr uint8_t kNameTextFlags = 1 | 8 | 16;

  // plugin is not owned.
  NSkinPresetDisplay(NControl* parent, const NString& name, NModularTemplatePlugin& plugin);
  ~NSkinPresetDisplay() override;

  // The button's reader, the font template, then "presetid".
  void ReadSkin(NXmlElement& element, NSkinImageSource* images) override;
  // The button, then the preset's name; a failure of either leaves the
  // rest of the window painted.
  void Paint(NDrawer& drawer) override;
  // The button's click, then the rules' with the held modifier keys.
  void OnClick(NPoint position) override;

  NPresetDisplay& GetRules() { return Rules; }

private:
  // The current preset's name centred over the button; an unknown system
  // raises.
  void PaintName(NDrawer& drawer);

  NPresetDisplay Rules;
};
