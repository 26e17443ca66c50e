#pragma once
// A recording drawer for markup: unscaled lengths, a style of settable
// colours and metrics, and the drawing calls alone (no style queries).

#include <map>
#include <string>
#include <vector>

#include "drawer/RecordingDrawer.h"

class MarkupDrawer : public RecordingDrawer {
public:
  std::map<int32_t, uint32_t> colors{{0, 0xff000000u}, {1, 0xff808080u}, {2, 0xffc80000u}};
  int32_t metric = 16;

  uint32_t GetColor(int32_t i) const override {
    const auto found = colors.find(i);
    return found == colors.end() ? 0 : found->second;
  }
  uint32_t AdjustColor(uint32_t c) const override { return c; }
  int32_t GetMetric(int32_t) const override { return metric; }
  int32_t ScaleX(int32_t n) const override { return n; }
  int32_t ScaleY(int32_t n) const override { return n; }

  std::vector<std::string> Drawn() const {
    std::vector<std::string> drawn;
    for (const std::string& call : calls)
      if (call.rfind("Get", 0) != 0) drawn.push_back(call);
    return drawn;
  }
};
