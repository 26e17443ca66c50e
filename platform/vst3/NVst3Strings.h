#pragma once
// Text copies into the fixed fields of the VST3 records: always terminated,
// cut to the field.

#include <cstddef>
#include <cstdint>

#include "platform/vst3/NVst3Types.h"

namespace vst3 {

// Copies at most capacity - 1 units of text (length units, or up to its
// terminator when length is negative) and a terminator.
inline void CopyUnits(char16* target, int32_t capacity, const char16* text, int32_t length = -1) {
  if (!target || capacity <= 0) return;
  int32_t n = 0;
  if (text)
    for (; n < capacity - 1 && (length < 0 ? text[n] != 0 : n < length); ++n)
      target[n] = text[n];
  target[n] = 0;
}

// An 8-bit text widened unit by unit.
inline void CopyAscii(char16* target, int32_t capacity, const char* text) {
  if (!target || capacity <= 0) return;
  int32_t n = 0;
  if (text)
    for (; n < capacity - 1 && text[n] != 0; ++n)
      target[n] = static_cast<unsigned char>(text[n]);
  target[n] = 0;
}

inline void CopyAscii(char* target, int32_t capacity, const char* text) {
  if (!target || capacity <= 0) return;
  int32_t n = 0;
  if (text)
    for (; n < capacity - 1 && text[n] != 0; ++n)
      target[n] = text[n];
  target[n] = 0;
}

} // namespace vst3
