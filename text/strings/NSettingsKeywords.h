#pragma once
// The fixed keyword lists that settings readers store enumerated choices as,
// each with the index a text it does not know reads as. A missing setting is
// the reader's own default and not the list's concern.

#include <cstdint>

#include "text/strings/NString.h"

struct NKeywordList {
  const char* const* keywords;
  int32_t count;
  // The index of a text that is not in the list (an empty text included).
  int32_t fallback;
  // The index of the keyword equal to text ignoring case, or -1. Any thread.
  int32_t (*find)(const NString& text);

  // The keyword's index, or the fallback.
  int32_t Resolve(const NString& text) const {
    const int32_t index = find(text);
    return index >= 0 ? index : fallback;
  }
  // The keyword of an index, or null outside the list.
  const char* Keyword(int32_t index) const {
    return index >= 0 && index < count ? keywords[index] : nullptr;
  }
};

// The modulator's transient detector: "Enhanced", "Basic", "Enhanced (attack
// only)", "Basic (attack only)"; unknown gives 0.
extern const NKeywordList kTransientModeKeywords;
// The modulator's envelope follower: "Linear", "Squared", "Logarithmic",
// "Direct"; unknown gives 0.
extern const NKeywordList kFollowerModeKeywords;
// The spectrum analyzer's channels: "Left", "Right", "Mix", "Left and right";
// unknown gives 2 ("Mix").
extern const NKeywordList kAnalyzerChannelModeKeywords;
// The spectrum analyzer's window: "Rectangular", "Hamming", "Hann",
// "Blackman", "Cosine", "Lanczos", "Bartlett", "Gauss", "Kaiser"; unknown
// gives 2 ("Hann").
extern const NKeywordList kWindowTypeKeywords;
// A style element's inversion: "Not inverted", "Inverted", "By the parent",
// "Automatic"; unknown gives 3 ("Automatic").
extern const NKeywordList kInversionKeywords;
// A colour adjustment's colorize algorithm: "Full brightness", "Linear
// brightness", "Brightness only saturated" (NColorizeAlgorithm); unknown
// gives 0.
extern const NKeywordList kColorizeAlgorithmKeywords;
// A control's caption: "none", "small", "normal", "large"; unknown gives 0.
extern const NKeywordList kCaptionTypeKeywords;
// How a MIDI note drives its parameter, "Key" to "Velocity (off)"; unknown
// gives 0.
extern const NKeywordList kNoteControllerModeKeywords;
// A style element's corners, "Normal" to "Triangle exterior"; unknown gives 1
// ("Round").
extern const NKeywordList kCornerTypeKeywords;
// Alignment in one word: horizontal (0 center, 1 left, 2 right) plus 4 times
// vertical (0 center, 1 top, 2 bottom); "yyy" and "xxx" hold the unused 3 and
// 7. Unknown gives 0.
extern const NKeywordList kPlacementKeywords;
// A multiparameter's working mode: "Normal", "Switch", "Trigger", "Banks",
// "Meter"; unknown gives 0.
extern const NKeywordList kMultiParameterModeKeywords;
// How a multiparameter's value is shown, "Percents" to "Expression"; unknown
// gives 0.
extern const NKeywordList kValueModeKeywords;
// The control that shows a multiparameter, "Normal" to "Order big" (33);
// unknown gives 0.
extern const NKeywordList kGUIEditorModeKeywords;
// The panel around a multiparameter's control, "Panel 1" to "None" (19);
// unknown gives 0.
extern const NKeywordList kGUIPanelTypeKeywords;
// A parameter modulation's domain: "Off", "Linear frequency"; unknown gives 0.
extern const NKeywordList kModulationDomainKeywords;
// How a modulation source merges into its group: "Mul", "Add", "Sub", "Max",
// "Min"; unknown gives 0.
extern const NKeywordList kModulationOpKeywords;
// A modulator's mode: "Normal", "Envelope", "MIDI Envelope", "Random",
// "Pitch"; unknown gives 0.
extern const NKeywordList kModulatorModeKeywords;
// A level detector's release time: "Manual" to "Opto"; unknown gives 0.
extern const NKeywordList kReleaseTimeModeKeywords;
// A modulator envelope's start and stop actions: "Start single" to
// "Ignore"; unknown gives 0.
extern const NKeywordList kEnvelopeActionKeywords;
// What starts a modulator's envelope: "MIDI", "Audio"; unknown gives 0.
extern const NKeywordList kEnvelopeTriggerSourceKeywords;
// A randomizer's curve: "Smooth", "Steps", "Change on MIDI note"; unknown
// gives 0.
extern const NKeywordList kRandomizerModeKeywords;
