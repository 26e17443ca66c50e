// NPresetsWindow: the handlers of the tree's switches and of the preset list.
#include "core/containers/NRandomState.h"
#include "core/containers/NVariant.h"
#include "io/xml/NEntityCoder.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetDialogs.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetStoreCompaction.h"
#include "presets/presetable/NPresetable.h"
#include "presets/manager/NPresetsWindow.h"
#include "text/format/NFormat.h"

namespace {

using namespace NPresetStoreNames;

// A bit in the flags of the document's root element. The add and replace handlers turn it on just
// around EditNewPresetInfo and must turn it off on every way out, errors included.
constexpr uint32_t kPresetMark = 1;
// The result with which adding or replacing a preset ends the window.
constexpr int32_t kPresetChosen = 2;

const NXmlKey kName("name");
const NXmlKey kInfo("info");
const NXmlKey kFavourite("Favourite");

// Climbs the parent links to the top; an element without a parent is its own root.
NXmlElement& DocumentRoot(NXmlElement& element) {
  NXmlElement* root = &element;
  while (root->GetParent() != nullptr)
    root = root->GetParent();
  return *root;
}

void SetPresetMark(NXmlElement& root, bool on) {
  // The other flag bits survive: flags of 4 become 5 when the mark is set and 4 again when it is
  // cleared.
  root.SetFlags(on ? root.GetFlags() | kPresetMark : root.GetFlags() & ~kPresetMark);
}

// Counts every kind of sub-item, folders included. In a folder holding a sub-folder, preset A and
// preset B, B is at 2. An element that is not a direct sub-item, or null, gives -1.
int32_t PositionOf(const NXmlElement& element, const NXmlElement* sub) {
  int32_t position = 0;
  for (const NXmlElement* item = element.GetSubItems().First(); item != nullptr;
       item = item->Next(), ++position)
    if (item == sub) return position;
  return -1;
}

} // namespace

// -- Tree switches ------------------------------------------------------------------

void NPresetsWindow::OnAutoOpen() {
  mTree.SetAutoOpen(mAutoOpen);
}

void NPresetsWindow::OnOpenAll() {
  if (mRootItem == nullptr) return;
  mTree.OpenPath(nullptr, true, true);
}

void NPresetsWindow::OnCloseAll() {
  if (mRootItem == nullptr) return;
  // Just the root's direct children are told to close; the root is opened again below so that this
  // first level stays visible.
  for (auto& child : mRootItem->children)
    child->SetOpen(false);
  mTree.Refresh();
  mRootItem->SetOpen(true);
  mTree.Refresh();
}

// -- List ---------------------------------------------------------------------------

void NPresetsWindow::OnListSelection() {
  ShowPresetInfo();
}

void NPresetsWindow::LoadSelectedPreset() {
  NXmlElement* preset = mList.GetSelectedElement();
  if (preset == nullptr) return;
  Guarded(false, [&] {
    mManager.LoadPresetElement(*preset, this);
    // Reached only when the load has not raised, so a preset that failed to load does not become
    // the current one.
    SetCurrentPreset(*preset);
  });
}

// The index must name an existing entry. The callers make sure of it by leaving on an empty list
// and reducing their result modulo the count.
void NPresetsWindow::StepSelection(int32_t index) {
  mList.SelectItem(index, true);
  LoadSelectedPreset();
}

void NPresetsWindow::OnRandomPreset() {
  const int32_t count = mList.GetCount();
  if (count == 0) return;
  // The low 16 bits of the draw are discarded, and the unsigned type keeps the remainder from
  // being negative: a draw of 10 among 4 presets selects entry 2.
  const uint32_t draw = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  StepSelection(static_cast<int32_t>(draw % static_cast<uint32_t>(count)));
}

void NPresetsWindow::OnPreviousPreset() {
  const int32_t count = mList.GetCount();
  if (count == 0) return;
  const int32_t selected = mList.GetSelectedElement() != nullptr ? mList.GetSelected() : -1;
  // Adding the count before the remainder wraps the first entry to the last: from entry 0 of 5, (5
  // + 0 - 1) % 5 is 4.
  StepSelection((count + selected - 1) % count);
}

void NPresetsWindow::OnNextPreset() {
  const int32_t count = mList.GetCount();
  if (count == 0) return;
  // With nothing selected, -1 makes the step below land on entry 0; from the last of 5 entries, (4
  // + 1) % 5 is 0 again.
  const int32_t selected = mList.GetSelectedElement() != nullptr ? mList.GetSelected() : -1;
  StepSelection((selected + 1) % count);
}

void NPresetsWindow::OnFavourite() {
  NXmlElement* preset = mList.GetSelectedElement();
  if (preset == nullptr) return;
  Guarded(true, [&] {
    // The presence of the attribute is the state, whatever its value, so switching off removes it
    // and does not store a zero. OnReplacePreset relies on the same test.
    if (preset->HasAttribute(kFavourite))
      preset->RemoveAttribute(kFavourite);
    else
      preset->SetAttribute(kFavourite, NVariant(int8_t{1}));
    mManager.SaveStore();
    Refresh();
  });
}

void NPresetsWindow::OnPresetMoved(int32_t from, int32_t to) {
  NPresetFolderItem* folder = mTree.GetCurrent();
  if (folder == nullptr || folder->element == nullptr || !mList.itemMovable) return;
  if (from < 0 || from >= mList.GetCount() || to < 0 || to >= mList.GetCount() || from == to)
    return;
  Guarded(true, [&] {
    // The dragged entry's own element goes before (or after) the target
    // entry's; positions in the list need not be positions in the folder.
    NXmlElement& element = *folder->element;
    const int32_t source = PositionOf(element, mList.GetEntry(from).element);
    const int32_t target = PositionOf(element, mList.GetEntry(to).element);
    // An entry whose element is not directly in the current folder has no position there; the move
    // is dropped and nothing is saved.
    if (source < 0 || target < 0) return;
    element.MoveSubItem(source, target);
    mManager.SaveStore();
    Refresh();
  });
}

void NPresetsWindow::OnSubmitPreset() {
  if (mList.GetSelectedElement() == nullptr) return;
  Guarded(true, [&] { RebuildFolderTree(); });
}

void NPresetsWindow::OnDownloadPresets() {
  Guarded(true, [&] { RebuildFolderTree(); });
}

void NPresetsWindow::OnClearSearch() {
  SetEditText(NPresetsWindowControlId::kSearch, mSearchText, NString());
  Guarded(false, [&] { Refresh(); });
}

void NPresetsWindow::OnAddPreset() {
  NPresetFolderItem* folder = mTree.GetCurrent();
  NPresetable* target = mManager.GetTarget();
  if (folder == nullptr || folder->element == nullptr || target == nullptr) return;
  Guarded(true, [&] {
    NXmlElement& store = DocumentRoot(*folder->element);
    // The element has to exist first, because EditNewPresetInfo fills it in. From here on each way
    // out without a finished preset must delete it again.
    NXmlElement& preset = folder->element->AddSubItem(kPreset);
    SetPresetMark(store, true);
    NString proposed;
    if (NXmlElement* selected = mList.GetSelectedElement())
      proposed = selected->GetAttributeText(kName, NString());
    bool added = false;
    try {
      added = target->EditNewPresetInfo(preset, mList.GetCount(), this, false, proposed);
    } catch (...) {
      // An error must leave neither the mark nor a half-made preset behind, so both are undone
      // before it travels on to Guarded.
      SetPresetMark(store, false);
      preset.Delete();
      throw;
    }
    SetPresetMark(store, false);
    // EditNewPresetInfo returned without adding a preset: the element is taken out, nothing is
    // saved and the window stays open.
    if (!added) {
      preset.Delete();
      return;
    }
    mManager.SaveStore();
    SetCurrentPreset(preset);
    mView->EndModal(kPresetChosen);
  });
}

void NPresetsWindow::OnRenamePreset() {
  NXmlElement* preset = mList.GetSelectedElement();
  if (!mNamedPresets || preset == nullptr) return;
  Guarded(true, [&] {
    NString name = preset->GetAttributeText(kName, NString());
    NString information = preset->GetAttributeText(kInfo, NString());
    if (!NPresetDialogs::Get().EditWithInformation(this, NString("Rename preset"), name,
                                                   NString("Information"), information))
      return;
    preset->SetAttribute(kName, NVariant(name));
    // An emptied field keeps the stored information.
    if (!information.IsEmpty()) preset->SetAttribute(kInfo, NVariant(information));
    mManager.SaveStore();
    Refresh();
  });
}

void NPresetsWindow::OnEditInfo() {
  NXmlElement* preset = mList.GetSelectedElement();
  if (preset == nullptr) return;
  Guarded(true, [&] {
    NString information = preset->GetAttributeText(kInfo, NString());
    if (!NPresetDialogs::Get().EditMultiLine(this, NString("Edit preset information"), information))
      return;
    // Unlike OnRenamePreset, this stores an emptied text too, so information can be cleared here.
    preset->SetAttribute(kInfo, NVariant(information));
    mManager.SaveStore();
    Refresh();
  });
}

// namedText carries a {0} for the preset's name and is used when presets have names; plainText is
// shown unchanged otherwise. The result is true when the user agrees.
bool NPresetsWindow::Confirm(const char* namedText, const char* plainText, NXmlElement& preset) {
  // The name is shown as stored: markup in it is escaped, not obeyed.
  const NString question = mNamedPresets
                               ? NFormat(NString::FromAnsi(namedText))
                                     .Arg(EncodeEntities(preset.GetAttributeText(kName, NString())))
                                     .GetText()
                               : NString::FromAnsi(plainText);
  return NPresetDialogs::Get().AskQuestion(this, question, true);
}

void NPresetsWindow::OnReplacePreset() {
  NXmlElement* preset = mList.GetSelectedElement();
  NPresetable* target = mManager.GetTarget();
  if (preset == nullptr || target == nullptr) return;
  Guarded(true, [&] {
    if (!Confirm("Are you sure you want to replace the selected preset <cred>{0}</cred> ?",
                 "Are you sure you want to replace the selected preset?", *preset))
      return;
    // These three values are read before Clear, which empties the element they come from.
    const bool favourite = preset->HasAttribute(kFavourite);
    const NString name = preset->GetAttributeText(kName, NString());
    const NString information = preset->GetAttributeText(kInfo, NString());
    NXmlElement& store = DocumentRoot(*preset);
    preset->Clear();
    SetPresetMark(store, true);
    NString proposed;
    try {
      target->EditNewPresetInfo(*preset, mList.GetCount(), this, true, proposed);
    } catch (...) {
      SetPresetMark(store, false);
      throw;
    }
    SetPresetMark(store, false);
    // Put back after EditNewPresetInfo, so the old name and information win over whatever that
    // call wrote. Without named presets its own values stay.
    if (mNamedPresets) {
      preset->SetAttribute(kName, NVariant(name));
      preset->SetAttribute(kInfo, NVariant(information));
    }
    if (favourite) preset->SetAttribute(kFavourite, NVariant(int8_t{1}));
    mManager.SaveStore();
    SetCurrentPreset(*preset);
    mView->EndModal(kPresetChosen);
  });
}

void NPresetsWindow::OnDeletePreset() {
  NXmlElement* preset = mList.GetSelectedElement();
  if (mTree.GetCurrent() == nullptr || preset == nullptr) return;
  Guarded(true, [&] {
    if (!Confirm("Are you sure you want to delete the selected preset <cred>{0}</cred> ?",
                 "Are you sure you want to delete the selected preset?", *preset))
      return;
    // The list entry holds a pointer to the element, so it is removed before the element is
    // deleted.
    mList.Remove(preset);
    preset->Delete();
    mManager.SaveStore();
    Refresh();
  });
}

// -- Showing and moving presets ------------------------------------------------------

void NPresetsWindow::SelectFolder(NPresetFolderItem* item) {
  mTree.SelectItem(item);
  mTree.ScrollToItem(item);
}

void NPresetsWindow::ShowPreset(NXmlElement& preset) {
  NXmlElement* folder = &preset;
  // Stops at the nearest enclosing folder, or at the document's root when there is none. If no
  // tree item belongs to the element found, the root item is selected instead.
  while (folder->GetParent() != nullptr && !EqualsNoCase(folder->GetName(), kDirectory))
    folder = folder->GetParent();
  NPresetFolderItem* item = FindFolderItem(mRootItem, folder);
  SelectFolder(item != nullptr ? item : mRootItem);
  Refresh();
  // Entries are compared by element address, and only after Refresh has filled the list for the
  // selected folder. If the preset is not listed, the index stays at the count, one past the last
  // entry.
  int32_t index = mList.GetCount();
  for (int32_t i = 0; i < mList.GetCount(); ++i)
    if (mList.GetEntry(i).element == &preset) index = i;
  mList.SelectItem(index, false);
}

void NPresetsWindow::MovePresetToFolder(NPresetFolderItem* folder) {
  NXmlElement* preset = mList.GetSelectedElement();
  if (preset == nullptr || folder == nullptr || folder->element == nullptr) return;
  Guarded(true, [&] {
    // The element itself moves to the other folder. The list is not refreshed here;
    // OnListCaptureEnd does that.
    folder->element->MoveIntoSubItems(*preset);
    mManager.SaveStore();
  });
}

void NPresetsWindow::OnListCaptureEnd() {
  // Goes back to the remembered folder if another one is selected now. OnDeleteFolder sets the
  // pointer to null, which leaves the selection alone.
  if (mPreviousFolder != nullptr && mTree.GetCurrent() != mPreviousFolder)
    SelectFolder(mPreviousFolder);
  Guarded(false, [&] { Refresh(); });
}
