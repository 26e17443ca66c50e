#include "editor/files/NDirectorySelectionWindow.h"

#include "controls/standard/NDialogButtons.h"
#include "controls/standard/NPanel.h"
#include "core/containers/NException.h"
#include "editor/files/NDirectoryTree.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"
#include "windows/NWindowsModule.h"

namespace {

constexpr int32_t kMinimalTreeSize = 300;
constexpr char kRoot[] = "Root";
constexpr char kPath[] = "Path";

NControl& ModuleRootOf(NControl& control) {
  if (!control.GuiModule) NException::Raise(NString("The control belongs to no GUI module."));
  return *static_cast<NControl*>(control.GuiModule->GetRootControl());
}

NString NameFor(const NString& key) {
  NString name("Directory_");
  name.Append(key);
  return name;
}

NString TextOf(NXmlElement& element) {
  NString text;
  element.GetAttribute().ToText(text);
  return text;
}

} // namespace

NDirectorySelectionWindow::NDirectorySelectionWindow(NControl& parent, const NString& key,
                                                     const NString& title, const NString& rootPath,
                                                     bool okCancel)
    : NControl(&ModuleRootOf(parent), NameFor(key)) {
  CreateWindow(parent.IsModuleRoot ? nullptr : parent.Window, title, true, {}, {}, false);
  Tree = new NDirectoryTree(this, NString("tree"), rootPath, false, true);
  Tree->MinClientSize = {kMinimalTreeSize, kMinimalTreeSize};
  Tree->CreateButtons(nullptr, false);
  SetClientControl(Tree);
  Custom = new NPanel(this, NString("custom"), false);
  if (okCancel) AddOkCancelButtons(*this, 0, nullptr, NCaptionHandle(), NCaptionHandle());
  (new NSideLayout(*this, NSideLayout::Bottom))->AddChild(*Custom);
}

NDirectorySelectionWindow::~NDirectorySelectionWindow() = default;

NString NDirectorySelectionWindow::GetSelectedPath() const {
  return Tree->GetItemPath(Tree->GetSelectedItem());
}

bool NDirectorySelectionWindow::SaveWindowState(NXmlElement& element) {
  NControl::SaveWindowState(element);
  element.SetAttribute(kRoot, NVariant(Tree->GetItemPath(nullptr)));
  element.SetAttribute(kPath, NVariant(GetSelectedPath()));
  return true;
}

void NDirectorySelectionWindow::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  if (!Tree->enablesavestate) return;
  if (element.HasAttribute(kRoot)) Tree->SetRoot(TextOf(element), false, false);
  if (element.HasAttribute(kPath)) {
    Tree->SelectAbsolutePath(TextOf(element), false);
    Tree->enablesavestate = false;
  }
}
