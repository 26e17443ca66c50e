/*
 * Tests hand these fakes to code that drives views and panels, then read the public fields to see
 * which calls came and with what last values. Nothing is computed or drawn, and no counter is ever
 * reset, so a test compares against the count it saw before its own step.
 */
#pragma once
// Recording stand-ins for the displays a time graph reaches: a meter or
// layer that stores one number ("Look") and counts the host's calls, and an
// owner panel that records panes, axes and repaints.

#include <atomic>
#include <cstdint>
#include <vector>

#include "analysis/NTimeGraphViews.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlKey.h"

namespace metertest {

class FakeView : public NTimeGraphView {
public:
  explicit FakeView(const char* name) : mName(NString::FromAnsi(name)) {}

  NString GetViewName() const override { return mName; }
  void SetChannelCount(int32_t count, double sampleRate) override {
    channels = count;
    rate = sampleRate;
  }
  void Reset() override { ++resets; }
  void UpdateLayout() override { ++layouts; }
  // The third argument is the default, equal to the value RestoreDefaultLook sets.
  void Store(const NStoreContext& context) override { context.StoreInt("Look", look, 0); }
  void RestoreDefaultLook() override {
    ++restored;
    look = 0;
  }
  bool IsViewEnabled() const noexcept override { return viewEnabled; }
  bool IsViewVisible() const noexcept override { return visible; }
  void UpdateDisplay() noexcept override { displays.fetch_add(1, std::memory_order_relaxed); }
  void ShowDisplay() override { ++shown; }

  // -1 tells "never set" apart from a reported count of 0.
  int32_t channels = -1;
  double rate = 0;
  int32_t resets = 0, layouts = 0, restored = 0, shown = 0;
  int32_t look = 0;
  bool viewEnabled = true, visible = true;
  // Atomic so calls from several threads are all counted; relaxed order publishes no other field.
  std::atomic<int32_t> displays{0};

private:
  NString mName;
};

class FakePanel : public NTimeGraphPanel {
public:
  bool IsGraphViewShown() const override { return graphShown; }
  void ShowPane(Pane pane, bool enabled, bool mode) override {
    panes.push_back(pane);
    enables = enabled;
    // Mode counts only while enabled: (false, true) leaves group false.
    group = enabled && mode;
  }
  // The side indexes axes directly, so it must be 0 or 1.
  void SetAxis(int32_t side, const NTimeGraphScale& scale) override { axes[side] = scale.index; }
  void AddMeterControls(NTimeGraphView& meter) override { meters.push_back(&meter); }
  void LayoutMeterPanel() override { ++layouts; }
  void Repaint() override { ++repaints; }

  bool graphShown = true;
  std::vector<Pane> panes;
  bool enables = false, group = false;
  int32_t axes[2] = {-1, -1};
  // Borrowed pointers: each view must outlive its use here.
  std::vector<NTimeGraphView*> meters;
  int32_t layouts = 0, repaints = 0;
};

} // namespace metertest
