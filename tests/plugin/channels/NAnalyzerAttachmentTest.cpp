/*
 * Attaches an analyzer's sources to a recording graph and checks the layers and their order, the
 * options chosen by the flags, the readout text and the level range. Most calls run from the
 * attachment to the graph; RequestRange goes the other way, raising the graph's own event for the
 * attachment to answer. The fixture fills the source slots before a test attaches a graph, and
 * later changes to channels or sources show in the next range request. The last test takes a
 * counting lock on one thread to show that a level query on another waits for it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/PluginTestSupport.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "core/threads/NCriticalSection.h"
#include "plugin/channels/NAnalyzerAttachment.h"
#include "text/format/NUnits.h"

namespace {

// Peak and activity stay writable, so a test can change a source after the analyzer has been given
// its address.
struct FakeSource : NAnalyzerSource {
  FakeSource(float peak, bool active) : peak(peak), active(active) {}
  float GetPeak() const override { return peak; }
  bool IsActive() const override { return active; }
  float peak;
  bool active;
};

// Records what the attachment asks of it; writes values as "|<value> dB".
struct FakeGraph : NAnalyzerGraph {
  void AddLayer(NAnalyzerSource& source) override { layers.push_back(&source); }
  void EnableValueReadout(ReadoutFormatter value) override { formatter = std::move(value); }
  void SetLogFrequencyAxis(double min, double max) override { axis = {min, max}; }
  NString FormatValue(double value) const override {
    // The leading bar marks where the graph's own text begins inside the combined readout. The
    // cast drops any fraction, so -12.0 gives "|-12 dB".
    return NString::FromAnsi(("|" + std::to_string(static_cast<int>(value)) + " dB").c_str());
  }
  void Refresh() override { ++refreshes; }
  // What the graph's range request gets back.
  double RequestRange() {
    NAnalyzerRangeData data;
    data.source = this;
    // The handlers run before this call returns, so the local data already carries the answer when
    // maximum is read.
    GetRangeRequestEvent().ExecuteImmediately(data);
    return data.maximum;
  }

  std::vector<NAnalyzerSource*> layers;
  ReadoutFormatter formatter;
  std::vector<double> axis;
  int refreshes = 0;
};

struct SettingsAnalyzer : NAnalyzerAttachment {
  void ApplyDisplaySettings(NAnalyzerGraph& graph) override { configured.push_back(&graph); }
  std::vector<NAnalyzerGraph*> configured;
};

// Main 0.3; bands: pair k = {0.1 + 0.1k, 0.5 + 0.1k} except the missing
// eighth half; the first pair's second half is inactive, as is the last
// pair's first; extra 2.0 (feeds) and 5.0 (does not).
class NAnalyzerAttachmentTest : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
    analyzer.mainSource = &main;
    for (size_t pair = 0; pair < 4; ++pair) {
      analyzer.bandSources[pair][0] = &bands[pair * 2];
      // The last pair gets no second half, so attaching must register seven bands, not eight.
      if (pair < 3) analyzer.bandSources[pair][1] = &bands[pair * 2 + 1];
    }
    analyzer.extraSources = {{&feeding, true}, {&other, false}};
  }

  SettingsAnalyzer analyzer;
  FakeSource main{0.3f, true};
  FakeSource bands[7] = {{0.1f, true},  {0.9f, false}, {0.2f, true}, {0.6f, true},
                         {0.7f, false}, {0.4f, true},  {0.8f, false}};
  // At 0.05 the flagged extra lies below every other peak and decides no maximum until a test
  // raises it. The unflagged 5.0 would top every expected result if it were counted.
  FakeSource feeding{0.05f, false}, other{5.0f, true};
};

TEST_F(NAnalyzerAttachmentTest, AttachRegistersEveryLayerAndTheOptionsOfItsFlags) {
  analyzer.flags = NAnalyzerAttachment::kValueReadout | NAnalyzerAttachment::kLogFrequencyAxis;
  FakeGraph graph;
  analyzer.Attach(graph);
  // The comparison is by address and order: main, each pair's first half before its second, then
  // the extras. Inactive sources are layers too.
  std::vector<NAnalyzerSource*> expected = {&main};
  for (FakeSource& band : bands)
    expected.push_back(&band);
  expected.push_back(&feeding);
  expected.push_back(&other);
  EXPECT_EQ(graph.layers, expected);
  // The axis is in log10 of hertz: 10^1.30103 is 20 Hz and 10^4.30103 is 20000 Hz.
  EXPECT_EQ(graph.axis, (std::vector<double>{1.3010299956639813, 4.301029995663981}));
  ASSERT_TRUE(graph.formatter);
  EXPECT_EQ(analyzer.GetGraphs(), std::vector<NAnalyzerGraph*>{&graph});
  EXPECT_EQ(analyzer.configured, std::vector<NAnalyzerGraph*>{&graph});
  EXPECT_EQ(graph.refreshes, 1);

  FakeGraph plain;
  analyzer.flags = 0;
  analyzer.Attach(plain);
  EXPECT_FALSE(plain.formatter);
  EXPECT_TRUE(plain.axis.empty());
  EXPECT_EQ(analyzer.GetGraphs().size(), 2u);
}

TEST_F(NAnalyzerAttachmentTest, ReadoutWritesFrequencyNoteAndTheGraphsValue) {
  analyzer.flags = NAnalyzerAttachment::kValueReadout;
  FakeGraph graph;
  analyzer.Attach(graph);
  for (double x : {std::log10(440.0), 1.3010299956639813, 4.0}) {
    const double hertz = std::pow(10.0, x);
    const std::string expected =
        Printable(FormatFrequency(hertz)) + " " + Printable(FormatNoteWithCents(hertz)) + "|-12 dB";
    EXPECT_EQ(Printable(graph.formatter(x, -12)), expected) << x;
  }
  // A literal pins the wording, since the expected strings above come from the formatting helpers
  // themselves.
  EXPECT_EQ(Printable(graph.formatter(std::log10(440.0), -12)), "440.0 Hz A4 (0 cents)|-12 dB");
}

TEST_F(NAnalyzerAttachmentTest, LevelRangeTakesTheActiveBandsFlaggedExtrasAndTheMain) {
  FakeGraph graph;
  analyzer.Attach(graph);
  struct Case {
    int32_t channels;
    bool mainActive;
    double maximum;
  };
  // Two channels: first halves 0.1, 0.2, (0.7 inactive), (0.8 inactive);
  // three: second halves 0.6 and 0.4 join, 0.9 stays out as inactive.
  const Case cases[] = {{2, true, 0.3}, {2, false, 0.2}, {3, false, 0.6}, {3, true, 0.6}};
  // With two channels the main's 0.3 beats 0.2, which wins once the main is inactive. With three,
  // 0.6 beats both.
  for (const Case& c : cases) {
    analyzer.channels = c.channels;
    main.active = c.mainActive;
    EXPECT_FLOAT_EQ(graph.RequestRange(), c.maximum) << c.channels << c.mainActive;
  }
  // The flagged extra counts even when inactive; the other never.
  feeding.peak = 2.0f;
  EXPECT_FLOAT_EQ(graph.RequestRange(), 2.0);
}

// The analyzer's lock, counting the acquisitions that wait.
class WaitCountingLock : public NLockable {
public:
  bool Acquire(bool wait, bool exclusive, bool busyWait) override {
    // Counted before the acquisition, because a blocked thread could not report its wait
    // afterwards.
    if (wait) waits.fetch_add(1);
    return mLock.Acquire(wait, exclusive, busyWait);
  }
  void Release(bool exclusive) override { mLock.Release(exclusive); }

  std::atomic<int> waits{0};

private:
  NCriticalSection mLock;
};

TEST_F(NAnalyzerAttachmentTest, LevelRangeWaitsForTheAnalyzersLock) {
  WaitCountingLock lock;
  analyzer.UseLock(lock);
  FakeGraph graph;
  analyzer.Attach(graph);
  lock.Acquire(true, true, false);
  // Taken after this thread's own waiting acquisition, so a higher count can come only from the
  // reader.
  const int waits = lock.waits.load();
  std::atomic<double> maximum{-1};
  std::thread reader([&] { maximum = analyzer.GetLevelRangeMaximum(); });
  // The reader is inside its waiting acquisition, which this thread's hold blocks.
  WaitUntil([&] { return lock.waits.load() > waits; });
  EXPECT_EQ(maximum, -1);
  // Must come before the join, or the reader would never finish.
  lock.Release(true);
  reader.join();
  EXPECT_FLOAT_EQ(maximum.load(), 0.3);
}

} // namespace
