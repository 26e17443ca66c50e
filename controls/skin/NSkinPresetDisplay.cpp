/*
 * Paints a push button with the current preset name over it; reading, painting and clicking each
 * run the button's own step first and then add the font's or the preset rules' part.
 */
#include "controls/skin/NSkinPresetDisplay.h"

#include "core/threads/NEntryGuard.h"
#include "drawer/NDrawer.h"

NSkinPresetDisplay::NSkinPresetDisplay(NControl* parent, const NString& name,
                                       NModularTemplatePlugin& plugin)
    : NSkinButton(parent, name), Rules(plugin) {}

NSkinPresetDisplay::~NSkinPresetDisplay() = default;

void NSkinPresetDisplay::ReadSkin(NXmlElement& element, NSkinImageSource* images) {
  NSkinButton::ReadSkin(element, images);
  FontTemplate.Read(element);
  Rules.ReadSkinAttributes(element);
}

void NSkinPresetDisplay::Paint(NDrawer& drawer) {
  NSkinButton::Paint(drawer);
  // Runs after the button is drawn, so an exception raised by the name is dropped here and costs
  // the text alone.
  NGuardedCall(
      "NSkinPresetDisplay::Paint", [&] { PaintName(drawer); }, [](NException&) {});
}

void NSkinPresetDisplay::PaintName(NDrawer& drawer) {
  const NString text = Rules.GetText(FontTemplate.upperCase);
  if (text.IsEmpty()) return;
  // Must come before the text is drawn, since it brings the font to the current Scale.
  FontTemplate.UpdateFont(Scale);
  const NRect whole = {0, 0, GetWidth() - 1, GetHeight() - 1};
  drawer.AlignedTextOut(FontTemplate.font, whole, text, kNameTextFlags, NColor(FontTemplate.colour),
                        BlendMode::AlphaBlend);
}

void NSkinPresetDisplay::OnClick(NPoint position) {
  NSkinButton::OnClick(position);
  Rules.OnClick(this, GetModifierKeys());
}
