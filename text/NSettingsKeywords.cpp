/*
 * Holds the keyword lists of the settings and pairs each with its length, a fallback position and
 * a lookup function. ListOf builds these records from an array, and FindIn, instantiated once per
 * array, does the lookup through a switch it keeps for that array.
 */
#include "text/NSettingsKeywords.h"

#include <iterator>

#include "text/KeywordSwitch.h"

namespace {

// Order matters in all these arrays, because the fallbacks at the end of the file are positions. A
// word inserted before "Mix", for example, would make fallback 2 mean another mode.
const char* const kTransientModes[] = {"Enhanced", "Basic", "Enhanced (attack only)",
                                       "Basic (attack only)"};
const char* const kFollowerModes[] = {"Linear", "Squared", "Logarithmic", "Direct"};
const char* const kAnalyzerChannelModes[] = {"Left", "Right", "Mix", "Left and right"};
const char* const kWindowTypes[] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                                    "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
const char* const kInversions[] = {"Not inverted", "Inverted", "By the parent", "Automatic"};
const char* const kCaptionTypes[] = {"none", "small", "normal", "large"};
const char* const kNoteControllerModes[] = {
    "Key",      "Key (in octave)",      "Linear",        "Logarithmic",
    "On/Off",   "On/Off (all octaves)", "Switch",        "Switch (all octaves)",
    "Velocity", "Velocity (on)",        "Velocity (off)"};
const char* const kCornerTypes[] = {"Normal",
                                    "Round",
                                    "Round exterior",
                                    "Round left line",
                                    "Round right line",
                                    "Round left & right line",
                                    "Round top line",
                                    "Round bottom line",
                                    "Round top & bottom line",
                                    "Triangle",
                                    "Triangle exterior"};
// Rows of four: the position is 4 times the vertical place plus the horizontal one, so
// "left,bottom" is 4 * 2 + 1 = 9. "yyy" and "xxx" fill positions 3 and 7, and removing them would
// shift all later placements.
const char* const kPlacements[] = {"center,center", "left,center", "right,center", "yyy",
                                   "center,top",    "left,top",    "right,top",    "xxx",
                                   "center,bottom", "left,bottom", "right,bottom"};
const char* const kModulationDomains[] = {"Off", "Linear frequency"};
const char* const kModulationOps[] = {"Mul", "Add", "Sub", "Max", "Min"};

// Each switch is made on its list's first lookup, once per process.
template <const auto& Keywords>
int32_t FindIn(const NString& text) {
  // The array is a template argument, so each list has its own static switch, and the language
  // makes its first construction safe between threads.
  static const KeywordSwitch kSwitch(Keywords);
  return kSwitch.Find(text);
}

// The length comes from the array itself, so adding a word needs no second edit, but the fallback
// must be kept within the list by hand.
template <const auto& Keywords>
constexpr NKeywordList ListOf(int32_t fallback) {
  return {Keywords, static_cast<int32_t>(std::size(Keywords)), fallback, FindIn<Keywords>};
}

} // namespace

const NKeywordList kTransientModeKeywords = ListOf<kTransientModes>(0);
const NKeywordList kFollowerModeKeywords = ListOf<kFollowerModes>(0);
// Counted from 0, the fallbacks other than the first word are "Mix" here, "Hann" for windows,
// "Automatic" for inversions and "Round" for corners.
const NKeywordList kAnalyzerChannelModeKeywords = ListOf<kAnalyzerChannelModes>(2);
const NKeywordList kWindowTypeKeywords = ListOf<kWindowTypes>(2);
const NKeywordList kInversionKeywords = ListOf<kInversions>(3);
const NKeywordList kCaptionTypeKeywords = ListOf<kCaptionTypes>(0);
const NKeywordList kNoteControllerModeKeywords = ListOf<kNoteControllerModes>(0);
const NKeywordList kCornerTypeKeywords = ListOf<kCornerTypes>(1);
const NKeywordList kPlacementKeywords = ListOf<kPlacements>(0);
const NKeywordList kModulationDomainKeywords = ListOf<kModulationDomains>(0);
const NKeywordList kModulationOpKeywords = ListOf<kModulationOps>(0);
