/*
 * Checks the fixed keyword tables that turn words from GUI descriptions, such as icon, font or
 * language names, into indices. Each table is tried through its own find, which answers -1 for an
 * unknown word, and through Read, which answers the table's fallback index instead. One test walks
 * whole tables, another compares chosen words across them, and the rest check that name lists are
 * shared and that look-ups leave the heap alone. The numbers are written out here, so adding or
 * moving a name in a table means changing them as well.
 */
#include "gui/descriptions/NStandardNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AllocationCounter.h"
#include "TestText.h"

namespace standardnamestest {

using namespace NStandardNames;

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

// The expected shape of one table. fallbackName ties the fallback index to a word, so a name
// inserted before it shows up even when the index itself was left unchanged.
struct TableCase {
  const char* name;
  // A reference, not a copy, so the test can tell by address which table it is looking at.
  const NValueKeywordTable& table;
  int32_t count;
  int32_t fallback;
  const char* fallbackName;
};

const TableCase kTables[] = {
    {"icons", StdIcons(), 138, 0, "left"},
    {"bitmaps", StdBitmaps(), 5, 0, "yes"},
    {"cursors", StdCursors(), 16, 0, "arrow"},
    {"fonts", StdFonts(), 8, 0, "normal"},
    {"colours", StdColors(), 5, 1, "shape"},
    {"horizontal", HorizontalObjectLayouts(), 3, 1, "Center"},
    {"vertical", VerticalObjectLayouts(), 3, 1, "Center"},
    {"languages", Languages(), 142, 31, "English"},
    {"countries", Countries(), 241, 0, "Default"},
    {"priorities", ThreadPriorities(), 7, 3, "Normal"},
    {"control types", ControlTypes(), 25, 2, "window"},
    {"caption types", CaptionTypes(), 4, 0, "none"},
    {"modal values", ModalValues(), 5, 0, "none"},
    {"check-box states", CheckBoxStates(), 3, 0, "off"},
    {"style metrics", StyleMetrics(), 50, 0, "XSpaceInNContent"},
};

// Every name finds its own place, in its own spelling and in capitals, so
// the names of a table are distinct and its look-up covers all of them; the
// unnamed cursor shapes are known to no look-up.
TEST(NStandardNames, EveryNameReadsBackAsItsIndex) {
  for (const TableCase& c : kTables) {
    // An ASSERT, since the loop below indexes names up to c.count and must not run past a shorter
    // table.
    ASSERT_EQ(c.table.count, c.count) << c.name;
    EXPECT_EQ(c.table.fallback, c.fallback) << c.name;
    EXPECT_STREQ(c.table.names[c.fallback], c.fallbackName) << c.name;
    for (int32_t i = 0; i < c.count; ++i) {
      const char* name = c.table.names[i];
      // Only the cursor table may hold null names, and only from kNamedCursorCount on. They are
      // skipped because there is no text to look up.
      if (name == nullptr) {
        EXPECT_EQ(&c.table, &StdCursors());
        EXPECT_GE(i, kNamedCursorCount);
        continue;
      }
      std::string upper = name;
      for (char& unit : upper)
        unit = static_cast<char>(std::toupper(unit));
      EXPECT_EQ(c.table.find(Text(name)), i) << c.name << " " << name;
      EXPECT_EQ(c.table.find(Text(upper.c_str())), i) << c.name << " " << upper;
    }
    // find reports a miss as -1, while Read hides it behind the fallback: for the colours an empty
    // text gives -1 and 1, for the languages -1 and 31.
    EXPECT_EQ(c.table.find(NString()), -1) << c.name;
    EXPECT_EQ(c.table.Read(NString()), c.fallback) << c.name;
    EXPECT_EQ(c.table.Read(Text("no such name")), c.fallback) << c.name;
  }
}

// The same word stands in several tables with an index of its own in each;
// only the whole text matches.
TEST(NStandardNames, LookUpsAcrossTables) {
  // found and read differ only where the word is unknown. "Left" is 0 for the horizontal layouts,
  // but the vertical ones answer -1 and read as 1, their "Center".
  struct Case {
    int32_t (*lookUp)(const NString&);
    const NValueKeywordTable& table;
    const char* text;
    int32_t found; // the look-up's answer
    int32_t read;  // what a reader takes
  } cases[] = {
      {&HorizontalObjectLayoutFromName, HorizontalObjectLayouts(), "center", 1, 1},
      {&VerticalObjectLayoutFromName, VerticalObjectLayouts(), "CENTER", 1, 1},
      {&HorizontalObjectLayoutFromName, HorizontalObjectLayouts(), "Left", 0, 0},
      {&VerticalObjectLayoutFromName, VerticalObjectLayouts(), "Left", -1, 1},
      {&StdFontFromName, StdFonts(), "normal", 0, 0},
      {&CaptionTypeFromName, CaptionTypes(), "normal", 2, 2},
      {&StdFontFromName, StdFonts(), "small", 3, 3},
      {&CaptionTypeFromName, CaptionTypes(), "small", 1, 1},
      {&StdIconFromName, StdIcons(), "selector", 49, 49},
      {&ControlTypeFromName, ControlTypes(), "selector", 20, 20},
      {&StdIconFromName, StdIcons(), "arrow", 53, 53},
      {&StdCursorFromName, StdCursors(), "arrow", 0, 0},
      {&StdBitmapFromName, StdBitmaps(), "no", 1, 1},
      {&StdCursorFromName, StdCursors(), "no", 5, 5},
      {&ModalValueFromName, ModalValues(), "no", 4, 4},
      {&StdIconFromName, StdIcons(), "rotate-left", 18, 18},
      {&StdIconFromName, StdIcons(), "rotate", -1, 0},
      {&StdIconFromName, StdIcons(), "left ", -1, 0},
      {&LanguageFromName, Languages(), "English", 31, 31},
      {&LanguageFromName, Languages(), "Default", 0, 0},
      {&CountryFromName, Countries(), "Default", 0, 0},
      {&LanguageFromName, Languages(), "C", 1, 1},
      {&LanguageFromName, Languages(), "Klingon", -1, 31},
      {&CountryFromName, Countries(), "zimbabwe", 240, 240},
      {&StyleMetricFromName, StyleMetrics(), "MaxStdIconSizeX", 18, 18},
      {&StyleMetricFromName, StyleMetrics(), "MaxIconSize", -1, 0},
      {&ControlTypeFromName, ControlTypes(), "slider", -1, 2},
      {&StdColorFromName, StdColors(), "Purple", -1, 1},
      {&StdColorFromName, StdColors(), "blue", 4, 4},
      {&ThreadPriorityFromName, ThreadPriorities(), "critical", 6, 6},
      {&CheckBoxStateFromName, CheckBoxStates(), "Grayed", 2, 2},
      {&StdCursorFromName, StdCursors(), "hollow", 13, 13},
  };
  // The free function and the table's find must give the same answer, so callers may use either
  // one.
  for (const Case& c : cases) {
    EXPECT_EQ(c.lookUp(Text(c.text)), c.found) << c.text;
    EXPECT_EQ(c.table.find(Text(c.text)), c.found) << c.text;
    EXPECT_EQ(c.table.Read(Text(c.text)), c.read) << c.text;
  }
}

// The readers of a table and the table itself keep one order.
TEST(NStandardNames, TheStyleListsAreTheTables) {
  EXPECT_EQ(StdFonts().names, NStyleNames::kFonts);
  EXPECT_EQ(StdBitmaps().names, NStyleNames::kBitmaps);
  EXPECT_EQ(StdColors().names, NStyleNames::kColors);
  EXPECT_EQ(ControlTypes().names, NStyleNames::kElements);
  EXPECT_EQ(StyleMetrics().names, NStyleNames::kMetrics);
  EXPECT_EQ(ThreadPriorities().names, NValueKeywordList::ThreadPriorities().names);
}

TEST(NStandardNames, ALookUpTakesNoHeapBlock) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the sanitizer keeps the heap";
  // The strings are made before counting starts, so that only the look-ups themselves are
  // measured.
  std::vector<NString> texts;
  for (const char* name : kStdIcons)
    texts.push_back(Text(name));
  texts.push_back(Text("ROTATE-RIGHT"));
  texts.push_back(Text("not an icon"));
  StdIconFromName(texts[0]); // the first look-up builds the table
  // Adding up the results checks the answers along with the allocations, without storing them in
  // anything that might take heap memory.
  int64_t sum = 0;
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              for (const NString& text : texts)
                sum += StdIcons().Read(text);
            }),
            0);
  // The 138 icons read back as 0 to 137, which add up to 137 * 138 / 2 = 9453. "ROTATE-RIGHT" adds
  // its index 19 and the unknown text the fallback 0, 9472 in all.
  EXPECT_EQ(sum, 137 * 138 / 2 + 19 + 0);
}

} // namespace standardnamestest
