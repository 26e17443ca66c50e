// libFuzzer target of tree window states: the bytes are loaded as a document
// in any form and read as the state of trees over plain items (shown and
// hidden root, with and without open-on-click) and of a tree over lazily
// listed items. Nothing may crash, the selection must be a row or nothing,
// and what a tree writes back must read into a fresh tree and be written
// again the same (a lazy tree's after one more round).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/fuzz/FuzzDocument.h"
#include "controls/trees/NLazyTreeControl.h"
#include "controls/trees/NTreeControl.h"
#include "gui/captions/NCaptionLayout.h"
#include "gui/controls/NControl.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// An unnamed branch and a deep path. Siblings have distinct ids: a stored
// state of the second of two equal ids goes to the first, so it would not
// come back the same.
constexpr char kItems[] = R"(<treecontrol checkboxes="1"><item text="root">
  <item text="a" check="2"><item text="a1"><item text="deep"><item text="deeper"/></item></item>
    <item text="a2"/></item>
  <item text="c"/>
  <item><item text="under"/></item>
  <item text="b" open="0"><item text="b1" check="3"/></item>
</item></treecontrol>)";

// Three folders a level, five levels deep.
class FuzzFolder : public NLazyTreeItem {
public:
  FuzzFolder(const char* name, int32_t level) : NLazyTreeItem(NString::FromAnsi(name)), mLevel(level) {}
  void Expand() override {
    if (mLevel >= 5) return;
    for (const char* name : {"f0", "f1", "f2"}) AddChild(new FuzzFolder(name, mLevel + 1));
  }
  NCaptionHandle GetCaption(uint8_t) const override { return NCaptionHandle(Name, 0); }

private:
  int32_t mLevel;
};

// The module root; captions are laid out as the windows lay them out.
NControl& Root() {
  static const std::unique_ptr<NControl> root = [] {
    NCaptionLayout::Install();
    return NControl::CreateModuleRoot(nullptr);
  }();
  return *root;
}

// A window with one tree named "Tree"; plain trees read kItems.
struct PlainTree {
  PlainTree(bool showRoot, bool openOnClick)
      : window(&Root(), NString("Window")), showRoot(showRoot), openOnClick(openOnClick) {
    tree = new NTreeControl(&window, NString("Tree"));
    std::string text = kItems;
    NMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    NXmlElement description;
    description.ParseXML(stream);
    tree->ReadItemTree(description);
    tree->ShowRoot = showRoot;
    tree->OpenOnClick = openOnClick;
  }
  PlainTree(const PlainTree& shape) : PlainTree(shape.showRoot, shape.openOnClick) {}
  NControl window;
  NTreeControl* tree = nullptr;
  bool showRoot, openOnClick;
};

struct LazyTree {
  explicit LazyTree(bool openOnClick)
      : window(&Root(), NString("Window")), openOnClick(openOnClick) {
    tree = new NLazyTreeControl(&window, NString("Tree"));
    tree->ShowRoot = false;
    tree->ItemCheckBoxes = true;
    tree->OpenOnClick = openOnClick;
    tree->SetRoot(new FuzzFolder("top", 0));
    tree->RebuildRows();
  }
  LazyTree(const LazyTree& shape) : LazyTree(shape.openOnClick) {}
  NControl window;
  NLazyTreeControl* tree = nullptr;
  bool openOnClick;
};

template <class Tree>
void CheckSelection(const Tree& tree) {
  Check(!tree.Selected || tree.FindRow(tree.Selected) >= 0);
}

// Loads state into tree, checks the selection, and writes the state back.
template <class Tree>
void LoadAndSave(Tree& tree, NXmlElement& state, NXmlElement& written) {
  tree.tree->LoadWindowState(state);
  CheckSelection(*tree.tree);
  tree.tree->SaveWindowState(written);
}

// What a plain tree writes reads back into a fresh tree the same. A lazy
// tree forgets, when it writes, that an unlisted item below a closed one was
// loaded open; what it writes from then on stays the same.
template <class Tree>
void RoundTrip(NXmlElement& state, bool settlesAtOnce, const Tree& shape) {
  Tree first(shape), second(shape), third(shape);
  NXmlElement written(NString("Tree")), again(NString("Tree")), settled(NString("Tree"));
  LoadAndSave(first, state, written);
  LoadAndSave(second, written, again);
  if (settlesAtOnce) return Check(written.Compare(again) == 0);
  LoadAndSave(third, again, settled);
  Check(again.Compare(settled) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement state;
  if (!LoadFuzzDocument(data, size, state)) return 0;
  for (const bool openOnClick : {false, true}) {
    for (const bool showRoot : {true, false})
      RoundTrip(state, true, PlainTree(showRoot, openOnClick));
    RoundTrip(state, false, LazyTree(openOnClick));
  }
  return 0;
}
