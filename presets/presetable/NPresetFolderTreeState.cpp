// The window state of NPresetFolderTree: open and check states by item name
// below the control's state element, and the path of the current item.
#include <vector>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetFolderTree.h"

namespace {

const NString kItem("item");
const NString kSelected("selected");
const NXmlKey kOpen("open");
const NXmlKey kCheck("check");
const NXmlKey kId("id");

// Looks at direct children and ignores case. The first match wins, so of two siblings named "Bass"
// and "bass" the later one cannot be reached by name. Unnamed items never match, which fits
// SaveItemState, where they get no element.
NPresetFolderItem* FindChild(NPresetFolderItem& item, const NString& name) {
  if (name.IsEmpty()) return nullptr;
  for (auto& child : item.children)
    if (!child->name.IsEmpty() && EqualsNoCase(child->name, name)) return child.get();
  return nullptr;
}

// GetAttribute() without a key reads the attribute that HasAttribute has just found, so no other
// lookup on the element may come between the two calls.
int32_t IntAttribute(NXmlElement& element, const NXmlKey& key) {
  return element.HasAttribute(key) ? element.GetAttribute().ToInt() : 0;
}

} // namespace

// A check state of 0 is not written, because LoadWindowState clears all marks before it loads and
// a missing attribute reads as 0.
bool NPresetFolderTree::SaveCheck(const NPresetFolderItem& item, NXmlElement& element) const {
  if (!mCheckBoxesShown || item.GetCheck() == 0) return false;
  element.SetAttribute(kCheck, NVariant(static_cast<int8_t>(item.GetCheck())));
  return true;
}

// Walks the tree depth first on its own stack. A child's element is added before it is known to be
// needed, since the states below it must be written into it, and is deleted again on the way back
// if it stayed empty.
bool NPresetFolderTree::SaveItemState(NPresetFolderItem& item, NXmlElement& element) const {
  // One frame per item on the path being saved; a child's "item" element
  // stays only when something was written below it.
  struct Frame {
    NPresetFolderItem* item;
    NXmlElement* element;
    size_t next;
    bool wrote;
  };
  std::vector<Frame> frames;
  auto enter = [&](NPresetFolderItem& entered, NXmlElement& target) {
    Frame frame{&entered, &target, 0, SaveCheck(entered, target)};
    if (entered.IsOpen()) {
      target.SetAttribute(kOpen, NVariant(int8_t{1}));
      frame.wrote = true;
    } else if (!mCheckBoxesShown) {
      // With check boxes shown a closed item is still walked, because checked items may lie below
      // it.
      frame.next = entered.children.size(); // a closed item's children are forgotten
    }
    frames.push_back(frame);
  };
  enter(item, element);
  bool wrote = false;
  while (!frames.empty()) {
    Frame& top = frames.back();
    if (top.next < top.item->children.size()) {
      // The index moves on before enter() runs: enter() may grow the vector, after which top no
      // longer refers to a live frame.
      NPresetFolderItem& child = *top.item->children[top.next++];
      if (!child.name.IsEmpty()) enter(child, top.element->AddSubItem(kItem));
      continue;
    }
    const Frame done = top;
    frames.pop_back();
    // The first frame's element belongs to the caller, so it gets no id and is not deleted.
    if (frames.empty()) {
      wrote = done.wrote;
    } else if (done.wrote) {
      done.element->SetAttribute(kId, NVariant(done.item->name));
      // Passing the flag up keeps the elements of closed, unchecked ancestors, which form the path
      // to this one.
      frames.back().wrote = true;
    } else {
      done.element->Delete();
    }
  }
  return wrote;
}

// Follows the saved elements, not the tree: items without an element keep their present state, and
// an element whose name is gone is skipped with all below it.
void NPresetFolderTree::LoadItemState(NPresetFolderItem& item, NXmlElement& element) {
  std::vector<std::pair<NPresetFolderItem*, NXmlElement*>> pending{{&item, &element}};
  while (!pending.empty()) {
    auto [target, state] = pending.back();
    pending.pop_back();
    // The mask limits stored data to 0..3; a stored 7 becomes 3.
    if (mCheckBoxesShown) target->SetCheck(IntAttribute(*state, kCheck) & 3);
    target->SetOpen(IntAttribute(*state, kOpen) != 0);
    NXmlSubItemIterator it;
    for (it.Begin(*state, kItem); it.Next();) {
      NXmlElement& sub = *it.Current();
      if (NPresetFolderItem* child = FindChild(*target, sub.GetAttributeText(kId, NString())))
        pending.emplace_back(child, &sub);
    }
  }
  // In single-branch mode the folders directly below the root end up closed whatever was stored,
  // while deeper ones keep their loaded state.
  if ((mOptions & kSingleBranch) != 0 && mRoot != nullptr) {
    for (auto& child : mRoot->children)
      child->SetOpen(false);
    Refresh();
  }
}

// Climbs to the root, which has no parent and is left out, then writes the names from the top
// down: for B inside A the path is A, B. For the root itself the path is empty and the result
// false.
bool NPresetFolderTree::SaveSelectedPath(const NPresetFolderItem* item, NXmlElement& element,
                                         const NString& key) const {
  if (item == nullptr) return false;
  std::vector<const NString*> names;
  for (const NPresetFolderItem* i = item; i != nullptr && i->parent != nullptr; i = i->parent)
    if (!i->name.IsEmpty()) names.push_back(&i->name);
  NXmlElement& path = element.AddSubItem(key);
  for (auto name = names.rbegin(); name != names.rend(); ++name)
    path.AddSubItem(kItem).SetAttribute(kId, NVariant(**name));
  return !names.empty();
}

// Follows the path as far as it still exists: with A, B stored and B gone the result is A, and
// with an empty path it is the root.
NPresetFolderItem* NPresetFolderTree::FindByPath(NXmlElement& element, const NString& key) const {
  if (mRoot == nullptr) return nullptr;
  NPresetFolderItem* item = mRoot;
  NXmlSubItemIterator it;
  for (it.Begin(element.GetOrAddSubItem(key), kItem); it.Next();) {
    NPresetFolderItem* child = FindChild(*item, it.Current()->GetAttributeText(kId, NString()));
    if (child == nullptr) break;
    item = child;
  }
  return item;
}

void NPresetFolderTree::ClearMarks(NPresetFolderItem& item) {
  std::vector<NPresetFolderItem*> pending{&item};
  while (!pending.empty()) {
    NPresetFolderItem* next = pending.back();
    pending.pop_back();
    next->SetCheck(0);
    next->SetOpen(false);
    for (auto& child : next->children)
      pending.push_back(child.get());
  }
}

bool NPresetFolderTree::SaveWindowState(NXmlElement& element) {
  element.Clear();
  bool wrote = SaveSelectedPath(mCurrent, element, kSelected);
  if (mRoot != nullptr) {
    // A closed root without check boxes would make SaveItemState skip the whole tree.
    if ((mOptions & kShowRoot) == 0) mRoot->SetOpen(true);
    // The call stands left of || so that it runs even when a path was already written.
    wrote = SaveItemState(*mRoot, element) || wrote;
  }
  return wrote;
}

void NPresetFolderTree::LoadWindowState(NXmlElement& element) {
  if (mRoot == nullptr) return;
  mCurrent = nullptr;
  // Needed because the saved state leaves out closed and unchecked items; without it their old
  // marks would survive the load.
  ClearMarks(*mRoot);
  LoadItemState(*mRoot, element);
  // The open states changed: the rows follow before the selection is shown.
  RebuildRows();
  NPresetFolderItem* selected = FindByPath(element, kSelected);
  if (selected != mCurrent) {
    mCurrent = selected;
    RevealItem(selected);
    mView.Invalidate();
    Fire(Changed, nullptr);
  }
}
