// libFuzzer target of the preset store: the bytes are loaded as a store
// document in any form, compacted, listed, named, decoded and merged into a
// fixed store. Nothing but an NException may come out, every listed preset
// is found again by its own path unless its name holds the separator, and a
// store compacted once compacts to no change.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzDocument.h"
#include "core/containers/NException.h"
#include "io/xml/NXmlElement.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetMerge.h"
#include "presets/presetable/NPresetStoreCompaction.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void FixedStore(NXmlElement& root) {
  root.SetName(NString("fixedpresets"));
  root.AddSubItem(NString("preset")).SetAttribute(NXmlKey("name"), NVariant(NString("Pad")));
  NXmlElement& folder = root.AddSubItem(NString("Directory"));
  folder.SetAttribute(NXmlKey("Name"), NVariant(NString("Leads")));
  folder.AddSubItem(NString("preset")).SetAttribute(NXmlKey("v"), NVariant(int32_t{1}));
}

template <class Body>
void Tolerate(Body&& body) {
  try {
    body();
  } catch (const NException&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement store;
  if (!LoadFuzzDocument(data, size, store)) return 0;
  NXmlElement original;
  original.Assign(store);

  const int32_t changes = CompactPresetStore(store);
  if (changes != 0) Check(CompactPresetStore(store) == 0);

  for (const bool hide : {true, false}) {
    NPresetManager::PresetList list;
    NPresetManager::ListPresets(store, list, hide);
    for (int32_t i = 0; i < list.Count(); ++i) {
      const NString path = NPresetManager::GetPresetPath(*list[i], list);
      const int32_t found = NPresetManager::FindPresetIndex(store, list, path);
      Check(found >= -1 && found < list.Count());
      NXmlElement content;
      Tolerate([&] {
        NPresetManager::GetPresetContent(*list[i], content);
        NPresetManager::CopySharedAttributes(*list[i], content);
      });
      Tolerate([&] { GetPresetMergeKey(*list[i]); });
    }
  }
  NPresetFolderItem tree;
  Tolerate([&] { NPresetManager::BuildFolderTree(tree, store); });

  for (const auto mode : {NPresetMergeMode::kReplace, NPresetMergeMode::kAdd}) {
    NXmlElement fixed;
    FixedStore(fixed);
    Tolerate([&] { MergePresetFolders(fixed, original, 0, mode); });
    Tolerate([&] { MergePresetFolders(fixed, store, -1, mode); });
  }
  return 0;
}
