/*
 * Merges two preset trees from a work list of folder pairs instead of by recursion. For each pair
 * MergePresets handles the presets of that level, then MergeFolders copies unmatched folders whole
 * and hands the matched ones back as new pairs. Both look up matches in maps of pointers into the
 * destination, built before that level is changed, so a match is updated in place. The counts of
 * both add up to the result.
 */
#include "presets/presetable/NPresetMerge.h"

#include <utility>
#include <vector>

#include "core/containers/NException.h"
#include "core/containers/NStringMap.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetStoreCompaction.h"

namespace {

using namespace NPresetStoreNames;

const NXmlKey kName("name");
const NXmlKey kCompressed("compressed");
const NXmlKey kExchangeIndex("ExchangeIndex");
const NXmlKey kFolderKey("Name");

bool IsNamed(const NXmlElement& element, const NString& name) {
  return EqualsNoCase(element.GetName(), name);
}

// The direct sub-items named name, taken before the merge appends to them.
std::vector<NXmlElement*> SubItemsNamed(NXmlElement& parent, const NString& name) {
  std::vector<NXmlElement*> items;
  for (NXmlElement* item = parent.GetSubItems().First(); item != nullptr; item = item->Next())
    if (IsNamed(*item, name)) items.push_back(item);
  return items;
}

// Later elements of one key replace earlier ones.
void SetLast(NStringMap<NXmlElement*>& map, const NString& key, NXmlElement* element) {
  if (NXmlElement** found = map.Find(key)) {
    *found = element;
  } else {
    map.Insert(key, element);
  }
}

NXmlElement& AppendCopy(NXmlElement& parent, const NXmlElement& source) {
  NXmlElement& copy = parent.AddSubItem(source.GetName());
  copy.Assign(source);
  return copy;
}

// A packed source brings just its value and the "compressed" mark, so the destination keeps its
// other attributes, such as a favourite mark. A plain source is assigned as a whole.
void ReplaceContent(NXmlElement& destination, NXmlElement& source) {
  if (source.HasAttribute(kCompressed)) {
    destination.DeleteSubItems();
    destination.SetAttribute(kCompressed, NVariant(true));
    destination.GetValue() = source.GetValue();
  } else {
    destination.Assign(source);
  }
}

int32_t MergePresets(NXmlElement& destination, NXmlElement& source, int32_t exchangeIndex,
                     NPresetMergeMode mode) {
  NStringMap<NXmlElement*> byKey;
  // When several destination presets share a key, the last one is the one that gets replaced.
  for (NXmlElement* preset : SubItemsNamed(destination, kPreset))
    SetLast(byKey, GetPresetMergeKey(*preset), preset);
  int32_t count = 0;
  // Presets appended here are not entered in the map, so two source presets sharing a key that is
  // new to the destination are both added. If the key does exist there, the later one overwrites
  // the earlier in replace mode.
  for (NXmlElement* preset : SubItemsNamed(source, kPreset)) {
    // The key is made in add mode too, so a nameless preset with sub-items raises in either mode.
    NXmlElement** match = byKey.Find(GetPresetMergeKey(*preset));
    NXmlElement* target = nullptr;
    if (mode == NPresetMergeMode::kReplace && match != nullptr) {
      target = *match;
      ReplaceContent(*target, *preset);
    } else {
      target = &AppendCopy(destination, *preset);
    }
    // Set after the copy, so it overrides an index that came with the source. 0 is a valid index;
    // a negative one leaves the copied attributes as they are.
    if (exchangeIndex >= 0) target->SetAttribute(kExchangeIndex, NVariant(exchangeIndex));
    ++count;
  }
  return count;
}

// The folders of one level still to merge: destination and source pairs.
using FolderPairs = std::vector<std::pair<NXmlElement*, NXmlElement*>>;

int32_t MergeFolders(NXmlElement& destination, NXmlElement& source, int32_t exchangeIndex,
                     FolderPairs& pending) {
  NStringMap<NXmlElement*> byName;
  for (NXmlElement* folder : SubItemsNamed(destination, kDirectory))
    SetLast(byName, folder->GetRequiredAttribute(kFolderKey).ToString(), folder);
  int32_t count = 0;
  for (NXmlElement* folder : SubItemsNamed(source, kDirectory)) {
    NXmlElement** match = byName.Find(folder->GetRequiredAttribute(kFolderKey).ToString());
    if (match != nullptr) {
      // Matched folders are left to the caller's work list, which keeps the depth of the document
      // off the call stack.
      pending.emplace_back(*match, folder);
      continue;
    }
    NXmlElement& copy = AppendCopy(destination, *folder);
    // Marking a copied folder also counts its presets, so one call does both.
    count += exchangeIndex < 0
                 ? copy.CountSubItems(kPreset)
                 : MarkExchangePresets(copy, NString::FromInt(exchangeIndex, 10, 0, u' '));
  }
  return count;
}

} // namespace

NString GetPresetSignature(NXmlElement& preset) {
  // Tested before the packed form, so sub-items raise even beside a packed value.
  if (!preset.GetSubItems().IsEmpty()) NException::Raise("Cannot merge presets without names.");
  if (!preset.GetValue().IsEmpty() && preset.HasAttribute(kCompressed) &&
      preset.GetAttribute().ToInt() != 0)
    return preset.GetValue().ToString();
  NString key;
  // The attributes go in as they are ordered: cutoff=3, ExchangeIndex=5, mode=1 gives
  // "cutoff=3;mode=1;". The same attributes in another order give another key and do not match.
  for (const NXmlAttribute* a = preset.GetAttributes().First(); a != nullptr; a = a->Next()) {
    // The merge itself writes this attribute; were it part of the key, a marked preset would no
    // longer match its unmarked twin.
    if (NXmlKey::Compare(a->GetKey(), kExchangeIndex) == 0) continue;
    key.Append(NString(a->GetKey().GetName()))
        .Append(NString("="))
        .Append(a->GetValue().ToString())
        .Append(NString(";"));
  }
  return key;
}

// The presence of the attribute decides: a preset with an empty name has the empty key, not its
// content key.
NString GetPresetMergeKey(NXmlElement& preset) {
  if (preset.HasAttribute(kName)) return preset.GetAttribute().ToString();
  return GetPresetSignature(preset);
}

int32_t MarkExchangePresets(NXmlElement& folder, const NString& marker) {
  int32_t count = 0;
  std::vector<NXmlElement*> pending{&folder};
  while (!pending.empty()) {
    NXmlElement* current = pending.back();
    pending.pop_back();
    // Searches folders inside folders but does not enter presets or other elements.
    for (NXmlElement* item = current->GetSubItems().First(); item != nullptr; item = item->Next()) {
      if (IsNamed(*item, kPreset)) {
        item->SetAttribute(kExchangeIndex, NVariant(marker));
        ++count;
      } else if (IsNamed(*item, kDirectory)) {
        pending.push_back(item);
      }
    }
  }
  return count;
}

int32_t MergePresetFolders(NXmlElement& destination, NXmlElement& source, int32_t exchangeIndex,
                           NPresetMergeMode mode) {
  int32_t count = 0;
  FolderPairs pending{{&destination, &source}};
  while (!pending.empty()) {
    const auto [into, from] = pending.back();
    pending.pop_back();
    count += MergePresets(*into, *from, exchangeIndex, mode);
    FolderPairs matched;
    count += MergeFolders(*into, *from, exchangeIndex, matched);
    // Pushed in reverse so that the first matched folder is on top: for A and B, all of A is
    // merged before B begins. This order decides what is already merged if an exception ends the
    // run.
    pending.insert(pending.end(), matched.rbegin(), matched.rend());
  }
  return count;
}
