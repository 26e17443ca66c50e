/*
 * Sets up a knob-type control to be painted as a small button with its text over a value bar, and
 * words its help; the value handling is inherited.
 */
#include "controls/standard/NValueButton.h"

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr int32_t kCaptionAlphaMetric = 43;
constexpr int32_t kColourMixMetric = 47;
constexpr uint8_t kValueTextAlpha = 180;

} // namespace

NValueButton::NValueButton(NControl* parent, const NString& name, NValue* value, bool ownsValue)
    : NKnobBase(parent, name, value, ownsValue) {
  StyleElement = kElementValue;
  HoverFeedback = true;
  LayoutRatio.Height = 0;
  // Any value but 0 makes NValueControl::Paint draw the bar.
  ValueButtonAlpha = -1; // the style's bar alpha
  CaptionAlphaMetric = kCaptionAlphaMetric;
  ColourMixMetric = kColourMixMetric;
  // Used by ApplyTextColouring only when there is no style to ask for kCaptionAlphaMetric.
  ValueTextAlpha = kValueTextAlpha;
}

void NValueButton::ExportHelp(NXmlElement& element) {
  NKnobBase::ExportHelp(element);
  element.SetAttribute(
      "control",
      NVariant(NString("Value button is an alternative to the knobs and its main advantage is "
                       "that it is very small. In some cases the button simply serves as a "
                       "clickable item and a menu is shown when clicked. However the mouse wheel "
                       "and other controls still do work.")));
  element.SetAttribute("controlname", NVariant(NString("Value button")));
}
