/*
 * Builds a tree of plain items from an XML description and holds the help and geometry helpers
 * that do not depend on the item type. ReadItemTree installs an empty root, which reads itself and
 * its sub-elements recursively while the selection candidate travels back up through the return
 * values. The rows are derived from the open bits, so they are rebuilt after those bits change.
 */
#include "controls/trees/NTreeControl.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NFormat.h"

namespace {

void AddHelpLine(NXmlElement& element, const char* line) {
  element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(line));
}

// A missing attribute leaves the bit as it was. GetAttribute takes no key and reads what
// HasAttribute just found, so the two calls belong together. With flags 0x34, a false "open"
// clears 0x10 and gives 0x24.
void ReadFlag(NXmlElement& element, const NXmlKey& key, uint8_t& flags, uint8_t bit) {
  if (!element.HasAttribute(key)) return;
  const bool on = element.GetAttribute().ToBool();
  flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

} // namespace

// -- The plain item -------------------------------------------------------------------

// Rows show one line, centred vertically.
NTreeItem::NTreeItem() : Caption(NString(), NCaptionHandle::kCentred) {}

NTreeItem::~NTreeItem() {
  // Runs before the members are destroyed, so an item's own Data goes before its children.
  if (DataOwnership == kDataOwned) delete Data;
}

NTreeItem& NTreeItem::AddChild() { return Children.Append(new NTreeItem, this); }

NString NTreeItem::GetId() const {
  NString text;
  Caption.GetText(text);
  return text;
}

NTreeItem* NTreeItem::ReadAttributes(NXmlElement& element, int32_t depth) {
  if (depth >= kMaxTreeDescriptionDepth)
    throw NException::NExceptionFormatted(
        NString(), NFormat(NString("GUI description nested too deeply.")), kNExceptionGeneral);
  Caption.Edit().ReadAttributes(element);
  // Only the two low bits are taken over: a value of 5 is stored as state 1 and leaves the other
  // flags alone.
  if (element.HasAttribute("check"))
    Flags = static_cast<uint8_t>((Flags & ~NTreeItemFlags::kCheckMask) |
                                 (element.GetAttribute().ToInt() & NTreeItemFlags::kCheckMask));
  ReadFlag(element, "hascheckbox", Flags, NTreeItemFlags::kHasCheckBox);
  ReadFlag(element, "enabled", Flags, NTreeItemFlags::kEnabled);
  ReadFlag(element, "open", Flags, NTreeItemFlags::kOpen);
  NTreeItem* candidate = nullptr;
  if (element.HasAttribute("selected") && element.GetAttribute().ToInt() != 0) candidate = this;
  try {
    NXmlSubItemIterator it;
    for (it.Begin(element, NString("item")); it.Next();)
      if (NTreeItem* selected = AddChild().ReadAttributes(*it.Current(), depth + 1))
        candidate = selected;
  } catch (...) {
    // Each level drops its children as the exception passes, so no half-read subtree stays behind.
    Children.Clear(false, true);
    throw;
  }
  return candidate;
}

// -- The tree over plain items ----------------------------------------------------------

NTreeControl::NTreeControl(NControl* parent, const NString& name)
    : NTreeControlT<NTreeItem>(parent, name) {}

NTreeControl::~NTreeControl() = default;

void NTreeControl::ReadItemTree(NXmlElement& element) {
  ReadAttributes(element);
  NTreeItem& root = NewRoot();
  // Set only after NewRoot, which releases the previous root under the ownership flag that applied
  // to it.
  OwnsRoot = true;
  NTreeItem* selected = root.ReadAttributes(element.GetOrAddSubItem(NString("item")), 1);
  RebuildRows();
  // RebuildRows falls back to the first row when it does not meet the selection; a candidate from
  // the description overrides that.
  if (selected && selected != Selected) {
    Selected = selected;
    ScrollToItem(selected);
    Invalidate();
  }
  if (element.HasAttribute("checkboxes")) ItemCheckBoxes = element.GetAttribute().ToBool();
  if (element.HasAttribute("showroot")) ShowRoot = element.GetAttribute().ToBool();
  // Leaves the root's own open bit alone. If closing hides the selected item, RebuildRows moves
  // the selection to the first row.
  if (element.HasAttribute("open") && Root) {
    SetOpenAll(Root, element.GetAttribute().ToBool(), false);
    RebuildRows();
  }
}

// -- Shared pieces ------------------------------------------------------------------------

namespace NTreeControlDetail {

void ExportTreeHelp(NXmlElement& element) {
  element.SetAttribute("controlname", NVariant(NString::FromAnsi("Tree-control")));
  AddHelpLine(element, "<control>Left mouse button</control> selects an item. If you click on a "
                       "check-box, the item will be checked/unchecked.");
  AddHelpLine(element, "<control>Mouse-wheel</control>, <control>Up</control> and "
                       "<control>Down</control> arrow keys, <control>Page Up</control> and "
                       "<control> Page Down</control> move the selection.");
  AddHelpLine(element, "<control>Enter</control> opens/closes the selected item.");
  AddHelpLine(element, "<control>Space</control> checks or unchecks the selected item.");
  AddHelpLine(element, "<control>Home</control> key selects the topmost item, "
                       "<control>End</control> selects the last one.");
}

// Disjoint input gives Left past Right or Top past Bottom, so the painting code tests IsEmpty
// before using the result.
NRect Intersect(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

} // namespace NTreeControlDetail
