#pragma once
// The element creator of a control class: a new control under parent (which
// owns it), built by make, reads its element of the GUI description and,
// inside a layout element, joins the parent's newest layout with its
// placement keys. GUI thread.

#include "gui/NControl.h"
#include "gui/NLayout.h"
#include "io/NXmlElement.h"

template <class Make>
void BuildDescribedControl(NControl& parent, NXmlElement& element, bool addToLayout, Make make) {
  NControl& control = make(parent);
  control.ReadAttributes(element);
  if (!addToLayout || parent.ClientControl == &control || parent.Layouts.empty()) return;
  NLayout& layout = *parent.Layouts.back();
  layout.AddChild(control);
  layout.ReadChildAttributes(control, element);
}
