#include "presets/presetable/NPresetFolderItem.h"

namespace {

// Takes the items out of children onto the work list linked through next.
void PushChildren(std::vector<std::unique_ptr<NPresetFolderItem>>& children,
                  NPresetFolderItem*& work) {
  for (auto& child : children) {
    NPresetFolderItem* item = child.release();
    item->next = work;
    work = item;
  }
  children.clear();
}

} // namespace

void NPresetFolderItem::ClearChildren(bool freeStorage) {
  // Each item is emptied of its children before it is destroyed, so no
  // destructor below this one recurses; the work list needs no memory.
  NPresetFolderItem* work = nullptr;
  PushChildren(children, work);
  if (freeStorage) children.shrink_to_fit();
  while (work != nullptr) {
    NPresetFolderItem* item = work;
    work = item->next;
    PushChildren(item->children, work);
    delete item;
  }
}

void NPresetFolderItem::LinkChildren() {
  for (size_t i = 0; i < children.size(); ++i) {
    children[i]->previous = i > 0 ? children[i - 1].get() : nullptr;
    children[i]->next = i + 1 < children.size() ? children[i + 1].get() : nullptr;
  }
}
