// Each file element: the control made under its parent with an empty name,
// its element read, and (inside a layout element) its place in the parent's
// newest layout.

#include "editor/files/NFileControlCreators.h"

#include "editor/files/NDirectoryTree.h"
#include "editor/files/NFileList.h"
#include "editor/files/NFileSelector.h"
#include "gui/controls/NControl.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "gui/controls/NLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

// Does nothing outside a layout element, for the parent's client control, or when the parent has
// no layout; the empty test also keeps back() valid. The child is added before its layout
// attributes are read, because the layout reads them for a control it already holds.
void Place(NControl& parent, NControl& control, NXmlElement& element, bool addToLayout) {
  if (!addToLayout || parent.ClientControl == &control || parent.Layouts.empty()) return;
  NLayout& layout = *parent.Layouts.back();
  layout.AddChild(control);
  layout.ReadChildAttributes(control, element);
}

// The control's own attributes are read before Place runs, so it enters the layout already
// configured. Nothing here deletes the control; the parent passed to its constructor is its only
// tie to the GUI.
void CreateDirectoryTree(NControl& parent, NXmlElement& element, bool addToLayout) {
  NControl& control = *new NDirectoryTree(&parent, NString(), NString(), false, true);
  control.ReadAttributes(element);
  Place(parent, control, element, addToLayout);
}

void CreateFileList(NControl& parent, NXmlElement& element, bool addToLayout) {
  NControl& control = *new NFileList(&parent, NString(), false, true);
  control.ReadAttributes(element);
  Place(parent, control, element, addToLayout);
}

void CreateFileSelector(NControl& parent, NXmlElement& element, bool addToLayout) {
  NControl& control =
      *new NFileSelector(&parent, NString(), NString(), nullptr, NFileSelector::kWindowOptions);
  control.ReadAttributes(element);
  Place(parent, control, element, addToLayout);
}

void InstallAll() {
  NGuiDescriptionCreators::Install(NString("directorytree"), &CreateDirectoryTree);
  NGuiDescriptionCreators::Install(NString("filelistbox"), &CreateFileList);
  NGuiDescriptionCreators::Install(NString("fileselector"), &CreateFileSelector);
}

} // namespace

void InstallFileControlCreators() {
  // The static's initialiser runs InstallAll on the first call only; the comma expression then
  // yields true as the stored value.
  [[maybe_unused]] static const bool installed = (InstallAll(), true);
}
