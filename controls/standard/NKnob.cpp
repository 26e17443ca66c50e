/*
 * Combines the drag handling of the base control with a label of its own and leaves the drawing to
 * the style. The label can come from an attribute and is measured for the style's size
 * calculation. Its area tells the base's input code where a click means text entry rather than a
 * drag.
 */
#include "controls/standard/NKnob.h"

#include "controls/standard/NWindowPainter.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBase.h"

NKnob::NKnob(NControl* parent, const NString& name, NValue* value, bool ownsValue)
    : NKnobBase(parent, name, value, ownsValue) {
  StyleElement = kElementKnob;
  HoverFeedback = true;
  LayoutRatio = {100, 0};
  Label.Edit().TextFlags = kEmptyLabelTextFlags;
}

void NKnob::ReadAttributes(NXmlElement& element) {
  NKnobBase::ReadAttributes(element);
  if (element.HasAttribute("label"))
    SetLabel(NCaptionHandle(element.GetAttribute().ToString(), NCaptionHandle::kCentred));
}

void NKnob::GetExtraSize(int32_t& x, int32_t& y) {
  NSize label;
  if (const NCaption* caption = Label.Get(); caption && !caption->Text.IsEmpty()) {
    NMeasuringDrawer measuring(*this);
    caption->GetSize(Label, measuring.Get(), label.Width, label.Height);
  }
  NStyleBase* style = GetStyleInstance();
  // Without a style the label's own size is the answer.
  const NSize size = style ? style->GetKnobExtraSize(this, label) : label;
  x = size.Width;
  y = size.Height;
}

bool NKnob::IsTextEditPoint(NPoint point) {
  // With a height of 40, x 40 is still the knob and 41 the label.
  return point.X > Size.Height && point.X >= ClientRect.Left && point.X <= ClientRect.Right &&
         point.Y >= ClientRect.Top && point.Y <= ClientRect.Bottom;
}

void NKnob::ExportHelp(NXmlElement& element) {
  NKnobBase::ExportHelp(element);
  element.SetAttribute("control", NVariant(NString(
                                      "Knob simulates physical knobs used to edit various values.")));
  element.SetAttribute("controlname", NVariant(NString("Knob")));
}
