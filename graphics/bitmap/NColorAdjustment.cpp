#include "graphics/bitmap/NColorAdjustment.h"

#include <cmath>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlKey.h"
#include "text/strings/NSettingsKeywords.h"
#include "text/strings/NString.h"

namespace {

bool Differs(double value, double defaultValue) {
  return !(std::fabs(value - defaultValue) < 1e-10);
}

} // namespace

bool NColorAdjustment::AdjustsValues() const {
  return Differs(AdjustBrightness, 0) || Differs(AdjustContrast, 1) ||
         Differs(AdjustSaturation, 0) || Differs(AdjustHue, 0);
}

bool NColorAdjustment::ChangesImage() const {
  return ColorizeEnable && ((Colorize >> 24) != 0 || AdjustsValues());
}

void NColorAdjustment::Store(const NStoreContext& context) {
  // In this order, so a stored element carries its attributes so.
  const NColorAdjustment defaults;
  context.StoreBool("ColorizeEnable", ColorizeEnable, defaults.ColorizeEnable);
  context.StoreColor("Colorize", Colorize, defaults.Colorize);
  context.StoreBool("ColorizeSaturation", ColorizeSaturation, defaults.ColorizeSaturation);
  context.StoreBool("ColorizeBrightness", ColorizeBrightness, defaults.ColorizeBrightness);
  context.StoreDouble("AdjustBrightness", AdjustBrightness, defaults.AdjustBrightness);
  context.StoreDouble("AdjustContrast", AdjustContrast, defaults.AdjustContrast);
  context.StoreDouble("AdjustSaturation", AdjustSaturation, defaults.AdjustSaturation);
  context.StoreDouble("AdjustHue", AdjustHue, defaults.AdjustHue);
  context.StoreKeyword("ColorizeAlgorithm", ColorizeAlgorithm, defaults.ColorizeAlgorithm,
                       kColorizeAlgorithmKeywords);
}

void NColorAdjustment::GetKey(NString& key) const {
  key = FormatHexColor(Colorize);
  if (!ColorizeEnable) return;
  if (AdjustsValues())
    for (double value : {AdjustBrightness, AdjustContrast, AdjustSaturation, AdjustHue})
      key.Append(NString::FromDouble(value, 4));
  if (ColorizeSaturation || ColorizeBrightness) {
    key.Append(NString::FromInt(ColorizeSaturation ? 1 : 0, 10, 0, ' '));
    key.Append(NString::FromInt(ColorizeBrightness ? 1 : 0, 10, 0, ' '));
  }
  if (ColorizeAlgorithm != 0) key.Append(NString::FromInt(ColorizeAlgorithm, 10, 0, ' '));
}
