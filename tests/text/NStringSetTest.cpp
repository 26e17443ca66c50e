/*
 * Checks the set's 8-bit copies of texts through nothing but the pointers that Add returns. A
 * literal gives back its own bytes, while other texts are narrowed into chunks of kChunkSize
 * bytes, packed with a zero byte after each copy. The order and lengths of the Add calls therefore
 * decide what a test proves about the layout. EXPECT_EQ and EXPECT_NE on two char pointers compare
 * addresses; contents are compared with EXPECT_STREQ or as std::string.
 */
#include "text/strings/NStringSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NException.h"

namespace stringsettest {

// The 8-bit text Units(n, first) is expected to be stored as.
std::string Bytes(int32_t n, char first = 'a') {
  std::string bytes;
  // The pattern repeats after 26 units and may run past 'z': from 'k' the last one is 107 + 25 =
  // 132, which still fits one byte.
  for (int32_t i = 0; i < n; ++i)
    bytes += static_cast<char>(first + i % 26);
  return bytes;
}

// FAIL() returns from the function it stands in, so the helper has to be void, and the calling
// test carries on after a failure.
void ExpectSetFailure(NStringSet& set, const NString& text) {
  try {
    set.Add(text);
    FAIL() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("NStringSet failure"));
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

TEST(NStringSet, LiteralIsReturnedAsItsOwnBytes) {
  static const char text[] = "Cutoff";
  NStringSet set;
  EXPECT_EQ(set.Add(NString(text)), text);
  const NString empty;
  EXPECT_EQ(set.Add(empty), empty.LiteralBytes());
}

TEST(NStringSet, CopiesArePackedOneAfterAnother) {
  NStringSet set;
  const char* first = set.Add(Units(3));
  const char* second = set.Add(Units(70, 'k'));
  EXPECT_STREQ(first, "abc");
  EXPECT_EQ(std::string(second), Bytes(70, 'k'));
  EXPECT_EQ(second, first + 4); // each copy is followed by its zero byte
}

TEST(NStringSet, DuplicatesGetTheirOwnCopies) {
  NStringSet set;
  const NString name(u"Resonance");
  const char* first = set.Add(name);
  const char* second = set.Add(name);
  EXPECT_NE(first, second);
  EXPECT_STREQ(first, "Resonance");
  EXPECT_STREQ(second, "Resonance");
}

TEST(NStringSet, LongestTextFillsAChunkExactly) {
  NStringSet set;
  const char* whole = set.Add(Units(NStringSet::kChunkSize - 1));
  EXPECT_EQ(std::string(whole), Bytes(NStringSet::kChunkSize - 1));
  // With a chunk partly used, it goes whole into the next one.
  const char* again = set.Add(Units(NStringSet::kChunkSize - 1, 'b'));
  EXPECT_EQ(std::string(again), Bytes(NStringSet::kChunkSize - 1, 'b'));
  EXPECT_EQ(std::string(whole), Bytes(NStringSet::kChunkSize - 1));
}

TEST(NStringSet, TooLongTextRaisesAndLeavesTheSetAsItWas) {
  NStringSet fresh;
  // With its zero byte this text needs kChunkSize + 1 bytes, one more than a whole chunk.
  ExpectSetFailure(fresh, Units(NStringSet::kChunkSize));
  EXPECT_STREQ(fresh.Add(Units(2)), "ab");

  NStringSet set;
  const char* first = set.Add(Units(3));
  ExpectSetFailure(set, Units(NStringSet::kChunkSize));
  ExpectSetFailure(set, Units(NStringSet::kChunkSize + 100));
  // Landing right behind "abc" and its zero byte shows that the two refused texts neither used up
  // space nor opened a chunk.
  EXPECT_EQ(set.Add(Units(2)), first + 4);
  EXPECT_STREQ(first, "abc");
}

TEST(NStringSet, TextThatDoesNotFitOpensAChunk) {
  NStringSet set;
  const char* first = set.Add(Units(5000));
  const char* second = set.Add(Units(4000, 'd'));
  EXPECT_NE(second, first + 5001);
  // second starts its chunk: exactly the rest of the chunk is left after it.
  const int32_t rest = NStringSet::kChunkSize - 4001 - 1;
  // 4001 + rest + 1 is exactly kChunkSize, so this copy fits behind second only if second lies at
  // the very start of its chunk.
  EXPECT_EQ(set.Add(Units(rest)), second + 4001);
  EXPECT_EQ(std::string(first), Bytes(5000));
  EXPECT_EQ(std::string(second), Bytes(4000, 'd'));
}

TEST(NStringSet, WideUnitsBecomeBytes) {
  struct Case {
    char16_t unit;
    unsigned char byte;
  };
  const Case cases[] = {
      {u'\u00E9', 0xE9},                   // below 256: the byte itself
      {u'\u00FF', 0xFF}, {u'\u0101', 'a'}, // base letter from the accent table
      {u'\u0100', 'A'},                    // with its case
      {u'\u4E2D', 0x2D},                   // not in the table: the low byte
  };
  NStringSet set;
  for (const Case& c : cases) {
    const char16_t units[] = {u'x', c.unit, u'y'};
    const char* copy = set.Add(NString::FromUnits(units, 3));
    EXPECT_EQ(static_cast<unsigned char>(copy[1]), c.byte) << "unit " << int(c.unit);
    EXPECT_EQ(copy[0], 'x');
    EXPECT_EQ(copy[2], 'y');
    EXPECT_EQ(copy[3], 0);
  }
}

TEST(NStringSet, EarlierCopiesStayPutAsChunksAreAdded) {
  NStringSet set;
  std::vector<const char*> copies;
  // Two copies of 5001 bytes do not share a chunk, so the loop opens a new one each time while the
  // older pointers are still held.
  for (int32_t i = 0; i < 40; ++i)
    copies.push_back(set.Add(Units(5000, 'a' + i % 26)));
  for (int32_t i = 0; i < 40; ++i)
    EXPECT_EQ(std::string(copies[i]), Bytes(5000, 'a' + i % 26)) << "copy " << i;
}

} // namespace stringsettest
