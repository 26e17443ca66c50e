// The list rows: the state byte and the defaults of a new row, the shared
// caption measure, the flag item's binding, the attachments the caption and
// flag items delete, the texts they are found and ordered by, and the file
// item's icon.

#include <gtest/gtest.h>

#include "tests/controls/ListBoxFixture.h"
#include "controls/lists/NListItems.h"
#include "controls/menus/NMenuItem.h"

namespace {

// The byte starts at 0xFF so that a GetState which merely added bits would leave the top two set
// and fail the comparisons.
uint8_t StateOf(const NListItem& item) {
  uint8_t state = 0xFF;
  item.GetState(state);
  return state;
}

// The flags are bytes, not bools, so that a case can hold values such as 7 or 9, which must count
// as set just as 1 does.
struct StateCase {
  int8_t check;
  uint8_t enabled, selected, open, hasCheckBox;
  uint8_t state;
};

TEST(NListItemsTest, GetStateMasksTheCheckToTwoBitsAndSetsABitPerNonZeroByte) {
  // Only the low two bits of the check survive, so 6 becomes 2, and with the open bit 0x10 the
  // state is 0x12. A check of -1 gives 3, and the four set bytes add 0x3C, which makes 0x3F.
  const StateCase cases[] = {
      {0, 1, 0, 0, 1, 0x24}, {1, 0, 0, 0, 0, 0x01}, {2, 0, 1, 0, 0, 0x0A},
      {6, 0, 0, 1, 0, 0x12}, {-1, 7, 9, 2, 5, 0x3F}, {4, 0, 0, 0, 0, 0x00},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.state);
    NTextListItem item(NString("x"));
    item.Check = c.check;
    item.Enabled = c.enabled, item.Selected = c.selected, item.Open = c.open;
    item.HasCheckBoxByte = c.hasCheckBox;
    EXPECT_EQ(StateOf(item), c.state);
  }
}

TEST(NListItemsTest, ANewRowIsEnabledUncheckedUnselectedWithACheckBox) {
  NTextListItem text(NString("t"));
  NCaptionItem caption(NCaptionHandle(NString("c"), NCaptionHandle::kCentred));
  NFlagItem flag(NString("f"));
  NFileEntryItem file(NString("f.wav"), NString("f"), false);
  NMenuItem menu(NCaptionHandle(NString("m"), NCaptionHandle::kCentred), 0);
  // The casts give the braced list one element type; pointers to five different classes would not
  // let the loop deduce it.
  for (const NListItem* item : {static_cast<const NListItem*>(&text), static_cast<const NListItem*>(&caption),
                                static_cast<const NListItem*>(&flag), static_cast<const NListItem*>(&file),
                                static_cast<const NListItem*>(&menu)}) {
    EXPECT_EQ(StateOf(*item), 0x24);
    EXPECT_TRUE(item->HasCheckBox());
  }
}

TEST(NListItemsTest, TheFlagItemWritesTheFlagItIsBoundTo) {
  NFlagItem item(NString("Solo"));
  item.SetCheck(1);
  EXPECT_TRUE(item.OwnFlag);
  bool bound = false;
  item.Bind(bound);
  // Binding copies nothing in either direction: the check stays 1 while the bound flag stays
  // false, until the next SetCheck.
  EXPECT_EQ(item.GetCheck(), 1);
  EXPECT_FALSE(bound);
  item.Changed = false;
  item.SetCheck(2);
  EXPECT_TRUE(bound);
  EXPECT_TRUE(item.Changed);
  // A bool cannot hold the third state, so 2 writes true to the flag while the item keeps the
  // exact value.
  EXPECT_EQ(item.GetCheck(), 2);
  item.SetCheck(0);
  EXPECT_FALSE(bound);
  // OwnFlag is still true from the first SetCheck: once bound, the item writes the caller's flag
  // instead, which must therefore outlive later SetCheck calls.
  EXPECT_TRUE(item.OwnFlag);
}

// Data that reports its end.
struct WatchedData : NSlotData {
  explicit WatchedData(std::vector<int>& log, int id) : log(log), id(id) {}
  ~WatchedData() override { log.push_back(id); }
  std::vector<int>& log;
  int id;
};

TEST(NListItemsTest, ItemsDeleteOnlyTheirOwnedAttachmentsTheSecondFirst) {
  // The log comes first because the data holds it by reference: plain, destroyed at the end of the
  // test, still appends its 3 after the comparison.
  std::vector<int> log;
  WatchedData plain(log, 3);
  {
    NCaptionItem item(NCaptionHandle(NString("c"), NCaptionHandle::kCentred));
    item.First = {NDataSlot::kOwned, new WatchedData(log, 1)};
    item.Second = {NDataSlot::kOwned, new WatchedData(log, 2)};
    NCaptionItem borrowing(NCaptionHandle(NString("b"), NCaptionHandle::kCentred));
    borrowing.First = {NDataSlot::kPlain, &plain};
    NFlagItem flag(NString("f"));
    flag.Attached = {NDataSlot::kOwned, new WatchedData(log, 4)};
  }
  // Locals are destroyed in reverse order, so the flag item logs 4 first; the borrowing item logs
  // nothing, and the first item then deletes Second before First.
  EXPECT_EQ(log, (std::vector<int>{4, 2, 1}));
}

TEST(NListItemsTest, RowsAreFoundAndOrderedByTheirTexts) {
  NCaptionItem caption(NCaptionHandle(NString("Bass"), NCaptionHandle::kCentred));
  NFlagItem flag(NString("bass"));
  NFlagItem later(NString("Bassline"));
  NTextListItem text(NString("Bass"));
  NFileEntryItem file(NString("take10.wav"), NString("Take"), false);
  NString id;
  file.GetId(id);
  EXPECT_EQ(Text(id), "take10.wav");
  EXPECT_EQ(Text(file.GetCaption().text), "Take");
  EXPECT_EQ(caption.CompareText(NString("BASS")), 0);
  EXPECT_EQ(caption.Compare(flag), 0);
  EXPECT_LT(flag.Compare(later), 0);
  EXPECT_GT(later.CompareText(NString("bass")), 0);
  // A text item reports equality even for a different text, so comparing such rows gives no order.
  EXPECT_EQ(text.CompareText(NString("zzz")), 0);
  EXPECT_LT(file.CompareText(NString("Take9.wav")), 0) << "natural order: 10 after 9";
  for (NListItem* item : {static_cast<NListItem*>(&caption), static_cast<NListItem*>(&flag),
                          static_cast<NListItem*>(&text), static_cast<NListItem*>(&file)})
    EXPECT_TRUE(item->HasId());
}

// A suite of its own is needed because GoogleTest does not allow TEST and TEST_F to share one
// suite name.
class NListItemsListTest : public ListBoxTest {};

TEST_F(NListItemsListTest, CaptionRowsMeasureTheirCaptionAndTextRowsLeaveTheListHeight) {
  NListBox& list = MakeList(0);
  NCaptionItem wrapping(NCaptionHandle(NString("one two three four five"), 8));
  // A width of 0 means no wrapping, so this is the height of one line, which the 20-pixel width
  // below must exceed.
  const int32_t natural = wrapping.Measure(list, 0, false);
  EXPECT_GT(natural, 0);
  EXPECT_GT(wrapping.Measure(list, 20, false), natural);
  NFlagItem flag(NString("one two three four five"));
  EXPECT_EQ(flag.Measure(list, 20, false), flag.Measure(list, 0, false)) << "one line";
  // A measure of 0 leaves the row height to the font, the style metric and the fixed height.
  EXPECT_EQ(NTextListItem(NString("t")).Measure(list, 20, false), 0);
}

TEST_F(NListItemsListTest, AFileRowShowsTheExternalIconElseItsOwnElseTheFolderIcon) {
  NListBox& list = MakeList(0);
  NBitmap external(4, 4);
  NFileEntryItem file(NString("a.wav"), NString("a"), false);
  NFileEntryItem folder(NString("dir"), NString("dir"), true);
  // One handle serves every call, so each GetCaption must replace the image set by the one before.
  // The folder gains its icons from the weakest source to the strongest, and each must displace
  // the last.
  NCaptionHandle caption;
  file.GetCaption(caption, list, 0);
  EXPECT_FALSE(caption.Get()->Flags & NCaption::HasImage);
  folder.GetCaption(caption, list, 0);
  EXPECT_EQ(caption.Get()->ImageKind, NCaption::kImageIcon);
  EXPECT_EQ(caption.Get()->ImageIndex, NFileEntryItem::kFolderIcon);
  folder.Icon.Create(2, 2);
  folder.GetCaption(caption, list, 0);
  // The caption points at the item's own bitmap, so the item must outlive any use of that image.
  EXPECT_EQ(caption.Get()->Image, &folder.Icon);
  folder.ExternalIcon = &external;
  folder.GetCaption(caption, list, 0);
  EXPECT_EQ(caption.Get()->Image, &external);
  EXPECT_EQ(Text(caption.GetText()), "dir");
}

} // namespace
