#pragma once
// What a folder row or a list entry shows: a text, or a markup text that the
// caption control parses, with an optional standard icon, or a caption of the
// preset target's own. Shared by
// reference between the item that holds it and the painter that shows it.

#include <cstdint>
#include <memory>

#include "params/values/NCaptionHandle.h"
#include "text/strings/NString.h"

struct NPresetCaption {
  NString text;
  bool markup = false;
  int32_t icon = 0; // standard icon number; 0 for none
  // The target's own caption, shown instead of text and icon when set.
  NCaptionHandle own;
};

using NPresetCaptionHandle = std::shared_ptr<const NPresetCaption>;

inline NPresetCaptionHandle MakePresetCaption(const NString& text, bool markup, int32_t icon = 0,
                                              const NCaptionHandle& own = NCaptionHandle()) {
  return std::make_shared<const NPresetCaption>(NPresetCaption{text, markup, icon, own});
}
