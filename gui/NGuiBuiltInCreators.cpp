#include "gui/NGuiBuiltInCreators.h"

#include "gui/NControl.h"
#include "gui/NLayout.h"

namespace {

// The style elements the plain controls are painted as.
constexpr int32_t kElementEmpty = 0;
constexpr int32_t kElementPanel = 3;
constexpr int32_t kElementDisplay = 5;
constexpr int32_t kElementEditor = 6;

// Makes a plain control under parent (which owns it from then on), lets
// preset set its kind, reads the element and, inside a layout element,
// hands it to the parent's newest layout with its placement keys.
template <class Preset>
void BuildControl(NControl& parent, NXmlElement& element, bool addToLayout, Preset preset) {
  auto* control = new NControl(&parent, NString());
  preset(*control);
  control->ReadAttributes(element);
  if (!addToLayout || parent.ClientControl == control || parent.Layouts.empty()) return;
  NLayout& layout = *parent.Layouts.back();
  layout.AddChild(*control);
  layout.ReadChildAttributes(*control, element);
}

} // namespace

void CreatePlainControl(NControl& parent, NXmlElement& element, bool addToLayout) {
  BuildControl(parent, element, addToLayout, [](NControl&) {});
}

void CreatePanel(NControl& parent, NXmlElement& element, bool addToLayout) {
  BuildControl(parent, element, addToLayout, [](NControl& control) {
    control.StyleElement = kElementPanel;
    control.tabstop = false;
  });
}

void CreateDisplay(NControl& parent, NXmlElement& element, bool addToLayout) {
  BuildControl(parent, element, addToLayout,
               [](NControl& control) { control.StyleElement = kElementDisplay; });
}

void CreateEditor(NControl& parent, NXmlElement& element, bool addToLayout) {
  BuildControl(parent, element, addToLayout,
               [](NControl& control) { control.StyleElement = kElementEditor; });
}

void CreateContainer(NControl& parent, NXmlElement& element, bool addToLayout) {
  BuildControl(parent, element, addToLayout, [](NControl& control) {
    control.StyleElement = kElementEmpty;
    control.tabstop = false;
    control.useparenthelp = true;
    control.HelpRoot = true;
  });
}
