#include "controls/standard/NVerticalTracker.h"

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBase.h"

NVerticalTracker::NVerticalTracker(NControl* parent, const NString& name)
    : NKnobBase(parent, name) {
  StyleElement = kElementVerticalTracker;
  HoverFeedback = true;
  LayoutRatio.Width = 0;
  ValueButtonAlpha = 0; // no value bar: the style draws the value
  MinClientSize.Height = kMinimalClientHeight;
}

bool NVerticalTracker::IsTextEditPoint(NPoint point) {
  NStyleBase* style = GetStyleInstance();
  if (!style) return false;
  NSize text;
  NKnobBase::GetExtraSize(text.Width, text.Height);
  const NRect rect = style->GetVerticalSliderTextRect(this, ClientRect, text);
  return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top &&
         point.Y <= rect.Bottom;
}

void NVerticalTracker::ExportHelp(NXmlElement& element) {
  NKnobBase::ExportHelp(element);
  element.SetAttribute(
      "control",
      NVariant(NString("Vertical slider is used in special cases, where the value has vertical "
                       "meaning. It's operated the same way as knobs and value buttons, mainly "
                       "using vertical dragging.")));
  element.SetAttribute("controlname", NVariant(NString("Value button")));
}
