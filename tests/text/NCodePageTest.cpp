/*
 * Compares the single-byte code page codecs with the very tables they are generated from, and then
 * with characters written out by hand, so a wrong table cannot confirm itself. Text goes through
 * whole-buffer encoding and decoding as well as the line reader and the writer. Codecs are found
 * by name or by page index, and both ways must lead to the same object. The first test also races
 * the set-up that happens on first use.
 */
#include "text/codecs/NCodePageCodec.h"

#include <gtest/gtest.h>

#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "TextCodecTestSupport.h"

namespace {

// The committed tables, to check every codec against them.
constexpr NCodePageData kTables[] = {
#include "text/codecs/NCodePageTables.inc"
};

// Marks a byte without a character in the tables, and is also what decoding such a byte yields.
constexpr char16_t kUndefined = 0xFFFD;

NString Name(const char* name) {
  return NString::FromAnsi(name);
}

// Get raises an error for an unknown name, so a mistyped name fails there and not at the
// dereference.
const NTextCodec& Codec(const char* name) {
  return *NTextCodec::Get(Name(name));
}

TEST(NCodePageCodec, FirstUseOnManyThreadsAtOnce) {
  // Runs in a process of its own, so this is the first fill of the name map
  // and the first build of the page's reverse table.
  constexpr int kThreads = 8;
  // Holds every thread until all eight have arrived, so the lookups really overlap instead of
  // running one after another.
  std::latch start(kThreads);
  // Sized before the threads start: each thread writes only its own element, so no lock is needed
  // and nothing is reallocated under them.
  std::vector<const NTextCodec*> found(kThreads);
  std::vector<Bytes> encoded(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      found[t] = NTextCodec::Get("latin2");
      encoded[t] = BytesOf(found[t]->Encode(Text(u"\u0104\u0105"), false));
    });
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 0; t < kThreads; ++t) {
    // All threads must get the same object, the page at index 2, and a complete reverse table:
    // U+0104 gives 0xA1 and U+0105 gives 0xB1.
    EXPECT_EQ(found[t], &NCodePageCodec::At(2));
    EXPECT_EQ(encoded[t], (Bytes{0xA1, 0xB1}));
  }
}

TEST(NCodePageCodec, EveryPageFollowsItsGeneratedTable) {
  // Has to stop the test on a mismatch, because the loop below indexes the tables up to kCount.
  ASSERT_EQ(std::size(kTables), static_cast<size_t>(NCodePageCodec::kCount));
  Bytes ascii, high;
  std::u16string asciiUnits;
  // Starts at 1 because a zero byte ends decoding.
  for (int b = 1; b < 0x80; ++b) {
    ascii.push_back(static_cast<uint8_t>(b));
    asciiUnits += static_cast<char16_t>(b);
  }
  for (int b = 0x80; b < 0x100; ++b)
    high.push_back(static_cast<uint8_t>(b));

  for (int32_t page = 0; page < NCodePageCodec::kCount; ++page) {
    const NCodePageData& data = kTables[page];
    const NTextCodec& codec = NCodePageCodec::At(page);
    SCOPED_TRACE(data.names[0]);
    EXPECT_EQ(codec.GetName(), Name(data.names[0]));
    // The list of names ends with a null pointer. Its first entry is the name the codec reports;
    // the others are aliases that must give the same object, not an equal one.
    for (const char* const* name = data.names; *name; ++name)
      EXPECT_EQ(NTextCodec::Get(Name(*name)), &codec) << *name;

    EXPECT_EQ(codec.Decode(Borrowed(ascii)), Text(asciiUnits));
    EXPECT_EQ(BytesOf(codec.Encode(Text(asciiUnits), false)), ascii);
    std::u16string table(data.table, data.table + 128);
    EXPECT_EQ(codec.Decode(Borrowed(high)), Text(table));
    EXPECT_EQ(ReadLines(codec, high, 16), (std::vector<Line>{{Text(table), true}, {"", false}}));

    // Each mapped byte comes back from its unit; an undefined byte reads as
    // U+FFFD.
    for (int i = 0; i < 128; ++i) {
      const NString unit = Text(std::u16string(1, table[i]));
      // Several bytes of a page can read as U+FFFD, so the unit does not tell which byte it came
      // from and the way back cannot be checked.
      if (table[i] == kUndefined) continue;
      const Bytes byte = {static_cast<uint8_t>(0x80 + i)};
      EXPECT_EQ(BytesOf(codec.Encode(unit, false)), byte) << std::hex << 0x80 + i;
      EXPECT_EQ(WriteThrough(codec, unit, 2).bytes, byte) << std::hex << 0x80 + i;
    }
  }
}

struct TableCase {
  const char* name;
  uint8_t byte;
  char16_t unit;
};

TEST(NCodePageCodec, TablesHoldTheNamedStandards) {
  // One character of each page from its standard, then the overrides.
  const TableCase cases[] = {
      {"KOI8-R", 0x80, 0x2500},
      {"KOI8-U", 0xA4, 0x0454},
      {"ISO-8859-2", 0xA1, 0x0104},
      {"ISO-8859-3", 0xA1, 0x0126},
      {"ISO-8859-4", 0xA1, 0x0104},
      {"ISO-8859-5", 0xB0, 0x0410},
      {"ISO-8859-6", 0xC7, 0x0627},
      {"ISO-8859-7", 0xC1, 0x0391},
      {"ISO-8859-8", 0xE0, 0x05D0},
      {"ISO-8859-9", 0xD0, 0x011E},
      {"ISO-8859-10", 0xA1, 0x0104},
      {"ISO-8859-13", 0xA1, 0x201D},
      {"ISO-8859-14", 0xA1, 0x1E02},
      {"ISO-8859-16", 0xA4, 0x20AC},
      {"IBM850", 0x80, 0x00C7},
      {"IBM874", 0xA1, 0x0E01},
      {"IBM866", 0x80, 0x0410},
      {"windows-1250", 0x8A, 0x0160},
      {"windows-1251", 0xC0, 0x0410},
      {"windows-1252", 0x80, 0x20AC},
      {"windows-1253", 0xC1, 0x0391},
      {"windows-1254", 0xD0, 0x011E},
      {"windows-1255", 0xE0, 0x05D0},
      {"windows-1256", 0xC7, 0x0627},
      {"windows-1257", 0xC0, 0x0104},
      {"windows-1258", 0xC3, 0x0102},
      {"Apple Roman", 0xDB, 0x20AC},
      {"roman8", 0xA1, 0x00C0},
      // ISO-8859-1 reads 0x80 to 0x9F as Windows 1252.
      {"ISO-8859-1", 0x80, 0x20AC},
      {"windows-1252", 0x81, kUndefined},
      {"IBM874", 0x80, 0x20AC},
      // ISO 8859-7 of 1987.
      {"ISO-8859-7", 0xA1, 0x2018},
      {"ISO-8859-7", 0xA4, kUndefined},
      {"ISO-8859-7", 0xA5, kUndefined},
      {"ISO-8859-7", 0xAA, kUndefined},
      {"ISO-8859-8", 0xAF, 0x203E},
      {"ISO-8859-8", 0xFD, kUndefined},
      {"ISO-8859-8", 0xFE, kUndefined},
      {"ISO-8859-8", 0xDF, 0x2017},
      {"roman8", 0x80, kUndefined},
      {"roman8", 0x9F, kUndefined},
  };
  for (const TableCase& c : cases)
    EXPECT_EQ(Codec(c.name).Decode(Borrowed({c.byte})), Text(std::u16string(1, c.unit)))
        << c.name << " " << std::hex << int(c.byte);
}

TEST(NCodePageCodec, EncodesWhatThePageHoldsAndDropsTheRest) {
  const NTextCodec& cp1252 = Codec("windows-1252");
  // The second argument asks for a closing zero byte: the euro sign gives 80 00 with it, and a
  // text whose only character is dropped still gives 00.
  EXPECT_EQ(BytesOf(cp1252.Encode(Text(u"\u20AC"), true)), (Bytes{0x80, 0x00}));
  // A character the page lacks is left out, with no question mark or other substitute in its
  // place, so the output can be shorter than the text.
  EXPECT_EQ(BytesOf(cp1252.Encode(Text(u"A\u0416B"), false)), (Bytes{0x41, 0x42}));
  EXPECT_EQ(WriteThrough(cp1252, Text(u"A\u0416B"), 8).bytes, (Bytes{0x41, 0x42}));
  EXPECT_EQ(BytesOf(cp1252.Encode(Text(u"\u0416"), true)), (Bytes{0x00}));
  // The result is a buffer of its own even for plain ASCII, where the bytes equal those of the
  // literal.
  EXPECT_FALSE(cp1252.Encode("abc", false).IsBorrowed());
  // A literal's bytes are Latin-1 units: 0xE9 is U+00E9, which windows-1252 holds.
  EXPECT_EQ(BytesOf(cp1252.Encode(NString::FromLiteral("\xE9", 1), false)), (Bytes{0xE9}));

  // U+FFFD is written only by a page with an undefined byte, as one of them.
  EXPECT_TRUE(Codec("KOI8-R").Encode(Text(u"\uFFFD"), false).GetSize() == 0);
  // Which undefined byte is written is left open, so the test asks only for a single byte that
  // decodes to U+FFFD again.
  const NBuffer replacement = cp1252.Encode(Text(u"\uFFFD"), false);
  ASSERT_EQ(replacement.GetSize(), 1);
  EXPECT_EQ(cp1252.Decode(replacement), Text(u"\uFFFD"));
}

TEST(NCodePageCodec, DecodingStopsAtAZeroByte) {
  // The 0x80 after the zero would read as U+2500 if decoding went on.
  EXPECT_EQ(Codec("KOI8-R").Decode(Borrowed({0x41, 0x00, 0x80})), NString("A"));
  EXPECT_EQ(Codec("KOI8-R").Decode(Borrowed({})), NString());
}

TEST(NCodePageCodec, NamesAreFoundWithoutCase) {
  const struct {
    NString name;
    const char* codec;
  } cases[] = {
      {"LATIN2", "ISO-8859-2"},        {"iso-8859-2", "ISO-8859-2"},
      {Text(u"Latin2"), "ISO-8859-2"}, {"koi8-ru", "KOI8-U"},
      {"APPLE ROMAN", "Apple Roman"},  {"HP-Roman8", "roman8"},
      {"iso 8859-8-i", "ISO-8859-8"},  {"iso-8859-1", "windows-1252"},
      {"cp1258", "windows-1258"},      {"Iso-8859-10:1992", "ISO-8859-10"},
  };
  // The reported name is the page's first one, not the alias asked for; "iso-8859-1" therefore
  // answers as windows-1252, whose page it shares.
  for (const auto& c : cases)
    EXPECT_EQ(NTextCodec::Get(c.name)->GetName(), Name(c.codec)) << Printable(c.name);
  // Only case is ignored: an extra space, an added letter, a missing hyphen or a mere beginning of
  // a name must all fail, and the message repeats the name as it was given.
  for (const char* name : {"latin 2", "ISO-8859-1x", "ISO8859-2", "windows"})
    ExpectRaises([&] { NTextCodec::Get(Name(name)); },
                 Name((std::string("No codec found for encoding ") + name + ".").c_str()), 0);
}

} // namespace
