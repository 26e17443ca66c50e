#pragma once
// The standard name tables: the fixed names by which GUI descriptions,
// captions, the help markup, style documents and settings name the style's
// icons, bitmaps, fonts, colours, elements and metrics, the cursor shapes,
// placements, languages, countries, thread priorities, caption types, modal
// results and check-box states. A name's place in its table is the index
// that every user stores and passes on.
//
// Each table has one look-up, shared by all its readers: the index of the
// name equal to the whole text (case ignored), or -1, also for an empty
// text. A reader takes the table's fallback for -1 (NValueKeywordTable::Read).
// The tables are constant and every look-up may be called from any thread;
// a look-up allocates nothing.
//
//   NStandardNames::StdIcons().Read(text)   // "EYE" gives 17, "" and "?" 0
//   NStandardNames::kStdIcons[17]            // "eye"

#include <cstdint>

#include "params/values/NValueKeywordList.h"
#include "text/strings/NString.h"
#include "windows/styles/NStyleNames.h"

int32_t StdIconFromName(const NString& text);
int32_t StdBitmapFromName(const NString& text);
// Over the 14 named shapes only.
int32_t StdCursorFromName(const NString& text);
int32_t StdFontFromName(const NString& text);
int32_t StdColorFromName(const NString& text);
int32_t HorizontalObjectLayoutFromName(const NString& text);
int32_t VerticalObjectLayoutFromName(const NString& text);
int32_t LanguageFromName(const NString& text);
int32_t CountryFromName(const NString& text);
int32_t ThreadPriorityFromName(const NString& text);
int32_t ControlTypeFromName(const NString& text);
int32_t CaptionTypeFromName(const NString& text);
int32_t ModalValueFromName(const NString& text);
int32_t CheckBoxStateFromName(const NString& text);
int32_t StyleMetricFromName(const NString& text);

namespace NStandardNames {

inline constexpr int32_t kStdIconCount = 138;
inline constexpr int32_t kStdCursorCount = 16;
inline constexpr int32_t kNamedCursorCount = 14;
inline constexpr int32_t kLanguageCount = 142;
inline constexpr int32_t kCountryCount = 241;

// The style's standard icons, "left" .. "stepsequencer".
extern const char* const kStdIcons[kStdIconCount];
// The window system's cursor shapes, "arrow" .. "hollow"; the last two
// shapes have no name (null).
extern const char* const kStdCursors[kStdCursorCount];
// "Left", "Center", "Right" and "Top", "Center", "Bottom".
extern const char* const kHorizontalObjectLayouts[3];
extern const char* const kVerticalObjectLayouts[3];
// "Default", "C", "Abkhazian" .. "Nynorsk"; a language is its place here.
extern const char* const kLanguages[kLanguageCount];
// "Default", "Afghanistan" .. "Zimbabwe"; likewise a country.
extern const char* const kCountries[kCountryCount];
// "none", "small", "normal", "large".
extern const char* const kCaptionTypes[4];
// "none", "ok", "cancel", "yes", "no": the results of a window's modal run.
extern const char* const kModalValues[5];
// "off", "on", "grayed".
extern const char* const kCheckBoxStates[3];
// The style's lists (windows/styles/NStyleNames.h) and the thread
// priorities (params/values/NValueKeywordList.h) serve as they are.
inline constexpr const auto& kStdBitmaps = NStyleNames::kBitmaps;
inline constexpr const auto& kStdFonts = NStyleNames::kFonts;
inline constexpr const auto& kStdColors = NStyleNames::kColors;
inline constexpr const auto& kControlTypes = NStyleNames::kElements;
inline constexpr const auto& kStyleMetrics = NStyleNames::kMetrics;

// Each table with its count, fallback and look-up.
const NValueKeywordTable& StdIcons();                // fallback 0 "left"
const NValueKeywordTable& StdBitmaps();              // 0 "yes"
const NValueKeywordTable& StdCursors();              // 0 "arrow"
const NValueKeywordTable& StdFonts();                // 0 "normal"
const NValueKeywordTable& StdColors();               // 1 "shape"
const NValueKeywordTable& HorizontalObjectLayouts(); // 1 "Center"
const NValueKeywordTable& VerticalObjectLayouts();   // 1 "Center"
const NValueKeywordTable& Languages();               // 31 "English"
const NValueKeywordTable& Countries();               // 0 "Default"
const NValueKeywordTable& ThreadPriorities();        // 3 "Normal"
const NValueKeywordTable& ControlTypes();            // 2 "window"
const NValueKeywordTable& CaptionTypes();            // 0 "none"
const NValueKeywordTable& ModalValues();             // 0 "none"
const NValueKeywordTable& CheckBoxStates();          // 0 "off"
const NValueKeywordTable& StyleMetrics();            // 0 "XSpaceInNContent"

} // namespace NStandardNames
