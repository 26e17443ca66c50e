#include "plugin/registry/NParameterIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>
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

// Objects at the spacings allocations give (packed, 64-byte and page-sized
// strides, a few listed twice, one null) are found under the index a plain
// map of first indices gives; other addresses, and an empty or cleared
// table, find nothing.
TEST(NParameterObjectIndex, FindsWhatAPlainMapFinds) {
  for (const uintptr_t stride : {uintptr_t{8}, uintptr_t{64}, uintptr_t{4096}})
    for (const int32_t count : {1, 2, 3, 17, 1000}) {
      std::vector<NParameterBase*> objects;
      for (int32_t i = 0; i < count; ++i)
        objects.push_back(
            reinterpret_cast<NParameterBase*>(0x10000 + stride * (i % 7 == 6 ? i - 3 : i)));
      if (count > 2) objects[1] = nullptr;
      std::unordered_map<const NParameterBase*, int32_t> first;
      for (int32_t i = 0; i < count; ++i)
        first.emplace(objects[static_cast<size_t>(i)], i);
      NParameterObjectIndex index;
      EXPECT_EQ(index.Find(objects[0]), -1);
      index.Build(objects.data(), count);
      for (const auto& [object, at] : first)
        EXPECT_EQ(index.Find(object), at) << stride << " " << count;
      EXPECT_EQ(index.Find(reinterpret_cast<NParameterBase*>(0x10000 + stride * count + 1)), -1);
      EXPECT_EQ(index.Find(nullptr), count > 2 ? 1 : -1);
      index.Clear();
      EXPECT_TRUE(index.IsEmpty());
      EXPECT_EQ(index.Find(objects[0]), -1);
    }
}

} // namespace
