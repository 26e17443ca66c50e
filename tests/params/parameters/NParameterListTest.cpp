/*
 * Checks a list parameter over a table of four texts: how a position in 0..1 picks an item, and
 * how the chosen item is stored and read back. The fixture declares one list over its own table
 * before each test. The storage tests pass an element through Store twice, once to write and once
 * to read, with the context choosing the direction and the key form.
 */
#include "params/parameters/NParameterList.h"

#include <gtest/gtest.h>

#include "tests/params/ParameterTestSupport.h"

using namespace parametertest;

namespace {

const char* const kShapes[] = {"Sine", "Saw", "Square", "Noise"};
const char* const kReordered[] = {"Square", "Noise", "Sine", "Saw"};

class ShapeList : public ::testing::Test {
protected:
  void SetUp() override { Declare(list, table, 0); }
  // The list reads the table through the pointer, which must outlive it.
  static void Declare(NParameterList& parameter, const char* const* const& items, int index) {
    // items is a reference, so this is the address of the caller's own pointer; taken by value, it
    // would be the address of a local that is gone on return.
    parameter.GetValue().SetItems(&items, 4);
    RegisterListParameter(parameter, nullptr, "Shape", "Shape", "", index);
  }
  const char* const* table = kShapes;
  NParameterList list;
};

TEST_F(ShapeList, PositionsAreBins) {
  // Each bin is a quarter wide and positions outside 0..1 go to the end items. Of the edges, 0.5
  // goes up to 2 but 0.75 stays at 2, as when position * 4 - 0.5 (1.5 and 2.5) is rounded half to
  // even.
  const struct {
    double position;
    int32_t index;
  } cases[] = {{0, 0},   {0.24, 0}, {0.26, 1}, {0.5, 2}, {0.75, 2},
               {0.8, 3}, {1, 3},    {-1, 0},   {7, 3}};
  for (const auto& c : cases) {
    list.SetNormalized(c.position);
    EXPECT_EQ(list.GetValue().GetIndex(), c.index) << c.position;
  }
  EXPECT_FALSE(list.SetNormalized(0.9)); // still 3
  EXPECT_DOUBLE_EQ(list.GetNormalized(), 1);
  list.SetNormalized(0.3);
  // Reading back gives index / 3, not the position that was set: 0.3 picks item 1, which reads as
  // 1/3.
  EXPECT_DOUBLE_EQ(list.GetNormalized(), 1.0 / 3);
  EXPECT_EQ(list.GetStepCount(), 4);
  EXPECT_EQ(PrintableText(list.GetValueText()), "Saw");
  EXPECT_EQ(PrintableText(list.GetDisplayText(0.6)), "Square");
  EXPECT_EQ(list.GetKind(), 3);
}

TEST_F(ShapeList, StoresTheTextAndReloadsItAfterReordering) {
  list.SetNormalized(0); // "Sine"
  NXmlElement document("settings");
  list.Store(Writing(document), false);
  EXPECT_TRUE(document.GetAttributes().IsEmpty()); // the default index
  list.Store(Writing(document), true);
  EXPECT_EQ(AttributeText(document, "#Shape"), "Sine");

  NParameterList reordered;
  const char* const* other = kReordered;
  Declare(reordered, other, 0);
  reordered.Store(Reading(document), false);
  EXPECT_EQ(reordered.GetValue().GetIndex(), 2);

  // An unknown text does not leave the index at 2 but sets it to 0.
  document.SetAttribute(NXmlKey("#Shape"), NVariant(NString("Triangle")));
  reordered.Store(Reading(document), false);
  EXPECT_EQ(reordered.GetValue().GetIndex(), 0); // no such item
}

TEST_F(ShapeList, OlderDocumentsReadTheEnumKeyThenTheIndex) {
  NXmlElement document("settings");
  // Both keys are present and disagree: the text, matched without case, gives 2 and wins over the
  // index 1.
  document.SetAttribute(NXmlKey("parameterShapeEnum"), NVariant(NString("square")));
  document.SetAttribute(NXmlKey("parameterShape"), NVariant(int32_t{1}));
  list.Store(ReadingOld(document), false);
  EXPECT_EQ(list.GetValue().GetIndex(), 2);
  document.RemoveAttribute(NXmlKey("parameterShapeEnum"));
  list.Store(ReadingOld(document), false);
  EXPECT_EQ(list.GetValue().GetIndex(), 1);
  // An index past the end is limited to the last item, 3.
  document.SetAttribute(NXmlKey("parameterShape"), NVariant(int32_t{40}));
  list.Store(ReadingOld(document), false);
  EXPECT_EQ(list.GetValue().GetIndex(), 3);
}

TEST_F(ShapeList, IndexFormWithoutTheTextOption) {
  list.SetOptions(0);
  list.SetNormalized(1);
  NXmlElement document("settings");
  list.Store(Writing(document), false);
  EXPECT_EQ(AttributeText(document, "#Shape"), "3");
  list.SetNormalized(0);
  list.Store(Reading(document), false);
  EXPECT_EQ(list.GetValue().GetIndex(), 3);
}

} // namespace
