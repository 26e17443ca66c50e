#include "controls/trees/NLazyTreeControl.h"

#include "controls/trees/NTreeControlState.h"

// -- Items --------------------------------------------------------------------------

bool NLazyTreeItem::IsLeaf() {
  EnsureListed();
  return Children.Count() == 0;
}

void NLazyTreeItem::EnsureListed() {
  if (Listed) return;
  Listed = true;
  Expand();
}

void NLazyTreeItem::ForgetChildren() {
  Children.Clear(false, true);
  Listed = false;
}

// -- The tree -----------------------------------------------------------------------

NLazyTreeControl::NLazyTreeControl(NControl* parent, const NString& name)
    : NTreeControlT<NLazyTreeItem>(parent, name) {}

NLazyTreeControl::~NLazyTreeControl() = default;

bool NLazyTreeControl::StoreItem(NLazyTreeItem& item, NXmlElement& element) {
  bool wrote = StoreCheck(item, element);
  if (item.Flags & NTreeItemFlags::kOpen) {
    element.SetAttribute("open", NTreeControlDetail::StoredOne());
    wrote = true;
  } else if (!ItemCheckBoxes) {
    return wrote;
  }
  item.EnsureListed();
  for (NLazyTreeItem* child : item.Children) {
    if (child->Name.IsEmpty()) continue;
    NXmlElement& sub = element.AddSubItem(NTreeControlDetail::ItemElementName());
    sub.SetAttribute("id", NVariant(child->Name));
    if (child->Listed ? StoreItem(*child, sub) : StoreCheck(*child, sub))
      wrote = true;
    else
      sub.Delete();
  }
  return wrote;
}

void NLazyTreeControl::LoadItem(NLazyTreeItem& item, NXmlElement& element) {
  if (ItemCheckBoxes) {
    const int32_t check = element.HasAttribute("check") ? element.GetAttribute().ToInt() : 0;
    item.Flags = static_cast<uint8_t>((item.Flags & ~NTreeItemFlags::kCheckMask) |
                                      (check & NTreeItemFlags::kCheckMask));
  }
  if (element.HasAttribute("open") && element.GetAttribute().ToInt() != 0)
    item.Flags |= NTreeItemFlags::kOpen;
  else
    Close(item);
  NXmlSubItemIterator it;
  for (it.Begin(element, NTreeControlDetail::ItemElementName()); it.Next();) {
    const NString id = it.Current()->GetAttributeText("id", NString());
    if (id.IsEmpty()) continue;
    item.EnsureListed();
    const int32_t index = FindChildById(item, id);
    if (index >= 0) LoadItem(*item.Children[index], *it.Current());
  }
  if (OpenOnClick && &item == Root) CloseBelowRoot();
}

void NLazyTreeControl::Close(NLazyTreeItem& item) {
  item.Flags &= static_cast<uint8_t>(~NTreeItemFlags::kOpen);
  item.ForgetChildren();
}

// The root's ancestors are closed but keep their children: releasing them
// would release the root itself.
void NLazyTreeControl::CloseBelowRoot() {
  Root->EnsureListed();
  for (NLazyTreeItem* child : Root->Children) Close(*child);
  for (NLazyTreeItem* up = Root->Parent; up; up = up->Parent)
    up->Flags &= static_cast<uint8_t>(~NTreeItemFlags::kOpen);
  Refresh();
}

// The template's stored state over lazily listed items.
template bool NTreeControlT<NLazyTreeItem>::SaveWindowState(NXmlElement&);
template void NTreeControlT<NLazyTreeItem>::LoadWindowState(NXmlElement&);
template bool NTreeControlT<NLazyTreeItem>::StoreItem(NLazyTreeItem&, NXmlElement&);
template void NTreeControlT<NLazyTreeItem>::LoadItem(NLazyTreeItem&, NXmlElement&);
template bool NTreeControlT<NLazyTreeItem>::StoreCheck(NLazyTreeItem&, NXmlElement&);
template bool NTreeControlT<NLazyTreeItem>::StoreSelectedPath(NLazyTreeItem*, NXmlElement&,
                                                              const NString&);
template NLazyTreeItem* NTreeControlT<NLazyTreeItem>::FindItemByPath(NXmlElement&,
                                                                     const NString&);
template int32_t NTreeControlT<NLazyTreeItem>::FindChildById(NLazyTreeItem&,
                                                             const NString&) const;
template void NTreeControlT<NLazyTreeItem>::ClearOpenAndChecks(NLazyTreeItem&);
