#pragma once
// The tree template's stored state: which items are open, which are checked
// and which one is selected, in the control's window-state element, each
// item named by its id (its caption text for plain items) so the state
// survives a rebuild of the items. Items with an empty id cannot be named:
// they and their subtrees are never written, and they are left out of the
// selection path.
//
// The element's form:
//   <E open="1" check="1">           the root's state
//     <item id="A" open="1">         a child of the root, and so on down
//       <item id="B" check="1"/>
//     </item>
//     <selected><item id="A"/><item id="B"/></selected>
//   </E>
//
// Included where the template is instantiated for an item type
// (NTreeControlState.cpp for plain items).

#include <vector>

#include "controls/trees/NTreeControl.h"
#include "io/xml/NXmlElement.h"

namespace NTreeControlDetail {
inline const NString& ItemElementName() {
  static const NString name("item");
  return name;
}
inline const NString& SelectedElementName() {
  static const NString name("selected");
  return name;
}
inline NVariant StoredOne() { return NVariant(static_cast<int8_t>(1)); }
} // namespace NTreeControlDetail

// -- Saving -------------------------------------------------------------------------

template <class Item>
bool NTreeControlT<Item>::SaveWindowState(NXmlElement& element) {
  element.Clear();
  bool wrote = NItemListControl::SaveWindowState(element);
  if (StoreSelectedPath(Selected, element, NTreeControlDetail::SelectedElementName())) wrote = true;
  if (Root) {
    if (!ShowRoot) Root->Flags |= NTreeItemFlags::kOpen;
    StoreItem(*Root, element);
  }
  return wrote;
}

template <class Item>
bool NTreeControlT<Item>::StoreCheck(Item& item, NXmlElement& element) {
  if (!ItemCheckBoxes || (item.Flags & NTreeItemFlags::kCheckMask) == 0) return false;
  element.SetAttribute("check", NTreeControlDetail::StoredOne());
  return true;
}

// The children of a closed item are visited only when checks are written.
template <class Item>
bool NTreeControlT<Item>::StoreItem(Item& item, NXmlElement& element) {
  bool wrote = StoreCheck(item, element);
  if (item.Flags & NTreeItemFlags::kOpen) {
    element.SetAttribute("open", NTreeControlDetail::StoredOne());
    wrote = true;
  } else if (!ItemCheckBoxes) {
    return wrote;
  }
  for (Item* child : item.Children) {
    const NString id = child->GetId();
    if (id.IsEmpty()) continue;
    NXmlElement& sub = element.AddSubItem(NTreeControlDetail::ItemElementName());
    sub.SetAttribute("id", NVariant(id));
    if (StoreItem(*child, sub))
      wrote = true;
    else
      sub.Delete();
  }
  return wrote;
}

template <class Item>
bool NTreeControlT<Item>::StoreSelectedPath(Item* item, NXmlElement& element,
                                            const NString& name) {
  if (!item) return false;
  std::vector<NString> ids;
  for (Item* step = item; step && step != Root; step = step->Parent) {
    NString id = step->GetId();
    if (!id.IsEmpty()) ids.push_back(std::move(id));
  }
  NXmlElement& path = element.AddSubItem(name);
  for (auto id = ids.rbegin(); id != ids.rend(); ++id)
    path.AddSubItem(NTreeControlDetail::ItemElementName()).SetAttribute("id", NVariant(*id));
  return !ids.empty();
}

// -- Loading ------------------------------------------------------------------------

// The rows are rebuilt from the loaded open states before the selection is
// shown, so no row is left naming an item the load closed or released.
template <class Item>
void NTreeControlT<Item>::LoadWindowState(NXmlElement& element) {
  NItemListControl::LoadWindowState(element);
  if (!Root) return;
  Selected = PendingScrollItem = nullptr;
  ClearOpenAndChecks(*Root);
  LoadItem(*Root, element);
  Item* found = FindItemByPath(element, NTreeControlDetail::SelectedElementName());
  if (found && found != Root) OpenAncestors(found);
  Selected = found;
  RebuildRows();
  ScrollToItem(Selected);
  Invalidate();
  if (found) PostListEvent(OnSelectionChanged);
}

template <class Item>
void NTreeControlT<Item>::ClearOpenAndChecks(Item& item) {
  constexpr uint8_t kCleared = NTreeItemFlags::kOpen | NTreeItemFlags::kCheckMask;
  std::vector<Item*> pending{&item};
  while (!pending.empty()) {
    Item* next = pending.back();
    pending.pop_back();
    next->Flags &= static_cast<uint8_t>(~kCleared);
    pending.insert(pending.end(), next->Children.begin(), next->Children.end());
  }
}

template <class Item>
void NTreeControlT<Item>::LoadItem(Item& item, NXmlElement& element) {
  if (ItemCheckBoxes) {
    const int32_t check = element.HasAttribute("check") ? element.GetAttribute().ToInt() : 0;
    item.Flags = static_cast<uint8_t>((item.Flags & ~NTreeItemFlags::kCheckMask) |
                                      (check & NTreeItemFlags::kCheckMask));
  }
  const bool open = element.HasAttribute("open") && element.GetAttribute().ToInt() != 0;
  item.Flags = static_cast<uint8_t>(open ? item.Flags | NTreeItemFlags::kOpen
                                         : item.Flags & ~NTreeItemFlags::kOpen);
  NXmlSubItemIterator it;
  for (it.Begin(element, NTreeControlDetail::ItemElementName()); it.Next();) {
    const int32_t index = FindChildById(item, it.Current()->GetAttributeText("id", NString()));
    if (index >= 0) LoadItem(*item.Children[index], *it.Current());
  }
  // Closing the root's children once the whole tree is read leaves open only
  // the path to the selection that loading opens afterwards.
  if (OpenOnClick && &item == Root) {
    SetOpenAll(Root, false, false);
    Refresh();
  }
}

// A step into a child lists the current item first, so the path reaches
// items whose parents were released while closed.
template <class Item>
Item* NTreeControlT<Item>::FindItemByPath(NXmlElement& element, const NString& name) {
  NXmlElement* path = element.FindSubItem(name);
  if (!path) {
    element.AddSubItem(name);
    return Root;
  }
  Item* item = Root;
  NXmlSubItemIterator it;
  for (it.Begin(*path, NTreeControlDetail::ItemElementName()); item && it.Next();) {
    item->EnsureListed();
    const int32_t index = FindChildById(*item, it.Current()->GetAttributeText("id", NString()));
    if (index < 0) break;
    item = item->Children[index];
  }
  return item;
}

template <class Item>
int32_t NTreeControlT<Item>::FindChildById(Item& item, const NString& id) const {
  if (id.IsEmpty()) return -1;
  for (int32_t i = 0; i < item.Children.Count(); ++i)
    if (EqualsNoCase(item.Children[i]->GetId(), id)) return i;
  return -1;
}
