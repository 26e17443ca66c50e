/*
 * Checks the keyword lists behind the settings in both directions. A table of texts goes through
 * Resolve, which ignores ASCII case and gives the list's own fallback index for a text it does not
 * know. Then the keywords of eight lists go through find and must come back as the index they were
 * read from.
 */
#include "text/strings/NSettingsKeywords.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const NKeywordList* list;
  const char* text;
  // The fallback belongs to the list: an empty text gives 2 for the analyzer channels, 3 for the
  // inversion and 1 for the corners.
  int32_t index;
};

// Exact keywords, other cases, texts a list does not know (with its fallback),
// and the keyword of another list.
const Case kCases[] = {
    {&kTransientModeKeywords, "basic (ATTACK ONLY)", 3},
    {&kTransientModeKeywords, "Basic (attack", 0},
    {&kFollowerModeKeywords, "DIRECT", 3},
    {&kFollowerModeKeywords, "Linear 1", 0},
    {&kAnalyzerChannelModeKeywords, "left AND right", 3},
    {&kAnalyzerChannelModeKeywords, "Both", 2},
    {&kAnalyzerChannelModeKeywords, "", 2},
    {&kInversionKeywords, "by the parent", 2},
    {&kInversionKeywords, "", 3},
    {&kInversionKeywords, "Upside down", 3},
    {&kCaptionTypeKeywords, "large", 3},
    {&kCaptionTypeKeywords, "LARGE", 3},
    {&kCaptionTypeKeywords, "lArGe", 3},
    {&kCaptionTypeKeywords, "huge", 0},
    {&kNoteControllerModeKeywords, "velocity (off)", 10},
    {&kNoteControllerModeKeywords, "On/Off (all octaves)", 5},
    {&kNoteControllerModeKeywords, "Velocity (", 0},
    {&kCornerTypeKeywords, "round TOP & bottom line", 8},
    {&kCornerTypeKeywords, "", 1},
    {&kCornerTypeKeywords, "Manual", 1},
    {&kPlacementKeywords, "yyy", 3},
    {&kPlacementKeywords, "XXX", 7},
    {&kPlacementKeywords, "right,bottom", 10},
    {&kPlacementKeywords, "right, bottom", 0},
};

TEST(NSettingsKeywords, ResolvesEveryCaseOrFallsBack) {
  for (const Case& c : kCases)
    EXPECT_EQ(c.list->Resolve(NString::FromAnsi(c.text)), c.index) << c.text;
}

TEST(NSettingsKeywords, EveryKeywordFindsItsOwnIndex) {
  for (const NKeywordList* list :
       {&kTransientModeKeywords, &kFollowerModeKeywords, &kAnalyzerChannelModeKeywords,
        &kInversionKeywords, &kCaptionTypeKeywords, &kNoteControllerModeKeywords,
        &kCornerTypeKeywords, &kPlacementKeywords}) {
    // A keyword entered twice in one list fails here, since find can return only one of its two
    // indices.
    for (int32_t i = 0; i < list->count; ++i)
      EXPECT_EQ(list->find(NString::FromAnsi(list->Keyword(i))), i) << list->Keyword(i);
    // Just outside 0 to count - 1, on either side, Keyword gives null.
    EXPECT_EQ(list->Keyword(-1), nullptr);
    EXPECT_EQ(list->Keyword(list->count), nullptr);
  }
}

} // namespace
