/*
 * Checks a list value, an index into a table of item texts, against hosts and documents that pass
 * odd input. Positions and texts both end up as an index, and the index is turned back into a
 * position, a text or a caption. Unlike a keyword list, an unknown text leaves the index where it
 * is. Most tests work on the four shapes through ShapeList.
 */
#include "params/values/NValueList.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

#include "io/xml/NXmlElement.h"

#include "tests/params/ValueTestSupport.h"

namespace {

const char* const kShapes[] = {"Sine", "Triangle", "Saw", "Square"};

// A list over an owner's table, as the list parameters hold it.
struct ShapeList {
  const char* const* table = kShapes;
  NValueList value{NValueRef<int32_t>(0)};
  // The list gets the address of the table pointer, not the table itself. Members are initialised
  // before this body runs, so the pointer is already set.
  ShapeList() { value.SetItems(&table, 4); }
};

TEST(NValueList, BinsTieToEven) {
  ShapeList list;
  struct Case {
    double position;
    int32_t index;
  };
  // The index is count * position - 0.5, rounded and limited to the table. Position 1 gives 3.5,
  // which rounds to 4 and is limited to 3; NaN ends at item 0.
  const Case cases[] = {
      {0.5, 2},   // 4 * 0.5 - 0.5 = 1.5
      {0.25, 0},  // 0.5: ties to even, not away from zero
      {0.375, 1}, // 1.0
      {0.625, 2},
      {0.875, 3},
      {1, 3},
      {0, 0},
      {1e300, 3},
      {-1e300, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    list.value.SetNormalized(c.position);
    EXPECT_EQ(list.value.GetIndex(), c.index) << c.position;
    // The display text for a position must come from the same bin that setting the position
    // selects.
    EXPECT_EQ(PrintableText(list.value.GetDisplayText(c.position)), kShapes[c.index]) << c.position;
  }
  list.value.SelectItem(3);
  EXPECT_EQ(list.value.GetNormalized(), 1);
  list.value.SelectItem(1);
  // Back from an index the divisor is count - 1, so item 1 of four is at 1 / 3. That lies inside
  // its own bin: 4 / 3 - 0.5 = 0.83 rounds to 1.
  EXPECT_DOUBLE_EQ(list.value.GetNormalized(), 1.0 / 3);
  EXPECT_EQ(list.value.GetItemCount(), 4);
}

TEST(NValueList, BinsDoNotFollowTheHostsRoundingMode) {
  ShapeList list;
  const int saved = std::fegetround();
  // Rounding by the current mode would go wrong here: upward turns the 0.5 of position 0.25 into
  // 1, and downward turns the 1.5 of position 0.5 into 1.
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    list.value.SetNormalized(0.25);
    const int32_t low = list.value.GetIndex();
    list.value.SetNormalized(0.5);
    const int32_t middle = list.value.GetIndex();
    // The mode is restored before the checks, so a failed check cannot leave the thread in a
    // foreign mode and the test framework runs in the usual one.
    std::fesetround(saved);
    EXPECT_EQ(low, 0) << mode;
    EXPECT_EQ(middle, 2) << mode;
  }
}

TEST(NValueList, TextsIgnoreCaseAndTheFirstItemWins) {
  // The last two items differ only in case, so a text can reach index 1 but not index 2.
  const char* const items[] = {"Off", "On", "ON"};
  const char* const* table = items;
  NValueList value{NValueRef<int32_t>(0)};
  value.SetItems(&table, 3);
  EXPECT_TRUE(value.SetValueText("on"));
  EXPECT_EQ(value.GetIndex(), 1);
  // Index 1 of three items is position 1 / 2. An unknown text parses to position 0, which cannot
  // be told from the first item.
  EXPECT_EQ(value.ParseDisplayText("ON"), 0.5);
  EXPECT_EQ(value.ParseDisplayText("Auto"), 0);

  NValueList fresh;
  fresh.SetItems(&table, 3);
  // The refused text must also leave the value unassigned, not just at index 0.
  EXPECT_FALSE(fresh.SetValueText("Auto"));
  EXPECT_FALSE(fresh.IsAssigned());
  EXPECT_EQ(fresh.GetIndex(), 0);
  EXPECT_EQ(fresh.GetTypeInfo().GetTypeCode(), 23);
  EXPECT_TRUE(fresh.GetTypeInfo().AcceptsChar(u'%'));
}

TEST(NValueList, SmallListsAndBadIndexes) {
  const char* const one[] = {"Only"};
  const char* const* table = one;
  NValueList single{NValueRef<int32_t>(0)};
  single.SetItems(&table, 1);
  // With one item the divisor count - 1 is zero, so the position has to be a fixed 0.
  EXPECT_EQ(single.GetNormalized(), 0);
  EXPECT_EQ(single.ParseDisplayText("only"), 0);

  NValueList empty{NValueRef<int32_t>(5)};
  EXPECT_EQ(PrintableText(empty.FormatValue()), "");
  // Without items there is no valid index at all; validation still brings 5 down to 0.
  empty.Validate();
  EXPECT_EQ(empty.GetIndex(), 0);

  NValueList tableless{NValueRef<int32_t>(0)};
  tableless.SetItems(nullptr, 4); // a count without a table
  EXPECT_EQ(PrintableText(tableless.GetDisplayText(1)), "");
  EXPECT_EQ(PrintableText(tableless.GetItemCaption(2).GetText()), "");

  ShapeList list;
  list.value.SelectItem(9); // unchecked, as the caller promised an index inside
  EXPECT_EQ(PrintableText(list.value.FormatValue()), "");
  EXPECT_EQ(PrintableText(list.value.GetItemCaption(-1).GetText()), "");
  EXPECT_EQ(PrintableText(list.value.GetItemCaption(2).GetText()), "Saw");
  EXPECT_EQ(list.value.GetItemCaption(2).GetAlignment(), 24);
  // Index 9 would be position 9 / 3 = 3, so the position is limited to 1 even while the index is
  // outside.
  EXPECT_EQ(list.value.GetNormalized(), 1);
  list.value.Validate();
  EXPECT_EQ(list.value.GetIndex(), 3);
}

TEST(NValueList, Steps) {
  ShapeList list;
  EXPECT_TRUE(list.value.Step(2, 9)); // the acceleration is not used
  EXPECT_EQ(list.value.GetIndex(), 2);
  EXPECT_TRUE(list.value.Step(100, 0));
  EXPECT_EQ(list.value.GetIndex(), 3);
  // Already at the last item: the result tells whether the index moved, not whether the call was
  // valid.
  EXPECT_FALSE(list.value.Step(1, 0));
  // Fine steps count in quarters, cut towards zero: -9 / 4 gives -2, from 3 to 1.
  EXPECT_TRUE(list.value.StepFine(-9)); // -2
  EXPECT_EQ(list.value.GetIndex(), 1);
  // 3 / 4 would be no step at all, but a count other than zero moves at least one item.
  list.value.StepFine(3);
  EXPECT_EQ(list.value.GetIndex(), 2);
  list.value.Step(INT32_MIN, 0);
  EXPECT_EQ(list.value.GetIndex(), 0);
}

TEST(NValueList, StoresItemTexts) {
  ShapeList list;
  // The default becomes "Triangle" and the value is reset to it, so the store below has nothing to
  // write.
  list.value.SetDefaultIndex(1);
  list.value.ResetToDefault();
  NXmlElement element("v");
  list.value.Store(NStoreContext{NStoreContext::kWrite, &element});
  EXPECT_EQ(AttributeText(element, "value"), "<absent>");

  ParseElement(element, R"(<v value="SQUARE"/>)");
  list.value.Store(NStoreContext{0, &element});
  EXPECT_EQ(list.value.GetIndex(), 3);
  ParseElement(element, R"(<v value="Noise"/>)");
  list.value.Store(NStoreContext{0, &element});
  EXPECT_EQ(list.value.GetIndex(), 3); // unknown texts leave the index

  NXmlElement written("v");
  list.value.Store(NStoreContext{NStoreContext::kWrite, &written});
  EXPECT_EQ(AttributeText(written, "value"), "Square");

  NXmlElement settings;
  ParseElement(settings, R"(<v id="shape" min="3" value="2"/>)");
  // The index stays at 3 although "value" names 2: a plain list takes neither value nor limits
  // from its settings.
  list.value.ReadSettings(settings); // only the id
  EXPECT_EQ(PrintableText(list.value.GetId()), "shape");
  EXPECT_EQ(list.value.GetIndex(), 3);
}

} // namespace
