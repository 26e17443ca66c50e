// The list box's rows, columns, scroll range, refresh rules and help.

#include "controls/lists/NListBox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/controls/ListBoxFixture.h"
#include "io/xml/NXmlElement.h"

namespace {

// A text item whose caption is an image of a fixed width.
NListTextItem* WideItem(const NBitmap& image) {
  // The text stays empty so that the image alone sets the caption's width, and a test can state
  // the widest caption in exact pixels without depending on a font.
  NCaptionHandle caption(NString(), NCaptionHandle::kCentred);
  caption.Edit().SetBitmap(&image);
  return new NListTextItem(caption);
}

using NListBoxTest = ListBoxTest;

TEST_F(NListBoxTest, AnEmptyModelDisablesTheScrollBarAndHasNoRows) {
  NListBox& list = MakeList(0, NListBox::kComputeColumnCount);
  list.ColumnCount = 3;
  list.Actualise();
  // The range ends at rows times row height less one, as in a filled list, so no rows give 0 - 1 =
  // -1.
  EXPECT_EQ(list.ScrollBar->Maximum, -1);
  EXPECT_EQ(list.ScrollBar->PageSize, 1);
  EXPECT_EQ(list.ScrollBar->Position, 0);
  EXPECT_FALSE(list.ScrollBar->enabled);
  EXPECT_EQ(list.CurrentIndex, 0);
  // With column counting on, the refresh replaces the 3 set above; an empty model still gets one
  // column, not zero.
  EXPECT_EQ(list.ColumnCount, 1);
  NRect rect;
  list.GetItemRect(rect, 0);
  // Rectangle edges are inclusive, so a right and bottom of -1 describe an area without width or
  // height. The current index is 0 here although no item exists, so it does not prove that there
  // is a row.
  EXPECT_EQ(rect, (NRect{0, 0, -1, -1}));
  EXPECT_EQ(list.HitTest({5, 5}), -1);
}

TEST_F(NListBoxTest, WithoutModelTheScrollBarHoldsOneDisabledUnit) {
  NListBox& list = MakeList(0);
  list.SetModel(nullptr, false);
  list.Actualise();
  // A missing model differs from an empty one in its maximum, 1 instead of -1; in both cases the
  // bar is disabled and a hit test answers -1.
  EXPECT_EQ(list.ScrollBar->Maximum, 1);
  EXPECT_EQ(list.ScrollBar->PageSize, 1);
  EXPECT_FALSE(list.ScrollBar->enabled);
  EXPECT_EQ(list.HitTest({5, 5}), -1);
}

TEST_F(NListBoxTest, TenItemsInThreeColumnsMakeFourRows) {
  NListBox& list = MakeList(10, 0, {120, 32});
  list.ColumnCount = 3;
  list.Actualise();
  EXPECT_EQ(list.ColumnWidth, 40);
  EXPECT_EQ(list.RowHeight, kRow);
  EXPECT_EQ(list.ScrollBar->Maximum, 4 * kRow - 1);
  EXPECT_EQ(list.ScrollBar->PageSize, 32);
  EXPECT_TRUE(list.ScrollBar->enabled);
  NRect rect;
  list.GetItemRect(rect, 7);
  // Items run across, then down: item 7 is in row 7 / 3 = 2 and column 7 % 3 = 1, so it spans x 40
  // to 79. Its check box starts 4 pixels in and, being 12 high in a row of 16, sits 2 pixels below
  // the row's top.
  EXPECT_EQ(rect, (NRect{40, 2 * kRow, 79, 3 * kRow - 1}));
  EXPECT_EQ(list.GetCheckBoxRect(rect), (NRect{44, 2 * kRow + 2, 55, 2 * kRow + 13}));
  EXPECT_EQ(list.HitTest({45, 2 * kRow + 3}), 7);
  // An x past the last column counts as column 2, here in row 0. A position whose index has no
  // item gives -1 instead: column 1 of row 3 would be 3 * 3 + 1 = 10.
  EXPECT_EQ(list.HitTest({500, 0}), 2) << "columns clamp";
  EXPECT_EQ(list.HitTest({45, 3 * kRow + 1}), -1) << "row 3 holds only item 9";
  // Scrolling down brings the row's bottom onto the page's last pixel.
  list.ScrollToItem(9);
  // Four rows of 16 make 64 pixels, less the page of 32, so the position is 32. Item 7 in row 2
  // then has its top at 2 * 16 - 32 = 0, because GetItemRect subtracts the scroll position.
  EXPECT_EQ(list.ScrollBar->Position, 4 * kRow - 32);
  list.GetItemRect(rect, 7);
  EXPECT_EQ(rect.Top, 0);
  list.ScrollToItem(1);
  EXPECT_EQ(list.ScrollBar->Position, 0);
}

TEST_F(NListBoxTest, ColumnCountingTakesTheWidestCaptionPlusTwenty) {
  NBitmap image;
  image.Create(80, 10);
  NListBox& list = MakeList(0, NListBox::kComputeColumnCount, {330, 64});
  auto* model = new NItemArrayModel(true);
  for (int32_t i = 0; i < 7; ++i) model->Add(WideItem(image));
  list.SetModel(model, true);
  list.ColumnWidth = 50;
  list.Actualise();
  // The widest caption needs 80 + 20 = 100 pixels, so 330 holds three whole columns, which then
  // share the full width at 110 each.
  EXPECT_EQ(list.ColumnCount, 3);
  EXPECT_EQ(list.ColumnWidth, 110) << "every refresh replaces the column width";
  while (model->GetCount() > 1) model->Items.Remove(0);
  list.Actualise();
  // The count is also limited by the number of items: one item gets one column, and that column
  // takes the whole 330.
  EXPECT_EQ(list.ColumnCount, 1);
  EXPECT_EQ(list.ColumnWidth, 330);
}

TEST_F(NListBoxTest, TheRowHeightIsTheLargestOfItemFontAndStyleMetric) {
  struct Case {
    int32_t fixed, metric, expected;
  };
  // The items measure below 16 in this style's 11-pixel font.
  const Case cases[] = {{10, 16, 16}, {30, 16, 30}, {0, 16, 16}, {0, 40, 40}, {12, 0, 13}};
  // The fixed height is a lower bound, not an override: 10 against a metric of 16 gives 16, while
  // 30 wins over it. With a metric of 0 the font's measure can decide, so that case is checked
  // only against a minimum.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fixed) + " " + std::to_string(c.metric));
    style->metrics[NListBox::kMetricItemHeight] = c.metric;
    NListBox& list = MakeList(3);
    list.FixedItemHeight = c.fixed;
    list.ComputeRowHeight();
    if (c.metric == 0) {
      EXPECT_GE(list.RowHeight, 12);
    } else {
      EXPECT_EQ(list.RowHeight, c.expected);
    }
    EXPECT_EQ(list.CheckBoxSize, 12);
    int32_t x = 0, y = 0;
    list.GetExtraSize(x, y);
    EXPECT_EQ(x, 2 * 4 + 12);
    // The height asked for is two rows although the list has three items, so it does not follow
    // the item count; a fixed height of 30 asks for 60.
    EXPECT_EQ(y, 2 * list.RowHeight);
  }
}

TEST_F(NListBoxTest, AScrollAskedBeforeTheRowHeightIsKnownWaitsForTheRefresh) {
  style->metrics[NListBox::kMetricItemHeight] = 0;
  NListBox& list = MakeList(20);
  list.FixedItemHeight = 0;
  list.RowHeight = 0;
  list.ScrollToItem(15);
  // Without a row height no pixel position can be worked out, so the index is kept until a
  // refresh; -1 means that no scroll is waiting.
  EXPECT_EQ(list.PendingScrollIndex, 15);
  EXPECT_EQ(list.ScrollBar->Position, 0);
  style->metrics[NListBox::kMetricItemHeight] = kRow;
  list.Actualise();
  EXPECT_EQ(list.PendingScrollIndex, -1);
  // Row 15 ends at 16 * 16 = 256; less the page of 64 this gives 192, which makes it the last
  // visible row.
  EXPECT_EQ(list.ScrollBar->Position, 16 * kRow - 64);
}

TEST_F(NListBoxTest, SkipDisabledMovesTheCurrentItemPastDisabledOnes) {
  NListBox& list = MakeList(4, NListBox::kSkipDisabled);
  list.GetItem(0)->SetEnabled(false);
  list.GetItem(1)->SetEnabled(false);
  list.Actualise();
  EXPECT_EQ(list.CurrentIndex, 2);
  for (int32_t i = 0; i < 4; ++i) list.GetItem(i)->SetEnabled(false);
  list.CurrentIndex = 0;
  list.Actualise();
  // With nothing enabled the forward walk ends on the last item, so a disabled item can be current
  // even under kSkipDisabled.
  EXPECT_EQ(list.CurrentIndex, 3);
  // Clicks on disabled items are ignored.
  list.GetItem(1)->SetEnabled(true);
  list.CurrentIndex = 1;
  Click(list, 0);
  EXPECT_EQ(list.CurrentIndex, 1);
  EXPECT_TRUE(events.Take().empty());
}

TEST_F(NListBoxTest, AMultiSelectListWithoutSelectionSelectsItsCurrentItem) {
  NListBox& list = MakeList(5, NListBox::kMultiSelect);
  EXPECT_EQ(Selected(list), std::vector<int32_t>{0});
  // Clearing the row directly leaves the list without a selection, which is the condition for the
  // refresh below to select the current item.
  list.GetItem(0)->SetSelected(false);
  list.CurrentIndex = 3;
  list.Actualise();
  EXPECT_EQ(Selected(list), std::vector<int32_t>{3});
  EXPECT_TRUE(events.Take().empty()) << "without notification";
}

TEST_F(NListBoxTest, HelpListsFiveLinesOrEightWithMovingAndMultipleSelection) {
  struct Case {
    uint8_t flags;
    const char* name;
    size_t lines;
  };
  // Moving adds one help line and multiple selection two, so 5 + 1 + 2 = 8. A new help line
  // changes these counts and may shift the index checked below.
  const Case cases[] = {{0, "Listbox", 5},
                        {NListBox::kItemMovable, "Listbox", 6},
                        {NListBox::kMultiSelect | NListBox::kItemMovable, "Multi-selection listbox", 8}};
  for (const Case& c : cases) {
    NListBox& list = MakeList(2, c.flags);
    NXmlElement element(NString("help"));
    list.ExportHelp(element);
    std::vector<std::string> lines;
    for (const NXmlElement* line = element.GetSubItems().First(); line; line = line->Next())
      if (Text(line->GetName()) == "controlitem") lines.push_back(Text(line->GetValue().ToString()));
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_EQ(Text(element.GetRequiredAttribute("controlname").ToString()), c.name);
    EXPECT_EQ(lines[c.lines > 5 && (c.flags & NListBox::kItemMovable) ? 3 : 2].substr(0, 2), "<c");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "<control>Arrow keys</control>, <control>Page Up</control> and <control> "
                        "Page Down</control> move the selection."),
              lines.end());
  }
}

TEST_F(NListBoxTest, TheListboxElementReadsItsItemsAndSelection) {
  NListBox& list = MakeList(0);
  NXmlElement element(NString("listbox"));
  element.SetAttribute("multiselect", NVariant(true));
  element.SetAttribute("selected", NVariant(int32_t{1}));
  element.SetAttribute("checkboxes", NVariant(true));
  for (const char* text : {"One", "Two", "Three"}) {
    NXmlElement& item = element.AddSubItem(NString("item"));
    item.SetAttribute("text", NVariant(NString::FromAnsi(text)));
    // The second letter picks the row: 'w' occurs only in "Two", which gets check state 2, and 'h'
    // only in "Three", which is disabled.
    if (text[1] == 'w') item.SetAttribute("check", NVariant(int32_t{2}));
    if (text[1] == 'h') item.SetAttribute("enabled", NVariant(false));
  }
  list.ReadItemList(element);
  EXPECT_EQ(Order(list), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(list.CurrentIndex, 1);
  EXPECT_TRUE(list.IsMultiSelect());
  EXPECT_TRUE(list.ItemCheckBoxes);
  EXPECT_EQ(list.GetItem(1)->GetCheck(), 2);
  EXPECT_FALSE(list.GetItem(2)->IsEnabled());
  uint8_t state = 0;
  list.GetItemState(state, 1);
  // Item 1 is current, yet its state holds no selected bit even in a multi-selection list: the two
  // are kept apart.
  EXPECT_EQ(state, NListItem::kStateEnabled | NListItem::kStateHasCheckBox | 2);
  // Index 7 lies beyond the three items; the call still overwrites the byte, with the enabled bit
  // alone.
  list.GetItemState(state, 7);
  EXPECT_EQ(state, NListItem::kStateEnabled);
}

TEST_F(NListBoxTest, TheAttributesSetTheRowsAndFlags) {
  NListBox& list = MakeList(4);
  NXmlElement element(NString("listbox"));
  for (const char* key : {"itemchecks", "selectonmove", "itemmovable", "computecolumncount"})
    element.SetAttribute(NXmlKey::FromText(key), NVariant(true));
  element.SetAttribute("itemheight", NVariant(int32_t{22}));
  element.SetAttribute("minvisiblerows", NVariant(int32_t{5}));
  element.SetAttribute("columncount", NVariant(int32_t{2}));
  element.SetAttribute("selected", NVariant(int32_t{4}));
  list.ReadAttributes(element);
  EXPECT_TRUE(list.ItemCheckBoxes);
  EXPECT_EQ(list.FixedItemHeight, 22);
  EXPECT_EQ(list.MinVisibleRows, 5);
  EXPECT_EQ(list.ColumnCount, 2);
  // No attribute names kOwnsModel or kKeepOneSelected, so both were set before, and reading the
  // attributes adds bits without clearing them.
  EXPECT_EQ(list.Flags, NListBox::kOwnsModel | NListBox::kKeepOneSelected | NListBox::kSelectOnMove |
                            NListBox::kItemMovable | NListBox::kComputeColumnCount);
  EXPECT_EQ(list.CurrentIndex, 0) << "index 4 lies outside the four items";
  EXPECT_EQ(list.ScrollBar->Name, NString("VScrollBar"));
  EXPECT_EQ(list.StyleElement, NListBox::kElementControl);
  EXPECT_FALSE(list.TextEffect);
}

TEST(NItemArrayModelTest, MoveItemClampsAndShiftsTheItemsBetween) {
  struct Case {
    int32_t from, to;
    std::vector<int32_t> order;
  };
  // The target is the item's final index: moving 1 to 4 shifts items 2, 3 and 4 down by one. The
  // pair -3 and 9 is clamped to 0 and 4, and a move onto itself still returns true.
  const Case cases[] = {{1, 4, {0, 2, 3, 4, 1}}, {4, 0, {4, 0, 1, 2, 3}},
                        {-3, 9, {1, 2, 3, 4, 0}}, {2, 2, {0, 1, 2, 3, 4}}};
  for (const Case& c : cases) {
    NItemArrayModel model(true);
    std::vector<NListItem*> items;
    for (int32_t i = 0; i < 5; ++i) items.push_back(&model.Add(new NListTextItem));
    EXPECT_TRUE(model.MoveItem(c.from, c.to));
    std::vector<int32_t> order;
    for (int32_t i = 0; i < 5; ++i) order.push_back(
        static_cast<int32_t>(std::find(items.begin(), items.end(), &model.GetItem(i)) - items.begin()));
    EXPECT_EQ(order, c.order) << c.from << " to " << c.to;
    EXPECT_EQ(model.IndexOf(*items[c.order[0]]), 0);
  }
  // Declared outside the block so that it outlives the model. It has automatic storage, so a model
  // that deleted it would cause undefined behaviour.
  NListTextItem kept;
  {
    NItemArrayModel borrowing(false);
    borrowing.Add(&kept);
    EXPECT_EQ(borrowing.IndexOf(kept), 0);
  } // does not delete kept
}

} // namespace
