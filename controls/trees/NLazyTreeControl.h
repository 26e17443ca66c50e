#pragma once
// A tree over items that list their children on demand, such as folders
// whose sub-folders are read from the disk only when the folder opens.
// Children exist while an item is open or while the tree needs to look
// inside it (the rows of a hidden root, the stored state, the leaf test);
// closing an item releases its subtree, so opening it again lists afresh.
// GUI thread.

#include <cstdint>

#include "controls/trees/NTreeControl.h"

// The item interface: a concrete item lists its children in Expand and
// builds its caption for each paint.
class NLazyTreeItem {
public:
  // Enabled, with a check box, unchecked and closed: a listed item opens
  // only when asked, so listing never runs down a whole subtree.
  static constexpr uint8_t kNewFlags = NTreeItemFlags::kEnabled | NTreeItemFlags::kHasCheckBox;

  NLazyTreeItem() = default;
  explicit NLazyTreeItem(const NString& name) : Name(name) {}
  NLazyTreeItem(const NLazyTreeItem&) = delete;
  NLazyTreeItem& operator=(const NLazyTreeItem&) = delete;
  virtual ~NLazyTreeItem() = default;

  // Appends the item's children (AddChild) to the empty list.
  virtual void Expand() = 0;
  // Whether the item has no children; the default lists the item to see.
  virtual bool IsLeaf();
  // What the item's row shows.
  virtual NCaptionHandle GetCaption(uint8_t paintFlags) const = 0;

  // Appends child (taken over) to Children.
  NLazyTreeItem& AddChild(NLazyTreeItem* child) { return Children.Append(child, this); }

  // The item concept of NTreeControlT.
  NString GetId() const { return Name; }
  bool CanOpen() { return !IsLeaf(); }
  // Expand, once, unless the children are listed.
  void EnsureListed();
  // The children deleted with their subtrees; listed again when next needed.
  void ForgetChildren();

  NLazyTreeItem* Parent = nullptr;
  NLazyTreeItem* Next = nullptr;
  NLazyTreeItem* Previous = nullptr;
  int32_t Depth = 0;
  NTreeItemListT<NLazyTreeItem> Children;
  uint8_t Flags = kNewFlags;
  // Children holds what Expand listed.
  bool Listed = false;
  // The item's id in the stored state.
  NString Name;
};

// The tree over lazily listed items. Its state lists only what it must:
// storing never lists below an item that was never listed, and loading
// releases what it closes.
class NLazyTreeControl : public NTreeControlT<NLazyTreeItem> {
public:
  NLazyTreeControl(NControl* parent, const NString& name);
  ~NLazyTreeControl() override;

  // Lists item before its children are visited; a child that was never
  // listed gets only its check stored.
  bool StoreItem(NLazyTreeItem& item, NXmlElement& element) override;
  // A closed item releases its children; an item is listed before a stored
  // child is looked up in it. The call on the root ends, with OpenOnClick,
  // by closing and releasing the root's children.
  void LoadItem(NLazyTreeItem& item, NXmlElement& element) override;

private:
  static void Close(NLazyTreeItem& item);
  void CloseBelowRoot();
};
