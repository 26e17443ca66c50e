#pragma once
// The names under which a style document keeps its elements, fonts,
// standard bitmaps, colours and metrics, in index order. The style reads each
// entry by its name; the GUI's standard name tables are these lists.

#include <cstdint>

namespace NStyleNames {

inline constexpr int32_t kElementCount = 25;
inline constexpr int32_t kFontCount = 8;
inline constexpr int32_t kBitmapCount = 5;
inline constexpr int32_t kColorCount = 5;
inline constexpr int32_t kMetricCount = 50;

// "empty" .. "menubar": the kinds of surface the style paints.
extern const char* const kElements[kElementCount];
// "normal" .. "large4".
extern const char* const kFonts[kFontCount];
// "yes", "no", "notice", "question", "exclamation"; bitmap i is the resource
// "bitmap" followed by its name.
extern const char* const kBitmaps[kBitmapCount];
// "text", "shape", "red", "green", "blue"; the document names the last three.
extern const char* const kColors[kColorCount];
// "XSpaceInNContent" .. "UnitColorizeTracker".
extern const char* const kMetrics[kMetricCount];

} // namespace NStyleNames
