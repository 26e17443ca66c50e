/*
 * Turns amounts read from XML into tints of single colours and whole bitmaps. Read fills the
 * record; the other methods leave it unchanged. Tints toward the main colours use the style
 * saturation, those toward a control's colour the control saturation, and both get their strength
 * from ColorizeTarget, which puts it in the tint's alpha. Single colours go through ColorizePixel
 * and bitmaps through ApplyColorAdjustment, under the same brightness and algorithm settings.
 */
#include "windows/styles/NStyleColorization.h"

#include <algorithm>

#include "core/containers/NVariant.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "text/format/NColour.h"
#include "text/strings/NSettingsKeywords.h"

namespace {

NXmlKey KeyOf(const NString& prefix, const char* name) {
  NString key = prefix;
  key.Append(NString::FromAnsi(name));
  return NXmlKey(key);
}

// The index follows the name in decimal: prefix "p", name "changecolortomain" and index 3 give
// "pchangecolortomain3".
NXmlKey IndexedKeyOf(const NString& prefix, const char* name, int32_t index) {
  NString key = prefix;
  key.Append(NString::FromAnsi(name));
  key.Append(NString::FromInt(index, 10, 0, ' '));
  return NXmlKey(key);
}

// Leaves value alone when the attribute is absent, so callers put the default in it first and can
// ignore the result.
bool ReadInt(NXmlElement& element, const NXmlKey& key, int32_t& value) {
  if (!element.HasAttribute(key)) return false;
  value = element.GetAttribute().ToInt();
  return true;
}

// Absent or below 0: the largest of the first four amounts (not the fifth).
int32_t ControlAmountOr(int32_t amount,
                        const uint8_t (&amounts)[NStyleColorization::kAmountCount]) {
  if (amount >= 0) return amount;
  // Amounts 10, 40, 0, 0, 200 give 40.
  return *std::max_element(amounts, amounts + 4);
}

NColorAdjustment TintAdjustment(uint32_t tint, bool saturation, bool brightness,
                                int32_t algorithm) {
  NColorAdjustment adjustment;
  adjustment.ColorizeEnable = true;
  adjustment.Colorize = tint;
  adjustment.ColorizeSaturation = saturation;
  adjustment.ColorizeBrightness = brightness;
  adjustment.ColorizeAlgorithm = algorithm;
  return adjustment;
}

} // namespace

// The + 1 lets an opaque target keep the amount exactly: 256 * 128 >> 8 is 128. With A = 127 the
// same amount gives 64, and with A = 0 the result is 0 for any amount.
uint32_t ColorizeTarget(uint32_t target, int32_t amount) {
  const uint32_t alpha = (((target >> 24) + 1) * static_cast<uint32_t>(amount & 255)) >> 8;
  return (target & 0x00FFFFFFu) | (alpha << 24);
}

int32_t ReadColorizeAlgorithm(NXmlElement& element, const NXmlKey& key, int32_t defaultAlgorithm) {
  if (!element.HasAttribute(key)) return defaultAlgorithm;
  NString text;
  return kColorizeAlgorithmKeywords.Resolve(element.GetAttribute().ToText(text));
}

void NStyleColorization::Read(NXmlElement& element, const NString& prefix,
                              const NStyleColorization& defaults) {
  const NStyleColorization from = defaults; // defaults may be this record
  for (int32_t i = 0; i < kAmountCount; ++i) {
    int32_t amount = from.MainAmounts[i];
    ReadInt(element, IndexedKeyOf(prefix, "changecolortomain", i), amount);
    // The cast keeps the low 8 bits, so 256 is stored as 0 and -1 as 255.
    MainAmounts[i] = static_cast<uint8_t>(amount);
    amount = from.RectangleAmounts[i];
    ReadInt(element, IndexedKeyOf(prefix, "changerectcolortomain", i), amount);
    RectangleAmounts[i] = static_cast<uint8_t>(amount);
  }
  // Starts at -1 rather than at the value in defaults: a control amount is not inherited but
  // derived from the main amounts, which the loop above must have set already.
  int32_t amount = -1;
  ReadInt(element, KeyOf(prefix, "changecolorbycolorize"), amount);
  ControlAmount = ControlAmountOr(amount, MainAmounts);
  amount = -1;
  ReadInt(element, KeyOf(prefix, "changerectcolorbycolorize"), amount);
  RectangleControlAmount = ControlAmountOr(amount, RectangleAmounts);

  int32_t flag = from.StyleSaturation ? 1 : 0;
  ReadInt(element, KeyOf(prefix, "colorizewithsaturation"), flag);
  StyleSaturation = flag != 0;
  // Not inherited either: it starts from the style saturation just read. With
  // "colorizewithsaturation" 0 and "colorizewithsaturation2" 1 it ends up true.
  ControlSaturation = StyleSaturation;
  flag = 0;
  ReadInt(element, KeyOf(prefix, "colorizewithsaturation2"), flag);
  if (flag != 0) ControlSaturation = !ControlSaturation;
  flag = from.Brightness ? 1 : 0;
  ReadInt(element, KeyOf(prefix, "colorizewithbrightness"), flag);
  Brightness = flag != 0;
  Algorithm =
      ReadColorizeAlgorithm(element, KeyOf(prefix, "colorizationalgorithm"), from.Algorithm);
}

uint32_t NStyleColorization::ColorizeByMainColors(uint32_t colour,
                                                  const uint32_t (&mainColours)[kAmountCount],
                                                  Amounts which) const {
  const uint8_t(&amounts)[kAmountCount] =
      which == kRectangleAmounts ? RectangleAmounts : MainAmounts;
  for (int32_t i = 0; i < kAmountCount; ++i)
    if (amounts[i] != 0)
      ColorizePixel(colour, ColorizeTarget(mainColours[i], amounts[i]), StyleSaturation, Brightness,
                    Algorithm);
  return colour;
}

uint32_t NStyleColorization::ColorizeTowardControl(uint32_t colour, uint32_t controlColour,
                                                   Amounts which) const {
  const int32_t amount = which == kRectangleAmounts ? RectangleControlAmount : ControlAmount;
  // The amount is tested before the mask in ColorizeTarget, which would turn -1 into 255, a full
  // tint.
  if ((controlColour >> 24) == 0 || amount <= 0) return colour;
  ColorizePixel(colour, ColorizeTarget(controlColour, amount), ControlSaturation, Brightness,
                Algorithm);
  return colour;
}

void NStyleColorization::TintBitmapByMainColors(NBitmap& bitmap,
                                                const uint32_t (&mainColours)[kAmountCount]) const {
  for (int32_t i = 0; i < kAmountCount; ++i)
    if (MainAmounts[i] != 0)
      bitmap.ApplyColorAdjustment(TintAdjustment(ColorizeTarget(mainColours[i], MainAmounts[i]),
                                                 StyleSaturation, Brightness, Algorithm));
}

// The same test ColorizeTowardControl makes for kMainAmounts, so an image's colour and its bitmaps
// are tinted for the same control colours.
bool NStyleColorization::TintsBitmapToward(uint32_t controlColour) const {
  return (controlColour >> 24) != 0 && ControlAmount > 0;
}

bool NStyleColorization::TintBitmapTowardControl(NBitmap& bitmap, uint32_t controlColour) const {
  // NStyleBitmap::GetColorized ignores this answer: when there is nothing to tint, its copy simply
  // stays as the prepared bitmap.
  if (!TintsBitmapToward(controlColour)) return false;
  bitmap.ApplyColorAdjustment(TintAdjustment(ColorizeTarget(controlColour, ControlAmount),
                                             ControlSaturation, Brightness, Algorithm));
  return true;
}
