#include "plugin/NParameterIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t HashOf(const std::string& name) {
  return NParameterNameIndex::Hash(name.data(), static_cast<int32_t>(name.size()));
}

// Each byte value at each position of a name spanning a whole word and a
// tail: 'A'..'Z' hash as their lower case, every other byte as itself, so a
// byte and its case-bit twin ('@' and '`', 0xC1 and 0xE1) stay apart.
TEST(NParameterNameIndex, HashFoldsOnlyTheAsciiCapitals) {
  const std::string base = "parameter.x";
  for (size_t position = 0; position < base.size(); ++position)
    for (int value = 1; value < 256; ++value) {
      std::string name = base;
      name[position] = static_cast<char>(value);
      std::string folded = name;
      if (value >= 'A' && value <= 'Z') folded[position] = static_cast<char>(value + 0x20);
      EXPECT_EQ(HashOf(name), HashOf(folded)) << position << " " << value;
      const bool letter = (value | 0x20) >= 'a' && (value | 0x20) <= 'z';
      if (!letter) {
        std::string shifted = name;
        shifted[position] = static_cast<char>(value ^ 0x20);
        EXPECT_NE(HashOf(name), HashOf(shifted)) << position << " " << value;
      }
    }
}

// Names are found by their exact bytes only, among many sharing buckets.
TEST(NParameterNameIndex, FindsEveryNameByItsExactBytes) {
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i)
    texts.push_back((i % 2 ? "Gain " : "gain ") + std::to_string(i / 2));
  std::vector<const char*> names;
  for (const std::string& text : texts)
    names.push_back(text.c_str());
  NParameterNameIndex index;
  index.Build(names.data(), static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(index.Find(names[i], HashOf(texts[i])), static_cast<int32_t>(i));
  EXPECT_EQ(index.Find("GAIN 3", HashOf("GAIN 3")), -1);
}

} // namespace
