/*
 * Drives keyword lists, whose items come from fixed tables, through texts, normalized positions,
 * steps, settings and storage. Each table has its own fallback item, which an empty or unknown
 * text selects instead of leaving the index alone. Reading settings sets the id first used as the
 * attribute name when the value is stored later.
 */
#include "params/values/NValueKeywordList.h"

#include <gtest/gtest.h>

#include "io/xml/NXmlElement.h"

#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueKeywordList, TunerDetectionMethod) {
  NValueKeywordList value(NValueKeywordList::TunerDetectionMethods(), NValueRef<int32_t>(2));
  EXPECT_TRUE(value.SetValueText("spectrum"));
  EXPECT_EQ(value.GetIndex(), 1);
  value.SetValueText("");
  EXPECT_EQ(value.GetIndex(), 0);
  value.SetValueText("Spectrum");
  // The line before moves to index 1, so the return to 0 shows that an unknown text selects the
  // fallback and does not keep the index.
  value.SetValueText("Fast");
  EXPECT_EQ(value.GetIndex(), 0);
  EXPECT_EQ(value.ParseDisplayText("Loudest frequency"), 1.0);
  // Three items: 3 * 0.5 - 0.5 = 1. The way back divides by the last index, so item 2 is at 2 / 2
  // = 1.0.
  value.SetNormalized(0.5);
  EXPECT_EQ(value.GetIndex(), 1);
  value.SelectItem(2);
  EXPECT_EQ(value.GetNormalized(), 1.0);
  EXPECT_EQ(PrintableText(value.FormatValue()), "Loudest frequency");
  EXPECT_EQ(value.GetItemCount(), 3);
  EXPECT_EQ(value.GetTypeInfo().GetTypeCode(), 23);
}

TEST(NValueKeywordList, ThreadPriorityAndAnalysisMethod) {
  NValueKeywordList priority(NValueKeywordList::ThreadPriorities(), NValueRef<int32_t>(0));
  // Here the fallback is item 3 and not the first one, and the list starts at 0, so the empty text
  // has to move it.
  priority.SetValueText("");
  EXPECT_EQ(PrintableText(priority.FormatValue()), "Normal");
  priority.SetValueText("Realtime");
  EXPECT_EQ(PrintableText(priority.FormatValue()), "Normal");
  priority.SetNormalized(1.0);
  EXPECT_EQ(PrintableText(priority.FormatValue()), "Critical");
  // Seven items: "Normal" has index 3, and 3 / 6 = 0.5. Index 7 below is the first one past the
  // table.
  EXPECT_EQ(priority.ParseDisplayText("Normal"), 0.5);
  EXPECT_EQ(PrintableText(priority.GetDisplayText(0)), "Idle");
  EXPECT_EQ(PrintableText(priority.GetItemCaption(4).GetText()), "High");
  EXPECT_EQ(PrintableText(priority.GetItemCaption(7).GetText()), "");

  NValueKeywordList analysis(NValueKeywordList::HarmonicsAnalysisMethods(), NValueRef<int32_t>(0));
  analysis.SetValueText("by ear");
  EXPECT_EQ(PrintableText(analysis.FormatValue()), "Accurate by pitch");
}

TEST(NValueKeywordList, OutsideWritesAndSteps) {
  int32_t index = 40; // written by an owner
  NValueKeywordList value(NValueKeywordList::TunerDetectionMethods(),
                          NValueRef<int32_t>::Bind(index));
  index = -7;
  EXPECT_EQ(PrintableText(value.FormatValue()), ""); // outside the table: no item
  EXPECT_EQ(value.GetNormalized(), 0);
  value.Validate();
  EXPECT_EQ(index, 0);
  // From 0, five steps would pass the end, so the index stops at 2, the last item.
  EXPECT_TRUE(value.Step(5, 3));
  EXPECT_EQ(index, 2);
  value.StepFine(-1);
  EXPECT_EQ(index, 1);
}

TEST(NValueKeywordList, SettingsAndStore) {
  NValueKeywordList value(NValueKeywordList::ThreadPriorities(), NValueRef<int32_t>(3));
  NXmlElement settings;
  // The text is matched without regard to case, and "min" has no effect on a keyword list.
  ParseElement(settings, R"(<v id="priority" value="high" min="2"/>)");
  value.ReadSettings(settings);
  EXPECT_EQ(PrintableText(value.GetId()), "priority");
  EXPECT_EQ(value.GetIndex(), 4);
  EXPECT_EQ(value.GetDefaultIndex(), 4); // "value" without "default"

  ParseElement(settings, R"(<v default="low" value="Idle"/>)");
  value.ReadSettings(settings);
  EXPECT_EQ(value.GetDefaultIndex(), 2);
  EXPECT_EQ(value.GetIndex(), 0);

  NXmlElement stored("v");
  // Index 0 differs from the default 2, so the text is written, under the id from the first
  // settings; the second element had none.
  value.Store(NStoreContext{NStoreContext::kWrite, &stored});
  EXPECT_EQ(AttributeText(stored, "priority"), "Idle");
  ParseElement(stored, R"(<v priority="LOWEST"/>)");
  value.Store(NStoreContext{0, &stored});
  EXPECT_EQ(value.GetIndex(), 1);
}

} // namespace
