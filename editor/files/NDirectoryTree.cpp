#include "editor/files/NDirectoryTree.h"

NDirectoryTree::NDirectoryTree(NControl* parent, const NString& name, const NString&, bool,
                               bool rich)
    : NLazyTreeControl(parent, name), mRich(rich) {}
NDirectoryTree::~NDirectoryTree() = default;
void NDirectoryTree::SetRoot(const NString&, bool, bool) {}
NString NDirectoryTree::GetItemPath(const NDirectoryTreeItem*) const { return NString(); }
NDirectoryTreeItem* NDirectoryTree::Find(const NString&, bool) { return nullptr; }
void NDirectoryTree::SelectPath(const NString&, bool) {}
void NDirectoryTree::SelectAbsolutePath(const NString&, bool) {}
void NDirectoryTree::RemoveItem(NDirectoryTreeItem*, bool) {}
void NDirectoryTree::CreateButtons(NSideLayout*, bool) {}
bool NDirectoryTree::SaveWindowState(NXmlElement& element) {
  return NLazyTreeControl::SaveWindowState(element);
}
void NDirectoryTree::LoadWindowState(NXmlElement& element) {
  NLazyTreeControl::LoadWindowState(element);
}
NCaptionHandle NDirectoryTree::GetItemCaption(NLazyTreeItem& item, uint8_t paintFlags) {
  return item.GetCaption(paintFlags);
}
void NDirectoryTree::OnCreate(NControlEventData&) {}
void NDirectoryTree::OnRename(NControlEventData&) {}
void NDirectoryTree::OnDelete(NControlEventData&) {}
void NDirectoryTree::OnQuickRoot(NControlEventData&) {}
void NDirectoryTree::OnDrives(NControlEventData&) {}
void NDirectoryTree::OnDriveChosen(int64_t) {}
void NDirectoryTree::OnFavourites(NControlEventData&) {}
void NDirectoryTree::OnFavouriteChosen(int64_t) {}
NString NDirectoryTree::GetFavouritesPath() { return NString(); }
void NDirectoryTree::ReadFavourites(const NXmlElement&, NStringArray&) {}
