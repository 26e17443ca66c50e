// libFuzzer target of the preset folder tree's window state: the bytes are a
// state document in any form, loaded into a tree built from a fixed store
// with and without check boxes and in single-branch mode, then saved and
// loaded again. The current item must be a row (or the root), and a state
// saved from a saved state's load must load to the same marks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzDocument.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetFolderTree.h"
#include "presets/manager/NPresetManager.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class Metrics : public NPresetFolderTreeView {
public:
  int32_t GetRowHeight() override { return 16; }
  int32_t GetCheckBoxWidth() override { return 12; }
  int32_t GetPageHeight() override { return 80; }
  bool IsLaidOut() override { return true; }
};

void FixedStore(NXmlElement& root) {
  const char* names[] = {"A", "b", "c", "", "Randomizer"};
  for (const char* name : names) {
    NXmlElement& folder = root.AddSubItem(NString("Directory"));
    folder.SetAttribute(NXmlKey("Name"), NVariant(NString::FromAnsi(name)));
    NXmlElement& sub = folder.AddSubItem(NString("Directory"));
    sub.SetAttribute(NXmlKey("Name"), NVariant(NString("x")));
    sub.AddSubItem(NString("Directory")).SetAttribute(NXmlKey("Name"), NVariant(NString("y")));
  }
}

// Open and check marks of the whole tree, depth first.
std::string Marks(const NPresetFolderItem& root) {
  std::string marks;
  std::vector<const NPresetFolderItem*> pending{&root};
  while (!pending.empty()) {
    const NPresetFolderItem* item = pending.back();
    pending.pop_back();
    marks += static_cast<char>('0' + (item->flags & 0x13));
    for (auto& child : item->children)
      pending.push_back(child.get());
  }
  return marks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement state;
  if (!LoadFuzzDocument(data, size, state)) return 0;
  NXmlElement store("fixedpresets");
  FixedStore(store);
  const uint8_t optionSets[] = {NPresetFolderTree::kShowRoot, 0,
                                NPresetFolderTree::kSingleBranch | NPresetFolderTree::kCloseOthers};
  for (const uint8_t options : optionSets) {
    for (const bool checks : {false, true}) {
      Metrics metrics;
      NPresetFolderTree tree(metrics);
      auto* root = new NPresetFolderItem;
      NPresetManager::BuildFolderTree(*root, store);
      tree.SetOptions(options);
      tree.SetCheckBoxesShown(checks);
      tree.SetRoot(root);
      tree.LoadWindowState(state);
      NPresetFolderItem* current = tree.GetCurrent();
      Check(current == nullptr || current == root || tree.RowOf(current) >= 0);
      NXmlElement saved("tree");
      tree.SaveWindowState(saved);
      tree.LoadWindowState(saved);
      const std::string once = Marks(*root);
      NXmlElement again("tree");
      tree.SaveWindowState(again);
      tree.LoadWindowState(again);
      Check(Marks(*root) == once);
    }
  }
  return 0;
}
