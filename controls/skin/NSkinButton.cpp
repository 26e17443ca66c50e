#include "controls/skin/NSkinButton.h"

#include "graphics/bitmap/NBitmap.h"
#include "io/xml/NXmlElement.h"
#include "windows/NInputEvent.h"

NSkinButton::NSkinButton(NControl* parent, const NString& name) : NSkinKnob(parent, name) {
  AutoCount = false;
}

// The event goes before the knob: nothing may reach it once the button is gone.
NSkinButton::~NSkinButton() = default;

void NSkinButton::ReadSkin(NXmlElement& element, NSkinImageSource* images) {
  NSkinKnob::ReadSkin(element, images);
  if (Images.Count() == 0) return;
  FrameHeight = element.HasAttribute("height") ? element.GetAttribute().ToInt()
                                               : SkinImageSize(Images).Height / 2;
  Size.Height = FrameHeight;
}

int32_t NSkinButton::OnMouse(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kLeftDown:
    return 1;
  case NInputEvent::kLeftUp:
    OnClick({event.x - TotalPos.X, event.y - TotalPos.Y});
    return 1;
  default:
    return NControl::OnMouse(event);
  }
}

void NSkinButton::OnClick(NPoint position) {
  NControlEventData clicked;
  clicked.source = this;
  clicked.control = this;
  clicked.pos = position;
  OnClicked.Post(NEventQueue::ProcessQueue(), clicked);
}
