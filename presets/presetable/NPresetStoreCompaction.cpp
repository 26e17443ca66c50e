/*
 * Turns the plain presets of a store into packed ones in place and reads a packed one back.
 * CompactPresetStore first flattens the exchange folder, then walks the tree in document order
 * without recursion, going down through first children and leaving finished subtrees by
 * NextOutside. Pack serialises the whole preset before emptying it and builds the small packed
 * element around the bytes. UnpackPreset inflates those bytes under a size limit and loads them
 * into another element.
 */
#include "presets/presetable/NPresetStoreCompaction.h"

#include <vector>

#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlDocument.h"
#include "io/xml/NXmlElement.h"

namespace NPresetStoreNames {
const NString kPreset("preset");
const NString kDirectory("Directory");
const NString kFolderName("Name");
} // namespace NPresetStoreNames

namespace {

using namespace NPresetStoreNames;

// Stored content from outside is never inflated past this.
constexpr int64_t kMaxUnpackedBytes = int64_t{64} << 20;

const NXmlKey kName("name");
const NXmlKey kInfo("info");
const NXmlKey kCompressed("compressed");
const NXmlKey kFavourite("Favourite");
const NXmlKey kExchangeIndex("ExchangeIndex");
const NXmlKey kFolderKey("Name");
const NString kExchangeFolder("ONLINE EXCHANGE");
// The random setting's weights: "Probability" and any manager's suffix.
const NString kWeightPrefix("Probability");

bool IsNamed(const NXmlElement& element, const NString& name) {
  return EqualsNoCase(element.GetName(), name);
}

// Only direct children of root are looked at, and the first match is taken.
NXmlElement* FindExchangeFolder(NXmlElement& root) {
  for (NXmlElement* item = root.GetSubItems().First(); item != nullptr; item = item->Next()) {
    if (IsNamed(*item, kDirectory) &&
        EqualsNoCase(item->GetAttributeText(kFolderKey, NString()), kExchangeFolder))
      return item;
  }
  return nullptr;
}

NXmlElement* FirstFolderIn(NXmlElement& folder) {
  for (NXmlElement* item = folder.GetSubItems().First(); item != nullptr; item = item->Next())
    if (IsNamed(*item, kDirectory)) return item;
  return nullptr;
}

// Moves every sub-folder's content up into the exchange folder, one level at
// a time, until it holds no folder; true when any was dissolved.
bool DissolveExchangeSubFolders(NXmlElement& root) {
  NXmlElement* exchange = FindExchangeFolder(root);
  if (exchange == nullptr) return false;
  bool dissolved = false;
  for (NXmlElement* folder = FirstFolderIn(*exchange); folder != nullptr;
       folder = FirstFolderIn(*exchange)) {
    // The children must be copied up before the folder that holds them is deleted. A nested folder
    // comes up with them and is found by the next search: for A containing B, A goes first, then
    // B.
    exchange->CopyChildrenFrom(*folder);
    folder->Delete();
    dissolved = true;
  }
  return dissolved;
}

// The element after element's subtree in document order, inside root.
NXmlElement* NextOutside(NXmlElement* element, const NXmlElement& root) {
  // Climbs until some ancestor has a next sibling. From the last preset of folder A, with folder B
  // after A, it climbs to A and returns B. Reaching root ends the walk, so root's own siblings are
  // not visited.
  while (element != &root && element != nullptr) {
    if (element->Next() != nullptr) return element->Next();
    element = element->GetParent();
  }
  return nullptr;
}

// Holds key and value by value, as Pack clears the element before it writes the weights back.
struct StoredWeight {
  NXmlKey key;
  NVariant value;
};

// The preset's weight attributes, in their order.
std::vector<StoredWeight> WeightsOf(const NXmlElement& preset) {
  std::vector<StoredWeight> weights;
  for (const NXmlAttribute* a = preset.GetAttributes().First(); a != nullptr; a = a->Next())
    if (StartsWithNameNoCase(NString(a->GetKey().GetName()), kWeightPrefix))
      weights.push_back(StoredWeight{a->GetKey(), a->GetValue()});
  return weights;
}

// Everything that stays readable from outside is taken first, then the element is written to
// memory, and only then cleared. If reading or writing raises, the preset is still whole. The name
// must exist, which the caller has tested.
void Pack(NXmlElement& preset) {
  const NString name = preset.GetRequiredAttribute(kName).ToString();
  const NString info = preset.GetAttributeText(kInfo, NString());
  const bool favourite = preset.HasAttribute(kFavourite);
  const bool exchange = preset.HasAttribute(kExchangeIndex);
  const std::vector<StoredWeight> weights = WeightsOf(preset);
  NMemoryStream saved;
  NXmlDocument::WriteNBX(preset, saved, false);
  preset.Clear();
  preset.SetAttribute(kName, NVariant(name));
  if (!info.IsEmpty()) preset.SetAttribute(kInfo, NVariant(info));
  preset.SetAttribute(kCompressed, NVariant(true));
  // The two markers survive by presence: whatever they held, they become true and 0 here, while
  // the original values stay in the packed bytes.
  if (favourite) preset.SetAttribute(kFavourite, NVariant(true));
  if (exchange) preset.SetAttribute(kExchangeIndex, NVariant(int32_t{0}));
  for (const StoredWeight& weight : weights)
    preset.SetAttribute(weight.key, weight.value);
  preset.SetValueData(saved.GetData(), saved.GetSize(), true);
}

} // namespace

// The value of the attribute is not looked at.
bool IsPackedPreset(NXmlElement& preset) {
  return preset.HasAttribute(kCompressed);
}

int32_t CompactPresetStore(NXmlElement& root) {
  // Dissolving counts as one change, however many folders it removed.
  int32_t count = DissolveExchangeSubFolders(root) ? 1 : 0;
  NXmlElement* element = root.GetSubItems().First();
  while (element != nullptr) {
    // Anything but a preset is walked through; a preset's own sub-items are not, since they are
    // packed with it.
    if (!IsNamed(*element, kPreset)) {
      NXmlElement* first = element->GetSubItems().First();
      element = first != nullptr ? first : NextOutside(element, root);
      continue;
    }
    // Taken before the preset is changed, because a deleted element can no longer lead to its
    // successor.
    NXmlElement* next = NextOutside(element, root);
    if (!element->HasAttribute(kName)) {
      if (!element->GetAttributes().IsEmpty() || !element->GetSubItems().IsEmpty()) return 0;
      element->Delete();
    } else if (!IsPackedPreset(*element)) {
      Pack(*element);
      ++count;
    }
    element = next;
  }
  return count;
}

void UnpackPreset(const NXmlElement& preset, NXmlElement& content) {
  NMemoryStream bytes;
  // The cap is one byte above the limit so that the two cases can be told apart: exactly 67108864
  // bytes pass, 67108865 raise.
  const int64_t count = preset.GetValue().GetBuffer(bytes, true, true, kMaxUnpackedBytes + 1);
  if (count > kMaxUnpackedBytes) NException::Raise("The preset is too large.");
  // Load has to begin at the first byte, wherever filling the stream left the position.
  bytes.Seek(0, NStream::kFromStart);
  content.Load(bytes);
}
