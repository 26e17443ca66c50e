/*
 * Reads a tree of plain items from a GUI description and paints the parts of a tree's rows.
 * ReadItemTree makes a new root, which reads its own attributes and then its children recursively,
 * handing the item to select back up through the return values. The rows are rebuilt from the
 * finished tree before the control scrolls to that item. The painting helpers keep no state: they
 * take colours from the drawer, fade them with WithAlpha and read an item's state from flag bits.
 */
#include "controls/NTreeControl.h"

#include <algorithm>

#include "core/NException.h"
#include "io/NXmlElement.h"
#include "text/NFormat.h"

namespace {

// Style colours the rows are painted in.
constexpr int32_t kTextColour = 0;
constexpr int32_t kShapeColour = 1;

// Scales the colour's own alpha instead of replacing it. The + 1 lets an opaque colour take the
// given alpha exactly: (255 + 1) * 112 >> 8 is 112. A half-transparent one fades further: (128 +
// 1) * 112 >> 8 is 56.
NColor WithAlpha(uint32_t value, uint8_t alpha) {
  NColor colour(value);
  colour.Alpha = static_cast<uint8_t>((colour.Alpha + 1) * alpha >> 8);
  return colour;
}

void AddHelpLine(NXmlElement& element, const char* line) {
  element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(line));
}

void ReadFlag(NXmlElement& element, const NXmlKey& key, uint8_t& flags, uint8_t bit) {
  // An absent attribute leaves the bit as it was, so the item's default stands.
  if (!element.HasAttribute(key)) return;
  // GetAttribute takes no key and reads the attribute HasAttribute has just found, so no other
  // lookup may come between them.
  const bool on = element.GetAttribute().ToBool();
  flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

} // namespace

// -- The plain item -------------------------------------------------------------------

// Rows show one line, centred vertically.
NTreeItem::NTreeItem() : Caption(NString(), NCaptionHandle::kCentred) {}

NTreeItem::~NTreeItem() {
  // Data with any other ownership is left alone and stays the business of whoever supplied it.
  if (DataOwnership == kDataOwned) delete Data;
}

NTreeItem& NTreeItem::AddChild() { return Children.Append(new NTreeItem, this); }

NString NTreeItem::GetId() const {
  NString text;
  Caption.GetText(text);
  return text;
}

NTreeItem* NTreeItem::ReadAttributes(NXmlElement& element, int32_t depth) {
  // Tested before anything is read, so a deeply nested description ends in an exception instead of
  // using up the stack. The root is read at depth 1, so the deepest level accepted is
  // kMaxTreeDescriptionDepth - 1.
  if (depth >= kMaxTreeDescriptionDepth)
    throw NException::NExceptionFormatted(
        NString(), NFormat(NString("GUI description nested too deeply.")), kNExceptionGeneral);
  Caption.Edit().ReadAttributes(element);
  // The check state shares Flags with the other bits: the old state is cleared first, and the
  // number read is masked so that it cannot spill into them.
  if (element.HasAttribute("check"))
    Flags = static_cast<uint8_t>((Flags & ~NTreeItemFlags::kCheckMask) |
                                 (element.GetAttribute().ToInt() & NTreeItemFlags::kCheckMask));
  ReadFlag(element, "hascheckbox", Flags, NTreeItemFlags::kHasCheckBox);
  ReadFlag(element, "enabled", Flags, NTreeItemFlags::kEnabled);
  ReadFlag(element, "open", Flags, NTreeItemFlags::kOpen);
  // The last selected item in reading order wins: this item comes first, and each child whose
  // subtree reports a selection replaces the candidate.
  NTreeItem* candidate = nullptr;
  if (element.HasAttribute("selected") && element.GetAttribute().ToInt() != 0) candidate = this;
  try {
    NXmlSubItemIterator it;
    for (it.Begin(element, NString("item")); it.Next();)
      if (NTreeItem* selected = AddChild().ReadAttributes(*it.Current(), depth + 1))
        candidate = selected;
  } catch (...) {
    // Drops the children read so far; the rethrow then makes each level above do the same, up to
    // the root.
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
  OwnsRoot = true;
  NTreeItem* selected = root.ReadAttributes(element.GetOrAddSubItem(NString("item")), 1);
  RebuildRows();
  // A null result means that no item asked to be selected, and the current selection stays.
  if (selected && selected != Selected) {
    Selected = selected;
    ScrollToItem(selected);
    Invalidate();
  }
  if (element.HasAttribute("checkboxes")) ItemCheckBoxes = element.GetAttribute().ToBool();
  if (element.HasAttribute("showroot")) ShowRoot = element.GetAttribute().ToBool();
  // Runs after the items have read their own open flags, so the tree-wide value has the last word;
  // the rows are then rebuilt to match.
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

// Rectangles that do not meet give an inverted result: 0 to 10 against 20 to 30 yields Left 20 and
// Right 10. A caller has to test for that.
NRect Intersect(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// The selection is tinted in the shape colour.
void PaintRowBackground(NDrawer& drawer, const NRect& rect, uint8_t paintFlags) {
  // An unselected row draws nothing here, and the tint is partly transparent, so what lies beneath
  // shows through.
  if (paintFlags & NTreeItemFlags::kSelected)
    drawer.FillRectangle(rect, WithAlpha(drawer.GetColor(kShapeColour), 112), BlendMode::AlphaBlend);
}

void PaintLine(NDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  NPen pen;
  pen.Color = WithAlpha(drawer.GetColor(kTextColour), 96);
  drawer.Line(NPoint{x1, y1}, NPoint{x2, y2}, pen);
}

// A framed box with a minus, and a plus while closed.
void PaintExpander(NDrawer& drawer, const NRect& box, bool open) {
  const NColor frame = WithAlpha(drawer.GetColor(kTextColour), 160);
  drawer.Rectangle(box, frame, BlendMode::AlphaBlend);
  // The strokes stop two pixels short of the frame: in a box from 10 to 20 across, cx is 15 and
  // the minus runs from 12 to 18.
  const int32_t cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
  NPen pen;
  pen.Color = WithAlpha(drawer.GetColor(kTextColour), 255);
  drawer.Line(NPoint{box.Left + 2, cy}, NPoint{box.Right - 2, cy}, pen);
  if (!open) drawer.Line(NPoint{cx, box.Top + 2}, NPoint{cx, box.Bottom - 2}, pen);
}

// A frame; checked fills its inside, the third state half of it.
void PaintCheckBox(NDrawer& drawer, const NRect& box, uint8_t paintFlags) {
  const bool enabled = (paintFlags & NTreeItemFlags::kEnabled) != 0;
  drawer.Rectangle(box, WithAlpha(drawer.GetColor(kTextColour), enabled ? 255 : 112),
                   BlendMode::AlphaBlend);
  const int32_t check = paintFlags & NTreeItemFlags::kCheckMask;
  if (check == 0) return;
  // The inset keeps the mark clear of the frame: a box from 0 to 13 is filled from 3 to 10.
  const NRect mark{box.Left + 3, box.Top + 3, box.Right - 3, box.Bottom - 3};
  // Check value 2 is the third state and gets the fainter fill; the other nonzero values get the
  // full one.
  drawer.FillRectangle(mark, WithAlpha(drawer.GetColor(kShapeColour), check == 2 ? 112 : 255),
                       BlendMode::AlphaBlend);
}

} // namespace NTreeControlDetail
