// The file selection window's state: the selector's and the custom panel's
// states, the filter, the root (when the caller gave none), the folder and
// the file name.

#include "controls/editing/NEdit.h"
#include "controls/standard/NPanel.h"
#include "editor/files/NDirectoryTree.h"
#include "editor/files/NFileList.h"
#include "editor/files/NFileSelectionWindow.h"
#include "editor/files/NFileSelector.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr char kSelector[] = "Selector";
constexpr char kCustom[] = "Custom";
constexpr char kFilterIndex[] = "filterindex";
constexpr char kRootPath[] = "RootPath";
constexpr char kPath[] = "Path";
constexpr char kFileName[] = "FileName";

// Works on the attribute the element currently stands on, so a HasAttribute call for the wanted
// key has to come right before it, as at both path keys and the file name below.
NString TextOf(NXmlElement& element) {
  NString text;
  element.GetAttribute().ToText(text);
  return text;
}

} // namespace

bool NFileSelectionWindow::SaveWindowState(NXmlElement& element) {
  NControl::SaveWindowState(element);
  Selector->SaveWindowState(element.GetOrAddSubItem(NString(kSelector)));
  Custom->SaveWindowState(element.GetOrAddSubItem(NString(kCustom)));
  if (FilterCount() > 1) element.SetAttribute(kFilterIndex, NVariant(FilterIndex));
  // RootIsEmpty is fixed when the selector is constructed and SetRootPath leaves it alone, so a
  // window opened without a root goes on saving whichever root it has now.
  if (Selector->RootIsEmpty)
    element.SetAttribute(kRootPath, NVariant(Selector->GetTree().GetItemPath(nullptr)));
  const NDirectoryTreeItem* selected = Selector->GetTree().GetSelectedItem();
  element.SetAttribute(kPath, NVariant(selected ? selected->GetRelativePath() : NString()));
  element.SetAttribute(kFileName, NVariant(GetFileName()));
  return true;
}

void NFileSelectionWindow::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  if (Selector->enablesavestate)
    if (NXmlElement* selector = element.FindSubItem(NString(kSelector)))
      Selector->LoadWindowState(*selector);
  if (NXmlElement* custom = element.FindSubItem(NString(kCustom))) Custom->LoadWindowState(*custom);
  if (FilterCount() > 1 && element.HasAttribute(kFilterIndex)) {
    const int32_t index = element.GetAttribute().ToInt();
    // The index was saved against the filter list of that time. With two filters now, a saved 2 is
    // skipped and FilterIndex keeps its value.
    if (index >= 0 && index < FilterCount()) {
      FilterIndex = index;
      ApplyFilter();
    }
  }
  // Runs the name through GetFileName and back, so the box follows the filter just restored. The
  // negated flag hands on the selector's present setting, so a selector barred from reading its
  // state stays barred.
  if (SaveMode) SetFileName(GetFileName(), !Selector->enablesavestate);
  if (PathBox->enablesavestate) {
    // The root goes first because a relative "Path" is looked up below it.
    if (Selector->RootIsEmpty && element.HasAttribute(kRootPath))
      Selector->SetRootPath(TextOf(element), true);
    if (element.HasAttribute(kPath)) GoToPath(TextOf(element), false);
  }
  if (Selector->enablesavestate && element.HasAttribute(kFileName))
    SetFileName(TextOf(element), true);
}
