/*
 * Shows the items of a model in equally high rows, over one or more columns, behind a vertical
 * scroll bar. Actualise brings the control in step with the model: it clamps the current index,
 * then computes the row height, the columns and the scroll range, in that order because the later
 * steps use the earlier results. HitTest, GetItemRect and ScrollToItem convert between indices and
 * pixels from that shared state, with items running along a row first: index = row * ColumnCount +
 * column. A null model behaves as an empty list.
 */
#include "controls/lists/NListBox.h"

#include <algorithm>

#include "controls/scales/NScrollBar.h"
#include "controls/standard/NWindowPainter.h"
#include "graphics/fonts/NFont.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBase.h"

namespace {

// Pitch of a counted column beyond its widest caption.
constexpr int32_t kColumnGap = 20;

void AddHelpLine(NXmlElement& element, const char* line) {
  element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(line));
}

void SetFlag(uint8_t& flags, uint8_t bit, bool on) {
  flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

void ReadFlag(NXmlElement& element, const NXmlKey& key, uint8_t& flags, uint8_t bit) {
  // An absent attribute leaves the bit as it was. GetAttribute takes no key, so it has to follow
  // the HasAttribute call that found the attribute.
  if (element.HasAttribute(key)) SetFlag(flags, bit, element.GetAttribute().ToBool());
}

int32_t Width(const NRect& rect) { return rect.Right - rect.Left + 1; }
int32_t Height(const NRect& rect) { return rect.Bottom - rect.Top + 1; }

} // namespace

NListBox::NListBox(NControl* parent, const NString& name) : NItemListControl(parent, name) {
  StyleElement = kElementControl;
  TextEffect = false;
  ScrollBar->OnChange.Connect(*this, &NListBox::OnScrollChanged);
}

NListBox::~NListBox() {
  if (Flags & kOwnsModel) delete Model;
}

void NListBox::OnScrollChanged(NControlEventData& data) {
  (void)data;
  Invalidate();
}

// -- Model ----------------------------------------------------------------------

void NListBox::SetModel(NListModel* model, bool owns) {
  // Setting the same model again only updates the ownership flag instead of deleting the object
  // still in use. Nothing is measured here; the row height and scroll range follow in the next
  // Actualise.
  if (model != Model && (Flags & kOwnsModel)) delete Model;
  Model = model;
  SetFlag(Flags, kOwnsModel, owns);
}

int32_t NListBox::GetCount() const { return Model ? Model->GetCount() : 0; }

NListItem* NListBox::GetItem(int32_t index) const {
  // GetCount is 0 without a model, so the range test also keeps a null Model from being
  // dereferenced.
  return index >= 0 && index < GetCount() ? &Model->GetItem(index) : nullptr;
}

void NListBox::GetItemState(uint8_t& state, int32_t index) const {
  if (NListItem* item = GetItem(index))
    item->GetState(state);
  else
    state = NListItem::kStateEnabled;
}

bool NListBox::ShowsCheckBox(int32_t index) const {
  const NListItem* item = GetItem(index);
  return ItemCheckBoxes && item && item->HasCheckBox();
}

// -- Attributes -----------------------------------------------------------------

void NListBox::ReadAttributes(NXmlElement& element) {
  NItemListControl::ReadAttributes(element);
  ReadFlag(element, "multiselect", Flags, kMultiSelect);
  ReadFlag(element, "selectonmove", Flags, kSelectOnMove);
  ReadFlag(element, "itemmovable", Flags, kItemMovable);
  if (element.HasAttribute("columncount")) ColumnCount = element.GetAttribute().ToInt();
  if (element.HasAttribute("columnwidth")) ColumnWidth = element.GetAttribute().ToInt();
  ReadFlag(element, "computecolumncount", Flags, kComputeColumnCount);
  ReadSelected(element);
}

void NListBox::ReadSelected(NXmlElement& element) {
  if (!element.HasAttribute("selected")) return;
  const int32_t index = element.GetAttribute().ToInt();
  if (index >= 0 && index < GetCount()) SelectItem(index, false);
}

void NListBox::ReadItemList(NXmlElement& element) {
  ReadAttributes(element);
  auto* model = new NItemArrayModel(true);
  SetModel(model, true);
  NXmlSubItemIterator it;
  for (it.Begin(element, NString("item")); it.Next();)
    static_cast<NListTextItem&>(model->Add(new NListTextItem)).ReadAttributes(*it.Current());
  // Repeated because ReadAttributes looked at the selection before the new items existed, when the
  // index was tested against the previous model, if any.
  ReadSelected(element);
  if (element.HasAttribute("checkboxes")) ItemCheckBoxes = element.GetAttribute().ToBool();
}

// -- Measuring and placement ----------------------------------------------------

void NListBox::ComputeRowHeight() {
  NStyleBase* style = GetStyleInstance();
  if (FixedItemHeight < 1) {
    RowHeight = 0;
    if (Model) {
      Model->Refresh();
      const int32_t client = Width(ClientRect);
      const int32_t available = client >= 2 ? client : 0;
      const int32_t checkRoom = 2 * CheckBoxSpacing + CheckBoxSize;
      for (int32_t i = 0; i < Model->GetCount(); ++i) {
        const int32_t width = available > 0 && ShowsCheckBox(i) ? available - checkRoom : available;
        // All rows share the height of the tallest item. The current item is measured as such,
        // which is why Actualise clamps CurrentIndex before it comes here.
        RowHeight = std::max(RowHeight, Model->GetItem(i).Measure(*this, width, i == CurrentIndex));
      }
    }
  } else {
    const int32_t fixed = HeightScaled || !style ? FixedItemHeight : style->ScaleY(FixedItemHeight);
    const int32_t line = style ? style->GetFont(Font, this).GetTextSize(NString("Xg")).Height : 0;
    // A fixed height too small for a line of text is raised: 10 with a text height of 14 gives 14.
    RowHeight = std::max(fixed, line);
  }
  if (style) {
    RowHeight = std::max(RowHeight, style->ScaleY(style->GetMetric(kMetricItemHeight)));
    CheckBoxSize = style->ScaleX(style->GetMetric(kMetricCheckBoxSize));
  }
}

void NListBox::GetExtraSize(int32_t& x, int32_t& y) {
  // Runs first because it sets RowHeight and, with a style, CheckBoxSize, both used below.
  ComputeRowHeight();
  x = (2 * CheckBoxSpacing + CheckBoxSize) * ColumnCount;
  y = MinVisibleRows * RowHeight;
}

void NListBox::Realign() {
  NItemListControl::Realign();
  DragOrigin = DragTarget = -1;
  Actualise();
}

void NListBox::Actualise() {
  if (!Model) {
    ScrollBar->Minimum = 0;
    ScrollBar->Maximum = 1;
    ScrollBar->PageSize = 1;
    ScrollBar->Position = 0;
    ScrollBar->Enable(true);
    ScrollBar->Invalidate();
    ScrollBar->Enable(false);
  } else {
    Model->Refresh();
    const int32_t count = Model->GetCount();
    ClampCurrentIndex(count);
    ComputeRowHeight();
    ComputeColumns(count);
    UpdateScrollRange(count);
    if (IsMultiSelect() && (Flags & kKeepOneSelected) && !AnySelected())
      SetItemSelected(CurrentIndex, true, false);
  }
  if (PendingScrollIndex >= 0) {
    const int32_t index = PendingScrollIndex;
    // Cleared before the call, since ScrollToItem sets it again when the row height is still 0.
    PendingScrollIndex = -1;
    ScrollToItem(index);
  }
  Invalidate();
}

void NListBox::ClampCurrentIndex(int32_t count) {
  // No current item stays none: a row shown selected is one a click or a key
  // made current, never one the refresh picked.
  if (CurrentIndex < 0) {
    CurrentIndex = -1;
    return;
  }
  // Moves forward only. If every item from here to the end is disabled, the index reaches count
  // and the last line brings it back to the final item; an empty list gives 0.
  if (Flags & kSkipDisabled)
    while (CurrentIndex < count && !Model->GetItem(CurrentIndex).IsEnabled()) ++CurrentIndex;
  CurrentIndex = std::max(std::min(CurrentIndex, count - 1), 0);
}

void NListBox::ComputeColumns(int32_t count) {
  const int32_t client = Width(ClientRect);
  if ((Flags & kComputeColumnCount) && count >= 2) {
    NMeasuringDrawer measuring(*this);
    int32_t widest = 0;
    for (int32_t i = 0; i < count; ++i) {
      uint8_t state = 0;
      NListItem& item = Model->GetItem(i);
      item.GetState(state);
      NCaptionHandle caption;
      item.GetCaption(caption, *this, state);
      if (const NCaption* shown = caption.Get()) {
        int32_t width = 0, height = 0;
        shown->GetSize(caption, measuring.Get(), width, height);
        widest = std::max(widest, width);
      }
    }
    // A client width of 300 and a widest caption of 80 give 300 / 100 = 3 columns. The bounds keep
    // at least one column and no more than there are items.
    ColumnCount = std::clamp(client / (widest + kColumnGap), 1, count);
  } else if (Flags & kComputeColumnCount) {
    ColumnCount = 1;
  }
  // Keeps the divisor below from being 0. The division may leave unused pixels at the right: 100
  // in three columns makes 33 each and leaves 1.
  ColumnCount = std::max(ColumnCount, 1);
  ColumnWidth = client / ColumnCount;
}

void NListBox::UpdateScrollRange(int32_t count) {
  // Rounded up so that a partly filled last row counts: 10 items in 3 columns take 4 rows.
  const int32_t rows = (count + ColumnCount - 1) / ColumnCount;
  const int32_t content = rows * RowHeight;
  int32_t position = ScrollBar->Position;
  // The last position that was not negative is kept, and it stands in when the scroll bar holds a
  // negative one.
  if (position >= 0)
    mRememberedPosition = position;
  else if (mRememberedPosition >= 0)
    position = mRememberedPosition;
  const int32_t page = std::max(std::min(content, Height(ClientRect)), 1);
  ScrollBar->Minimum = 0;
  ScrollBar->Maximum = content - 1;
  ScrollBar->PageSize = page;
  // Keeps the last page full: with a content of 200 and a page of 50, position 180 becomes 150.
  // Empty content gives content - page = -1, which the outer max turns into 0.
  ScrollBar->Position = std::max(0, std::min(content - page, position));
  ScrollBar->Enable(content > page);
  ScrollBar->Invalidate();
}

int32_t NListBox::GetScrollPosition() const { return ScrollBar->Position; }

// -- Rows -----------------------------------------------------------------------

void NListBox::ScrollToItem(int32_t index) {
  const int32_t count = GetCount();
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  if (RowHeight <= 0) {
    // Without a row height no pixel position can be computed, so the index waits for the end of
    // the next Actualise.
    PendingScrollIndex = index;
    return;
  }
  const int32_t row = ColumnCount >= 2 ? index / ColumnCount : index;
  const int32_t top = row * RowHeight;
  const int32_t bottom = top + RowHeight - 1;
  const int32_t position = ScrollBar->Position;
  const int32_t page = ScrollBar->PageSize;
  // The page shows position .. position + page - 1.
  if (position > top || position + page <= bottom) {
    // Scrolls as little as needed: a row above the page goes to its top, one below to its bottom.
    // With rows of 20, a page of 100 and position 0, row 7 spans 140 to 159 and wanted is 60. A
    // row taller than the page shows its start.
    int32_t wanted = position > top || page < RowHeight ? top : bottom - page + 1;
    if (wanted < ScrollBar->Minimum) wanted = ScrollBar->Minimum;
    if (wanted + page - 1 > ScrollBar->Maximum) wanted = ScrollBar->Maximum - page + 1;
    if (wanted != position) {
      ScrollBar->Position = wanted;
      ScrollBar->Invalidate();
      NControlEventData data;
      data.control = ScrollBar;
      ScrollBar->OnChange.ExecuteImmediately(data);
    }
  }
  Invalidate();
}

int32_t NListBox::HitTest(NPoint point) {
  const int32_t count = GetCount();
  if (count == 0 || ColumnWidth <= 0 || RowHeight <= 0) return -1;
  const int32_t column = std::clamp((point.X - ClientRect.Left) / ColumnWidth, 0, ColumnCount - 1);
  const int32_t row = (point.Y + ScrollBar->Position - ClientRect.Top) / RowHeight;
  // Computed in 64 bits so that the product cannot overflow. In a partly filled last row the index
  // can pass the end: 10 items in 3 columns, row 3, column 2 gives 11, hence -1.
  const int64_t index = column + int64_t{ColumnCount} * row;
  return index < 0 || index >= count ? -1 : static_cast<int32_t>(index);
}

void NListBox::GetItemRect(NRect& rect, int32_t index) {
  if (index < 0 || index >= GetCount()) {
    rect = NRect{};
    return;
  }
  const int32_t column = ColumnCount >= 2 ? index % ColumnCount : 0;
  const int32_t row = ColumnCount >= 2 ? index / ColumnCount : index;
  rect.Left = ClientRect.Left + column * ColumnWidth;
  // The inverse of HitTest: with rows of 20 and a scroll position of 30, row 3 starts 30 below the
  // client top. The result may lie outside the client rectangle.
  rect.Top = ClientRect.Top + row * RowHeight - ScrollBar->Position;
  rect.Right = ClientRect.Left + (column + 1) * ColumnWidth - 1;
  rect.Bottom = rect.Top + RowHeight - 1;
}

NRect NListBox::GetCheckBoxRect(const NRect& row) const {
  if (row.IsEmpty()) return NRect{};
  NRect box;
  box.Left = row.Left + CheckBoxSpacing;
  box.Right = box.Left + CheckBoxSize - 1;
  // Centred by halves: a row of 20 and a box of 13 give an offset of 10 - 6 = 4.
  box.Top = row.Top + RowHeight / 2 - CheckBoxSize / 2;
  box.Bottom = box.Top + CheckBoxSize - 1;
  return box;
}

void NListBox::InvalidateItem(int32_t index) {
  if (!Model) return;
  NRect rect;
  GetItemRect(rect, index);
  InvalidateRect(rect);
}

int32_t NListBox::GetCursorShape(NPoint point, NCursor*& custom) {
  const int32_t index = HitTest(point);
  // HitTest's -1 for no item makes ShowsCheckBox false, so GetItem does not return null below.
  if (ShowsCheckBox(index)) {
    NRect row;
    GetItemRect(row, index);
    const NRect box = GetCheckBoxRect(row);
    if (point.X >= box.Left && point.X <= box.Right && point.Y >= box.Top && point.Y <= box.Bottom)
      return GetItem(index)->IsEnabled() ? kCursorHand : kCursorForbidden;
  }
  return NItemListControl::GetCursorShape(point, custom);
}

// -- Help -----------------------------------------------------------------------

void NListBox::ExportHelp(NXmlElement& element) {
  NItemListControl::ExportHelp(element);
  const bool multiple = IsMultiSelect();
  element.SetAttribute("controlname",
                       NVariant(NString::FromAnsi(multiple ? "Multi-selection listbox" : "Listbox")));
  AddHelpLine(element, "<control>Left mouse button</control> selects an item. If you click on a "
                       "check-box, the item will be checked/unchecked.");
  // Depends on the flag as it stands now, so the attributes have to be read before the help is
  // exported.
  if (Flags & kItemMovable)
    AddHelpLine(element, "<control>Left mouse button drag</control> changes the order of items by "
                         "moving the selected item(s).");
  AddHelpLine(element, "<control>Mouse-wheel</control> scrolls the view.");
  AddHelpLine(element, "<control>Arrow keys</control>, <control>Page Up</control> and <control> "
                       "Page Down</control> move the selection.");
  AddHelpLine(element, "<control>Space</control> checks or unchecks the selected item(s).");
  AddHelpLine(element, "<control>Home</control> key selects the first item, <control>End</control> "
                       "selects the last one.");
  if (multiple) {
    AddHelpLine(element, "<control>Click with Ctrl</control> inverts the items selection state.");
    AddHelpLine(element, "<control>Click with Shift</control> selects all items from the clicked "
                         "one to the selected one.");
  }
}
