/*
 * Couples a directory tree to a file list: a selection in the tree refills the list from that
 * folder through the current filters, and the list supplies the file that is clicked, activated or
 * stepped to. UpdateFileList is the one place that fills the list, and the constructor, the tree
 * handler, root and filter changes and state loading all go through it. Folder changes and clicks
 * reach the listeners immediately, while OnChange and OnFileActivated are posted to the process
 * queue. Code that moves the tree without raising its event has to call UpdateFileList itself.
 */
#include "editor/files/NFileSelector.h"

#include "controls/standard/NButton.h"
#include "controls/lists/NItemGrid.h"
#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NException.h"
#include "core/containers/NRandomState.h"
#include "editor/files/NDirectoryTree.h"
#include "editor/files/NFileList.h"
#include "gui/layouts/NRectLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFile.h"

namespace {

constexpr int32_t kCaptionSmall = 1;
constexpr int32_t kMinimalRows = 4;
constexpr int32_t kIconPrevious = 9;
constexpr int32_t kIconRandom = 112;
constexpr int32_t kIconNext = 8;

NCaptionHandle MakeIconCaption(int32_t icon) {
  NCaptionHandle caption(NString(), NCaptionHandle::kCentred);
  caption.Edit().SetIcon(icon);
  caption.Edit().Alignment = 0;
  return caption;
}

// The lengths are compared first, so a text that merely begins with the other, such as "Presets"
// and "Pre", does not count as equal.
bool EqualNoCase(const NString& a, const NString& b) {
  return a.Length() == b.Length() && a.CompareSubNoCase(0, b, 0, a.Length()) == 0;
}

} // namespace

// Uses bits 16 to 47 of x and takes the remainder only when they reach count. An x of 0x70000
// draws 7: with 10 files that is index 7, with 5 files it is 7 % 5 = 2. count must be positive,
// since 0 would divide by zero; OnRandom returns before that.
int32_t RandomFileIndex(uint64_t x, int32_t count) {
  const uint32_t drawn = static_cast<uint32_t>(x >> 16);
  const auto items = static_cast<uint32_t>(count);
  return static_cast<int32_t>(drawn < items ? drawn : drawn % items);
}

NFileSelector::NFileSelector(NControl* parent, const NString& name, const NString& rootPath,
                             const NFileFilterList* filters, uint16_t options)
    : NPanel(parent, name, false), Filters(filters), Options(options),
      RootIsEmpty(rootPath.IsEmpty()) {
  // Marks the selector and its parents up to and including the nearest window as taking dropped
  // files; the loop ends at that window.
  for (NControl* control = this; control; control = control->IsWindow() ? nullptr : control->Parent)
    control->AcceptsFiles = true;
  NControl& container = MakeContainer();
  MakeTree(container, rootPath);
  MakeList(container);
  if (Options & kStepButtons) MakeStepButtons();
  // The tree exists even when hidden, because GetDirectoryPath and the path selection read the
  // folder from it. The list then takes the whole client area.
  if (Options & kNoTree) {
    Tree->SetVisible(false);
    SetClientControl(List);
  } else {
    // The cast holds because MakeContainer returns the selector itself only under kNoTree, and
    // this branch runs without that bit.
    auto& grid = static_cast<NItemGrid&>(container);
    grid.SetItem(0, 0, Tree);
    grid.SetItem(1, 0, List);
  }
  // The root folder is created before the first fill, so that a new root is there to be listed.
  CreateRootPath(rootPath);
  UpdateFileList(NString());
}

NFileSelector::~NFileSelector() = default;

NControl& NFileSelector::MakeContainer() {
  if (Options & kNoTree) return *this;
  auto* grid = new NItemGrid(this, NString("splitter"), false);
  grid->SetGridSize(2, 1);
  grid->useparenthelp = true;
  SetClientControl(grid);
  return *grid;
}

void NFileSelector::MakeTree(NControl& container, const NString& rootPath) {
  Tree = new NDirectoryTree(&container, NString("DirectoryTree"), rootPath, false,
                            (Options & kRichTree) != 0);
  if (Options & kCaptions) Tree->SetCaption(NString("Directory tree"), kCaptionSmall);
  // One selection change has three effects: the list is refilled, OnDirectoryChanged runs at once
  // and OnChange is posted.
  Tree->OnSelectionChanged.Connect(*this, &NFileSelector::OnTreeSelection);
  Tree->useparenthelp = true;
  Tree->MinVisibleRows = kMinimalRows;
  if (Options & kTreeButtons) Tree->CreateButtons(nullptr, false);
  Tree->OnSelectionChanged.Connect(*this, &NFileSelector::ForwardDirectoryChanged);
  Tree->OnSelectionChanged.Connect(*this, &NFileSelector::PostChangeOfList);
}

// kNoSingleIcons matters only together with kFileIcons and a filter list. kWindowOptions (0x3E)
// holds both bits, so a window filtering one extension shows no icons, while one with two
// extensions or a null list does. MakeList asks once, so a later SetFilters does not change the
// answer.
bool NFileSelector::ShowsIcons() const {
  if (!(Options & kFileIcons)) return false;
  return !(Filters && (Options & kNoSingleIcons) && CountFilterExtensions(Filters) == 1);
}

void NFileSelector::MakeList(NControl& container) {
  List = new NFileList(&container, NString("FileList"), false, ShowsIcons());
  if (Options & kCaptions) List->SetCaption(NString("Available files"), kCaptionSmall);
  List->useparenthelp = true;
  List->MinVisibleRows = kMinimalRows;
  List->OnLeftDoubleClick.Connect(*this, &NFileSelector::OnListDoubleClick);
  if (Options & kListButtons) List->CreateButtons(nullptr, false);
  List->OnLeftClick.Connect(*this, &NFileSelector::ForwardFileClicked);
  List->OnSelectionChanged.Connect(*this, &NFileSelector::PostChangeOfList);
}

void NFileSelector::MakeStepButtons() {
  auto* side = new NSideLayout(*List, NSideLayout::Top);
  new NRectLayout(*List, 0, 5, 0, 0);
  struct Step {
    const char* name;
    int32_t icon;
    void (NFileSelector::*handler)(NControlEventData&);
  };
  const Step steps[] = {{"Previous", kIconPrevious, &NFileSelector::OnPrevious},
                        {"Random", kIconRandom, &NFileSelector::OnRandom},
                        {"Next", kIconNext, &NFileSelector::OnNext}};
  for (const Step& step : steps) {
    auto* button = new NButton(List, NString::FromAnsi(step.name), MakeIconCaption(step.icon),
                               NEventCallback::Bind(*this, step.handler));
    side->AddChild(*button);
  }
}

void NFileSelector::CreateRootPath(const NString& rootPath) {
  // The empty handler lets construction go on when the folder cannot be made, for instance on a
  // read-only disk.
  NGuardedCall(
      "NFileSelector::NFileSelector create root path ", [&] { NFile::CreatePath(rootPath); },
      [](NException&) {});
}

// -- Refilling and selecting ---------------------------------------------------------

NString NFileSelector::GetDirectoryPath() const {
  NDirectoryTreeItem* item = Tree->GetSelectedItem();
  // Without a selection the root stands in, and without a root the path is empty.
  if (!item) item = Tree->GetRootItem();
  return item ? item->GetPath() : NString();
}

// The first match wins; when no item matches, the current item stays as it is.
void NFileSelector::SelectListItemNamed(const NString& fileName) {
  NItemArrayModel& items = List->Items();
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    if (items.GetItem(i).CompareText(fileName) == 0) {
      List->SetCurrentItem(i, false);
      return;
    }
  }
}

void NFileSelector::UpdateFileList(const NString& fileName) {
  const NString path = GetDirectoryPath();
  // The drive is asked before the folder is read. If it does not answer, the entries of the
  // previous folder are removed, so none of them can be chosen under the new path.
  if (NFile::IsDriveAvailable(path)) {
    List->Enable(true);
    List->Fill(path, Filters);
    if (!fileName.IsEmpty()) SelectListItemNamed(fileName);
  } else {
    List->Enable(false);
    List->Items().Items.Clear();
    List->Actualise();
  }
}

void NFileSelector::SetRootPath(const NString& path, bool named) {
  // Setting the same root again must not reset the tree, so the user's selected folder and the
  // filled list survive.
  if (EqualNoCase(path, Tree->GetItemPath(nullptr))) return;
  Tree->SetRoot(path, false, named);
  UpdateFileList(NString());
}

// No selection counts as the empty relative path. When the folder is already selected, "presets"
// matching "Presets", the list is not refilled and only the current file changes.
void NFileSelector::SelectRelative(const NString& relativeDirectory, const NString& fileName) {
  NDirectoryTreeItem* selected = Tree->GetSelectedItem();
  const NString current = selected ? selected->GetRelativePath() : NString();
  if (EqualNoCase(current, relativeDirectory)) {
    SelectListItemNamed(fileName);
    return;
  }
  // This selection raises no event, so OnTreeSelection does not run and the list has to be
  // refilled by hand.
  Tree->SelectPath(relativeDirectory, false);
  UpdateFileList(fileName);
}

// Splits a full path into folder and file name and makes the folder relative to the tree's root. A
// path that is itself a folder gives an empty name, so no file is looked up after a refill.
void NFileSelector::SelectFile(const NString& path) {
  const bool folder = NFile::IsDirectory(path);
  const NString directory = folder ? path : NFile::GetDirectory(path);
  const NString name = folder ? NString() : NFile::GetFileName(path);
  SelectRelative(NFile::GetRelativePath(directory, Tree->GetItemPath(nullptr)), name);
}

void NFileSelector::SetFilters(const NFileFilterList* filters) {
  Filters = filters;
  // The conditional below yields its own copy of the name, which matters because the refill
  // replaces the items that current points into.
  const NFileListItem* current = List->GetCurrentFile();
  UpdateFileList(current ? current->Name : NString());
}

// -- NControl's operations -----------------------------------------------------------------

void NFileSelector::Realign() {
  NPanel::Realign();
  Tree->Colorize = Colorize;
  List->Colorize = Colorize;
}

void NFileSelector::ExportHelp(NXmlElement& element) {
  NPanel::ExportHelp(element);
  element.SetAttribute("controlname", NVariant(NString("File selector")));
  element.SetAttribute(
      "control",
      NVariant(NString(
          "File selector contains a directory tree that you use to move across the file "
          "system. In many cases the range is limited to a sub-tree to maintain better "
          "organisation. Next to the tree you can see the list of files present in the selected "
          "directory. There is a splitter between both of them that you can use to change the "
          "width of both of the lists.")));
}

// Only the first path counts, however many are dropped. An exception while selecting it is turned
// into false, as if the files had been refused.
bool NFileSelector::AcceptFiles(const std::vector<NString>& paths) {
  if (paths.empty() || !IsEnabledInTree()) return false;
  return NGuardedCall(
      "NFileSelector::AcceptFiles",
      [&] {
        SelectFile(paths.front());
        return true;
      },
      [](NException&) { return false; }, false);
}

// Two passes over the same element, because a saved list position means something only once the
// list holds the right folder. The first pass leaves the list out and restores the tree, then the
// list is filled for it, and the second pass leaves the tree out and restores the list.
void NFileSelector::LoadWindowState(NXmlElement& element) {
  List->enablesavestate = false;
  NPanel::LoadWindowState(element);
  List->enablesavestate = true;
  UpdateFileList(NString());
  Tree->enablesavestate = false;
  NPanel::LoadWindowState(element);
  Tree->enablesavestate = true;
}

// -- Event handlers ------------------------------------------------------------------------

NControlEventData NFileSelector::EventRecord() {
  // Names the selector as the source, so listeners never see the inner tree or list.
  NControlEventData data;
  data.source = this;
  data.control = this;
  return data;
}

void NFileSelector::PostChange() {
  NControlEventData data = EventRecord();
  OnChange.Post(NEventQueue::ProcessQueue(), data);
}

void NFileSelector::OnTreeSelection(NListEventData& data) {
  (void)data;
  UpdateFileList(NString());
}

void NFileSelector::ForwardDirectoryChanged(NListEventData& data) {
  (void)data;
  NControlEventData record = EventRecord();
  OnDirectoryChanged.ExecuteImmediately(record);
}

void NFileSelector::PostChangeOfList(NListEventData& data) {
  (void)data;
  PostChange();
}

void NFileSelector::OnListDoubleClick(NControlEventData& data) {
  (void)data;
  // A double click with no current file, as in an empty list, activates nothing.
  if (!List->GetCurrentFile()) return;
  NControlEventData record = EventRecord();
  OnFileActivated.Post(NEventQueue::ProcessQueue(), record);
}

void NFileSelector::ForwardFileClicked(NControlEventData& data) {
  (void)data;
  NControlEventData record = EventRecord();
  OnFileClicked.ExecuteImmediately(record);
}

void NFileSelector::OnPrevious(NControlEventData& data) {
  (void)data;
  Step(-1);
}

void NFileSelector::OnNext(NControlEventData& data) {
  (void)data;
  Step(+1);
}

// Stops at the ends instead of wrapping. With 5 files and index 4, Next gives 5, which is cut back
// to 4, and that file is activated again. From -1, Next gives 0 and Previous gives -2, which
// becomes 0. With fewer than two files nothing happens.
void NFileSelector::Step(int32_t offset) {
  const int32_t count = List->GetCount();
  if (count < 2) return;
  int32_t index = List->CurrentIndex + offset;
  if (index > count - 1) index = count - 1;
  if (index < 0) index = 0;
  List->SelectItem(index, false);
  PostChange();
  NControlEventData record = EventRecord();
  OnFileActivated.Post(NEventQueue::ProcessQueue(), record);
}

void NFileSelector::OnRandom(NControlEventData& data) {
  (void)data;
  const int32_t count = List->GetCount();
  // Besides making the button idle for a single file, this keeps a zero count away from the
  // remainder in RandomFileIndex. The draw may land on the file that is already current.
  if (count < 2) return;
  List->SelectItem(RandomFileIndex(NRandomState::Draw(), count), true);
  PostChange();
  NControlEventData record = EventRecord();
  OnFileActivated.Post(NEventQueue::ProcessQueue(), record);
}
