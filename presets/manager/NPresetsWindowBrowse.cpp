// NPresetsWindow browsing: the refresh with its folder captions and preset
// list, the tree's rebuild, the information field and the current preset.
#include <vector>

#include "core/containers/NStringMap.h"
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

using Id = NPresetsWindowControlId;
using namespace NPresetStoreNames;

constexpr int32_t kHeartFull = 109;
// Bounds the renaming loop in FillPresetList. After 100 steps the last name tried is kept, even if
// it is taken too.
constexpr int32_t kMaxNameChanges = 100;
constexpr int32_t kColumnMargin = 10;

const NXmlKey kName("name");
const NXmlKey kInfo("info");
const NXmlKey kFavourite("Favourite");
// Folders carry their name in "Name", presets in "name"; the two keys are not interchangeable
// here.
const NXmlKey kFolderKey("Name");
const NString kExchangeFolder("ONLINE EXCHANGE");
// UpdateFolderCaptions leaves the presets of these folders out of the root's count.
const char* const kRandomizerFolders[] = {"Randomizer", "Randomizer Multi"};

bool IsNamed(const NXmlElement& element, const NString& name) {
  return EqualsNoCase(element.GetName(), name);
}

// Looks at direct children only and ignores case. Of several folders with the same name the first
// wins; null when there is none.
NXmlElement* FindFolder(NXmlElement& parent, const NString& name) {
  for (NXmlElement* item = parent.GetSubItems().First(); item != nullptr; item = item->Next())
    if (IsNamed(*item, kDirectory) &&
        EqualsNoCase(item->GetAttributeText(kFolderKey, NString()), name))
      return item;
  return nullptr;
}

bool HasDirectFolder(const NXmlElement& element) {
  for (const NXmlElement* item = element.GetSubItems().First(); item != nullptr;
       item = item->Next())
    if (IsNamed(*item, kDirectory)) return true;
  return false;
}

// The next name tried when name is taken.
void NextUniqueName(NString& name) {
  // An empty name runs "X", "Y", "Z", then "Z A".
  if (name.IsEmpty()) {
    name = NString("X");
    return;
  }
  const char16_t last = name.UnitAt(name.Length() - 1);
  // Only a final capital from A to Y is stepped, in place: "Bass A" becomes "Bass B", and "PAD"
  // becomes "PAE". Other endings, Z included, get a new suffix below: "Bass" becomes "Bass A",
  // "Bass Z" becomes "Bass Z A".
  if (last >= u'A' && last <= u'Y') {
    const char16_t following = static_cast<char16_t>(last + 1);
    name.Replace(name.Length() - 1, 1, NString::FromUnits(&following, 1));
    return;
  }
  name.Append(NString(" A"));
}

// What a search looks at in a preset: its name, a blank and its information.
NString SearchText(const NXmlElement& preset) {
  NString text = preset.GetAttributeText(kName, NString());
  text.Append(NString(" ")).Append(preset.GetAttributeText(kInfo, NString()));
  return text;
}

// The target names the preset, from its decoded content when it asks for
// that, and may give a caption of its own.
bool NamePreset(NPresetable& target, NXmlElement& preset, NString& shown, NCaptionHandle& own) {
  // Declared outside the branch because named may point to it until the function returns.
  NXmlElement content;
  NXmlElement* named = &preset;
  if (target.NeedsPresetContentForName() && IsPackedPreset(preset)) {
    NPresetManager::GetPresetContent(preset, content);
    named = &content;
  }
  if (!target.GetPresetName(*named, shown)) return false;
  // Resets the handle when the target has no caption of its own, so the caller never sees a
  // leftover one. When the function returns false, shown and own are not to be used.
  if (!target.GetPresetCaption(*named, own)) own = NCaptionHandle();
  return true;
}

} // namespace

void CountFolderPresets(const NXmlElement& folder, const NTextFilter* filter,
                        NPresetFolderCounts& counts) {
  // Each frame sums what lies below its element; a finished frame hands its
  // sums to the frame of its parent.
  struct Frame {
    const NXmlElement* element;
    const NXmlElement* next;
    NPresetCount count;
  };
  // An explicit stack instead of recursion, so deep nesting does not use up the call stack.
  // Example: folder A holds two presets and folder B, which holds three. B's frame finishes first
  // with 3 and adds it to A's 2, so A ends with 5.
  std::vector<Frame> frames{{&folder, folder.GetSubItems().First(), {}}};
  while (!frames.empty()) {
    Frame& top = frames.back();
    if (const NXmlElement* sub = top.next) {
      // Advance before the push below: push_back may move the frames and leave top dangling.
      top.next = sub->Next();
      if (IsNamed(*sub, kPreset)) {
        ++top.count.total;
        if (filter == nullptr || filter->Matches(SearchText(*sub))) ++top.count.matching;
      }
      if (!sub->GetSubItems().IsEmpty()) frames.push_back({sub, sub->GetSubItems().First(), {}});
      continue;
    }
    // A copy, since pop_back destroys the frame that top refers to.
    const Frame done = top;
    frames.pop_back();
    // Other elements get no entry of their own, but their sums still flow up to the parent frame.
    if (done.element == &folder || IsNamed(*done.element, kDirectory))
      counts[done.element] = done.count;
    if (!frames.empty()) {
      frames.back().count.total += done.count.total;
      frames.back().count.matching += done.count.matching;
    }
  }
}

void NPresetsWindow::Refresh() {
  mView->Invalidate();
  // The selection is remembered as a position, not as a preset, because the list is emptied and
  // refilled. After a change of folder or filter the same position can hold another preset.
  const int32_t noted = mList.GetSelected();
  mList.Clear();
  mTree.SetAutoOpen(mAutoOpen);
  NPresetFolderItem* selected = mTree.GetCurrent();
  mPreviousFolder = selected;
  if (selected == nullptr && mRootItem != nullptr) {
    mTree.SelectItem(mRootItem);
    selected = mRootItem;
  }

  NTextFilter pattern;
  // The filter looks at names and information, so a search counts only where presets are named.
  const bool searching = mNamedPresets && !mSearchText.IsEmpty();
  if (searching) {
    // Works on a copy so the search field keeps what the user typed; "warm bass" is parsed as
    // "warm&bass".
    NString text = mSearchText;
    text.ReplaceAll(u' ', NString("&"));
    pattern.Parse(text);
  }
  const NTextFilter* filter = searching ? &pattern : nullptr;
  // Starts at the root, not at the selected folder, so a search shows its matches in the whole
  // tree.
  if (mRootItem != nullptr) UpdateFolderCaptions(*mRootItem, filter);

  bool spans = false;
  int32_t changed = 0;
  if (selected != nullptr && selected->element != nullptr) {
    NXmlElement& folder = *selected->element;
    std::vector<NXmlElement*> sources;
    // A search, or auto open on a folder other than the root, gathers the whole subtree. Otherwise
    // only direct children are taken. Both ways pass on elements that are not presets;
    // FillPresetList drops them.
    if ((mAutoOpen && selected != mRootItem) || searching) {
      NXmlTreeIterator it;
      for (it.Begin(folder); it.Next();)
        if (it.Current() != &folder) sources.push_back(it.Current());
      spans = HasDirectFolder(folder);
    } else {
      for (NXmlElement* item = folder.GetSubItems().First(); item != nullptr; item = item->Next())
        sources.push_back(item);
    }
    changed = FillPresetList(sources, filter);
  }
  // FillPresetList may have written new names into the store's elements; this makes them
  // permanent.
  if (changed > 0 && mManager.IsUsable()) mManager.SaveStore();

  mList.computeColumnCount = true;
  // Reordering moves store elements: only while the list shows one folder's
  // own presets in their store order.
  mList.itemMovable = !spans && !mSort && !mShowFavourite && !searching;
  mList.SelectItem(noted, false);
  mView->ListChanged();
  // Both calls come last because they read the refilled list: the buttons depend on its count, the
  // information field on its selection.
  UpdateButtons(selected);
  ShowPresetInfo();
}

void NPresetsWindow::UpdateButtons(NPresetFolderItem* selected) {
  // No selection is treated like the root: adding and importing stay possible, renaming and
  // deleting do not. The exchange folder is the reverse case.
  const bool root = selected == nullptr || selected == mRootItem;
  const bool exchange = !root && EqualsNoCase(selected->name, kExchangeFolder);
  SetEnabled(Id::kFolderAdd, !exchange);
  SetEnabled(Id::kImport, !exchange);
  SetEnabled(Id::kFolderRename, !root);
  SetEnabled(Id::kFolderDelete, !root);
  const bool any = mList.GetCount() > 0;
  for (const Id id : {Id::kLoad, Id::kPresetRename, Id::kReplace, Id::kPresetDelete, Id::kSubmit})
    SetEnabled(id, any);
}

void NPresetsWindow::UpdateFolderCaptions(NPresetFolderItem& item, const NTextFilter* filter) {
  if (item.element == nullptr) return;
  // One count for the whole subtree, looked up per item below, rather than a fresh count for each
  // folder.
  NPresetFolderCounts counts;
  CountFolderPresets(*item.element, filter, counts);
  std::vector<NPresetFolderItem*> pending{&item};
  while (!pending.empty()) {
    NPresetFolderItem& next = *pending.back();
    pending.pop_back();
    for (auto child = next.children.rbegin(); child != next.children.rend(); ++child)
      pending.push_back(child->get());
    const auto found = counts.find(next.element);
    if (found == counts.end()) continue;
    // A copy, so the subtraction below does not alter the map.
    NPresetCount count = found->second;
    // Only the store's top element has no parent. With 120 presets in all and 20 of them in
    // "Randomizer", the root shows 100, while that folder's own caption still shows 20.
    if (next.element->GetParent() == nullptr) {
      for (const char* name : kRandomizerFolders) {
        const NXmlElement* folder = FindFolder(*next.element, NString::FromAnsi(name));
        const auto hidden = counts.find(folder);
        if (folder == nullptr || hidden == counts.end()) continue;
        count.total -= hidden->second.total;
        count.matching -= hidden->second.matching;
      }
    }
    // A folder's name is text, not markup.
    const NString shown = EncodeEntities(next.parent == nullptr ? NString("Root") : next.name);
    // With a filter the caption reads like "Pads (3 of 12)", without one "Pads (12)".
    NString text = filter != nullptr
                       ? NFormat(NString("<p singleline=1>{0} <alpha value=120><i>({1} of {2})"))
                             .Arg(shown)
                             .ArgInt(count.matching)
                             .ArgInt(count.total)
                             .GetText()
                       : NFormat(NString("<p singleline=1>{0} <alpha value=120><i>({1})"))
                             .Arg(shown)
                             .ArgInt(count.total)
                             .GetText();
    next.caption = MakePresetCaption(text, true);
  }
}

int32_t NPresetsWindow::FillPresetList(const std::vector<NXmlElement*>& sources,
                                       const NTextFilter* filter) {
  NPresetable* target = mManager.GetTarget();
  // Names already taken in this listing; only the keys matter.
  NStringMap<int32_t> listed;
  int32_t widest = 0;
  int32_t changed = 0;
  for (NXmlElement* element : sources) {
    if (!IsNamed(*element, kPreset)) continue;
    if (mShowFavourite && !element->HasAttribute(kFavourite)) continue;
    if (mNamedPresets) {
      NString name = element->GetAttributeText(kName, NString());
      if (filter != nullptr) {
        if (!filter->Matches(SearchText(*element))) continue;
      } else if (!mAutoOpen) {
        int32_t changes = 0;
        // Three presets named "Bass" become "Bass", "Bass A" and "Bass B". The third takes two
        // steps but adds one to changed, which counts presets, not steps.
        while (listed.Find(name) != nullptr && changes < kMaxNameChanges) {
          NextUniqueName(name);
          ++changes;
        }
        if (changes > 0) {
          // Writes to the store's element itself; the caller has to save, as Refresh does when the
          // returned count is above zero.
          element->SetAttribute(kName, NVariant(name));
          ++changed;
        }
        if (listed.Find(name) == nullptr) listed.Insert(name, 0);
      }
    }
    NString shown;
    NCaptionHandle own;
    if (target == nullptr || !NamePreset(*target, *element, shown, own)) continue;
    const bool favourite = mNamedPresets && element->HasAttribute(kFavourite);
    NPresetCaptionHandle caption = MakePresetCaption(shown, false, favourite ? kHeartFull : 0, own);
    // Measured before the caption is moved into the list entry on the next line.
    widest = std::max(widest, mView->MeasureCaption(*caption));
    mList.Add(NPresetListEntry{std::move(caption), element});
  }
  mList.columnWidth = widest + kColumnMargin;
  if (mSort) mList.SortByCaption();
  return changed;
}

void NPresetsWindow::ShowPresetInfo() {
  if (!mNamedPresets) return;
  NXmlElement* preset = mList.GetSelectedElement();
  // Without a selection the field keeps its last text.
  if (preset == nullptr) return;
  Guarded(false, [&] {
    SetEditText(Id::kInfo, mInformationText, preset->GetAttributeText(kInfo, NString()));
  });
}

void NPresetsWindow::RebuildFolderTree() {
  if (mTree.GetCurrent() != mRootItem) mTree.SelectItem(mRootItem);
  mTree.Clear();
  // The tree owned the old items, so both pointers are cleared before anything below can throw.
  // Refresh copes with a null root, not with a dangling one.
  mRootItem = nullptr;
  mPreviousFolder = nullptr;
  std::unique_ptr<NPresetFolderItem> root = NewRootItem();
  NPresetManager::BuildFolderTree(*root, mManager.GetRoot());
  // The unique_ptr holds the new root until its folders are built, so a failure there leaks
  // nothing; from here on the tree owns it.
  mRootItem = root.release();
  mTree.SetRoot(mRootItem);
  if (mAutoOpen) {
    for (auto& child : mRootItem->children)
      child->SetOpen(false);
  }
  mTree.Refresh();
  // The new items need their counts in the captions, and the list has to be filled from the new
  // tree.
  Refresh();
}

NPresetFolderItem* NPresetsWindow::FindFolderItem(NPresetFolderItem* item,
                                                  const NXmlElement* element) {
  std::vector<NPresetFolderItem*> pending;
  if (item != nullptr) pending.push_back(item);
  while (!pending.empty()) {
    NPresetFolderItem* next = pending.back();
    pending.pop_back();
    if (next->element == element) return next;
    // Pushed in reverse so that the first child is popped first: items are visited parent first,
    // then children in order, and the first match is returned. A null item gives null.
    for (auto child = next->children.rbegin(); child != next->children.rend(); ++child)
      pending.push_back(child->get());
  }
  return nullptr;
}

void NPresetsWindow::SetCurrentPreset(NXmlElement& preset) {
  NPresetManager::PresetList list;
  NPresetManager::ListPresets(mManager.GetRoot(), list, true);
  // The manager is given a path and a name rather than the element; the path is worked out against
  // a listing taken afresh from the root, so it fits the store as it is now.
  mManager.SetCurrentPreset(NPresetManager::GetPresetPath(preset, list),
                            preset.GetAttributeText(kName, NString()));
  mManager.UpdatePresetButton();
}
