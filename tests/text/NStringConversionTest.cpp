/*
 * Checks how a text is handed out as a byte buffer, narrow or wide, and how a variant's value is
 * taken over as text. The main concern is ownership: a buffer borrows the text's storage when that
 * already has the wanted form, and holds its own block when the units have to be converted.
 */
#include "text/strings/NString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NBuffer.h"
#include "core/containers/NVariant.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Contents(const NBuffer& buffer) {
  return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

NString Text(const std::u16string& units) {
  return NString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}

TEST(NStringToAnsi, BorrowsALiteralsBytes) {
  const char* bytes = "abc";
  const NString literal = NString::FromLiteral(bytes, 3);
  // The size counts the terminator, 3 + 1 = 4, and the literal's own closing zero serves for it,
  // so even the terminated form needs no copy.
  const NBuffer terminated = literal.ToAnsi(true);
  EXPECT_TRUE(terminated.IsBorrowed());
  EXPECT_EQ(terminated.GetData(), reinterpret_cast<const uint8_t*>(bytes));
  EXPECT_EQ(terminated.GetSize(), 4);
  EXPECT_EQ(literal.ToAnsi(false).GetSize(), 3);
}

TEST(NStringToAnsi, FoldsUnitsFrom256ToTheirBaseLetter) {
  // U+00E9 lies below 256 and stays. U+0101 and U+0100 become 'a' and 'A', while U+20AC has no
  // base letter and keeps only its low byte, 0xAC.
  const NString text = Text(u"x\u00E9\u0101\u0100\u20AC");
  EXPECT_EQ(Contents(text.ToAnsi(false)), (Bytes{'x', 0xE9, 'a', 'A', 0xAC}));
  const NBuffer terminated = text.ToAnsi(true);
  EXPECT_FALSE(terminated.IsBorrowed());
  EXPECT_EQ(Contents(terminated), (Bytes{'x', 0xE9, 'a', 'A', 0xAC, 0}));
  EXPECT_EQ(Contents(Units(100).ToAnsi(false)).size(), 100u);
}

TEST(NStringToWide, BorrowsTheUnitsOfInlineAndHeapTexts) {
  for (const NString& text : {Units(5), Units(100)}) {
    const NBuffer open = text.ToWide(false);
    EXPECT_TRUE(open.IsBorrowed());
    EXPECT_EQ(open.GetData(), reinterpret_cast<const uint8_t*>(text.Units()));
    EXPECT_EQ(open.GetSize(), 2 * text.Length());
    const NBuffer terminated = text.ToWide(true);
    ASSERT_EQ(terminated.GetSize(), 2 * text.Length() + 2);
    EXPECT_EQ(reinterpret_cast<const char16_t*>(terminated.GetData())[text.Length()], 0);
  }
}

TEST(NStringToWide, WidensALiteralIntoItsOwnBlock) {
  const NBuffer wide = NString::FromLiteral("a\xE9", 2).ToWide(true);
  EXPECT_FALSE(wide.IsBorrowed());
  ASSERT_EQ(wide.GetSize(), 6);
  // Copied out because the buffer is typed as bytes; 3 units with the terminator make the 6 bytes
  // checked above.
  char16_t units[3];
  std::memcpy(units, wide.GetData(), sizeof units);
  EXPECT_EQ(std::u16string(units, 3), (std::u16string{u'a', u'\u00E9', 0}));
  EXPECT_EQ(NString().ToWide(false).GetSize(), 0);
}

TEST(NTinyStringAssignVariantText, TakesTheTextForm) {
  NTinyString tiny("old");
  tiny.AssignVariantText(NVariant(int8_t{-5}));
  EXPECT_EQ(tiny, NString("-5"));
  tiny.AssignVariantText(NVariant(0.1));
  EXPECT_EQ(tiny, NString("0.1"));
  const NString longText = Units(100);
  tiny.AssignVariantText(NVariant(longText));
  EXPECT_EQ(tiny, longText);
  EXPECT_EQ(longText.SharedCount(), 2); // the copy rule shares a heap block
  tiny.AssignVariantText(NVariant());
  EXPECT_TRUE(tiny.IsEmpty());
}

} // namespace
