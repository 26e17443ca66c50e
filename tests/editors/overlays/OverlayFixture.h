#pragma once
// What the overlay tests share: a graph control of a given plot and view
// for layers painted without an editor, a recording drawer that keeps only
// the calls of one kind, and a bitmap drawer with the scene's font and
// colours for the scenes.

#include <string>
#include <vector>

#include "drawer/NGraphLayer.h"
#include "drawer/RecordingDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/fonts/NFont.h"

// A plot of plot (inclusive) with that view.
struct OverlayGraph : NGraphControl {
  NDrawRect GetRect() const override {
    return {plot.Left, plot.Top, plot.Right + 1, plot.Bottom + 1};
  }
  NGraphView GetView() const override { return view; }
  NGraphValueRange GetHorizontalRange() const override { return {}; }
  NGraphValueRange GetVerticalRange() const override { return {}; }
  void RepaintLayer(NGraphLayer&) override {}
  void RemoveLayer(NGraphLayer&) override {}

  NRect plot{10, 20, 109, 69};
  NGraphView view;
};

// Style colour 1 an opaque blue, every other a dark grey; no scaling of
// heights; font fontIndex is font, every other none.
struct OverlayRecorder : RecordingDrawer {
  OverlayRecorder() { clip = {0, 0, 999, 999}; }
  uint32_t GetColor(int32_t index) const override { return index == 1 ? 0xFF3070C0u : 0xFF202830u; }
  int32_t ScaleY(int32_t n) const override { return n; }
  NFont* GetFont(int32_t index) const override { return index == fontIndex ? font : nullptr; }
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }

  NFont* font = nullptr;
  int32_t fontIndex = -1;
};

// The layers painted alone onto a bitmap, with the scene's font at every
// index and the recorder's colours.
class OverlaySceneDrawer : public NDrawerToNBitmap {
public:
  OverlaySceneDrawer(NBitmap* target, NFont& font) : NDrawerToNBitmap(target), mFont(font) {}
  NFont* GetFont(int32_t) const override { return &mFont; }
  uint32_t GetColor(int32_t index) const override { return index == 1 ? 0xFF3070C0u : 0xFF202830u; }

private:
  NFont& mFont;
};
