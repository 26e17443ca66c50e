/*
 * Draws and serves one preset system, identified by the id read from the skin. Clicks go to the
 * plug-in with that id, and the text is put together anew from the definition's current slot on
 * each call.
 */
#include "modular/product/NPresetDisplay.h"

#include "core/threads/NEntryGuard.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "modular/product/NPresetControls.h"

void NPresetDisplay::ReadSkinAttributes(NXmlElement& element) {
  mId = element.GetAttributeText(NXmlKey("presetid"), NString());
}

void NPresetDisplay::OnClick(void* control, int32_t modifiers) {
  NGuardedCall(
      "NPresetDisplay::OnClick",
      [&] {
        // The default system is randomised only by the "random" button.
        if (!mId.IsEmpty() && (modifiers & kPresetModifierAlt) != 0) {
          mPlugin.RandomizePresetSystem(mId, (modifiers & kPresetModifierCtrl) != 0);
          return;
        }
        mPlugin.TogglePresetsWindow(control, mId);
      },
      [](NException&) {});
}

NString NPresetDisplay::GetText(bool upperCase) const {
  NString text;
  NPluginDefinition& definition = mPlugin.Definition();
  const int32_t slot = definition.GetCurrentSlot();
  // The slot is part of the lookup, so an A/B switch changes the text. With folder "Bass" and name
  // "Warm" the default system gives "Bass / Warm", a declared system just "Warm".
  const NPresetPlace place = definition.CopyPresetPlace(slot, definition.FindPresetSystem(mId));
  if (mId.IsEmpty() && definition.GetPresetFoldersShow() && !place.folder.IsEmpty())
    text = NString(place.folder).Append(NString(" / "));
  text.Append(place.name);
  if (upperCase) text.ToUpperAscii();
  return text;
}
