// Knob and rotator elements: reading and the font keywords.

#include "windows/textured/elements/NStyleKnobElement.h"

#include "io/NXmlElement.h"
#include "io/NXmlKey.h"
#include "text/KeywordSwitch.h"
#include "windows/styles/NStyleNames.h"

namespace {

const KeywordSwitch kFontSwitch(NStyleNames::kFonts);

} // namespace

int32_t ReadStyleFontIndex(NXmlElement& element, const NXmlKey& key, int32_t defaultIndex) {
  if (!element.HasAttribute(key)) return defaultIndex;
  NString text;
  const int32_t index = kFontSwitch.Find(element.GetAttribute().ToText(text));
  return index < 0 ? 0 : index;
}
