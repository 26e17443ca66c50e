#pragma once
// The editor's preset display: the control of the target "presets", which
// shows the current preset of its preset system and opens that system's
// presets window. It holds no preset state: every paint reads the current
// folder and name, so a load, save, step or A/B switch shows at the next
// repaint. The skinned text control that carries it runs its base attribute
// reader, click action and paint first, then these. GUI thread.

#include <cstdint>

#include "text/strings/NString.h"

class NModularTemplatePlugin;
class NXmlElement;

class NPresetDisplay {
public:
  // plugin is not owned; the display starts on the default system.
  explicit NPresetDisplay(NModularTemplatePlugin& plugin) : mPlugin(plugin) {}

  // The system from "presetid" (the default system without it).
  void ReadSkinAttributes(NXmlElement& element);
  // Alt-click randomises a declared system (a small step with Ctrl held);
  // any other click opens or closes the system's presets window over
  // control. A failure of the randomiser is dropped, as the event dispatch
  // drops it; the window reports its own.
  void OnClick(void* control, int32_t modifiers);
  // What the paint draws: the default system's current folder and " / "
  // before the name when the definition shows folders and the folder is not
  // empty, then the current name; a-z as A-Z with upperCase (the font
  // template's option). Empty: nothing is drawn. Raises "Unknown preset
  // ID." for a system the definition does not declare.
  NString GetText(bool upperCase) const;

  const NString& GetSystemId() const { return mId; }

private:
  NModularTemplatePlugin& mPlugin;
  NString mId; // empty for the default system
};
