#pragma once
// A framework text into a fixed UTF-16 field of a VST3 record: at most
// capacity - 1 units (128-unit fields keep 127) and a terminator.

#include <algorithm>

#include "platform/vst3/NVst3Types.h"
#include "text/strings/NString.h"

inline void CopyTextToField(vst3::char16* target, const NString& text, int32_t capacity = 128) {
  if (!target || capacity <= 0) return;
  const int32_t n = std::min(text.Length(), capacity - 1);
  for (int32_t i = 0; i < n; ++i)
    target[i] = text.UnitAt(i);
  target[n] = 0;
}
