/*
 * Pins down how a string stores its text and when that storage changes. A text is a borrowed
 * literal, units inside the object, or a counted heap block shared between copies; NString,
 * NShortString and NTinyString differ in how many units fit inline (59, 23 and 3). Copying keeps a
 * literal's pointer, copies short texts inline and shares long ones, so a shared text must pass
 * through MakeWritable before its units are written. The tests watch GetKind, SharedCount,
 * BlockCapacity and the unit pointers, since equal texts may be stored differently.
 */
#include "text/strings/NString.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>
#include <type_traits>
#include <vector>

#include "AllocationCounter.h"
#include "TestText.h"

namespace {

// Only a constant array is taken for a literal and borrowed; a writable one
// is a buffer whose bytes may change or go, and is refused.
template <class Text>
constexpr bool kBorrowsOnlyConstantArrays =
    std::is_constructible_v<Text, const char (&)[8]> &&
    !std::is_constructible_v<Text, char (&)[8]> && !std::is_convertible_v<char (&)[8], Text>;
static_assert(kBorrowsOnlyConstantArrays<NString>);
static_assert(kBorrowsOnlyConstantArrays<NShortString>);
static_assert(kBorrowsOnlyConstantArrays<NTinyString>);

TEST(NString, DefaultIsTheEmptyLiteral) {
  NString empty;
  EXPECT_EQ(empty.GetKind(), NString::kLiteral);
  EXPECT_EQ(empty.Length(), 0);
  // Reading at index Length() is allowed and gives the terminating zero.
  EXPECT_EQ(empty.UnitAt(0), 0);
  NString copy(empty);
  EXPECT_EQ(copy.GetKind(), NString::kLiteral);
  // The count is 0 for a text that has no heap block; a block with a single owner counts 1.
  EXPECT_EQ(copy.SharedCount(), 0);
}

TEST(NString, LiteralCopiesKeepThePointer) {
  static const char text[] = "Gain";
  NString literal = text;
  // Compares addresses: the text and its copies in all three sizes must point at the same static
  // array.
  EXPECT_EQ(literal.LiteralBytes(), text);
  EXPECT_EQ(literal.Length(), 4);
  NString copy(literal);
  NShortString shortCopy(literal);
  NTinyString tinyCopy(literal);
  EXPECT_EQ(copy.LiteralBytes(), text);
  EXPECT_EQ(shortCopy.LiteralBytes(), text);
  EXPECT_EQ(tinyCopy.LiteralBytes(), text);
}

TEST(NString, LiteralBytesReadAsLatin1Units) {
  // The escape \xE9 ends before 't' because 't' is no hex digit; a letter from a to f there would
  // be read as part of the escape.
  NString literal = "\xE9t\xE9";
  EXPECT_EQ(literal.UnitAt(0), 0xE9);
  EXPECT_EQ(literal, NString(u"\u00E9t\u00E9"));
}

TEST(NString, ShortTextsAreInlineLongerOnesShared) {
  NString inlineText = Units(59);
  EXPECT_EQ(inlineText.GetKind(), NString::kInline);
  NString inlineCopy(inlineText);
  EXPECT_EQ(inlineCopy.GetKind(), NString::kInline);
  EXPECT_EQ(inlineCopy, inlineText);

  NString heapText = Units(60);
  EXPECT_EQ(heapText.GetKind(), NString::kShared);
  EXPECT_EQ(heapText.SharedCount(), 1);
  NString heapCopy(heapText);
  // The same unit pointer means that the copy took a share of the block instead of duplicating 60
  // units.
  EXPECT_EQ(heapCopy.Units(), heapText.Units());
  EXPECT_EQ(heapText.SharedCount(), 2);

  // Gives heapCopy a block of its own. Without this step the 'Z' would show up in heapText too, as
  // both still point at one block.
  heapCopy.MakeWritable();
  heapCopy.WritableUnits()[0] = u'Z';
  EXPECT_NE(heapCopy.Units(), heapText.Units());
  EXPECT_EQ(heapText.UnitAt(0), u'a');
  EXPECT_EQ(heapCopy.UnitAt(0), u'Z');
  EXPECT_EQ(heapText.SharedCount(), 1);
  EXPECT_EQ(heapCopy.SharedCount(), 1);
}

TEST(NString, ShortenedHeapTextCopiesInline) {
  NString heapText = Units(100);
  // Shortening keeps the heap block, but a copy goes by the length: 59 units fit inline, so the
  // block gains no second owner.
  heapText.SetLength(59);
  NString copy(heapText);
  EXPECT_EQ(copy.GetKind(), NString::kInline);
  EXPECT_EQ(heapText.SharedCount(), 1);
  EXPECT_EQ(copy, heapText);
}

TEST(NString, CopiesIntoSmallerForms) {
  NString thirty = Units(30);
  ASSERT_EQ(thirty.GetKind(), NString::kInline);
  // 30 units are inline in the source but exceed the 23 of the short form. There is no block to
  // share, so a new one is made and its count is 1.
  NShortString shortCopy(thirty);
  EXPECT_EQ(shortCopy.GetKind(), NString::kShared);
  EXPECT_EQ(shortCopy.SharedCount(), 1);
  EXPECT_EQ(NString(shortCopy), thirty);

  NShortString twentyThree(Units(23));
  EXPECT_EQ(twentyThree.GetKind(), NString::kInline);
  NTinyString tiny(Units(3));
  EXPECT_EQ(tiny.GetKind(), NString::kInline);
  NTinyString four(Units(4));
  EXPECT_EQ(four.GetKind(), NString::kShared);
}

TEST(NString, BlockSizeRule) {
  struct Case {
    int32_t units;
    int32_t bytes;
  } cases[] = {{24, 64},   {27, 64},   {28, 128},  {59, 128},  {60, 256},
               {123, 256}, {124, 512}, {251, 512}, {252, 1024}};
  // The expected sizes equal 2 * units + 10 rounded up to a power of two: 27 units give 64 and
  // stay at 64, 28 give 66 and go to 128.
  for (const Case& c : cases)
    EXPECT_EQ(NStringBlock::SizeFor(c.units), c.bytes) << c.units;
}

TEST(NString, ReserveOnInlineTexts) {
  NString s = Units(10);
  s.Reserve(59);
  EXPECT_EQ(s.GetKind(), NString::kInline);
  s.Reserve(60);
  EXPECT_EQ(s.GetKind(), NString::kShared);
  // BlockCapacity is in bytes, not units: the 60 units asked for need a block of 256, which lasts
  // up to 123 units.
  EXPECT_EQ(s.BlockCapacity(), 256);
  EXPECT_EQ(s, Units(10));
  s.Reserve(123);
  EXPECT_EQ(s.BlockCapacity(), 256);
  s.Reserve(124);
  EXPECT_EQ(s.BlockCapacity(), 512);
  EXPECT_EQ(s, Units(10));

  NShortString shortText(Units(10));
  shortText.Reserve(23);
  EXPECT_EQ(shortText.GetKind(), NString::kInline);
  shortText.Reserve(24);
  EXPECT_EQ(shortText.GetKind(), NString::kShared);
}

TEST(NString, ReserveKeepsPrivateTextsButCutsBorrowedOnes) {
  NString inlineText = Units(10);
  inlineText.Reserve(5);
  EXPECT_EQ(inlineText.Length(), 10);

  NString literal = "abcdefghij";
  // A literal has to be copied to become writable, and only the reserved 5 units are copied.
  // Callers that want to keep a borrowed text must reserve at least its length.
  literal.Reserve(5);
  EXPECT_EQ(literal.GetKind(), NString::kInline);
  EXPECT_EQ(literal, NString(u"abcde"));

  NString shared = Units(80);
  NString holder(shared);
  // holder makes the count 2, so Reserve copies into a private block and cuts to 70 units there,
  // while holder keeps the old block with all 80.
  shared.Reserve(70);
  EXPECT_EQ(shared.Length(), 70);
  EXPECT_EQ(shared.SharedCount(), 1);
  EXPECT_EQ(holder.Length(), 80);
  EXPECT_EQ(holder.SharedCount(), 1);
}

// A block that cannot be had leaves the text as it was, whatever its kind;
// the literal's record must not take the kind of a heap text on the way.
TEST(NStringAllocationFailure, AFailedReserveLeavesTheText) {
  NString literal = "a borrowed literal";
  NString shared = Units(80);
  // The second owner keeps the block of shared from being private, so the failing Reserve is tried
  // on a block in real use by another string.
  const NString holder(shared);
  NString inlineText = Units(10);
  struct Case {
    NString* text;
    NString::Kind kind;
  };
  for (const Case& c : {Case{&literal, NString::kLiteral}, Case{&shared, NString::kShared},
                        Case{&inlineText, NString::kInline}}) {
    // Taken before the failure is switched on, so that making this copy cannot be what fails.
    const NString before = *c.text;
    allocationtest::FailAllocation(1);
    EXPECT_THROW(c.text->Reserve(200), std::bad_alloc);
    // Switched off before the checks, so that an allocation made by them does not fail in its
    // place.
    allocationtest::FailAllocation(0);
    EXPECT_EQ(c.text->GetKind(), c.kind);
    EXPECT_EQ(*c.text, before);
  }
  EXPECT_EQ(shared.SharedCount(), 2); // shared and holder
}

TEST(NString, MakeWritableWidensLiterals) {
  NString literal = "abc";
  literal.MakeWritable();
  EXPECT_EQ(literal.GetKind(), NString::kInline);
  EXPECT_EQ(literal, NString(u"abc"));

  // The literal only borrows these bytes, so longText has to live at least until MakeWritable has
  // widened them into a block.
  std::string longText(70, 'x');
  NString longLiteral = NString::FromLiteral(longText.c_str(), 70);
  longLiteral.MakeWritable();
  EXPECT_EQ(longLiteral.GetKind(), NString::kShared);
  EXPECT_EQ(longLiteral.BlockCapacity(), 256);
  EXPECT_EQ(longLiteral.Length(), 70);
}

TEST(NString, SelfAssignmentKeepsTheText) {
  NString literal = "abc";
  NString inlineText = Units(20);
  NString heapText = Units(200);
  for (NString* s : {&literal, &inlineText, &heapText}) {
    const NString before(*s);
    // Read after before was made, so for the heap text it already includes that copy's share: 2,
    // not 1.
    const int32_t count = s->SharedCount();
    NString& alias = *s;
    s->Assign(alias);
    *s = alias;
    EXPECT_EQ(*s, before);
    EXPECT_EQ(s->SharedCount(), count);
  }
}

TEST(NString, AssignmentReleasesTheOldBlock) {
  NString a = Units(100);
  NString b(a);
  EXPECT_EQ(a.SharedCount(), 2);
  b = NString("x");
  EXPECT_EQ(a.SharedCount(), 1);
  // AssignCString copies and widens the bytes, whereas AssignLiteral below keeps the pointer,
  // which is why its array is static.
  b.AssignCString("widened");
  EXPECT_EQ(b.GetKind(), NString::kInline);
  static const char borrowed[] = "borrowed";
  b.AssignLiteral(borrowed);
  EXPECT_EQ(b.LiteralBytes(), borrowed);
  EXPECT_EQ(b.Length(), 8);
}

TEST(NString, FromAnsiAndFromWide) {
  EXPECT_EQ(NString::FromAnsi("caf\xE9"), NString(u"caf\u00E9"));
  // The same kind of bytes that a literal would borrow are copied here, so the argument need not
  // outlive the string.
  EXPECT_EQ(NString::FromAnsi("caf\xE9").GetKind(), NString::kInline);
  std::u16string wide(64, u'\u4E2D');
  NString fromWide = NString::FromWide(wide.c_str());
  EXPECT_EQ(fromWide.GetKind(), NString::kShared);
  EXPECT_EQ(fromWide.Length(), 64);
  EXPECT_EQ(fromWide.UnitAt(63), u'\u4E2D');
}

TEST(NString, CopiesOfOneBlockReleaseOnManyThreads) {
  NString text = Units(500);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&text] {
      // The threads take and drop copies of one text at the same time. A lost update of the count
      // would leave it different from 1 at the end, or free the block while it is in use. The
      // joins come before the last check and before text, captured by reference, goes away.
      for (int i = 0; i < 10000; ++i) {
        NString copy(text);
        NShortString shortCopy(copy);
        (void)shortCopy;
      }
    });
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(text.SharedCount(), 1);
}

} // namespace
