/*
 * Pairs each list of setting texts with its length, its fallback index and a lookup function of
 * its own. NKeywordList::Resolve calls that function, which searches the list's KeywordSwitch and
 * gives an index or -1, and Resolve turns -1 into the fallback; Keyword goes the other way, from
 * index to text. The position of a text in its array is the value it stands for, so inserting or
 * reordering entries changes what stored texts mean, and a reworded entry makes the old wording
 * read as the fallback.
 */
#include "text/strings/NSettingsKeywords.h"

#include <iterator>

#include "text/strings/KeywordSwitch.h"

namespace {

// The texts in brackets count as part of the keyword: "basic" gives 1 and "Basic (attack only)"
// gives 3, because the lookup compares whole texts.
const char* const kTransientModes[] = {"Enhanced", "Basic", "Enhanced (attack only)",
                                       "Basic (attack only)"};
const char* const kFollowerModes[] = {"Linear", "Squared", "Logarithmic", "Direct"};
const char* const kAnalyzerChannelModes[] = {"Left", "Right", "Mix", "Left and right"};
// A near miss is not matched: "Hanning" differs in length from "Hann", so the lookup gives -1 and
// Resolve falls back to 2, which happens to be "Hann" as well.
const char* const kWindowTypes[] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                                    "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
const char* const kColorizeAlgorithms[] = {"Full brightness", "Linear brightness",
                                           "Brightness only saturated"};
const char* const kInversions[] = {"Not inverted", "Inverted", "By the parent", "Automatic"};
const char* const kCaptionTypes[] = {"none", "small", "normal", "large"};
// Several entries begin with another entry, such as "On/Off" (4) and "On/Off (all octaves)" (5).
// They may share a bucket of the lookup table, but the comparison of the full length keeps them
// apart.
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
// The fillers keep the later entries at their computed index: "left,top" is 1 + 4 * 1 = 5 and
// "right,bottom" is 2 + 4 * 2 = 10. They differ from each other because the keywords of a switch
// must be distinct, and they are matched like other entries, so "yyy" resolves to 3 and not to the
// fallback.
const char* const kPlacements[] = {"center,center", "left,center", "right,center", "yyy",
                                   "center,top",    "left,top",    "right,top",    "xxx",
                                   "center,bottom", "left,bottom", "right,bottom"};
const char* const kMultiParameterModes[] = {"Normal", "Switch", "Trigger", "Banks", "Meter"};
// "By bank name" (3) also begins three longer entries, so a shortened text can silently select a
// different mode instead of the fallback.
const char* const kValueModes[] = {"Percents",
                                   "Percents (-100% to 100%)",
                                   "By first parameter",
                                   "By bank name",
                                   "By bank names with percents",
                                   "By bank name interpolated",
                                   "By bank name interpolated log",
                                   "By bank number",
                                   "By bank number and name",
                                   "Expression"};
const char* const kGUIEditorModes[] = {"Normal",
                                       "Big",
                                       "Button",
                                       "Button (label next to it)",
                                       "Button (label aligned)",
                                       "Slider",
                                       "Slider (label next to it)",
                                       "Slider (label aligned)",
                                       "Check-box",
                                       "Check-boxes",
                                       "Check-boxes horiz",
                                       "Check-boxes horiz below",
                                       "Switcher",
                                       "Switcher (no arrows)",
                                       "Selector",
                                       "Selector (big)",
                                       "Title button",
                                       "Title enable button",
                                       "XY-pad 1",
                                       "XY-pad 2",
                                       "XY-pad 3",
                                       "XY-pad 4",
                                       "Spacer",
                                       "Delimiter",
                                       "Meter up horizontal",
                                       "Meter down horizontal",
                                       "Meter up",
                                       "Meter down",
                                       "Bars start",
                                       "Bars start horizontal",
                                       "Bars end",
                                       "Order",
                                       "Order big"};
// The first sixteen entries form four groups of four, so "Display 2" is 4 * 2 + 1 = 9; "Color",
// "Rectangle" and "None" follow as 16 to 18.
const char* const kGUIPanelTypes[] = {"Panel 1",   "Panel 2",   "Panel 3",   "Panel no title",
                                      "Control 1", "Control 2", "Control 3", "Control no title",
                                      "Display 1", "Display 2", "Display 3", "Display no title",
                                      "Edit 1",    "Edit 2",    "Edit 3",    "Edit no title",
                                      "Color",     "Rectangle", "None"};
// For this list one letter is enough to give each keyword its own bucket: "Off" hashes to 1 ^ (111
// * 5) = 554, bucket 0 of 2, and "Linear frequency" to 1 ^ (108 * 5) = 541, bucket 1. "Offset"
// also lands in bucket 0 but fails the full comparison and gives -1.
const char* const kModulationDomains[] = {"Off", "Linear frequency"};
const char* const kModulationOps[] = {"Mul", "Add", "Sub", "Max", "Min"};
const char* const kModulatorModes[] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
const char* const kReleaseTimeModes[] = {"Manual",   "Automatic", "Automatic fast",
                                         "Linear 1", "Linear 2",  "Opto"};
const char* const kEnvelopeActions[] = {"Start single", "Start", "Start forced", "Start legato",
                                        "Stop single",  "Stop",  "Ignore"};
// Both first letters hash to bucket 0 (544 and 484, modulo 2), so "MIDI" takes slot 0 and "Audio"
// is chained behind it in slot 1.
const char* const kEnvelopeTriggerSources[] = {"MIDI", "Audio"};
const char* const kRandomizerModes[] = {"Smooth", "Steps", "Change on MIDI note"};

// Each switch is made on its list's first lookup, once per process.
template <const auto& Keywords>
int32_t FindIn(const NString& text) {
  // The array is a template argument, so each list gets its own static switch and table. The
  // keyword count is deduced from the array type, and the array's static lifetime meets the
  // switch's need for keywords that outlive it.
  static const KeywordSwitch kSwitch(Keywords);
  return kSwitch.Find(text);
}

// The count follows the array by itself, but the fallback is a plain number that nothing checks
// against the list.
template <const auto& Keywords>
constexpr NKeywordList ListOf(int32_t fallback) {
  return {Keywords, static_cast<int32_t>(std::size(Keywords)), fallback, FindIn<Keywords>};
}

} // namespace

// These are constant-initialized, so static initializers elsewhere can use them in whatever order
// they run. The extern declarations in the header give them external linkage, which a const object
// at namespace scope would otherwise lack.
const NKeywordList kTransientModeKeywords = ListOf<kTransientModes>(0);
const NKeywordList kModulatorModeKeywords = ListOf<kModulatorModes>(0);
const NKeywordList kReleaseTimeModeKeywords = ListOf<kReleaseTimeModes>(0);
const NKeywordList kEnvelopeActionKeywords = ListOf<kEnvelopeActions>(0);
const NKeywordList kEnvelopeTriggerSourceKeywords = ListOf<kEnvelopeTriggerSources>(0);
const NKeywordList kRandomizerModeKeywords = ListOf<kRandomizerModes>(0);
const NKeywordList kFollowerModeKeywords = ListOf<kFollowerModes>(0);
const NKeywordList kAnalyzerChannelModeKeywords = ListOf<kAnalyzerChannelModes>(2);
const NKeywordList kWindowTypeKeywords = ListOf<kWindowTypes>(2);
// The fallback is the last entry here, so its number has to move along if an entry is ever put
// before "Automatic".
const NKeywordList kInversionKeywords = ListOf<kInversions>(3);
const NKeywordList kColorizeAlgorithmKeywords = ListOf<kColorizeAlgorithms>(0);
const NKeywordList kCaptionTypeKeywords = ListOf<kCaptionTypes>(0);
const NKeywordList kNoteControllerModeKeywords = ListOf<kNoteControllerModes>(0);
// Index 0 is reached only by the text "Normal" itself; an empty text resolves to 1.
const NKeywordList kCornerTypeKeywords = ListOf<kCornerTypes>(1);
const NKeywordList kPlacementKeywords = ListOf<kPlacements>(0);
const NKeywordList kMultiParameterModeKeywords = ListOf<kMultiParameterModes>(0);
const NKeywordList kValueModeKeywords = ListOf<kValueModes>(0);
const NKeywordList kGUIEditorModeKeywords = ListOf<kGUIEditorModes>(0);
const NKeywordList kGUIPanelTypeKeywords = ListOf<kGUIPanelTypes>(0);
const NKeywordList kModulationDomainKeywords = ListOf<kModulationDomains>(0);
const NKeywordList kModulationOpKeywords = ListOf<kModulationOps>(0);
