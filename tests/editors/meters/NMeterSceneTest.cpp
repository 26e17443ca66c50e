// The scene of a meter panel: a level meter of two channels with its name
// and value text, and a gain-reduction meter hanging from the top, both in
// segmented vertical bars, fed on the audio side, shown by the timer,
// painted by their window's painter through the software drawer, written as
// a PNG under the build folder and compared with the committed reference.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/NGraphSources.h"
#include "analysis/NMeterSource.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editors/meters/MeterFixture.h"
#include "editors/meters/NMeter.h"
#include "graphics/bitmap/NBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using NMeterSceneTest = MeterTest;

TEST_F(NMeterSceneTest, AMeterPanelPaintsAsTheReferenceShows) {
  style->metrics[29] = 3; // segment pitch
  host.displayFlags = NTimeGraph::kMeterValueText | NTimeGraph::kDecibelUnit;
  auto* level = new NLevelGraphSource(); // holds its peaks
  auto* reduction = new NGainReductionSource();
  reduction->neutral = 1.0f;
  host.AddSource(level);
  host.AddSource(reduction);
  auto* levelMeter = new NMeter(NString("Level"));
  levelMeter->source = level;
  auto* reductionMeter = new NGainReductionMeter(NString("Reduction"));
  reductionMeter->source = reduction;
  host.AddMeter(levelMeter);
  host.AddMeter(reductionMeter);
  host.SetPanel(panel.get());
  host.Setup(2, 48000);
  host.ApplySettings();

  // Left loud, right quiet; the reduction channels at -6 and -3 dB.
  std::vector<float> loud(480, 0.9f), quiet(480, 0.3f), half(480, 0.5f), most(480, 0.7079f);
  const float* levels[2] = {loud.data(), quiet.data()};
  const float* gains[2] = {half.data(), most.data()};
  level->ProcessBlock(levels, 480, 2);
  reduction->ProcessBlock(gains, 480, 2);
  host.Process();
  host.RefreshViews();

  container->Pos = {0, 0};
  container->Size = {320, 120};
  Layout(*window);
  NBitmap bitmap;
  bitmap.Create(320, 120);
  bitmap.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&bitmap);
  Paint(*window, drawer);
  ExpectSceneMatchesReference("meter-panel", bitmap, 8, 40);
}

} // namespace
