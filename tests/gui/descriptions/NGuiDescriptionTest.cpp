/*
 * Checks the registry that maps GUI description names to element and value types, from hashing a
 * name to making a value from it. Names are hashed without regard to case into buckets kept in
 * sorted order, and the static bucket functions are also tried on small buckets built by hand.
 * Element and value types live in separate tables, so a name found in one must be absent from the
 * other. Creators are installed by name through static calls that outlast a single registry, so
 * tests that replace one put the built-in ones back before they end.
 */
#include "gui/descriptions/NGuiDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unordered_set>

#include "core/containers/NException.h"
#include "gui/bindings/NGuiNumericValues.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "params/values/NValue.h"
#include "TestText.h"

namespace guidescriptiontest {

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

NGuiDescriptionType* Entry(const char* name) {
  return new NGuiDescriptionType(Text(name), false, 0);
}

// Keeps the bucket's order and each name's spelling, so a comparison shows both the sorting and
// which of two equal names comes first.
std::vector<std::string> Names(const NGuiDescription::Bucket& bucket) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < bucket.Count(); ++i)
    names.push_back(Printable(bucket[i]->GetName()));
  return names;
}

TEST(NGuiDescription, RegistersFortyEightElementAndThirtyValueTypes) {
  const NGuiDescription registry;
  EXPECT_EQ(registry.GetElementCount(), 48);
  EXPECT_EQ(registry.GetValueCount(), 30);

  // Every entry lies in the bucket of its hash, strictly ascending, and the
  // largest bucket holds 7.
  int32_t elements = 0;
  int32_t largest = 0;
  for (int32_t b = 0; b < NGuiDescription::kElementBuckets; ++b) {
    const NGuiDescription::Bucket& bucket = registry.GetElementBucket(b);
    elements += bucket.Count();
    largest = std::max(largest, bucket.Count());
    for (int32_t i = 0; i < bucket.Count(); ++i) {
      // The low five bits of the hash choose the bucket: a hash of 70 would go to bucket 6, since
      // 70 & 31 = 6.
      EXPECT_EQ(NGuiDescription::HashName(bucket[i]->GetName()) & 31u, static_cast<uint32_t>(b));
      if (i > 0) {
        // Strictly less, not less or equal: two names in a bucket that differ only in case would
        // fail here.
        EXPECT_LT(CompareNamesNoCase(bucket[i - 1]->GetName(), bucket[i]->GetName()), 0);
      }
    }
  }
  // The sum over the buckets must agree with the registry's own count, so no entry is counted
  // without being stored.
  EXPECT_EQ(elements, 48);
  EXPECT_LE(largest, 7);
}

// Each pair is spelled with different capitals on its two sides, so equality shows both that the
// hashes agree with NXmlKey and that case does not count. The empty name belongs to bucket 0.
TEST(NGuiDescription, HashesAsTheXmlKeysDo) {
  EXPECT_EQ(NGuiDescription::HashName(Text("Grid")), NXmlKey("grid").GetHash());
  EXPECT_EQ(NGuiDescription::HashName(Text("signalgeneratoreditor")),
            NXmlKey("SignalGeneratorEditor").GetHash());
  EXPECT_EQ(NGuiDescription::HashName(NString()) & 31u, 0u);
}

// Names given in odd capitals must still lead to the right entry, while "gridx" shows that a known
// name at the start is not enough. The empty name finds nothing in either table.
TEST(NGuiDescription, FindsNamesWithoutCaseAndKeepsTheTablesApart) {
  const NGuiDescription registry;
  struct Case {
    const char* name;
    bool element;
    bool value;
  } cases[] = {
      {"grid", true, false},     {"Grid", true, false},         {"GRID", true, false},
      {"vector2deditor", true, false}, {"Int32", false, true},  {"int", false, true},
      {"checkboxstate", false, true},  {"button", true, false}, {"gridx", false, false},
      {"", false, false},              {"TimeGraph", true, false},
  };
  for (const Case& c : cases) {
    const NGuiDescriptionType* element = registry.FindElementType(Text(c.name));
    const NGuiDescriptionType* value = registry.FindValueType(Text(c.name));
    EXPECT_EQ(element != nullptr, c.element) << c.name;
    EXPECT_EQ(value != nullptr, c.value) << c.name;
    if (element) {
      EXPECT_EQ(CompareNamesNoCase(element->GetName(), Text(c.name)), 0);
      EXPECT_FALSE(element->IsValueType());
    }
    if (value) {
      EXPECT_TRUE(value->IsValueType());
    }
  }
  // Every registered name is found in its own table only.
  for (const char* name : NGuiDescriptionNames::kElements)
    EXPECT_TRUE(registry.FindElementType(Text(name)) && !registry.FindValueType(Text(name))) << name;
  for (const char* name : NGuiDescriptionNames::kValues)
    EXPECT_TRUE(registry.FindValueType(Text(name)) && !registry.FindElementType(Text(name))) << name;
}

// RegisterType answers the index it inserted at. "c" goes before "m" at 0 and "x" after both at 2;
// "M" equals the "m" at 1 and takes its place, pushing it to 2.
TEST(NGuiDescription, RegisterTypeKeepsTheBucketSortedAndPutsADuplicateFirst) {
  NGuiDescription::Bucket bucket;
  EXPECT_EQ(NGuiDescription::RegisterType(bucket, Entry("m")), 0);
  EXPECT_EQ(NGuiDescription::RegisterType(bucket, Entry("c")), 0);
  EXPECT_EQ(NGuiDescription::RegisterType(bucket, Entry("x")), 2);
  NGuiDescriptionType* duplicate = Entry("M");
  EXPECT_EQ(NGuiDescription::RegisterType(bucket, duplicate), 1);
  EXPECT_EQ(Names(bucket), (std::vector<std::string>{"c", "M", "m", "x"}));
  // Compares the pointer, so it is the new entry itself that must stand at the index returned.
  EXPECT_EQ(bucket[1], duplicate);
}

// Starts from eight sorted entries. After "z" is appended at 8 and "a" put at 0, "j" stands at 5
// and "l" at 6, so "k" is inserted at 6.
TEST(NGuiDescription, LongBucketsAppendOrSearchAboveSevenEntries) {
  NGuiDescription::Bucket bucket;
  for (const char* name : {"b", "d", "f", "h", "j", "l", "n", "p"})
    NGuiDescription::RegisterType(bucket, Entry(name));
  ASSERT_EQ(bucket.Count(), 8);
  EXPECT_EQ(NGuiDescription::RegisterType(bucket, Entry("z")), 8); // after the last: appended
  EXPECT_EQ(NGuiDescription::RegisterType(bucket, Entry("a")), 0);
  EXPECT_EQ(NGuiDescription::RegisterType(bucket, Entry("k")), 6);
  // A name equal to the last one does not count as after it: "z" stands at 10 by now, and "Z"
  // takes that index instead of being appended at 11.
  NGuiDescriptionType* duplicate = Entry("Z");
  EXPECT_EQ(NGuiDescription::RegisterType(bucket, duplicate), 10); // before the equal last one
  EXPECT_EQ(Names(bucket),
            (std::vector<std::string>{"a", "b", "d", "f", "h", "j", "k", "l", "n", "p", "Z", "z"}));
}

// Both bounds are inclusive. The answer is the first index in the range whose name is not less
// than the one sought, or last + 1 if all are less: "d" gives 1, the first of two equal entries,
// and "g" gives 4.
TEST(NGuiDescription, FindInsertPositionIsALowerBound) {
  NGuiDescription::Bucket bucket;
  // Add is used in place of RegisterType, so the list itself must be in ascending order for the
  // search to work.
  for (const char* name : {"b", "d", "d", "f"})
    bucket.Add(Entry(name));
  // The last three rows narrow the range. In 2..2 even "a" cannot get an index below 2, and the
  // empty range 1..0 answers its first bound.
  struct Case {
    int32_t first, last;
    const char* name;
    int32_t expected;
  } cases[] = {
      {0, 3, "a", 0}, {0, 3, "b", 0}, {0, 3, "c", 1}, {0, 3, "d", 1}, {0, 3, "e", 3},
      {0, 3, "f", 3}, {0, 3, "g", 4}, {2, 2, "a", 2}, {2, 2, "e", 3}, {1, 0, "a", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NGuiDescription::FindInsertPosition(c.first, c.last, bucket, Text(c.name)),
              c.expected)
        << c.first << ".." << c.last << " " << c.name;
}

// The message must quote the entry's name, "knob", and not that of the element passed in, which is
// "value".
TEST(NGuiDescription, AnEntryWithoutACreatorRaisesNamingIt) {
  const NGuiDescription registry;
  NXmlElement element(Text("knob"));
  const NGuiDescriptionType* knob = registry.FindElementType(Text("knob"));
  ASSERT_NE(knob, nullptr);
  NXmlElement value(Text("value"));
  try {
    knob->Create(value);
    FAIL() << "an element type made a value";
  } catch (const NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()),
              "No creator is installed for the GUI description type \"knob\".");
  }
  const NGuiDescriptionType* frequency = registry.FindValueType(Text("frequency"));
  // An empty creator counts as none: Create must raise for a value type as well, not call it.
  NGuiDescriptionCreators::Install(Text("frequency"), NGuiDescriptionType::ValueCreator{});
  EXPECT_THROW(frequency->Create(value), NException);
  // The installed creators are shared by the whole process, so the empty one must not stay behind
  // for other tests.
  NGuiDescriptionCreators::RestoreBuiltInValueCreators();
}

// A value class of the test's own, to see which creator ran.
class TestValue : public NValue {
public:
  // The kind marks the maker: MakeInteger passes 32, which the test reads back to tell that its
  // own creator ran.
  explicit TestValue(int32_t kind) : kind(kind) {}
  bool ResetToDefault() override { return false; }
  const NValueTypeInfo& GetTypeInfo() const override { return NValueTypeInfo::Integer(); }
  int32_t kind;
};

std::unique_ptr<NValue> MakeInteger(NXmlElement&) {
  return std::make_unique<TestValue>(32);
}

// The creator is installed under "int32" alone, yet the type "Int" must reach it too, so both
// spellings yield a value of kind 32.
TEST(NGuiDescription, IntAndInt32ShareOneCreatorAndTypesComeFromTheTypeAttribute) {
  GetGuiDescription(); // which installs the registry's own creators first
  ASSERT_TRUE(NGuiDescriptionCreators::Install(Text("int32"), &MakeInteger));
  EXPECT_FALSE(NGuiDescriptionCreators::Install(Text("grid"), &MakeInteger)); // an element type
  NXmlElement element(Text("value"));
  element.SetAttribute("type", NVariant(Text("Int")));
  const std::unique_ptr<NValue> a = CreateValueFromType(element);
  element.SetAttribute("type", NVariant(Text("INT32")));
  const std::unique_ptr<NValue> b = CreateValueFromType(element);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(static_cast<TestValue&>(*a).kind, 32);
  EXPECT_EQ(static_cast<TestValue&>(*b).kind, 32);

  // A type that is present but names no value type gives null, whereas a missing attribute, tried
  // below, raises an exception.
  element.SetAttribute("type", NVariant(Text("button"))); // an element type, not a value
  EXPECT_EQ(CreateValueFromType(element), nullptr);
  NGuiDescriptionCreators::RestoreBuiltInValueCreators();

  NXmlElement untyped(Text("value"));
  try {
    CreateValueFromType(untyped);
    FAIL() << "no type attribute";
  } catch (const NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()), "Could not find required attribute (type).");
  }
}

} // namespace guidescriptiontest
