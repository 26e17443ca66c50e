#pragma once
// A time-graph host with a meter panel of the editor's side under a painted
// window: the panel builds each registered meter's controls into one
// container, as an owner's editor does.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/NTimeGraph.h"
#include "analysis/NTimeGraphViews.h"
#include "controls/standard/NPanel.h"
#include "controls/PaintedWindowFixture.h"
#include "editors/meters/NMeter.h"
#include "gui/layouts/NLineLayout.h"

// The meter pane of an owner's editor: meters' panels in a row.
class FakeMeterPanel : public NTimeGraphPanel {
public:
  explicit FakeMeterPanel(NControl& container) : mContainer(container) {
    mLayout = new NLineLayout(container, NLineLayout::Horizontal);
  }

  bool IsGraphViewShown() const override { return graphShown; }
  void ShowPane(Pane pane, bool, bool) override { shownPane = pane; }
  void SetAxis(int32_t, const NTimeGraphScale&) override {}
  void AddMeterControls(NTimeGraphView& view) override {
    if (auto* meter = dynamic_cast<NMeter*>(&view))
      if (NControl* made = meter->CreateControl(mContainer)) mLayout->AddChild(*made);
  }
  void LayoutMeterPanel() override {}
  void Repaint() override { ++repaints; }

  bool graphShown = true;
  Pane shownPane = kMeterPane;
  int32_t repaints = 0;

private:
  NControl& mContainer;
  NLineLayout* mLayout = nullptr;
};

class MeterTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    window = &MakeWindow({320, 120});
    container = new NPanel(window, NString("Meters"), false);
    panel = std::make_unique<FakeMeterPanel>(*container);
    host.attached = true;
  }
  void TearDown() override {
    host.SetPanel(nullptr);
    PaintedWindowTest::TearDown();
  }

  // count samples of value on every channel of source, then the host's step.
  void Feed(NMeterSource& source, float value, int32_t count, int32_t channels) {
    std::vector<float> block(static_cast<size_t>(count), value);
    std::vector<const float*> pointers(static_cast<size_t>(channels), block.data());
    source.ProcessBlock(pointers.data(), count, channels);
    host.Process();
  }

  NControl* window = nullptr;
  NControl* container = nullptr;
  std::unique_ptr<FakeMeterPanel> panel;
  NTimeGraph host{NString("Meters")};
};
