#include "controls/skin/NSkinText.h"

#include "core/threads/NEntryGuard.h"
#include "drawer/NDrawer.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr int32_t kNoBackground = 1;

} // namespace

NSkinText::NSkinText(NControl* parent, const NString& name) : NControl(parent, name) {
  StyleElement = kNoBackground;
  MouseTransparent = true;
}

void NSkinText::ReadSkin(NXmlElement& element, NSkinImageSource* images) {
  (void)images;
  Font.Read(element);
  Text = Font.TransformText(ReadSkinText(element, "text", NString()));
  const NPoint size = ReadRequiredSkinPair(element, "size");
  Size = {size.X, size.Y};
}

void NSkinText::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NSkinText::Paint", [&] { PaintSkin(drawer); }, [](NException&) {});
}

void NSkinText::PaintSkin(NDrawer& drawer) {
  if (Text.IsEmpty()) return;
  Font.UpdateFont(Scale);
  const int32_t fx = SkinRound(Font.textShift.X * Scale.x);
  const int32_t fy = SkinRound(Font.textShift.Y * Scale.y);
  drawer.AlignedTextOut(Font.font, SkinControlRect(*this, {fx, fy}), Text, Font.layout,
                        NColor(SkinColorForState(*this, Font.colour, Font.disabledAlpha)),
                        BlendMode::AlphaBlend);
}
