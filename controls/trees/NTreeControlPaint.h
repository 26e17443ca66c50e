/*
 * Paints the part of the tree that the scroll position brings into the client area. Paint picks
 * the rows and sets a clip for each, PaintItem draws one row from background to check box, and
 * PaintLines adds the connectors and expander. Clip and drawer state belong to the caller and are
 * put back at the end. Positions follow from level and indent, as in the hit tests.
 */
#pragma once
// The tree template's painting: the visible rows, each clipped to its band,
// with lines, expanders, check boxes and captions. Included by
// NTreeControl.h.

#include "controls/scales/NScrollBar.h"
#include "controls/trees/NTreeControl.h"
#include "drawer/NDrawer.h"
#include "windows/styles/NStyleBase.h"

template <class Item>
void NTreeControlT<Item>::Paint(NDrawer& drawer) {
  if (!Root || RowHeight <= 0) return;
  NRect saved;
  drawer.GetClipRect(saved);
  const NRect area = NTreeControlDetail::Intersect(ClientRect, saved);
  if (!area.IsEmpty()) {
    drawer.SetClipRect(area);
    // Starts at the row cut by the upper edge: with rows 20 high and position 50, row 2 has its
    // top at -10 and shows its lower half.
    for (int32_t i = ScrollBar->Position / RowHeight; i < GetRowCount(); ++i) {
      const int32_t top = ClientRect.Top + i * RowHeight - ScrollBar->Position;
      if (top > area.Bottom) break;
      const int32_t bottom = top + RowHeight - 1;
      // Intersecting with area keeps a partly visible row inside both the client area and the
      // caller's clip.
      const NRect clip =
          NTreeControlDetail::Intersect({ClientRect.Left, top, ClientRect.Right, bottom}, area);
      if (clip.IsEmpty()) continue;
      drawer.SetClipRect(clip);
      PaintItem(drawer, {ClientRect.Left + 2, top, ClientRect.Right - 2, bottom}, ClientRect, i);
    }
  }
  drawer.SetClipRect(saved);
}

template <class Item>
void NTreeControlT<Item>::PaintItem(NDrawer& drawer, const NRect& rowRect, const NRect& clientRect,
                                    int32_t index) {
  Item* item = GetRow(index);
  if (!item) return;
  const bool enabled = (item->Flags & NTreeItemFlags::kEnabled) != 0;
  const uint8_t drawerState = drawer.GetState();
  drawer.SetState(enabled ? GetStateFlags() : GetStateFlags() & ~uint8_t{kStateEnabled});
  uint8_t paintFlags = item->Flags;
  // A disabled item is painted without the selection mark even when it is selected. The bit goes
  // only into the local copy, never into Flags.
  if (item == Selected && enabled) paintFlags |= NTreeItemFlags::kSelected;
  PaintRowBackground(drawer, rowRect, paintFlags, false);

  const int32_t x0 = clientRect.Left + LeftMargin;
  const int32_t x = x0 + GetLevel(*item) * Indent;
  const bool checkBox = ItemCheckBoxes && (item->Flags & NTreeItemFlags::kHasCheckBox);
  // With x 30, a box of 13 and spacing 4, the caption starts at 46; without a box it starts at x
  // itself.
  const int32_t content = checkBox ? x + CheckBoxSize - 1 + CheckBoxSpacing : x;
  if (ShowLines) PaintLines(drawer, *item, rowRect, x0, x);
  NCaptionHandle caption = GetItemCaption(*item, paintFlags);
  if (const NCaption* shown = caption.Get())
    shown->Paint(caption, drawer, {content, rowRect.Top, rowRect.Right, rowRect.Bottom}, 1, 255);
  if (checkBox) {
    // Centres the box: a row of 20 and a box of 13 give an offset of 10 - 6 = 4.
    const int32_t top = rowRect.Top + RowHeight / 2 - CheckBoxSize / 2;
    PaintRowCheckBox(drawer, {x, top, x + CheckBoxSize - 1, top + CheckBoxSize - 1}, paintFlags);
  }
  drawer.SetState(drawerState);
}

// Lines and expanders of one row; x0 is level 0, x the item's content.
template <class Item>
void NTreeControlT<Item>::PaintLines(NDrawer& drawer, Item& item, const NRect& row,
                                     int32_t x0, int32_t x) {
  NStyleBase* style = GetStyleInstance();
  if (!style) return;
  const auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    style->PaintTreeLine(this, drawer, x1, y1, x2, y2);
  };
  // The vertical line runs in the indent step before the content: x0 2, level 2, indent 14 and
  // offset 5 give 21.
  int32_t lx = x0 + (GetLevel(item) - 1) * Indent + LineOffset;
  const int32_t my = (row.Top + row.Bottom) / 2;
  // The last sibling's line ends at mid-row and forms a corner; others run on to the next row.
  const int32_t bottom = item.Next ? row.Bottom : my;
  if (item.CanOpen()) {
    // The lines stop at the expander's box: one through it would turn its
    // minus into a plus.
    const int32_t left = lx - ExpanderSize / 2, top = my - ExpanderSize / 2;
    const NRect box{left, top, left + ExpanderSize, top + ExpanderSize};
    line(lx, row.Top, lx, box.Top - 1);
    if (item.Next) line(lx, box.Bottom + 1, lx, bottom);
    line(box.Right + 1, my, x - LineGap, my);
    style->PaintTreeExpander(this, drawer, box, (box.Left + box.Right) / 2,
                             (box.Top + box.Bottom) / 2, (item.Flags & NTreeItemFlags::kOpen) != 0);
  } else {
    line(lx, row.Top, lx, bottom);
    line(lx, my, x - LineGap, my);
  }
  // Each ancestor's column lies one indent further left. It gets a line only if a later sibling
  // follows below; a hidden root has no column.
  for (const Item* up = item.Parent; up && (ShowRoot || up != Root); up = up->Parent) {
    lx -= Indent;
    if (up->Next) line(lx, row.Top, lx, row.Bottom);
  }
}
