#pragma once
// The meter: a small panel of bar controls (one bar for all channels or one
// per channel) with a name and value texts, showing a meter source's levels
// and held peaks. NGainReductionMeter's bars hang from the top of the scale
// (gain 1) and grow down with the reduction.
//
// Threads: the panel is built, laid out and shown on the GUI thread.
// UpdateDisplay runs on the audio thread from the host's Process and only
// publishes the numbers it reads of the source (relaxed atomics, no
// allocation); ShowDisplay, on the GUI timer, sets the bars' spans from them,
// formats the texts and repaints.

#include <atomic>
#include <cstdint>
#include <vector>

#include "analysis/NTimeGraph.h"
#include "editors/meters/NMeterControl.h"
#include "editors/meters/NMeterView.h"

class NButton;
class NPanel;

class NMeter : public NMeterView {
public:
  static constexpr int32_t kMaxBars = NTimeGraph::kMaxChannelCount;

  explicit NMeter(const NString& viewName) : NMeterView(viewName) {}
  ~NMeter() override;

  // Builds the meter's panel under parent (owned by the control tree) and
  // answers it. GUI thread.
  virtual NControl* CreateControl(NControl& parent);
  // Bar scale of a source value: as it is.
  virtual double ToBarScale(double x) const noexcept { return x; }
  // The bars of channel: the level bar from 0 to level, the peak marker at
  // peak. A value is written only when it changed. GUI thread.
  virtual void SetValues(int32_t channel, double level, double peak);

  // NTimeGraphView.
  // Shown when enabled; the thickness follows the bars; channels beyond the
  // count hidden.
  void UpdateLayout() override;
  void UpdateDisplay() noexcept override;
  void ShowDisplay() override;

  // The number of bars the panel has (0 before CreateControl).
  int32_t GetBarCount() const { return static_cast<int32_t>(channelControls.size()); }

  NPanel* panel = nullptr;
  std::vector<NMeterControl*> channelControls;
  bool twoColorBars = true;
  NMeterBar levelBars[kMaxBars];
  NMeterBar peakBars[kMaxBars];
  bool threeColorBars = false;
  NMeterBar3 levelBars3[kMaxBars];
  NMeterBar3 peakBars3[kMaxBars];
  NButton* valueText = nullptr;
  double threshold1 = 0.5;
  double threshold2 = 8.0 / 9;

protected:
  // The numbers UpdateDisplay publishes for ShowDisplay.
  struct Published {
    std::atomic<double> level{0};
    std::atomic<double> peak{0};
    std::atomic<double> text{0};
  };

  // A click on a value text: the host's reset, with Ctrl only this source's.
  void OnValueClick(NControlEventData& data);
  void OnRightClick(NControlEventData& data);
  void OnPanelDestroyed(NControlEventData& data);
  uint8_t GetDisplayFlags() const;
  void SetText(NButton* button, double value);

  Published mPublished[kMaxBars];
  std::atomic<double> mValue{0};
  std::atomic<bool> mFresh{false};
};

class NGainReductionMeter : public NMeter {
public:
  explicit NGainReductionMeter(const NString& viewName) : NMeter(viewName) {
    threshold1 = 0.25;
    threshold2 = 0.5;
  }

  // From the level down to the top (1.01); gain 1 draws nothing.
  void SetValues(int32_t channel, double level, double peak) override;
};
