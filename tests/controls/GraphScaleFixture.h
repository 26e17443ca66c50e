#pragma once
// Reading graph scales back in tests: mark captions as text, levels and
// positions, and a scale filled mark by mark.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/scales/NGraphScale.h"
#include "core/containers/NBuffer.h"

inline std::string CaptionText(const NCaptionHandle& caption) {
  const NBuffer bytes = caption.GetText().ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

inline std::vector<std::string> CaptionsOf(const NGraphScale& scale) {
  std::vector<std::string> captions;
  for (int32_t i = 0; i < scale.GetMarkCount(); ++i)
    captions.push_back(CaptionText(scale.GetMark(i).caption));
  return captions;
}

inline std::vector<int32_t> LevelsOf(const NGraphScale& scale) {
  std::vector<int32_t> levels;
  for (int32_t i = 0; i < scale.GetMarkCount(); ++i)
    levels.push_back(scale.GetMark(i).level);
  return levels;
}

// A scale given its marks one by one.
class MarkedScale : public NGraphScale {
public:
  struct Entry {
    const char* caption;
    double position;
    int32_t level;
  };
  MarkedScale(std::initializer_list<Entry> entries) : MarkedScale(std::vector<Entry>(entries)) {}
  explicit MarkedScale(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries)
      AddMark(NString::FromAnsi(entry.caption), entry.position, entry.level);
  }
};
