#pragma once
// The skinned push button: a skinned knob without a value whose image is a
// strip of two frames, the second shown while the control is pressed. A
// left-button release reports a click with the release position. The
// editor's preset display stands on it. GUI thread.

#include <cstdint>

#include "controls/skin/NSkinKnob.h"
#include "core/events/NEvent.h"

class NSkinButton : public NSkinKnob {
public:
  // No value, and no square-frame counting: an image without "count" or
  // "height" holds two frames.
  NSkinButton(NControl* parent, const NString& name);
  ~NSkinButton() override;

  // -- Virtual operations appended to the skinned knob's ----------------------

  // Posts OnClicked with position (control coordinates). Derived classes
  // call it first.
  virtual void OnClick(NPoint position);

  // -- Overrides of the bases -------------------------------------------------

  // The knob's reader; then with images the frame height is "height", else
  // half the largest image's height, and the control is one frame high.
  void ReadSkin(NXmlElement& element, NSkinImageSource* images) override;
  // A left press is taken, a left release clicks; the rest goes to the
  // control base (a right click shows the help menu).
  int32_t OnMouse(NInputEvent& event) override;

  // -- Fields -------------------------------------------------------------------

  // Posted with the button as control and the click position in pos.
  NEvent<NControlEventData> OnClicked;
};
