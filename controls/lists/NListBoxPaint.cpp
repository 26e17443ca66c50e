// The list box's painting: the visible rows, each clipped to its rectangle,
// with the style's row background and check box.

#include <algorithm>

#include "controls/lists/NListBox.h"
#include "controls/scales/NScrollBar.h"
#include "drawer/NDrawer.h"

namespace {

NRect Intersect(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

} // namespace

void NListBox::Paint(NDrawer& drawer) {
  if (!Model) return;
  Model->Refresh();
  NRect saved;
  drawer.GetClipRect(saved);
  const NRect area = Intersect(ClientRect, saved);
  if (RowHeight > 0 && !area.IsEmpty()) {
    const int32_t count = Model->GetCount();
    for (int32_t index = (ScrollBar->Position / RowHeight) * ColumnCount; index < count; ++index) {
      NRect rect;
      GetItemRect(rect, index);
      if (rect.Top > ClientRect.Bottom) break;
      const NRect clip = Intersect(rect, area);
      if (clip.IsEmpty()) continue;
      drawer.SetClipRect(clip);
      PaintItem(drawer, rect, index);
    }
  }
  drawer.SetClipRect(saved);
}

void NListBox::PaintItem(NDrawer& drawer, const NRect& rect, int32_t index) {
  NListItem* item = GetItem(index);
  if (!item) return;
  uint8_t state = 0;
  item->GetState(state);
  const bool isCurrent = index == CurrentIndex;
  if (isCurrent && !IsMultiSelect()) state |= NListItem::kStateSelected;
  const bool enabled = (GetStateFlags() & kStateEnabled) && item->IsEnabled();
  if (item->CustomPaint(*this, drawer, rect, state, index)) return;

  const uint8_t drawerState = drawer.GetState();
  drawer.SetState(enabled ? 1 : 0);
  uint32_t fill = 0, frame = 0;
  if (item->GetColors(*this, state, rect, fill, frame)) {
    if (NColor(fill).Alpha) drawer.FillRectangle(rect, NColor(fill), BlendMode::AlphaBlend);
    if (NColor(frame).Alpha) drawer.Rectangle(rect, NColor(frame), BlendMode::AlphaBlend);
  } else {
    PaintRowBackground(drawer, rect, state, isCurrent && IsMultiSelect());
  }
  int32_t captionLeft = rect.Left;
  if (ItemCheckBoxes && item->HasCheckBox()) {
    const NRect box = GetCheckBoxRect(rect);
    PaintRowCheckBox(drawer, box, state);
    captionLeft = box.Right + CheckBoxSpacing;
  }
  NCaptionHandle caption;
  item->GetCaption(caption, *this, state);
  PaintItemCaption(drawer, caption, {captionLeft, rect.Top, rect.Right, rect.Bottom}, enabled,
                   index);
  drawer.SetState(drawerState);
}

void NListBox::PaintItemCaption(NDrawer& drawer, NCaptionHandle& caption, const NRect& rect,
                                bool enabled, int32_t index) {
  (void)index;
  const NCaption* shown = caption.Get();
  if (!shown) return;
  const uint8_t drawerState = drawer.GetState();
  drawer.SetState(enabled ? 1 : 0);
  shown->Paint(caption, drawer, {rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom}, -1, 255);
  drawer.SetState(drawerState);
}
