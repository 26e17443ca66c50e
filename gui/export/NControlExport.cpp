/*
 * Walks a control tree recursively and writes each control's state as attributes of its own
 * element. Positions and sizes are always written, whereas SetFlag leaves out a flag in its usual
 * state, so a missing flag attribute carries information too.
 */
#include "gui/export/NControlExport.h"

#include "core/containers/NVariant.h"
#include "gui/controls/NControl.h"
#include "gui/controls/NLayout.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NFormat.h"

namespace {

// Resizable direction bits of GetResizableDirections.
constexpr int32_t kResizableX = 1;
constexpr int32_t kResizableY = 2;

NString PairText(int32_t x, int32_t y) {
  return NFormat("{0.6},{1.6}").ArgInt(x).ArgInt(y).GetText();
}

// A truth attribute written only when value differs from the usual state.
void SetFlag(NXmlElement& element, const NXmlKey& key, bool value, bool written) {
  // value is the text to write and written decides whether to write it: a visible control passes
  // false twice and gets no "VisibleControl" at all.
  if (written) element.SetAttribute(key, NVariant(value));
}

// The separator follows every name, the last one too: "a" and "b" give "a, b, ". A layout without
// controls gives an empty text.
NString LayoutText(const NLayout& layout) {
  NString text;
  for (const NControl* child : layout.Controls) {
    text.Append(child->Name);
    text.Append(NString(", "));
  }
  return text;
}

} // namespace

void ExportStructure(NControl& control, NXmlElement& element) {
  element.SetAttribute("ID", NVariant(control.Name));
  element.SetAttribute("SUBCONTROLS", NVariant(control.CountDescendants()));
  SetFlag(element, "Visible", false, !control.IsSeen());
  SetFlag(element, "VisibleControl", false, !control.visible);
  SetFlag(element, "Enabled", false, !control.IsEnabledInTree());
  SetFlag(element, "Plastic", true, control.plastic);
  SetFlag(element, "UseParentHelp", true, control.useparenthelp);
  SetFlag(element, "HelpRoot", true, control.HelpRoot);
  SetFlag(element, "ShowSubControlHelp", false, !control.ShowSubControlHelp);
  SetFlag(element, "EnabledSubControls", false, !control.EnabledSubControls);
  SetFlag(element, "Collapsed", true, control.IsCollapsed());
  int32_t directions = 0;
  control.GetResizableDirections(directions);
  // A cleared bit writes the attribute. With directions 2, 2 & 1 is 0, so "ResizableX" is written
  // as false, while "ResizableY" is left out.
  SetFlag(element, "ResizableX", false, (directions & kResizableX) == 0);
  SetFlag(element, "ResizableY", false, (directions & kResizableY) == 0);
  const NSize size = control.GetEffectiveSize();
  element.SetAttribute("Pos", NVariant(PairText(control.Pos.X, control.Pos.Y)));
  element.SetAttribute("MinSize", NVariant(PairText(control.MinSize.Width, control.MinSize.Height)));
  element.SetAttribute("Size", NVariant(PairText(size.Width, size.Height)));
  element.SetAttribute("TotalPos", NVariant(PairText(control.TotalPos.X, control.TotalPos.Y)));
  element.SetAttribute("LayoutRatio",
                       NVariant(PairText(control.LayoutRatio.Width, control.LayoutRatio.Height)));
  if (control.ClientControl)
    element.SetAttribute("ClientLayout", NVariant(control.ClientControl->Name));

  for (const NLayout* layout : control.Layouts)
    element.AddSubItem("layout").GetValue() = NVariant(LayoutText(*layout));
  // The recursion goes as deep as the tree, and child order in the XML is the order of Children.
  for (NControl* child : control.Children)
    ExportStructure(*child, element.AddSubItem("control"));
}
