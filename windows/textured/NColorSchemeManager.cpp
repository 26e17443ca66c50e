/*
 * Carries a colour scheme between a style and the XML element of a preset. Saving writes the
 * style's five main colours and two flags as attributes, and loading reads them back into the
 * style. Both go through the style pointer and, while it is null, change nothing and still answer
 * true. The list picture is painted from the element alone, so it needs no style.
 */
#include "windows/textured/NColorSchemeManager.h"

#include <memory>

#include "graphics/bitmap/NBitmap.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"
#include "windows/styles/NStyle.h"

namespace {

const NXmlKey kMainColorKeys[NStyle::kMainColorCount] = {"MainColor0", "MainColor1", "MainColor2",
                                                         "MainColor3", "MainColor4"};

} // namespace

NColorSchemeManager::NColorSchemeManager() : StyleSettingsPresets(this) {}

NColorSchemeManager::~NColorSchemeManager() = default;

bool NColorSchemeManager::GetPresetName(NXmlElement& element, NString& name) {
  NPresetable::GetPresetName(element, name);
  return true;
}

bool NColorSchemeManager::GetPresetCaption(NXmlElement& element, NCaptionHandle& caption) {
  auto picture = std::make_shared<NBitmap>(kSwatchCount * SwatchWidth, SwatchHeight);
  uint32_t colours[NStyle::kMainColorCount];
  NStyle::ReadMainColors(element, colours);
  for (int32_t i = 0; i < kSwatchCount; ++i) {
    // Right and bottom edges are inclusive: at width 24, swatch 1 covers x 24 to 47 and swatch 2
    // starts at 48.
    NRect swatch = {i * SwatchWidth, 0, (i + 1) * SwatchWidth - 1, SwatchHeight - 1};
    picture->FillRect(swatch, colours[i]);
  }
  if (caption.Get() == nullptr) caption = NCaptionHandle(NString(), NCaptionHandle::kCentred);
  NCaption& shown = caption.Edit();
  // SetBitmap gets a bare pointer, so the caption also holds the shared one that keeps the bitmap
  // alive after this method returns.
  shown.OwnedImage = picture;
  shown.SetBitmap(picture.get());
  return true;
}

bool NColorSchemeManager::EditNewPresetInfo(NXmlElement& element, int32_t, void*, bool, NString&) {
  if (mStyle == nullptr) return true;
  for (int32_t i = 0; i < NStyle::kMainColorCount; ++i)
    element.SetAttribute(kMainColorKeys[i], NVariant(FormatHexColor(mStyle->GetMainColorAsSet(i))));
  element.SetAttribute("InvertColors", NVariant(int32_t{mStyle->GetInvertColors() ? 1 : 0}));
  element.SetAttribute("EnableUpperCase", NVariant(int32_t{mStyle->GetEnableUpperCase() ? 1 : 0}));
  return true;
}

bool NColorSchemeManager::LoadPresetInfo(NXmlElement& element) {
  if (mStyle == nullptr) return true;
  uint32_t colours[NStyle::kMainColorCount];
  NStyle::ReadMainColors(element, colours);
  for (int32_t i = 0; i < NStyle::kMainColorCount; ++i)
    mStyle->SetSchemeColor(i, colours[i]);
  // GetAttribute() takes no key and reads the attribute HasAttribute has just found, so the two
  // calls must stay in this order.
  const auto flag = [&](const NXmlKey& key, bool absent) {
    return element.HasAttribute(key) ? element.GetAttribute().ToInt() != 0 : absent;
  };
  const bool invert = flag(NXmlKey("InvertColors"), false);
  const bool upperCase = flag(NXmlKey("EnableUpperCase"), true);
  mStyle->SetSchemeFlags(invert, upperCase);
  return true;
}
