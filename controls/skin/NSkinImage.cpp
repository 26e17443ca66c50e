#include "controls/skin/NSkinImage.h"

#include "core/threads/NEntryGuard.h"
#include "drawer/NDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr int32_t kStatic = 7;

} // namespace

NSkinImage::NSkinImage(NControl* parent, const NString& name) : NControl(parent, name) {
  tabstop = false;
  StyleElement = kStatic;
  MouseTransparent = true;
  HoverFeedback = false;
}

void NSkinImage::ReadSkin(NXmlElement& element, NSkinImageSource* images) {
  const NColorAdjustment neutral;
  LoadSkinImages(Images, element, "image", images, neutral);
  LoadSkinImages(DisabledImages, element, "imagedisabled", images, neutral);
  Alpha = ReadSkinByte(element, "alpha", 255);
  DisabledAlpha = ReadDisabledAlpha(element);
  const NSize size = SkinImageSize(Images.Count() > 0 ? Images : DisabledImages);
  Size = size;
}

void NSkinImage::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NSkinImage::Paint", [&] { PaintSkin(drawer); }, [](NException&) {});
}

void NSkinImage::PaintSkin(NDrawer& drawer) {
  const NSkinLayer layer = ChooseSkinLayer(*this, Images, &DisabledImages, DisabledAlpha);
  if (layer.series == nullptr) return;
  NBitmap* picked = PickSkinImage(*layer.series, GetWidth(), true);
  drawer.StretchBlt(SkinControlRect(*this), *picked,
                    NRect{0, 0, picked->Width - 1, picked->Height - 1},
                    CombineSkinAlpha(Alpha, layer.opacity), BlendMode::AlphaBlend);
}
