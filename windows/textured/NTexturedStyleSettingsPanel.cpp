/*
 * Makes the style's settings panel for a parent that is an NControl; any other parent, or null,
 * gets null.
 */
#include "gui/controls/NControl.h"
#include "windows/textured/NTexturedStyle.h"
#include "windows/textured/NTexturedStyleConfiguration.h"

NWindowControl* NTexturedStyle::CreateSettingsPanel(NWindowControl* parent) {
  auto* control = dynamic_cast<NControl*>(parent);
  if (control == nullptr) return nullptr;
  return new NTexturedStyleConfiguration(control, *this);
}
