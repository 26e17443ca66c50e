#include "analysis/NTimeGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/NMeterSource.h"
#include "core/containers/NException.h"
#include "core/threads/NSRWLock.h"
#include "dsp/spectral/NPitchAnalyzer.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "tests/AllocationCounter.h"
#include "tests/analysis/TimeGraphFakes.h"

using metertest::FakePanel;
using metertest::FakeView;

namespace {

// An attached host at 48 kHz with one source, a meter "In" and a graph "Out".
struct Host {
  Host() : graph(NString("Meters")) {
    source = new NMeterSourceMulti;
    meter = new FakeView("In");
    layer = new FakeView("Out");
    graph.AddSource(source);
    graph.AddMeter(meter);
    graph.AddGraph(layer);
    graph.attached = true;
    graph.Setup(2, 48000);
  }
  NTimeGraph graph;
  NMeterSourceMulti* source;
  FakeView* meter;
  FakeView* layer;
};

NString Text(NXmlElement& element, const NXmlKey& key) {
  return element.GetAttributeText(key, NString("-"));
}

} // namespace

// Only what is on screen is measured: with a graph view the meters while
// "Mode" is off and the graphs while it is on; "ProcessHiddenGraphs" feeds the
// graphs always.
TEST(TimeGraph, ActivityMatrix) {
  struct Case {
    const char* what;
    bool attached, suspended, enabled, graphShown, countsAsShown, graphView, mode, hidden;
    bool meterEnabled, graphVisible;
    bool meterActive, graphActive;
  };
  const Case cases[] = {
      {"no graph view", 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
      {"not attached", 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0},
      {"suspended", 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0},
      {"disabled", 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0},
      {"meters shown", 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0},
      {"graphs shown", 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1},
      {"hidden graphs fed", 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1},
      {"graph invisible", 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 0},
      {"invisible but fed", 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1},
      {"meter disabled", 1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1},
      {"view off screen", 1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0},
      {"shown elsewhere", 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 0, 1},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    Host h;
    FakePanel panel;
    panel.graphShown = row.graphShown;
    h.graph.graphView = row.graphView;
    h.graph.SetPanel(&panel);
    h.graph.RefreshViews(); // takes whether the view is on screen
    h.graph.attached = row.attached;
    h.graph.suspended = row.suspended;
    h.graph.enabled = row.enabled;
    h.graph.countsAsShown = row.countsAsShown;
    h.graph.mode = row.mode;
    h.graph.processHiddenGraphs = row.hidden;
    h.meter->viewEnabled = row.meterEnabled;
    h.layer->visible = row.graphVisible;
    h.graph.Attach(NTimeGraph::kLevel, h.source);
    EXPECT_EQ(h.graph.IsMeterActive(h.meter), row.meterActive);
    EXPECT_EQ(h.graph.IsGraphActive(h.layer), row.graphActive);
    EXPECT_EQ(h.graph.IsSourceActive(NTimeGraph::kLevel),
              h.graph.IsMeasuring() && !(row.mode && row.graphView));
    EXPECT_FALSE(h.graph.IsSourceActive(NTimeGraph::kWave)); // nothing attached
    h.graph.SetPanel(nullptr);
  }
}

// The nearest integer of seconds per pixel times the rate, ties to even, at
// least 1 and bounded above; a time scale that is no number gives 1.
TEST(TimeGraph, SamplesPerPoint) {
  struct Case {
    double secondsPerPixel, rate;
    int32_t samples;
  };
  const Case cases[] = {
      {0.005, 48000, 240},
      {0.005, 44100, 220},
      {0.00003, 48000, 1},
      {0, 48000, 1},
      {-1, 48000, 1},
      {std::numeric_limits<double>::quiet_NaN(), 48000, 1},
      {1e12, 48000, NTimeGraph::kMaxSamplesPerPoint},
      {0.005, 0, 1},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.secondsPerPixel);
    Host h;
    h.graph.secondsPerPixel = row.secondsPerPixel;
    h.graph.SetSampleRate(row.rate);
    EXPECT_EQ(h.graph.GetSamplesPerPoint(), row.samples);
  }
  // ApplySettings hands a new time scale to the sources.
  Host h;
  EXPECT_EQ(h.source->GetSamplesPerPoint(), 240);
  h.graph.secondsPerPixel = 0.01;
  h.graph.ApplySettings();
  EXPECT_EQ(h.source->GetSamplesPerPoint(), 480);
}

// At most eight channels from the first channel on; the sources, meters and
// graphs get the count; a rate of 0 leaves them alone.
TEST(TimeGraph, SetupChannels) {
  Host h;
  h.graph.SetFirstChannel(6);
  h.graph.Setup(12, 44100);
  EXPECT_EQ(h.graph.GetChannelCount(), 8);
  EXPECT_EQ(h.graph.GetFirstChannel(), 4);
  EXPECT_EQ(h.source->GetChannelCount(), 8);
  EXPECT_EQ(h.meter->channels, 8);
  EXPECT_EQ(h.layer->rate, 44100);
  h.graph.Setup(1, 0);
  EXPECT_EQ(h.graph.GetFirstChannel(), 0);
  EXPECT_EQ(h.source->GetChannelCount(), 8);
  EXPECT_EQ(h.source->GetSampleRate(), 44100);
}

// Process publishes once per block while measuring (never without a rate);
// the GUI timer then shows it once.
TEST(TimeGraph, ProcessPublishesAndTheTimerShows) {
  Host h;
  FakePanel panel;
  h.graph.graphView = true;
  h.graph.SetPanel(&panel);
  h.graph.Process();
  EXPECT_EQ(h.meter->displays, 1);
  EXPECT_EQ(h.layer->displays, 0);
  h.graph.mode = true;
  h.graph.Process();
  EXPECT_EQ(h.meter->displays, 1);
  EXPECT_EQ(h.layer->displays, 1);
  const int32_t repaints = panel.repaints;
  h.graph.RefreshViews();
  h.graph.RefreshViews();
  EXPECT_EQ(h.meter->shown, 1);
  EXPECT_EQ(h.layer->shown, 1);
  EXPECT_EQ(panel.repaints, repaints + 1);

  h.graph.SetSampleRate(0);
  h.graph.Process();
  EXPECT_EQ(h.layer->displays, 1);
  h.graph.SetPanel(nullptr);
}

// The switch layout: off when disabled (with a graph view), the time graph in
// graph mode, else the meters; graph mode re-phases every source to the
// static write position.
TEST(TimeGraph, UpdateViewsPanesAndRephasing) {
  Host h;
  FakePanel panel;
  h.graph.graphView = true;
  h.graph.SetPanel(&panel);
  ASSERT_EQ(panel.meters.size(), 1u); // the meter's controls
  h.graph.secondsPerPixel = 0;
  h.graph.ApplySettings();
  ASSERT_TRUE(h.source->SetHistoryLength(4));
  const float values[] = {0.1f, 0.2f, 0.3f};
  for (float v : values) {
    const float* channels[] = {&v, &v};
    h.source->ProcessBlock(channels, 1, 2);
  }
  ASSERT_EQ(h.source->GetCombined().GetWritePosition(), 3);

  panel.panes.clear();
  h.graph.UpdateViews();
  h.graph.enabled = false;
  h.graph.UpdateViews();
  EXPECT_FALSE(panel.enables);
  h.graph.enabled = true;
  h.graph.SetStaticWritePosition(1);
  h.graph.mode = true;
  h.graph.UpdateViews();
  EXPECT_TRUE(panel.group);
  EXPECT_EQ(panel.panes, (std::vector<NTimeGraphPanel::Pane>{NTimeGraphPanel::kMeterPane,
                                                             NTimeGraphPanel::kOffPane,
                                                             NTimeGraphPanel::kGraphPane}));
  EXPECT_EQ(h.source->GetCombined().GetWritePosition(), 1);

  h.graph.scales[0] = 6;
  h.graph.ApplySettings();
  EXPECT_EQ(panel.axes[0], 6);
  EXPECT_EQ(panel.axes[1], 0);
  EXPECT_EQ(h.meter->layouts, 2);
  h.graph.SetPanel(nullptr);
}

// Reset clears every source and meter under the owner's lock.
TEST(TimeGraph, ResetClearsSourcesAndMeters) {
  Host h;
  NSRWLock lock;
  h.graph.SetOwnerLock(&lock);
  const float loud[] = {0.9f};
  const float* channels[] = {loud, loud};
  h.source->ProcessBlock(channels, 1, 2);
  h.graph.Reset();
  EXPECT_EQ(h.source->GetLevel(), 0);
  EXPECT_EQ(h.meter->resets, 1);
  EXPECT_TRUE(lock.Acquire(false, true, false)); // given back
  lock.Release(true);
}

TEST(TimeGraph, ScaleTable) {
  EXPECT_EQ(NTimeGraph::GetScale(1).format(0.5), NString("50.0%"));
  EXPECT_EQ(NTimeGraph::GetScale(2).minimum, -1);
  EXPECT_EQ(NTimeGraph::GetScale(3).format(0.5), NString("-12.0 dB"));
  EXPECT_EQ(NTimeGraph::GetScale(5).format(-6), NString("-6.00 dB"));
  EXPECT_EQ(NTimeGraph::GetScale(4).format(1.5), NString("+1.50 dB"));
  EXPECT_EQ(NTimeGraph::GetScale(9).minimum, -54);
  EXPECT_EQ(NTimeGraph::GetScale(7).format(-3), NString("-3.00 LU"));
  EXPECT_EQ(NTimeGraph::GetScale(12).index, 0);
  EXPECT_EQ(NTimeGraph::GetScale(0).format, nullptr);
}

// Defaults are not written; changed keys are and read back; each view has
// its sub-element, removed while empty; a graph without one gets its look
// back.
TEST(TimeGraph, StoreRoundTrip) {
  Host h;
  NXmlElement defaults(NString("Meters2"));
  h.graph.Store(NStoreContext{NStoreContext::kWrite, &defaults});
  EXPECT_TRUE(defaults.IsEmpty());

  h.graph.graphView = true;
  h.graph.enabled = false;
  h.graph.processHiddenGraphs = true;
  h.graph.mode = true;
  h.graph.timeGraphStatic = false;
  h.graph.secondsPerPixel = 0.01;
  h.graph.guides[2] = 0.5;
  h.meter->look = 3;
  h.layer->look = 4;
  NXmlElement written(NString("Meters2"));
  h.graph.Store(NStoreContext{NStoreContext::kWrite, &written});
  EXPECT_EQ(Text(written, "Enabled"), NString("0"));
  EXPECT_EQ(Text(written, "ProcessHiddenGraphs"), NString("1"));
  EXPECT_EQ(Text(written, "Mode"), NString("1"));
  EXPECT_EQ(Text(written, "TimeGraphStatic"), NString("0"));
  EXPECT_EQ(Text(written, "Guide0"), NString("-"));
  ASSERT_NE(written.FindSubItem(NString("InM")), nullptr);
  ASSERT_NE(written.FindSubItem(NString("OutT")), nullptr);

  Host back;
  back.graph.graphView = true;
  back.graph.Store(NStoreContext{0, &written});
  EXPECT_FALSE(back.graph.enabled);
  EXPECT_TRUE(back.graph.processHiddenGraphs);
  EXPECT_TRUE(back.graph.mode);
  EXPECT_FALSE(back.graph.timeGraphStatic);
  EXPECT_DOUBLE_EQ(back.graph.secondsPerPixel, 0.01);
  EXPECT_DOUBLE_EQ(back.graph.guides[2], 0.5);
  EXPECT_EQ(back.meter->look, 3);
  EXPECT_EQ(back.layer->look, 4);
  EXPECT_EQ(back.layer->restored, 0);

  // Without a graph view "Mode" is not part of the settings; without its
  // flag bit neither is "TimeGraphStatic".
  Host plain;
  plain.graph.staticFlags = 0;
  plain.graph.Store(NStoreContext{0, &written});
  EXPECT_FALSE(plain.graph.mode);
  EXPECT_TRUE(plain.graph.timeGraphStatic);
  NXmlElement empty(NString("Meters2"));
  plain.layer->look = 9;
  plain.graph.Store(NStoreContext{0, &empty});
  EXPECT_EQ(plain.layer->restored, 1);
  EXPECT_EQ(plain.layer->look, 0);
  EXPECT_TRUE(plain.graph.enabled);
}

// The older guide form wins; one without its value raises before anything
// changed.
TEST(TimeGraph, OlderGuides) {
  Host h;
  NXmlElement element(NString("Meters2"));
  element.SetAttribute("Guide1", NVariant(0.75));
  element.AddSubItem(NString("Guide1")).SetAttribute("value", NVariant(0.25));
  h.graph.Store(NStoreContext{0, &element});
  EXPECT_DOUBLE_EQ(h.graph.guides[1], 0.25);

  NXmlElement broken(NString("Meters2"));
  broken.SetAttribute("Enabled", NVariant(false));
  broken.SetAttribute("Guide0", NVariant(0.5));
  broken.AddSubItem(NString("Guide3"));
  EXPECT_THROW(h.graph.Store(NStoreContext{0, &broken}), NException);
  EXPECT_DOUBLE_EQ(h.graph.guides[0], 1.0);
  EXPECT_DOUBLE_EQ(h.graph.guides[1], 0.25);
  EXPECT_TRUE(h.graph.enabled);
}

// Not attached: loaded settings are kept whole and change nothing else;
// storing writes them back unchanged.
TEST(TimeGraph, KeepsSettingsWhileNotAttached) {
  Host h;
  h.graph.attached = false;
  NXmlElement element(NString("Meters2"));
  element.SetAttribute("Enabled", NVariant(false));
  element.SetAttribute("Unknown", NVariant(NString("x")));
  element.AddSubItem(NString("InM")).SetAttribute("Look", NVariant(int32_t{5}));
  h.graph.Store(NStoreContext{0, &element});
  EXPECT_TRUE(h.graph.AreSettingsPending());
  EXPECT_TRUE(h.graph.enabled);
  EXPECT_EQ(h.meter->look, 0);

  NXmlElement written(NString("Meters2"));
  h.graph.Store(NStoreContext{NStoreContext::kWrite, &written});
  EXPECT_EQ(written.GetName(), NString("Meters2"));
  EXPECT_EQ(written.SaveToText(), element.SaveToText());
}

// A detector, when the owner has one: about 85 ms frames, a power of two.
TEST(TimeGraph, PeriodDetectorSetup) {
  struct Case {
    double rate;
    int32_t frame;
  };
  const Case cases[] = {{48000, 4096}, {44100, 4096}, {22050, 2048}, {12000, 1024}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.rate);
    Host h;
    EXPECT_EQ(h.graph.GetPeriodDetector(), nullptr);
    h.graph.EnablePeriodDetector();
    h.graph.SetSampleRate(row.rate);
    const NPitchAnalyzer* detector = h.graph.GetPeriodDetector();
    ASSERT_NE(detector, nullptr);
    EXPECT_EQ(detector->frameLength, row.frame);
    EXPECT_DOUBLE_EQ(detector->overlap, 0.8);
    EXPECT_DOUBLE_EQ(detector->settings.levelThreshold, 0.001);
    EXPECT_DOUBLE_EQ(detector->settings.stabilizationSpeed, 0.75);
    EXPECT_EQ(detector->settings.minFrequency, 20);
  }
  Host h;
  h.graph.EnablePeriodDetector();
  NXmlElement written(NString("Meters2"));
  h.graph.detectSecondsPerPixel = true;
  h.graph.Store(NStoreContext{NStoreContext::kWrite, &written});
  EXPECT_EQ(Text(written, "DetectSecondsPerPixel"), NString("1"));
}

namespace {

// count samples of a sine of frequency at rate, from sample start on.
std::vector<float> PeriodSine(double frequency, double rate, int32_t start, int32_t count) {
  std::vector<float> samples(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    samples[static_cast<size_t>(i)] =
        static_cast<float>(0.5 * std::sin(2 * std::acos(-1.0) * frequency * (start + i) / rate));
  return samples;
}

// Feeds seconds of the sine in blocks of 512 and answers the period read.
double FeedPeriod(NTimeGraph& graph, double frequency, double seconds) {
  const double rate = graph.GetSampleRate();
  const int32_t total = static_cast<int32_t>(seconds * rate);
  for (int32_t at = 0; at < total; at += 512) {
    const std::vector<float> block = PeriodSine(frequency, rate, at, 512);
    graph.FeedPeriodDetector(block.data(), 512);
  }
  return graph.GetDetectedPeriod();
}

} // namespace

// A sine of known period read back at two rates; nothing before a frame was
// analysed, after a new rate, or without a detector; a block holding no
// number is not measured; feeding allocates nothing.
TEST(TimeGraph, ThePeriodDetectorReadsBackTheFedPeriod) {
  Host plain;
  FeedPeriod(plain.graph, 200, 0.2);
  EXPECT_EQ(plain.graph.GetDetectedPeriod(), 0);

  Host h;
  h.graph.EnablePeriodDetector();
  EXPECT_EQ(h.graph.GetDetectedPeriod(), 0);
  EXPECT_NEAR(FeedPeriod(h.graph, 200, 1.0), 0.005, 0.005 * 0.01);
  h.graph.SetSampleRate(96000);
  EXPECT_EQ(h.graph.GetDetectedPeriod(), 0);
  EXPECT_NEAR(FeedPeriod(h.graph, 440, 1.0), 1 / 440.0, 0.01 / 440.0);

  // A second more, continuing the tone, every seventh block of the first 150 broken.
  constexpr int32_t kBlocks = 188;
  std::vector<float> tone = PeriodSine(440, 96000, 96256, kBlocks * 512);
  for (int32_t n = 0; n < 150; n += 7)
    tone[static_cast<size_t>(n * 512 + 100)] = std::numeric_limits<float>::quiet_NaN();
  tone[512 * 3 + 7] = std::numeric_limits<float>::infinity();
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t n = 0; n < kBlocks; ++n) {
      h.graph.FeedPeriodDetector(tone.data() + n * 512, 512);
      h.graph.FeedPeriodDetector(nullptr, 512);
    }
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_NEAR(h.graph.GetDetectedPeriod(), 1 / 440.0, 0.01 / 440.0);
}
