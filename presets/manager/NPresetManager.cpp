/*
 * Keeps a tree of presets in mRoot, loaded from a store file, and applies chosen presets to the
 * target object. Stepping and random choice first refresh the tree, then flatten it into a list
 * that gives each preset an index; the current preset is remembered as a text path, which
 * FindPresetIndex turns back into such an index. The file's size and write time, stamped after a
 * read and after a save, decide whether LoadPresets rereads the file and whether SaveStore may
 * overwrite it. Packed presets are unpacked before they reach the target.
 */
#include "presets/manager/NPresetManager.h"

#include <algorithm>
#include <vector>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/module/NModule.h"
#include "core/containers/NRandomState.h"
#include "core/containers/NStringArray.h"
#include "core/containers/NVariant.h"
#include "presets/presetable/NCurrentPresetInfo.h"
#include "presets/presetable/NPresetDialogs.h"
#include "presets/manager/NPresetHostControl.h"
#include "presets/presetable/NPresetStoreCompaction.h"
#include "presets/presetable/NPresetable.h"
#include "presets/manager/NPresetsWindow.h"
#include "text/files/NFile.h"

namespace {

using namespace NPresetStoreNames;

constexpr uint32_t kPresetMark = 1;
constexpr int32_t kMaxSharedAttributes = 100;
constexpr int32_t kRandomDraws = 10;

const NXmlKey kName("name");
const NXmlKey kFolderKey("Name");
const NString kRandomizer("Randomizer");
const NString kRandomizerMulti("Randomizer Multi");

bool IsNamed(const NXmlElement& element, const NString& name) {
  return EqualsNoCase(element.GetName(), name);
}

NString FolderName(const NXmlElement& folder) {
  return folder.GetAttributeText(kFolderKey, NString());
}

bool IsRandomizerFolderName(const NString& name) {
  return EqualsNoCase(name, kRandomizer) || EqualsNoCase(name, kRandomizerMulti);
}

// An element without a parent is its own root, as the local copy of an unpacked preset in
// LoadPresetElement is.
NXmlElement& DocumentRoot(NXmlElement& element) {
  NXmlElement* root = &element;
  while (root->GetParent() != nullptr)
    root = root->GetParent();
  return *root;
}

void SetPresetMark(NXmlElement& root, bool on) {
  root.SetFlags(on ? root.GetFlags() | kPresetMark : root.GetFlags() & ~kPresetMark);
}

// Whole texts without case (and accents).
bool LessNoCase(const NString& a, const NString& b) {
  // The length passed lies past the end of both texts, so the compare is not cut off at a common
  // prefix: for "Bass" and "Bass 2" it is 7.
  return a.CompareSubNoCase(0, b, 0, std::max(a.Length(), b.Length()) + 1) < 0;
}

// The first direct "Directory" whose "Name" is name (without case).
NXmlElement* FindFolder(NXmlElement& parent, const NString& name) {
  for (NXmlElement* item = parent.GetSubItems().First(); item != nullptr; item = item->Next())
    if (IsNamed(*item, kDirectory) && EqualsNoCase(FolderName(*item), name)) return item;
  return nullptr;
}

// The direct folders of element in name order (stable, without case),
// without the skipped ones.
std::vector<NXmlElement*> SortedFolders(NXmlElement& element, const NXmlElement* skipA,
                                        const NXmlElement* skipB) {
  std::vector<NXmlElement*> folders;
  // The item is never null inside the loop, so a null skipA or skipB skips nothing.
  for (NXmlElement* item = element.GetSubItems().First(); item != nullptr; item = item->Next())
    if (IsNamed(*item, kDirectory) && item != skipA && item != skipB) folders.push_back(item);
  std::stable_sort(folders.begin(), folders.end(), [](NXmlElement* a, NXmlElement* b) {
    return ComparePresetDirectoryNames(*a, *b) < 0;
  });
  return folders;
}

// Compares addresses, not names, so two presets with the same name keep separate indexes; -1 when
// the element is not listed.
int32_t IndexIn(const NPresetManager::PresetList& list, const NXmlElement* element) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list[i] == element) return i;
  return -1;
}

NString DecimalText(int64_t value) {
  return NString::FromInt(value, 10, 0, u' ');
}

} // namespace

// A folder without the "Name" attribute compares as an empty name.
int32_t ComparePresetDirectoryNames(const NXmlElement& a, const NXmlElement& b) {
  const NString first = FolderName(a);
  const NString second = FolderName(b);
  return first.CompareSubNoCase(0, second, 0, std::max(first.Length(), second.Length()) + 1);
}

NPresetManager::NPresetManager() = default;

NPresetManager::~NPresetManager() {
  // The window was built with a reference to this manager, so it is destroyed here, while the
  // manager's members all still exist.
  mPresetsWindow.reset();
  DisconnectAll();
}

void NPresetManager::SetTarget(NPresetable* target, const NString& storeName, void* refreshControl,
                               const NString& explicitPath) {
  mTarget = target;
  mRefreshControl = refreshControl;
  // The same store, compared without case, keeps its loaded tree and its open window; only the
  // target and the refresh control change.
  if (EqualsNoCase(storeName, mStoreName) && EqualsNoCase(explicitPath, mExplicitPath)) return;
  // Emptying the tree makes StoreIsCurrent answer false, so the next LoadPresets reads the new
  // store whatever the old stamp says.
  mRoot.Clear();
  mStoreName = storeName;
  mExplicitPath = explicitPath;
  mPresetsWindow.reset();
}

void NPresetManager::SetPresetsWindow(std::unique_ptr<NPresetManagerWindow> window) {
  mPresetsWindow = std::move(window);
}

// -- Store ---------------------------------------------------------------------

NString NPresetManager::GetStoreFileName() const {
  if (mExplicitPath.IsEmpty()) return NString(mStoreName).Append(NString(".presets"));
  // Finds the text after the last separator of either kind: in "/lib/a.xml" start ends at 5, which
  // leaves "a.xml". Without a separator start stays 0 and the whole path is the name.
  int32_t start = 0;
  for (int32_t i = 0; i < mExplicitPath.Length(); ++i)
    if (mExplicitPath.UnitAt(i) == u'/' || mExplicitPath.UnitAt(i) == u'\\') start = i + 1;
  return mExplicitPath.Mid(start, mExplicitPath.Length() - start);
}

NString NPresetManager::GetOldStorePath() const {
  if (!mExplicitPath.IsEmpty()) return NString();
  return NModule::GetDataPath_File_User_NoModule(NString(mStoreName).Append(NString("presets.xml")),
                                                 false);
}

NString NPresetManager::GetStorePath(bool global) const {
  if (!mExplicitPath.IsEmpty()) return mExplicitPath;
  if (global) return NFile::CombinePath(NModule::GetDataPath_Global(NString()), GetStoreFileName());
  return NModule::GetDataPath_File_User_NoModule(GetStoreFileName(), false);
}

bool NPresetManager::StoreIsCurrent() {
  if (mRoot.IsEmpty()) return false;
  // An exception while asking for the size or time counts as not current, which leads to a fresh
  // read instead of an error.
  return NGuardedCall(
      "LoadXML test cache",
      [&] {
        return NFile::GetFileSize(mStoreFilePath) == mStampSize &&
               NFile::GetLastWriteNanoseconds(mStoreFilePath) == mStampNanoseconds;
      },
      [](NException&) { return false; }, false);
}

void NPresetManager::LoadPresets() {
  if (!IsUsable()) return;
  // Must come before StoreIsCurrent, which looks at the file that mStoreFilePath names.
  mStoreFilePath = GetStorePath(false);
  if (StoreIsCurrent()) return;
  ReadStoreFile(true);
}

void NPresetManager::ReloadPresets() {
  if (!IsUsable()) return;
  mStoreFilePath = GetStorePath(false);
  // Reads even when the stamp still matches, and without the fallbacks, so a missing file does not
  // bring in the older or the global store.
  ReadStoreFile(false);
}

void NPresetManager::Reload() {
  LoadPresets();
}

void NPresetManager::StoreCurrentPresetInfo(const NStoreContext& context) {
  // Starts from the current name and path; they are replaced only when the context is reading.
  NCurrentPresetInfo info{mCurrentName, mCurrentPath};
  ::StoreCurrentPresetInfo(info, context);
  if (context.IsWriting()) return;
  mCurrentName = info.name;
  mCurrentPath = info.id;
}

void NPresetManager::ReadStoreFile(bool withFallbacks) {
  mRoot.SetName(NString(mStoreName).Append(NString("presets")));
  try {
    mRoot.LoadFromFile(mStoreFilePath);
    mUnreadable = false;
    // Inside the try on purpose of order: an exception from packing the tree also ends in the
    // handler below, which marks an existing file as unreadable.
    CompactAfterRead();
  } catch (NException&) {
    // A file that exists but fails to load is not replaced by a fallback. The mark makes the next
    // save copy it aside before writing over it.
    if (NFile::Exists(mStoreFilePath)) {
      mUnreadable = true;
    } else if (withFallbacks) {
      try {
        mRoot.LoadFromFile(GetOldStorePath());
      } catch (NException&) {
        // With an explicit path this is the same path that was just found missing, so nothing more
        // is loaded.
        const NString global = GetStorePath(true);
        if (NFile::Exists(global)) mRoot.LoadFromFile(global);
      }
    }
  }
  FinishLoad();
}

void NPresetManager::CompactAfterRead() {
  // Zero means that nothing was packed, so the file is left as it is.
  if (CompactPresetStore(mRoot) == 0) return;
  try {
    mRoot.SaveToFile(mStoreFilePath, false);
  } catch (NException&) {
    // The packed form is written again by the next save.
  }
}

void NPresetManager::FinishLoad() {
  SetPresetMark(mRoot, true);
  // Stamped last, so that a file rewritten by CompactAfterRead is recorded with its new size and
  // time.
  StampStoreFile();
}

bool NPresetManager::StampStoreFile() {
  if (!IsUsable()) return false;
  return NGuardedCall(
      "LoadXML test cache",
      [&] {
        mStampSize = NFile::GetFileSize(mStoreFilePath);
        mStampNanoseconds = NFile::GetLastWriteNanoseconds(mStoreFilePath);
        return true;
      },
      [](NException&) { return false; }, false);
}

void NPresetManager::KeepUnreadableCopy() {
  if (!mUnreadable) return;
  // A copy that raises leaves the mark set and ends SaveStore before the original is overwritten.
  if (NFile::Exists(mStoreFilePath))
    NFile::Copy(mStoreFilePath, NString(mStoreFilePath).Append(NString(".unreadable")));
  mUnreadable = false;
}

void NPresetManager::SaveStore() {
  if (!IsUsable()) return;
  mStoreFilePath = GetStorePath(false);
  const int64_t size = NFile::GetFileSize(mStoreFilePath);
  // The write time is asked for only when the size is not negative; a negative size equal to the
  // stamped one counts as unchanged.
  const bool changed =
      size != mStampSize ||
      (size >= 0 && NFile::GetLastWriteNanoseconds(mStoreFilePath) != mStampNanoseconds);
  // This check comes before anything is written, so presets saved elsewhere since the last stamp
  // are not overwritten.
  if (changed) NException::Raise("The preset store was changed by another instance.");
  KeepUnreadableCopy();
  SetPresetMark(mRoot, true);
  CompactPresetStore(mRoot);
  mRoot.SaveToFile(mStoreFilePath, false);
  // Without a new stamp the next save would take this one for a change by another instance.
  StampStoreFile();
}

// -- Presets -------------------------------------------------------------------

void NPresetManager::ListPresets(NXmlElement& element, PresetList& list, bool hide) {
  // Only randomizer folders directly under element are hidden; one of the same name deeper down is
  // listed.
  const NXmlElement* randomizer = hide ? FindFolder(element, kRandomizer) : nullptr;
  const NXmlElement* randomizerMulti = hide ? FindFolder(element, kRandomizerMulti) : nullptr;
  // Folders still to list, the next one last.
  std::vector<NXmlElement*> pending{&element};
  while (!pending.empty()) {
    NXmlElement* folder = pending.back();
    pending.pop_back();
    for (NXmlElement* item = folder->GetSubItems().First(); item != nullptr; item = item->Next())
      if (IsNamed(*item, kPreset)) list.Add(item);
    const bool top = folder == &element;
    const std::vector<NXmlElement*> folders =
        SortedFolders(*folder, top ? randomizer : nullptr, top ? randomizerMulti : nullptr);
    // Pushed in reverse because the list is taken from its end: with folders A and B, A is popped
    // first, and the subfolders of A are listed before B.
    pending.insert(pending.end(), folders.rbegin(), folders.rend());
  }
}

int32_t NPresetManager::FindPresetIndex(NXmlElement& root, const PresetList& list,
                                        const NString& path) {
  if (path.IsEmpty()) return -1;
  if (path.UnitAt(0) == u'~') {
    // The form for presets without a name: "~12" is index 12, or -1 when the list has 12 presets
    // or fewer.
    const int64_t number = path.LeadingInteger(1);
    return number >= 0 && number < list.Count() ? static_cast<int32_t>(number) : -1;
  }
  NStringArray pieces;
  path.Split(u'~', pieces, NString());
  // Walks the folders named before the last piece: "A~B~Lead" enters A, then B inside it, and
  // looks for the preset Lead there. One missing folder ends the search.
  NXmlElement* folder = &root;
  for (int32_t i = 0; i + 1 < pieces.Count(); ++i) {
    folder = FindFolder(*folder, pieces[i]);
    if (folder == nullptr) return -1;
  }
  const NString& last = pieces[pieces.Count() - 1];
  for (NXmlElement* item = folder->GetSubItems().First(); item != nullptr; item = item->Next()) {
    if (IsNamed(*item, kPreset) && item->HasAttribute(kName) &&
        EqualsNoCase(item->GetAttribute().ToString(), last))
      return IndexIn(list, item);
  }
  return -1;
}

NString NPresetManager::GetNamedPresetPath(NXmlElement& element) {
  NString path = element.GetAttributeText(kName, NString());
  // Stops before the element that has no parent, so the root adds no piece: Lead in folder B of
  // folder A gives "A~B~Lead", the form FindPresetIndex reads.
  for (NXmlElement* folder = element.GetParent();
       folder != nullptr && folder->GetParent() != nullptr; folder = folder->GetParent())
    path = FolderName(*folder).Append(NString("~")).Append(path);
  return path;
}

NString NPresetManager::GetPresetPath(NXmlElement& element, const PresetList& list) {
  if (element.HasAttribute(kName)) return GetNamedPresetPath(element);
  // The number is a place in this list, so the path holds only as long as the listing keeps its
  // order.
  return NString("~").Append(DecimalText(IndexIn(list, &element)));
}

void NPresetManager::GetPresetContent(NXmlElement& element, NXmlElement& out) {
  if (IsPackedPreset(element)) {
    UnpackPreset(element, out);
  } else {
    out.Assign(element);
  }
}

void NPresetManager::CopySharedAttributes(NXmlElement& preset, NXmlElement& destination) {
  NXmlElement* folder = preset.GetParent();
  // Takes each numbered attribute from the preset itself, else keeps what destination has, else
  // takes it from the direct parent folder. The first number found in none of them ends the copy:
  // with 0 and 2 present but not 1, 2 is not reached.
  for (int32_t i = 0; i < kMaxSharedAttributes; ++i) {
    const NXmlKey key(NString("SharedAttribute").Append(DecimalText(i)));
    // A packed preset's own shared attributes are in its unpacked content.
    if (preset.HasAttribute(key)) {
      destination.SetAttribute(key, preset.GetAttribute());
    } else if (&destination != &preset && destination.HasAttribute(key)) {
      continue;
    } else if (folder != nullptr && folder->HasAttribute(key)) {
      destination.SetAttribute(key, folder->GetAttribute());
    } else {
      return;
    }
  }
}

void NPresetManager::GetTopLevelPresetContent(int32_t index, NXmlElement& out) {
  int32_t seen = 0;
  for (NXmlElement* item = mRoot.GetSubItems().First(); item != nullptr; item = item->Next()) {
    // The count goes up only for presets, because the name test comes first; folders in between
    // take no number. These indexes cover direct children of the root and so differ from those of
    // ListPresets.
    if (!IsNamed(*item, kPreset) || seen++ != index) continue;
    if (IsPackedPreset(*item)) {
      UnpackPreset(*item, out);
      CopySharedAttributes(*item, out);
    } else {
      out.Assign(*item);
    }
    return;
  }
  NException::Raise("Preset hasn't been found.");
}

void NPresetManager::RaiseEvent(NEvent<NEventData>& event, void* source) {
  NEventData data;
  data.source = source;
  event.ExecuteImmediately(data);
}

bool NPresetManager::LoadPresetElement(NXmlElement& preset, void*) {
  if (!IsUsable() || mTarget == nullptr) return false;
  NXmlElement unpacked;
  NXmlElement* content = &preset;
  if (IsPackedPreset(preset)) {
    UnpackPreset(preset, unpacked);
    CopySharedAttributes(preset, unpacked);
    content = &unpacked;
  }
  // For a packed preset this is the local unpacked element; otherwise it is the root of the tree
  // that holds the preset.
  NXmlElement& root = DocumentRoot(*content);
  SetPresetMark(root, true);
  bool loaded = false;
  // Turning an NException into false lets control reach the line that takes the mark off the root
  // again.
  try {
    loaded = mTarget->LoadPresetInfo(*content);
  } catch (NException&) {
    loaded = false;
  }
  SetPresetMark(root, false);
  if (loaded) AfterPresetApplied();
  return loaded;
}

void NPresetManager::AfterPresetApplied() {
  RaiseEvent(PresetLoaded, mRefreshControl);
  if (mRefreshControl != nullptr) NPresetHostControl::Get().RelayoutAndUpdate(mRefreshControl);
}

void NPresetManager::MakeCurrent(NXmlElement& preset, const PresetList& list, void* parent) {
  // The result is not used: the path and name move on even when the load fails, so the next step
  // continues from this preset instead of trying it again.
  LoadPresetElement(preset, parent);
  mCurrentPath = GetPresetPath(preset, list);
  mCurrentName = preset.GetAttributeText(kName, NString());
  UpdatePresetButton();
}

bool NPresetManager::StepPreset(void* parent, int32_t step) {
  if (!IsUsable()) return false;
  // Refreshes the tree before listing, since the list holds pointers into it that a later reread
  // could leave dangling.
  LoadPresets();
  PresetList list;
  ListPresets(mRoot, list, true);
  const int64_t count = list.Count();
  if (count == 0) return false;
  // A current preset that is not found counts as -1, so a step of 1 starts at index 0. The sum is
  // made in 64 bits and cannot overflow.
  int64_t position = int64_t{FindPresetIndex(mRoot, list, mCurrentPath)} + step;
  // Lifts a negative position so that the remainder below is not negative: with 5 presets, a step
  // of -1 from index 0 gives -1, then 499, and 499 % 5 is 4, the last preset.
  if (position < 0) position = std::max<int64_t>(position + 100 * count, 0);
  MakeCurrent(*list[static_cast<int32_t>(position % count)], list, parent);
  mPresetsWindow.reset();
  return true;
}

bool NPresetManager::LoadRandomPreset(void* parent) {
  if (!IsUsable()) return false;
  LoadPresets();
  PresetList list;
  ListPresets(mRoot, list, true);
  const uint32_t count = static_cast<uint32_t>(list.Count());
  if (count == 0) return false;
  uint32_t index = 0;
  // Draws again while the choice is the current preset, but a limited number of times, so a store
  // with a single preset still ends the loop and loads it again.
  for (int32_t draw = 0; draw < kRandomDraws; ++draw) {
    // The unsigned cast keeps the remainder within 0 to count - 1.
    index = static_cast<uint32_t>(NRandomState::Draw() >> 16) % count;
    if (!EqualsNoCase(GetPresetPath(*list[index], list), mCurrentPath)) break;
  }
  MakeCurrent(*list[index], list, parent);
  RaiseEvent(RandomPresetLoaded, this);
  mPresetsWindow.reset();
  return true;
}

void NPresetManager::BuildFolderTree(NPresetFolderItem& item, NXmlElement& element) {
  // A work list takes the place of recursion, so deep folders do not use up the call stack.
  std::vector<std::pair<NPresetFolderItem*, NXmlElement*>> pending{{&item, &element}};
  while (!pending.empty()) {
    auto [parent, folder] = pending.back();
    pending.pop_back();
    parent->element = folder;
    for (NXmlElement* sub = folder->GetSubItems().First(); sub != nullptr; sub = sub->Next()) {
      if (!IsNamed(*sub, kDirectory)) continue;
      NString name = sub->GetRequiredAttribute(kFolderKey).ToString();
      // Left out at every depth, whereas ListPresets hides these folders only at the top.
      if (IsRandomizerFolderName(name)) continue;
      auto child = std::make_unique<NPresetFolderItem>();
      child->flags = NPresetFolderItem::kNewItemFlags;
      child->parent = parent;
      child->depth = parent->depth + 1;
      child->name = name;
      child->element = sub;
      child->caption = MakePresetCaption(name, false);
      // The raw pointer stays valid: moving the unique_ptr into children, and sorting them later,
      // moves only the owner and not the item.
      pending.emplace_back(child.get(), sub);
      parent->children.push_back(std::move(child));
    }
    auto& children = parent->children;
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return LessNoCase(a->name, b->name); });
    // Called after the sort, when the order of the children is final.
    parent->LinkChildren();
  }
}

// -- Presets window ----------------------------------------------------------

void NPresetManager::ShowPresetsWindow(void* parent) {
  // A window that is kept but not on the screen does not end here; it is replaced by a new one
  // below.
  if (mPresetsWindow != nullptr && mPresetsWindow->IsShown()) {
    mPresetsWindow.reset();
    return;
  }
  NGuardedCall(
      "NPresetManager::ShowPresetsWindow",
      [&] {
        auto window = std::make_unique<NPresetsWindow>(*this, parent);
        // The reference is taken before the move, which leaves window null. The manager owns the
        // window by the time Show runs.
        NPresetsWindow& shown = *window;
        mPresetsWindow = std::move(window);
        shown.GetView().Show(NPresetHostControl::Get().IsInSeparateWindow(parent));
      },
      [](NException& error) { NPresetDialogs::Get().ShowError(nullptr, error.GetMessage()); });
}
