#include "gui/descriptions/NGuiBuiltInCreators.h"

#include "gui/controls/NControl.h"
#include "gui/descriptions/NGuiDescription.h"
#include "gui/controls/NLayout.h"
#include "gui/layouts/NCornerLayout.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NOverlayLayout.h"
#include "gui/layouts/NRectLayout.h"
#include "gui/layouts/NSideLayout.h"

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

// layout has appended itself to parent's layouts; it reads its keys, and the
// element's sub-elements become children of parent, each joining the newest
// layout of parent as it is made.
void FillLayout(NControl& parent, NXmlElement& element, NLayout& layout) {
  layout.ReadAttributes(element);
  GetGuiDescription().CreateSubElements(parent, element, true);
}

void SideLayout(NControl& parent, NXmlElement& element, int32_t side) {
  FillLayout(parent, element, *new NSideLayout(parent, side));
}

void LineLayout(NControl& parent, NXmlElement& element, int32_t orientation) {
  FillLayout(parent, element, *new NLineLayout(parent, orientation));
}

} // namespace

// The flag matters to controls only: a layout always builds its children
// into itself.
void CreateGridLayout(NControl& parent, NXmlElement& element, bool) {
  FillLayout(parent, element, *new NGridLayout(parent, 1));
}

void CreateTopLayout(NControl& parent, NXmlElement& element, bool) {
  SideLayout(parent, element, NSideLayout::Top);
}

void CreateLeftLayout(NControl& parent, NXmlElement& element, bool) {
  SideLayout(parent, element, NSideLayout::Left);
}

void CreateRightLayout(NControl& parent, NXmlElement& element, bool) {
  SideLayout(parent, element, NSideLayout::Right);
}

void CreateBottomLayout(NControl& parent, NXmlElement& element, bool) {
  SideLayout(parent, element, NSideLayout::Bottom);
}

void CreateCornerLayout(NControl& parent, NXmlElement& element, bool) {
  FillLayout(parent, element, *new NCornerLayout(parent));
}

void CreateVerticalLayout(NControl& parent, NXmlElement& element, bool) {
  LineLayout(parent, element, NLineLayout::Vertical);
}

void CreateHorizontalLayout(NControl& parent, NXmlElement& element, bool) {
  LineLayout(parent, element, NLineLayout::Horizontal);
}

void CreateOverlayLayout(NControl& parent, NXmlElement& element, bool) {
  auto* layout = new NOverlayLayout(parent);
  layout->MeasureHidden = true;
  FillLayout(parent, element, *layout);
}

void CreateBorderLayout(NControl& parent, NXmlElement& element, bool) {
  FillLayout(parent, element, *new NRectLayout(parent, 0, 0, 0, 0));
}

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
