/*
 * Checks the values that hold an index into a fixed table of names, made through the registry from
 * a small XML description. Make builds the description and hands back the list, and kTypes gives
 * the expected size and fallback that drive the tests over whole tables. From there the tests
 * follow an index through its other forms: a normalized position, a shown name, and the name
 * stored in an XML element. The remaining tests cover the edges, such as unknown names, positions
 * out of range, steps past the ends and indices written from outside.
 */
#include "gui/bindings/NValueNamed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "tests/gui/DescriptionText.h"
#include "TestText.h"
#include "gui/descriptions/NGuiDescription.h"
#include "io/xml/NXmlElement.h"

namespace {

// What one registered type should offer: the number of items, the index it falls back to, and the
// name at that index, which ties the number to the table's order.
struct TypeCase {
  const char* type;
  int32_t count;
  int32_t fallback;
  const char* fallbackName;
};

// Inserting or reordering names in a table shifts the counts and indices expected here and in the
// tests below.
const TypeCase kTypes[] = {
    {"stdicon", 138, 0, "left"},
    {"stdbitmap", 5, 0, "yes"},
    {"stdcursor", 16, 0, "arrow"},
    {"stdfont", 8, 0, "normal"},
    {"stdcolor", 5, 1, "shape"},
    {"horizontalobjectlayout", 3, 1, "Center"},
    {"verticalobjectlayout", 3, 1, "Center"},
    {"language", 142, 31, "English"},
    {"country", 241, 0, "Default"},
    {"threadpriority", 7, 3, "Normal"},
    {"controltype", 25, 2, "window"},
    {"captiontype", 4, 0, "none"},
    {"modalvalue", 5, 0, "none"},
    {"checkboxstate", 3, 0, "off"},
};

std::string Str(const NString& text) {
  return Printable(text);
}

// The value the registry makes from <value type="type" attributes/>.
std::unique_ptr<NValueKeywordList> Make(const std::string& type,
                                        const std::string& attributes = "") {
  NXmlElement element;
  ParseDescription(element, "<value type=\"" + type + "\" " + attributes + "/>");
  std::unique_ptr<NValue> value = CreateValueFromType(element);
  if (!value) return nullptr;
  // The cast comes before the release, so when the object is of another type the unique_ptr still
  // owns and deletes it. Ownership moves on only once the cast has succeeded.
  auto* named = dynamic_cast<NValueKeywordList*>(value.get());
  if (!named) return nullptr;
  value.release();
  return std::unique_ptr<NValueKeywordList>(named);
}

NString Name(const NValueKeywordList& value, int32_t index) {
  return value.GetItemCaption(index).GetText();
}

TEST(NValueNamed, TheRegistryMakesEachTypeOverItsTable) {
  for (const TypeCase& c : kTypes) {
    const auto value = Make(c.type);
    // An assertion, because the lines below dereference the pointer that Make leaves null for an
    // unknown type.
    ASSERT_TRUE(value) << c.type;
    EXPECT_EQ(value->GetItemCount(), c.count) << c.type;
    EXPECT_EQ(value->GetIndex(), 0) << c.type; // its own variable starts at 0
    EXPECT_EQ(value->GetDefaultIndex(), c.fallback) << c.type;
    EXPECT_EQ(value->IsDefault(), c.fallback == 0) << c.type;
    EXPECT_EQ(Str(value->GetId()), "value");
    EXPECT_EQ(value->GetTypeInfo().GetTypeCode(), NValueTypeInfo::AnyText().GetTypeCode());
    // Reports whether the index moved: language goes from 0 to 31 and gives true, stdicon is
    // already at 0 and gives false. The text check below relies on this reset having happened.
    EXPECT_EQ(value->ResetToDefault(), c.fallback != 0) << c.type;
    EXPECT_EQ(Str(value->GetText()), c.fallbackName) << c.type;
    EXPECT_EQ(value->GetValueCaption().GetAlignment(), NCaptionHandle::kCentred);
  }
}

// Every index of every type survives its normalized position and its
// stored name; the position shows the index's name.
TEST(NValueNamed, EveryIndexKeepsItsPositionAndStoresItsName) {
  for (const TypeCase& c : kTypes) {
    const auto value = Make(c.type, "id=\"v\"");
    for (int32_t i = 0; i < c.count; ++i) {
      value->SelectItem(i);
      const double position = value->GetNormalized();
      // Moves away first, so that the index found afterwards can only come from the position.
      // Index 0 needs another place to go, hence the choice of 1.
      value->SelectItem(i == 0 ? 1 : 0);
      value->SetNormalized(position);
      ASSERT_EQ(value->GetIndex(), i) << c.type << " " << position;
      const NString name = Name(*value, i);
      EXPECT_EQ(Str(value->GetDisplayText(position)), Str(name)) << c.type << " " << i;
      EXPECT_EQ(Str(value->GetText()), Str(name)) << c.type << " " << i;
      // An empty name cannot tell one index from another, so parsing and storing are left out for
      // it.
      if (name.IsEmpty()) continue; // an unnamed cursor shape
      EXPECT_EQ(value->ParseDisplayText(name), position) << c.type << " " << i;

      NXmlElement stored(NString("state"));
      value->Store(NStoreContext{NStoreContext::kWrite, &stored});
      // A second value starts at index 0, so what it holds after loading comes from the stored
      // element. For the default nothing was stored, and a missing attribute must load as the
      // default: language ends at 31, not at 0.
      const auto loaded = Make(c.type, "id=\"v\"");
      loaded->Store(NStoreContext{0, &stored});
      EXPECT_EQ(loaded->GetIndex(), i) << c.type << " " << i;
      if (i == c.fallback) {
        EXPECT_TRUE(stored.GetAttributes().IsEmpty()) << c.type; // the default writes nothing
      } else {
        // GetAttribute below takes no key and reads the attribute found here, so the two calls
        // must stay in this order.
        ASSERT_TRUE(stored.HasAttribute("v")) << c.type << " " << i;
        NString text;
        stored.GetAttribute().ToText(text);
        EXPECT_EQ(Str(text), Str(name)) << c.type; // the name, never the index
      }
    }
  }
}

TEST(NValueNamed, DescriptionsGiveDefaultAndValueByName) {
  // A default or a value given alone sets both indices, and with both given each sets its own.
  // With neither, the index stays 0 while the default is the table's fallback, as in the first
  // row. Letter case does not matter, and an empty value picks the fallback, 2 for controltype.
  struct Case {
    const char* type;
    const char* attributes;
    int32_t index, defaultIndex;
  } cases[] = {
      {"language", "", 0, 31},
      {"language", "default=\"German\"", 42, 42},
      {"language", "value=\"french\"", 37, 37},
      {"language", "default=\"German\" value=\"French\"", 37, 42},
      {"stdcolor", "default=\"Purple\"", 1, 1},
      {"controltype", "value=\"\"", 2, 2},
      {"stdicon", "value=\"LEFT\"", 0, 0},
      {"stdicon", "value=\"eye\" id=\"icon\"", 17, 17},
      {"stdcursor", "value=\"hollow\"", 13, 13},
      {"country", "default=\"Zimbabwe\"", 240, 240},
  };
  for (const Case& c : cases) {
    const auto value = Make(c.type, c.attributes);
    EXPECT_EQ(value->GetIndex(), c.index) << c.type << " " << c.attributes;
    EXPECT_EQ(value->GetDefaultIndex(), c.defaultIndex) << c.type << " " << c.attributes;
  }
  EXPECT_EQ(Str(Make("stdicon", "id=\"icon\"")->GetId()), "icon");
}

TEST(NValueNamed, AnUnknownNameMovesToTheFallback) {
  const auto value = Make("threadpriority", "value=\"Idle\"");
  // The fallback is the table's own entry, number 3 in kTypes. The first call moves there and
  // returns true; repeating it changes nothing and returns false.
  EXPECT_TRUE(value->SetValueText(NString("Realtime")));
  EXPECT_EQ(value->GetIndex(), 3);
  EXPECT_FALSE(value->SetValueText(NString("Realtime")));
  EXPECT_FALSE(value->SetValueText(NString()));
  value->SetText(NString("HIGH"));
  EXPECT_EQ(value->GetIndex(), 4);
  // Parsing gives a position without moving the index: 3 of the 6 steps between seven items is
  // 0.5.
  EXPECT_EQ(value->ParseDisplayText(NString("never")), 0.5); // the position of "Normal"
}

TEST(NValueNamed, PositionsPickTheNearestItemHalvesToEven) {
  // The position is scaled by the count less one, then rounded: 0.5 * 3 is 1.5 and goes to 2.
  // Positions outside 0 to 1 end at the nearest end, infinity included, and NaN picks the first
  // item.
  struct Case {
    const char* type;
    double position;
    int32_t index;
  } cases[] = {
      {"captiontype", 0.5, 2}, // 1.5 goes to the even neighbour
      {"captiontype", 1.0, 3},
      {"captiontype", 0.0, 0},
      {"captiontype", 2.0, 3},
      {"captiontype", -1.0, 0},
      {"captiontype", std::numeric_limits<double>::quiet_NaN(), 0},
      {"captiontype", std::numeric_limits<double>::infinity(), 3},
      {"horizontalobjectlayout", 0.5, 1},
      {"country", 1.0, 240},
  };
  for (const Case& c : cases) {
    const auto value = Make(c.type);
    value->SetNormalized(c.position);
    EXPECT_EQ(value->GetIndex(), c.index) << c.type << " " << c.position;
  }
  const auto placement = Make("horizontalobjectlayout");
  placement->SelectItem(1);
  EXPECT_EQ(placement->GetNormalized(), 0.5);
  EXPECT_EQ(placement->ParseDisplayText(NString("right")), 1.0);
}

TEST(NValueNamed, StepsStopAtTheEnds) {
  const auto value = Make("stdicon");
  // The rows run on one value, each starting where the last one stopped, so their order matters.
  // Fine steps are divided by 4 with at least one item moved: 8 gives 2, and 3 gives 1. Coarse
  // steps move by whole items, so 136 + 5 stops at 137.
  struct Step {
    bool fine;
    int32_t count;
    int32_t index;
    bool changed;
  } steps[] = {
      {true, 8, 2, true},     {true, 3, 3, true},      {true, -1, 2, true},
      {true, 0, 2, false},    {false, 134, 136, true}, {false, 5, 137, true},
      {false, 1, 137, false}, {false, -200, 0, true},
  };
  for (const Step& s : steps) {
    const bool changed = s.fine ? value->StepFine(s.count) : value->Step(s.count, 0);
    EXPECT_EQ(value->GetIndex(), s.index) << s.fine << " " << s.count;
    EXPECT_EQ(changed, s.changed) << s.fine << " " << s.count;
  }
}

// SelectItem and outside writes do not validate: texts and captions show the
// nearest item, and the unnamed cursor shapes show nothing.
TEST(NValueNamed, IndicesOutsideTheTableShowTheNearestName) {
  const auto icon = Make("stdicon");
  icon->SelectItem(-3);
  EXPECT_EQ(Str(icon->GetText()), "left");
  icon->SelectItem(500);
  EXPECT_EQ(Str(icon->GetValueText()), "stepsequencer");
  EXPECT_EQ(Str(Name(*icon, -1)), "left");
  EXPECT_EQ(Str(Name(*icon, 138)), "stepsequencer");
  // The names above came from the nearest item while the index itself was still 500; Validate is
  // what brings the index back into the table.
  icon->Validate();
  EXPECT_EQ(icon->GetIndex(), 137);

  // Declared before the cursor that is bound to it, so it outlives the binding. Writes to this
  // variable show in the cursor's text at once, and SetText writes back into it.
  int32_t shape = 14;
  NValueStdCursor cursor;
  cursor.BindVariable(shape);
  EXPECT_EQ(Str(cursor.GetText()), "");
  EXPECT_EQ(Str(cursor.GetDisplayText(1.0)), "");
  EXPECT_EQ(Str(Name(cursor, 15)), "");
  EXPECT_EQ(Str(Name(cursor, 13)), "hollow");
  shape = 99;
  EXPECT_EQ(Str(cursor.GetText()), "");
  cursor.SetText(NString("wait"));
  EXPECT_EQ(shape, 1);
}

TEST(NValueNamed, StoringLeavesTheDefaultOutAndLoadsItBack) {
  // A default without a value also sets the index, so the value starts at "up", index 2, and has
  // nothing to store.
  const auto value = Make("stdicon", "id=\"icon\" default=\"up\"");
  NXmlElement stored(NString("state"));
  value->Store(NStoreContext{NStoreContext::kWrite, &stored});
  EXPECT_TRUE(stored.GetAttributes().IsEmpty());
  value->SelectItem(5);
  // Loading from an element without the key does not keep the current 5 but returns to the
  // described default, 2.
  value->Store(NStoreContext{0, &stored}); // no "icon": the default
  EXPECT_EQ(value->GetIndex(), 2);
  ParseDescription(stored, "<state icon=\"eye\"/>");
  value->Store(NStoreContext{0, &stored});
  EXPECT_EQ(value->GetIndex(), 17);
}

TEST(NValueNamed, TextsAreBorrowedNames) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the sanitizer keeps the heap";
  const auto value = Make("country");
  // Built before the counted section, so its own storage does not show up in the count.
  const NString name = NString::FromAnsi("SouthGeorgiaAndTheSouthSandwichIslands");
  value->SetValueText(name); // builds the look-up
  int32_t length = 0;
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              value->SetValueText(name);
              length += value->GetValueText().Length();
              length += value->GetDisplayText(0.25).Length();
              length += value->GetText().Length();
            }),
            0);
  // 0.25 of the 240 steps is item 60. Its eight letters are the 8 in the sum below; the other two
  // texts are the 38 letters of the name that was set.
  EXPECT_EQ(Str(value->GetDisplayText(0.25)), "Dominica");
  EXPECT_EQ(length, 38 + 8 + 38);
}

} // namespace
