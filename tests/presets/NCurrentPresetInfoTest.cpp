/*
 * Checks how the current preset's id and name are stored in XML attributes and read back. One
 * function serves both directions, chosen by the mode passed with the element. Writing stores the
 * id alone, and reading derives the name from it unless a name attribute is present.
 */
#include "presets/presetable/NCurrentPresetInfo.h"

#include <gtest/gtest.h>

#include "TestText.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr uint32_t kRead = 0;
constexpr uint32_t kWrite = 1;

NCurrentPresetInfo Read(NXmlElement& element) {
  // The stale values show that reading overwrites both fields even when the element has no
  // attributes at all.
  NCurrentPresetInfo info{"stale name", "stale id"};
  StoreCurrentPresetInfo(info, {kRead, &element});
  return info;
}

TEST(NCurrentPresetInfoTest, WritingStoresOnlyANonEmptyId) {
  NXmlElement element("Settings");
  NCurrentPresetInfo none;
  none.name = NString("Shown");
  StoreCurrentPresetInfo(none, {kWrite, &element});
  EXPECT_EQ(element.GetAttributes().Count(), 0);
  const NCurrentPresetInfo empty = Read(element);
  EXPECT_TRUE(empty.id.IsEmpty());
  EXPECT_TRUE(empty.name.IsEmpty());

  NCurrentPresetInfo held{"Anything", "Bass~Deep"};
  // The name "Anything" is not stored, which is why it reads back as "Deep", the part of the id
  // after the tilde.
  StoreCurrentPresetInfo(held, {kWrite, &element});
  EXPECT_EQ(element.GetAttributes().Count(), 1);
  EXPECT_EQ(element.GetAttributeText("CurrentPresetID", NString()), NString("Bass~Deep"));
  const NCurrentPresetInfo back = Read(element);
  EXPECT_EQ(back.id, NString("Bass~Deep"));
  EXPECT_EQ(back.name, NString("Deep"));
}

TEST(NCurrentPresetInfoTest, ReadingTakesTheNameFromTheIdAfterItsLastTilde) {
  // An id without a tilde is its own name, and one that ends in a tilde gives an empty name. With
  // several, the last one counts: "a~b~c" gives "c", not "b~c".
  const std::pair<const char*, const char*> cases[] = {
      {"Bass~Deep", "Deep"}, {"Deep", "Deep"},  {"Bass~", ""}, {"~", ""},
      {"a~b~c", "c"},        {"~Lead", "Lead"},
  };
  for (const auto& [id, name] : cases) {
    NXmlElement element("Settings");
    element.SetAttribute("CurrentPresetID", NVariant(NString::FromAnsi(id)));
    const NCurrentPresetInfo info = Read(element);
    EXPECT_EQ(Printable(info.id), id);
    EXPECT_EQ(Printable(info.name), name) << id;
  }
}

TEST(NCurrentPresetInfoTest, AStoredNameWinsOverTheId) {
  NXmlElement element("Settings");
  element.SetAttribute("CurrentPresetID", NVariant(NString("Bass~Deep")));
  element.SetAttribute("CurrentPresetName", NVariant(NString("My Bass")));
  const NCurrentPresetInfo info = Read(element);
  EXPECT_EQ(info.id, NString("Bass~Deep"));
  EXPECT_EQ(info.name, NString("My Bass"));

  NXmlElement nameOnly("Settings");
  // A name without an id is still taken, and the id stays empty.
  nameOnly.SetAttribute("CurrentPresetName", NVariant(int32_t{12}));
  const NCurrentPresetInfo numbered = Read(nameOnly);
  EXPECT_TRUE(numbered.id.IsEmpty());
  EXPECT_EQ(numbered.name, NString("12")) << "any value reads as its text";
}

} // namespace
