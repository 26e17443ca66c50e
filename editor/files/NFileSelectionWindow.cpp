/*
 * Runs a modal window for choosing a file to open or save, built around a file selector with a
 * path box above it. Directory changes in the selector are copied to the path box, and a path
 * entered there moves the selector. In save mode a file name box holds the result and clicks in
 * the list fill it; in open mode the list's current file is the result. Ok and activating a file
 * both end in EndWithResult, which may ask about overwriting before it closes the window. With
 * several filters, a button and its menu narrow the selector to one filter at a time.
 */
#include "editor/files/NFileSelectionWindow.h"

#include "controls/standard/NButton.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/editing/NEdit.h"
#include "controls/menus/NMenuItem.h"
#include "controls/standard/NPanel.h"
#include "controls/menus/NPopupMenu.h"
#include "controls/standard/NStaticText.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NException.h"
#include "editor/dialogs/NMessageBox.h"
#include "editor/files/NDirectoryTree.h"
#include "editor/files/NFileList.h"
#include "editor/files/NFileSelector.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NEntityCoder.h"
#include "text/files/NFile.h"
#include "text/format/NFormat.h"
#include "windows/NWindowsModule.h"

namespace {

constexpr int32_t kMinimalWidth = 600;
constexpr int32_t kSelectorRows = 16;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kIconSearch = 121;

NCaptionHandle TextCaption(const char* text) {
  return NCaptionHandle(NString::FromAnsi(text), NCaptionHandle::kCentred);
}

// Gives the control itself when it is already a root, else the root of its GUI module; a control
// without a module raises an exception, so Create fails before it builds anything.
NControl& ModuleRootOf(NControl& control) {
  if (control.IsModuleRoot) return control;
  if (!control.GuiModule) NException::Raise(NString("The control belongs to no GUI module."));
  return *static_cast<NControl*>(control.GuiModule->GetRootControl());
}

bool EqualNoCase(const NString& a, const NString& b) {
  // The lengths are compared first because the comparison covers only a.Length() units; without
  // that test "txt" could match the start of a longer string.
  return a.Length() == b.Length() && a.CompareSubNoCase(0, b, 0, a.Length()) == 0;
}

// Only a leading '/' counts as absolute. An empty path is relative.
bool IsAbsolute(const NString& path) {
  return path.Length() > 0 && path.UnitAt(0) == u'/';
}

} // namespace

std::unique_ptr<NFileSelectionWindow>
NFileSelectionWindow::Create(NControl& parent, const NString& key, int32_t mode,
                             const NString& title, const NFileFilterList* filters,
                             const NString& rootPath, uint16_t selectorOptions) {
  NControl& root = ModuleRootOf(parent);
  // A module root gives the window no owner; any other parent gives its own window. The new
  // control is in both cases a child of the module root.
  NControl* owner = parent.IsModuleRoot ? nullptr : parent.Window;
  NString name("File_");
  name.Append(key);
  return std::unique_ptr<NFileSelectionWindow>(
      new NFileSelectionWindow(root, owner, name, mode, title, filters, rootPath, selectorOptions));
}

NFileSelectionWindow::NFileSelectionWindow(NControl& root, NControl* owner, const NString& name,
                                           int32_t mode, const NString& title,
                                           const NFileFilterList* filters, const NString& rootPath,
                                           uint16_t selectorOptions)
    : NControl(&root, name), Filters(filters), SaveMode(mode == kSave) {
  CreateWindow(owner, title, true, {}, {}, false);
  savesubcontrolstate = false;
  MinClientSize.Width = kMinimalWidth;
  SetHelp(NString(
      "<name>File selection window</name> serves to select a file to save or load data. You can "
      "see a file selector in the middle of the window. The file selector contains a directory "
      "tree that you use to move across the file system. In many cases the range is limited to a "
      "sub-tree to maintain better organisation. Next to the tree you can see the list of files "
      "present in the selected directory. There is a splitter between both of them that you can "
      "use to change the width of both of the lists."));
  // The order of these steps matters. The path box must exist before the selector, whose directory
  // events write to it; the filter step needs the selector; and MakeButtons lays out the file
  // name, filter and custom controls made before it.
  MakePathRow(selectorOptions);
  MakeSelector(rootPath, filters, selectorOptions);
  if (SaveMode) MakeFileNameRow();
  if (FilterCount() > 1)
    MakeFilterButton();
  else
    Selector->UpdateFileList(NString());
  Custom = new NPanel(this, NString("custom"), false);
  MakeButtons();
  // In save mode the focus has already gone to the file name box in MakeButtons.
  if (!SaveMode) Selector->GetList().SetFocus();
}

NFileSelectionWindow::~NFileSelectionWindow() {
  // Covers a menu still alive when the window goes. If the menu was destroyed earlier,
  // OnFilterMenuDestroyed has cleared the pointer and the delete does nothing.
  delete FilterMenu;
  FilterMenu = nullptr;
}

// -- Building ----------------------------------------------------------------------------

void NFileSelectionWindow::MakePathRow(uint16_t selectorOptions) {
  auto* row = new NSideLayout(*this, NSideLayout::Top);
  auto* label = new NStatic(this, NString("pathLabel"), TextCaption("Path"), false);
  label->LayoutRatio.Width = 0;
  PathBox = new NEdit(this, NString("path"), NString(), true);
  row->AddChild(*label);
  row->AddChild(*PathBox);
  PathBox->Companion = label;
  LayoutBorder.Height = 4;
  PathBox->OnEnter.Connect(*this, &NFileSelectionWindow::OnPathEntered);
  PathBox->SetHelp(NString("<name>Path</name> contains the current path. Write a different one "
                           "and press Enter to jump into it."));
  // Without a tree the path box is only hidden, not left out, because UpdatePathBox and GoToPath
  // still write to it. The early return also leaves out the Locate button.
  if (selectorOptions & NFileSelector::kNoTree) {
    PathBox->SetVisible(false);
    return;
  }
  NCaptionHandle search(NString(), NCaptionHandle::kCentred);
  search.Edit().SetIcon(kIconSearch);
  search.Edit().Alignment = 0;
  auto* locate = new NButton(this, NString(), search,
                             NEventCallback::Bind(*this, &NFileSelectionWindow::OnLocate));
  locate->LayoutRatio.Width = 0;
  locate->MinClientSize.Width = 50;
  locate->SetHelp(NString("<name><img icon=search> Locate</name> button shows the selected "
                          "folder in system explorer/finder."));
  row->AddChild(*locate);
}

void NFileSelectionWindow::MakeSelector(const NString& rootPath, const NFileFilterList* filters,
                                        uint16_t selectorOptions) {
  Selector = new NFileSelector(this, NString("fileselector"), rootPath, filters, selectorOptions);
  Selector->GetTree().MinVisibleRows = kSelectorRows;
  Selector->GetList().MinVisibleRows = kSelectorRows;
  SetClientControl(Selector);
  // Connected after the selector has been constructed, so events raised during its construction do
  // not reach this window.
  Selector->OnDirectoryChanged.Connect(*this, &NFileSelectionWindow::OnDirectoryChanged);
  Selector->OnFileClicked.Connect(*this, &NFileSelectionWindow::OnFileClicked);
  Selector->OnFileActivated.Connect(*this, &NFileSelectionWindow::OnFileActivatedInList);
}

void NFileSelectionWindow::MakeFileNameRow() {
  FileNameLabel = new NStatic(this, NString("filenamelabel"), TextCaption("Filename"), false);
  FileNameLabel->LayoutRatio.Width = 0;
  FileNameBox = new NEdit(this, NString("filename"), NString(), true);
  FileNameBox->LayoutBorder = {4, 4};
  FileNameBox->SetHelp(NString(
      "<name>Filename</name> contains the current filename into which to save data. It is "
      "modified automatically when you select an existing file or you can modify it manually."));
}

void NFileSelectionWindow::MakeFilterButton() {
  FilterButton = new NButton(this, NString("filter"), TextCaption("Filter"),
                             NEventCallback::Bind(*this, &NFileSelectionWindow::OnFilterButton));
  FilterButton->SetHelp(
      NString("<name>Filter</name> button changes the current filter, which modifies the set of "
              "files shown in the file list based on their extension."));
  // FilterButton is already assigned here, so this first call also sets its caption.
  ApplyFilter();
}

void NFileSelectionWindow::MakeButtons() {
  Ok = new NButton(this, NString("ok"), TextCaption("Ok"),
                   NEventCallback::Bind(*this, &NFileSelectionWindow::OnOkClicked));
  RegisterDialogButton(*Ok);
  Ok->MinClientSize.Height = kButtonHeight;
  Cancel = new NButton(this, NString("cancel"), TextCaption("Cancel"));
  Cancel->MinClientSize.Height = kButtonHeight;
  // Cancel has no handler and carries its result as a modal value, while Ok goes through OnOk so
  // that the choice is checked first.
  Cancel->ModalValue = kResultCancel;

  auto* buttons = new NSideLayout(*this, NSideLayout::Bottom);
  buttons->AddChild(*Ok);
  buttons->AddChild(*Cancel);
  (new NSideLayout(*this, NSideLayout::Bottom))->AddChild(*Custom);
  // The filter and file name rows exist only if their controls were made earlier, so the null
  // tests stand for "more than one filter" and "save mode".
  if (FilterButton) (new NSideLayout(*this, NSideLayout::Bottom))->AddChild(*FilterButton);
  if (FileNameBox) {
    auto* row = new NSideLayout(*this, NSideLayout::Bottom);
    row->AddChild(*FileNameLabel);
    row->AddChild(*FileNameBox);
    FileNameBox->SetFocus();
  }
}

// -- Names and paths -------------------------------------------------------------------------

const NFileFilter* NFileSelectionWindow::GetCurrentFilter() const {
  // Gives null for an index out of range, so SingleExtension and ApplyFilter need only a null
  // test.
  if (FilterIndex < 0 || FilterIndex >= FilterCount()) return nullptr;
  return &(*Filters)[FilterIndex];
}

// Looks at the current filter alone. With filters for "txt" and "cfg" and the first one current,
// the result is "txt", though the whole list holds two extensions.
NString NFileSelectionWindow::SingleExtension() const {
  const NFileFilter* filter = GetCurrentFilter();
  if (!filter || filter->extensions.Count() != 1) return NString();
  return filter->extensions[0];
}

// Undoes what GetFileName adds. With the single extension "txt", "map.txt" has 7 characters and
// keeps 7 - 3 - 1 = 3, giving "map"; "map.old" is returned whole.
NString NFileSelectionWindow::StripSingleExtension(const NString& name) const {
  const NString extension = SingleExtension();
  if (extension.IsEmpty() || !EqualNoCase(NFile::GetExtension(name), extension)) return name;
  // Everything before the last '.', a folder part of a typed name included.
  return name.Mid(0, name.Length() - extension.Length() - 1);
}

NString NFileSelectionWindow::GetFileName() const {
  if (!SaveMode) {
    const NFileListItem* item = Selector->GetList().GetCurrentFile();
    return item ? item->Name : NString();
  }
  NString name = FileNameBox->GetText();
  const NString extension = SingleExtension();
  // With the single extension "txt", "map" becomes "map.txt", "map.TXT" stays as typed and
  // "map.old" becomes "map.old.txt". A filter with no extension or several leaves the text alone.
  if (!extension.IsEmpty() && !EqualNoCase(NFile::GetExtension(name), extension))
    name.Append(NString(".")).Append(extension);
  return name;
}

NString NFileSelectionWindow::GetDirectoryPath() const {
  return Selector->GetDirectoryPath();
}

// Computed afresh from the selector and the name box on each call, so it follows later edits. It
// can throw NException, which OnOk and EndWithResult catch.
NString NFileSelectionWindow::GetChosenPath() const {
  return NFile::CombinePathInside(GetDirectoryPath(), GetFileName());
}

void NFileSelectionWindow::OnFileSelected() {
  if (!SaveMode) return;
  const NFileListItem* item = Selector->GetList().GetCurrentFile();
  FileNameBox->SetText(item ? StripSingleExtension(item->Name) : NString());
  // Selects the whole name so that typing replaces it.
  FileNameBox->SetSelection(0, kUnlimited);
}

void NFileSelectionWindow::SetFileName(const NString& name, bool keepSelector) {
  NFileList& list = Selector->GetList();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    // The rows are matched by their full names, so name needs its extension even though the box
    // below shows it without a single one. When no row matches, the current row stays as it was.
    if (list.GetItem(i)->CompareText(name) == 0) {
      list.SetCurrentItem(i, false);
      break;
    }
  }
  Selector->enablesavestate = !keepSelector;
  if (!SaveMode) return;
  FileNameBox->SetText(StripSingleExtension(name));
  FileNameBox->SetSelection(0, kUnlimited);
}

void NFileSelectionWindow::GoToPath(const NString& path, bool keepPathBox) {
  // The tree's path for a null item serves as the root. With the root "/data", the absolute path
  // "/data/maps" becomes "maps", while a relative path is used as it stands.
  const NString root = Selector->GetTree().GetItemPath(nullptr);
  const NString relative = IsAbsolute(path) ? NFile::GetRelativePath(path, root) : path;
  // An unavailable drive ends the call before anything changes, so the selector keeps its folder
  // and the path box keeps its text.
  if (!NFile::IsDriveAvailable(NFile::CombinePath(root, relative))) return;
  Selector->SelectRelative(relative, NString());
  // Replaces the text with the path of the item now selected in the tree, which need not be
  // spelled as the caller gave it.
  UpdatePathBox();
  PathBox->enablesavestate = !keepPathBox;
}

void NFileSelectionWindow::UpdatePathBox() {
  const NDirectoryTreeItem* item = Selector->GetTree().GetSelectedItem();
  PathBox->SetText(item ? item->GetRelativePath() : NString());
}

// -- Filters ---------------------------------------------------------------------------------

NString NFileSelectionWindow::GetFilterCaption(int32_t index) const {
  // The index is not checked here, so it must be within the filter list. A filter "Images" with
  // "png" and "jpg" reads "Images (png;jpg)"; without extensions it reads just "Images".
  const NFileFilter& filter = (*Filters)[index];
  const NString extensions = filter.extensions.Join(NString(";"));
  NFormat caption(extensions.IsEmpty() ? NString("{0}") : NString("{0} ({1})"));
  caption.Arg(filter.description);
  if (!extensions.IsEmpty()) caption.Arg(extensions);
  return caption.GetText();
}

void NFileSelectionWindow::ApplyFilter() {
  const NFileFilter* filter = GetCurrentFilter();
  if (!filter) return;
  // Rebuilds a list that holds the current filter alone. A file list counts extensions over all
  // the filters it is given, so passing one filter lets it hide a single extension even when the
  // other filters have more.
  CurrentFilterList.Clear(false, false);
  CurrentFilterList.Add(filter->description, filter->extensions.Join(NString(";")));
  // The selector receives a pointer, which is why the list is a member and not a local.
  Selector->SetFilters(&CurrentFilterList);
  if (!FilterButton) return;
  FilterButton->SetVisible(true);
  FilterButton->SetCaption(NCaptionHandle(GetFilterCaption(FilterIndex), NCaptionHandle::kCentred));
}

void NFileSelectionWindow::OnFilterButton(NControlEventData& data) {
  (void)data;
  // Any menu left from the last click goes first, so there is at most one at a time.
  delete FilterMenu;
  // The menu is a window under the module root, which may destroy it first.
  FilterMenu = new NPopupMenu(this, NString("FilterMenu"));
  // Keeps FilterMenu from dangling when the menu is destroyed elsewhere; the destructor and the
  // next click both delete through that pointer.
  FilterMenu->OnDestroy.Connect(*this, &NFileSelectionWindow::OnFilterMenuDestroyed);
  for (int32_t i = 0; i < FilterCount(); ++i)
    FilterMenu->AddItem(
        new NMenuItem(NCaptionHandle(GetFilterCaption(i), NCaptionHandle::kCentred), int64_t{i}));
  FilterMenu->OnClosed.Connect(*this, &NFileSelectionWindow::OnFilterChosen);
  FilterMenu->ShowPopup();
}

void NFileSelectionWindow::OnFilterMenuDestroyed(NControlEventData& data) {
  // The comparison leaves the pointer alone when the event comes from another control.
  if (data.control == FilterMenu) FilterMenu = nullptr;
}

void NFileSelectionWindow::OnFilterChosen(NControlEventData& data) {
  (void)data;
  if (!FilterMenu) return;
  const int64_t chosen = FilterMenu->GetChosenValue();
  // Each menu item's value is its filter index. A value outside the list changes nothing, so the
  // current filter stays.
  if (chosen < 0 || chosen >= FilterCount()) return;
  FilterIndex = static_cast<int32_t>(chosen);
  ApplyFilter();
}

// -- Ending ----------------------------------------------------------------------------------

void NFileSelectionWindow::OnOkClicked(NControlEventData& data) {
  (void)data;
  OnOk();
}

void NFileSelectionWindow::OnOk() {
  NString path;
  // In save mode an empty box has to be caught here, because GetFileName would turn it into a bare
  // extension such as ".txt". In open mode the existence test below decides.
  const bool named = !SaveMode || !FileNameBox->GetText().IsEmpty();
  try {
    if (named) path = GetChosenPath();
  } catch (const NException& error) {
    NMessageBox::Error(*this, NCaptionHandle(error.GetMessage(), NCaptionHandle::kCentred));
    return;
  }
  // Open mode requires an existing file, while save mode also accepts a new name. A directory is
  // refused in both, and every refusal ends in the message below with the window still open.
  if (named && (SaveMode || NFile::Exists(path)) && !NFile::IsDirectory(path)) {
    NControlEventData record = EventRecord();
    // The handlers run before the window is asked to end, so they can still read the choice from
    // its controls.
    OnChange.ExecuteImmediately(record);
    EndWithResult(kResultOk);
    return;
  }
  NMessageBox::Information(
      *this, NCaptionHandle(NString("You have to select a file."), NCaptionHandle::kCentred));
}

void NFileSelectionWindow::EndWithResult(int32_t result) {
  // Only an accepted save with the check switched on can raise the question; every other result
  // goes straight to EndModal.
  if (result == kResultOk && SaveMode && OverwriteCheck) {
    NString path;
    try {
      // The path is worked out again here because activating a file in the list reaches this
      // method without passing through OnOk.
      path = GetChosenPath();
    } catch (const NException& error) {
      NMessageBox::Error(*this, NCaptionHandle(error.GetMessage(), NCaptionHandle::kCentred));
      return;
    }
    if (NFile::Exists(path)) {
      NString question;
      if (Selector->GetList().IsMultiSelect()) {
        question = NString("Are you sure you want to rewrite selected files?");
      } else {
        NFormat text(NString(
            "Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>"));
        text.Arg(EncodeEntities(path));
        question = text.GetText();
      }
      // Answering no returns before EndModal, so the window stays open and another name can be
      // chosen.
      if (!NMessageBox::Question(*this, question, false)) return;
    }
  }
  EndModal(result);
}

// -- Event handlers ----------------------------------------------------------------------------

NControlEventData NFileSelectionWindow::EventRecord() {
  NControlEventData data;
  data.source = this;
  data.control = this;
  return data;
}

void NFileSelectionWindow::OnPathEntered(NControlEventData& data) {
  (void)data;
  GoToPath(PathBox->GetText(), false);
}

void NFileSelectionWindow::OnLocate(NControlEventData& data) {
  (void)data;
  try {
    NFile::Execute(GetDirectoryPath(), nullptr, NString(), false, true);
  } catch (const NException& error) {
    NMessageBox::Error(*this, NCaptionHandle(error.GetMessage(), NCaptionHandle::kCentred));
  }
}

void NFileSelectionWindow::OnDirectoryChanged(NControlEventData& data) {
  (void)data;
  UpdatePathBox();
}

void NFileSelectionWindow::OnFileClicked(NControlEventData& data) {
  (void)data;
  // A click that leaves no current file is ignored; otherwise OnFileSelected would empty the name
  // the user has typed.
  if (Selector->GetList().GetCurrentFile()) OnFileSelected();
}

void NFileSelectionWindow::OnFileActivatedInList(NControlEventData& data) {
  (void)data;
  if (!Selector->GetList().GetCurrentFile()) return;
  // Fills the file name box first, since in save mode EndWithResult reads the path from it.
  OnFileSelected();
  NControlEventData record = EventRecord();
  // Both events go to the process queue instead of running at once as in OnOk, so this handler
  // does not wait for them before it goes on to end the window.
  OnChange.Post(NEventQueue::ProcessQueue(), record);
  OnFileActivated.Post(NEventQueue::ProcessQueue(), record);
  // With KeepOpenOnActivation set, activation only reports the file and the window stays open.
  if (!KeepOpenOnActivation) EndWithResult(kResultOk);
}
