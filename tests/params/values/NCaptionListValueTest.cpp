#include "params/values/NCaptionListValue.h"

#include <gtest/gtest.h>

#include "TestText.h"

namespace {

std::vector<NCaptionHandle> Captions(std::initializer_list<const char*> texts) {
  std::vector<NCaptionHandle> captions;
  for (const char* text : texts)
    captions.emplace_back(NString::FromAnsi(text), NCaptionHandle::kCentred);
  return captions;
}

struct StepList {
  std::vector<NCaptionHandle> captions = Captions({"Off", "2", "4", "8"});
  int32_t index = 1;
  NCaptionListValue value{NValueRef<int32_t>::Bind(index), captions};
};

TEST(NCaptionListValue, PositionsPickTheItemOfTheirBin) {
  StepList list;
  const struct {
    double position;
    const char* text;
  } cases[] = {{1.0, "8"}, {0.5, "4"}, {0.25, "Off"}, {0.0, "Off"}, {0.3, "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(list.value.GetDisplayText(c.position), NString::FromAnsi(c.text));
    EXPECT_EQ(list.value.GetDisplayCaption(c.position).GetText(), NString::FromAnsi(c.text));
  }
}

TEST(NCaptionListValue, HandsOutTheControlsOwnCaptions) {
  StepList list;
  // One caption block per item: the value's handles share the control's.
  EXPECT_EQ(&list.value.GetValueCaption().GetText(), &list.captions[1].GetText());
  EXPECT_EQ(&list.value.GetItemCaption(3).GetText(), &list.captions[3].GetText());
  EXPECT_EQ(&list.value.GetDisplayCaption(0.5).GetText(), &list.captions[2].GetText());
  EXPECT_EQ(list.value.GetValueText(), NString("2"));
}

TEST(NCaptionListValue, TextsSelectItemsIgnoringCase) {
  StepList list;
  EXPECT_DOUBLE_EQ(list.value.ParseDisplayText("off"), 0.0);
  EXPECT_DOUBLE_EQ(list.value.ParseDisplayText("8"), 1.0);
  EXPECT_DOUBLE_EQ(list.value.ParseDisplayText("16"), 0.0);
  EXPECT_TRUE(list.value.SetValueText("OFF"));
  EXPECT_EQ(list.index, 0);
  EXPECT_FALSE(list.value.SetValueText("off")); // the same item again
}

TEST(NCaptionListValue, AnUnknownTextChangesNothing) {
  int32_t index = 2;
  NValueRef<int32_t> unassigned = NValueRef<int32_t>::Bind(index);
  NCaptionListValue value(unassigned, Captions({"Off", "2", "4", "8"}));
  ASSERT_FALSE(value.IsAssigned());
  EXPECT_FALSE(value.SetValueText("3"));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(value.IsAssigned());
}

TEST(NCaptionListValue, EmptyAndSingleItemLists) {
  NCaptionListValue empty(NValueRef<int32_t>(0), {});
  EXPECT_EQ(empty.GetValueText(), NString());
  EXPECT_EQ(empty.GetValueCaption().GetText(), NString());
  EXPECT_EQ(empty.GetDisplayCaption(0.7).GetText(), NString());
  EXPECT_FALSE(empty.SetValueText(""));
  NCaptionListValue single(NValueRef<int32_t>(0), Captions({"Only"}));
  EXPECT_EQ(single.GetDisplayText(1.0), NString("Only"));
  EXPECT_DOUBLE_EQ(single.ParseDisplayText("only"), 0.0);
}

} // namespace
