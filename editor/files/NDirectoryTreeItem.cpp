#include "editor/files/NDirectoryTreeItem.h"

void NDirectorySettings::Read(const NXmlElement&) {}
void NDirectorySettings::Load(NStream&) {}
void NDirectorySettings::LoadFromFolder(const NString&) {}

NDirectoryTreeItem::NDirectoryTreeItem(const NString&, bool rich, const NFileEntry&) : Rich(rich) {}
NDirectoryTreeItem::NDirectoryTreeItem(const NString& rootPath, bool rich)
    : IsRootItem(true), Rich(rich), RootPath(rootPath) {
  Name = rootPath;
}
NDirectoryTreeItem::~NDirectoryTreeItem() = default;
void NDirectoryTreeItem::Expand() {}
bool NDirectoryTreeItem::IsLeaf() { return true; }
NCaptionHandle NDirectoryTreeItem::GetCaption(uint8_t) const { return NCaptionHandle(); }
NString NDirectoryTreeItem::GetPath() const { return RootPath; }
NString NDirectoryTreeItem::GetRelativePath() const { return NString(); }
void NDirectoryTreeItem::Reload() {}
void NDirectoryTreeItem::SetName(const NString& name) { Name = name; }
NDirectoryTreeItem* NDirectoryTreeItem::GetListedChild(int32_t index) {
  EnsureListed();
  return GetChild(index);
}
void NDirectoryTreeItem::ListInto(const NString&) {}
void NDirectoryTreeItem::SortChildren() {}
void NDirectoryTreeItem::RelinkChildren() {}
