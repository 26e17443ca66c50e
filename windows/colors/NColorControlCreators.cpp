// Each colour control element: the control made under its parent with an
// empty name, its element read, and (inside a layout element) its place in
// the parent's newest layout.

#include "windows/colors/NColorControlCreators.h"

#include "gui/controls/NControl.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "gui/controls/NLayout.h"
#include "io/xml/NXmlElement.h"
#include "windows/colors/NColorButton.h"
#include "windows/colors/NColorEditor.h"

namespace {

void Place(NControl& parent, NControl& control, NXmlElement& element, bool addToLayout) {
  if (!addToLayout || parent.ClientControl == &control || parent.Layouts.empty()) return;
  NLayout& layout = *parent.Layouts.back();
  layout.AddChild(control);
  layout.ReadChildAttributes(control, element);
}

template <class Control>
void Create(NControl& parent, NXmlElement& element, bool addToLayout) {
  NControl& control = *new Control(&parent, NString(), NColorReference());
  control.ReadAttributes(element);
  Place(parent, control, element, addToLayout);
}

void InstallBoth() {
  NGuiDescriptionCreators::Install(NString("coloreditor"), &Create<NColorEditor>);
  NGuiDescriptionCreators::Install(NString("colorselectbutton"), &Create<NColorSelectButton>);
}

} // namespace

void InstallColorControlCreators() {
  [[maybe_unused]] static const bool installed = (InstallBoth(), true);
}
