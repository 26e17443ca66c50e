/*
 * Keeps the two lists of a presets window as plain data and turns the GUI's clicks into file and
 * plug-in calls. The constructor settles the folder, the control table and the view in that order,
 * then fills the lists. After that a GUI entry selects a row or runs a handler, the handler works
 * on the selected folder and preset, and the fill methods read the disk again and tell the view. A
 * selection is a position in an array that a fill replaces, so where both lists are refilled the
 * folders go first.
 */
#include "modular/product/NPluginPresetsWindow.h"

#include <atomic>

#include "core/containers/NException.h"
#include "io/xml/NEntityCoder.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "presets/presetable/NPresetDialogs.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"
#include "text/format/NFormat.h"

namespace {

using Id = NPluginPresetsWindowControlId;
using Kind = NPluginPresetsWindowControlKind;

constexpr int32_t kInitialSize = 300;

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

class HeadlessView : public NPluginPresetsWindowView {};

// Serves while gInstalled is null, so Get has a factory to return before any installation.
NPluginPresetsWindowViewFactory gHeadless;
std::atomic<NPluginPresetsWindowViewFactory*> gInstalled{nullptr};

} // namespace

// -- Lists and views --------------------------------------------------------------

void NPluginPresetsList::ReplaceItems(const NStringArray& texts) {
  items = texts;
  selected = -1;
}

void NPluginPresetsList::SelectItem(int32_t index) {
  // With 3 items, 0 to 2 are kept while 3 or -1 becomes -1; an empty list can hold no selection.
  selected = index >= 0 && index < items.Count() ? index : -1;
}

std::unique_ptr<NPluginPresetsWindowView>
NPluginPresetsWindowViewFactory::Create(NPluginPresetsWindow&, void*) {
  return std::make_unique<HeadlessView>();
}

NPluginPresetsWindowViewFactory& NPluginPresetsWindowViewFactory::Get() {
  // The acquire load pairs with the release half of the exchange in Install, so a thread that sees
  // a new factory also sees what was written to it before. The pointer is not owned: an installed
  // factory must outlive its use here.
  NPluginPresetsWindowViewFactory* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : gHeadless;
}

NPluginPresetsWindowViewFactory*
NPluginPresetsWindowViewFactory::Install(NPluginPresetsWindowViewFactory* factory) {
  return gInstalled.exchange(factory, std::memory_order_acq_rel);
}

// -- Construction -----------------------------------------------------------------

NPluginPresetsWindow::NPluginPresetsWindow(void* parent, NModularTemplatePlugin& plugin,
                                           const NString& id)
    : mPlugin(plugin), mId(id), mCaption(Text("Presets")) {
  if (!mId.IsEmpty()) {
    NString upper = mId;
    // Only the copy is raised to capitals: the id "fx" gives the caption "Presets for FX", while
    // mId keeps its spelling for the calls into the plug-in.
    upper.ToUpperAscii();
    mCaption.Append(Text(" for ")).Append(upper);
  }
  mFolder = mPlugin.GetPresetFolder(mId, false);
  mFoldersShown = mPlugin.Definition().UsesPresetFolders();
  if (mFoldersShown) mFolderList.caption = Text("Folders");
  if (mFoldersShown) mPresetList.caption = Text("Presets");
  // The table copies mCaption and the preset list's caption and depends on mFoldersShown, so all
  // three must be set by now.
  BuildControls();
  // The view must exist before the lists are filled, because both fills call mView->ListChanged
  // without a null test. Create therefore receives a window whose controls are in place but whose
  // lists are still empty.
  mView = NPluginPresetsWindowViewFactory::Get().Create(*this, parent);
  if (mFoldersShown) FillFolderList();
  FillPresetList();
  mView->ControlsCreated(*this);
}

NPluginPresetsWindow::~NPluginPresetsWindow() = default;

void NPluginPresetsWindow::BuildControls() {
  using W = NPluginPresetsWindow;
  using Handler = NPluginPresetsWindowControl::Handler;
  auto add = [&](Id id, Kind kind, Id below, const char* caption, Handler handler) {
    NPluginPresetsWindowControl control;
    control.id = id;
    control.kind = kind;
    control.below = below;
    control.name = Text(caption);
    control.caption = Text(caption);
    control.handler = handler;
    mControls.push_back(std::move(control));
  };
  add(Id::kWindow, Kind::kWindow, Id::kWindow, "Presets", nullptr);
  // Replaces the caption of the record just added; its name stays "Presets" whatever the system's
  // id.
  mControls.back().caption = mCaption;
  mControls.back().width = kInitialSize;
  mControls.back().height = kInitialSize;
  if (mFoldersShown) {
    add(Id::kFolders, Kind::kList, Id::kWindow, "Folders", &W::OnFolderChanged);
    add(Id::kNewFolder, Kind::kButton, Id::kFolders, "New", &W::OnNewFolder);
  }
  add(Id::kPresets, Kind::kList, Id::kWindow, "Presets", &W::OnLoad);
  mControls.back().caption = mPresetList.caption;
  add(Id::kLoad, Kind::kButton, Id::kPresets, "Load", &W::OnLoad);
  add(Id::kNewPreset, Kind::kButton, Id::kPresets, "New", &W::OnNewPreset);
  add(Id::kReplace, Kind::kButton, Id::kPresets, "Replace", &W::OnReplace);
  add(Id::kDelete, Kind::kButton, Id::kPresets, "Delete", &W::OnDelete);
  add(Id::kClose, Kind::kCloseButton, Id::kWindow, "Close", nullptr);
}

// The pointer leads into mControls, which the constructor fills once and nothing changes
// afterwards, so it stays valid as long as the window.
const NPluginPresetsWindowControl* NPluginPresetsWindow::FindControl(ControlId id) const {
  for (const NPluginPresetsWindowControl& control : mControls)
    if (control.id == id) return &control;
  return nullptr;
}

// -- The GUI's entries ------------------------------------------------------------

bool NPluginPresetsWindow::Press(ControlId id) {
  const NPluginPresetsWindowControl* control = FindControl(id);
  // The kind is tested before the call because the window and close records hold a null handler.
  // List records have handlers but are refused too: their clicks come in through SelectFolder,
  // SelectPreset and ActivatePreset.
  if (control == nullptr || control->kind != Kind::kButton) return false;
  (this->*control->handler)();
  return true;
}

void NPluginPresetsWindow::SelectFolder(int32_t index) {
  if (!mFoldersShown) return;
  mFolderList.SelectItem(index);
  OnFolderChanged();
}

void NPluginPresetsWindow::SelectPreset(int32_t index) {
  mPresetList.SelectItem(index);
}

void NPluginPresetsWindow::ActivatePreset(int32_t index) {
  // An index outside the list selects nothing, and OnLoad then returns without touching the
  // plug-in.
  mPresetList.SelectItem(index);
  OnLoad();
}

template <class Body>
void NPluginPresetsWindow::Guarded(Body&& body) {
  // Exceptions of other types pass through. After an NException the caller carries on, which is
  // how the lists are refilled even when the action failed.
  try {
    body();
  } catch (NException& error) {
    NPresetDialogs::Get().ShowError(DialogParent(), error.GetMessage());
  }
}

// -- Lists ------------------------------------------------------------------------

NString NPluginPresetsWindow::GetSelectedFolder() const {
  const int32_t position = mFolderList.selected;
  // Row 0 is "Root" and has no entry in mFolderNames, so rows run one ahead of names: with two
  // folders, row 2 is mFolderNames[1] and row 3 is out of range.
  if (!mFoldersShown || position < 1 || position > mFolderNames.Count()) return NString();
  return mFolderNames[position - 1];
}

void* NPluginPresetsWindow::DialogParent() {
  void* parent = mView ? mView->GetDialogParent() : nullptr;
  return parent ? parent : this;
}

bool NPluginPresetsWindow::HasSelectedPreset() const {
  return mPresetList.selected >= 0 && mPresetList.selected < mPresetNames.Count();
}

NString NPluginPresetsWindow::GetSelectedPreset() const {
  return HasSelectedPreset() ? mPresetNames[mPresetList.selected] : NString();
}

void NPluginPresetsWindow::FillFolderList() {
  if (!mFoldersShown) return;
  mFolderNames.Clear();
  NFile::GetFileList(true, false, mFolder, mFolder, false, mFolderNames, nullptr);
  // Runs backwards so that RemoveAt shifts only entries already checked; a forward loop would skip
  // the one after each removal.
  for (int32_t i = mFolderNames.Count() - 1; i >= 0; --i)
    if (mFolderNames[i].UnitAt(0) == u'@') mFolderNames.RemoveAt(i);
  NStringArray items;
  items.Add(Text("Root"));
  for (int32_t i = 0; i < mFolderNames.Count(); ++i)
    items.Add(mFolderNames[i]);
  mFolderList.ReplaceItems(items);
  const NString current = mPlugin.CopyCurrentPresetPlace(mId).folder;
  // Stays 0, the "Root" row, when the current folder is empty or not in the list. With folders
  // Bass and Lead and the current folder "lead", the match at i = 1 gives row 2.
  int32_t position = 0;
  for (int32_t i = 0; i < mFolderNames.Count() && !current.IsEmpty(); ++i) {
    if (!EqualsNoCase(mFolderNames[i], current)) continue;
    position = i + 1;
    break;
  }
  // Must follow ReplaceItems, which clears the selection. It does not run OnFolderChanged, so a
  // caller has to refill the presets itself.
  mFolderList.SelectItem(position);
  mView->ListChanged(Id::kFolders);
}

void NPluginPresetsWindow::FillPresetList() {
  const NString path = NFile::CombinePath(mFolder, GetSelectedFolder());
  NFileFilterList filter;
  filter.Add(Text("Presets"), Text("preset"));
  NStringArray files;
  NFile::GetFileList(false, true, path, path, false, files, &filter);
  mPresetNames.Clear();
  for (int32_t i = 0; i < files.Count(); ++i)
    mPresetNames.Add(NFile::GetFileNameWithoutExtension(files[i]));
  mPresetList.ReplaceItems(mPresetNames);
  // Reading the current name may raise. The list then keeps its new items with none selected, and
  // the view is still told below.
  Guarded([&] {
    const NString current = mPlugin.GetCurrentPresetName(mId);
    for (int32_t i = 0; i < mPresetNames.Count(); ++i) {
      if (mPresetNames[i] != current) continue;
      mPresetList.SelectItem(i);
      break;
    }
  });
  mView->ListChanged(Id::kPresets);
}

// -- Handlers ---------------------------------------------------------------------

void NPluginPresetsWindow::OnFolderChanged() {
  FillPresetList();
}

void NPluginPresetsWindow::OnNewFolder() {
  NString name;
  if (!NPresetDialogs::Get().Edit(DialogParent(), Text("Create new preset folder"), name)) return;
  Guarded([&] { NFile::CreatePath(CombinePresetFolder(mFolder, name)); });
  // Filling the folders moves the selection to the plug-in's current folder, so the presets have
  // to be read again after it, not before.
  FillFolderList();
  FillPresetList();
}

void NPluginPresetsWindow::OnLoad() {
  if (!HasSelectedPreset()) return;
  Guarded([&] {
    // LoadPresetFile is given only the system's id, so the place has to be set before it is
    // called.
    mPlugin.SetCurrentPresetPlace(mId, NPresetPlace{GetSelectedFolder(), GetSelectedPreset()});
    mPlugin.LoadPresetFile(mId);
  });
  FillPresetList();
}

void NPluginPresetsWindow::OnNewPreset() {
  NString name;
  if (!NPresetDialogs::Get().Edit(DialogParent(), Text("Create new preset"), name)) return;
  Guarded([&] { mPlugin.SavePresetFile(GetSelectedFolder(), name, mId); });
  FillPresetList();
}

void NPluginPresetsWindow::OnReplace() {
  if (!HasSelectedPreset()) return;
  const NString name = GetSelectedPreset();
  // The name is shown as it is: markup in it is escaped, not obeyed.
  const NString question = NFormat(Text("Are you sure you want to replace preset '{0}'?"))
                               .Arg(EncodeEntities(name))
                               .GetText();
  if (!NPresetDialogs::Get().AskQuestion(DialogParent(), question, false)) return;
  Guarded([&] { mPlugin.SavePresetFile(GetSelectedFolder(), name, mId); });
  FillPresetList();
}

void NPluginPresetsWindow::OnDelete() {
  if (!HasSelectedPreset()) return;
  const NString name = GetSelectedPreset();
  const NString question = NFormat(Text("Are you sure you want to delete preset '{0}'?"))
                               .Arg(EncodeEntities(name))
                               .GetText();
  if (!NPresetDialogs::Get().AskQuestion(DialogParent(), question, false)) return;
  Guarded([&] { NFile::Delete(mPlugin.GetPresetFilePath(GetSelectedFolder(), name, mId)); });
  // When the deleted preset was the current one, the refill finds no matching name and selects no
  // row; Load, Replace and Delete then do nothing until a row is selected.
  FillPresetList();
}
