// The dynamics module: parameter rows by kind and buses, the settings
// update (gains, ratios, side-chain, look-ahead, bypass, link, custom
// shape), the compression of a sine, the stored settings and the graph, and
// the audio thread's rules (no allocation, no race with host changes).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "FakeModularParent.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "core/threads/NScopedLock.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/frame/NModuleProductNames.h"

namespace {

// Holds one module under test together with the parent that adopts it. Set stores a value and
// requests a reset, and the settings are rebuilt when a block runs, so a test must call Reset or
// Run before it reads them. The parent is declared before the module, so the module is destroyed
// first.
struct Dynamics {
  // The parent's product name and the bus counts are given before Adopt, since both decide which
  // parameter rows the module has.
  explicit Dynamics(double rate = 48000, const char* parentKind = nullptr, int32_t buses = 2) {
    if (parentKind) parent.SetProductName(0, NString::FromAnsi(parentKind));
    module.SetBusCounts(buses, 1);
    parent.Adopt(module, 2, rate);
  }
  // Changes nothing in the settings by itself. Several calls can be made in a row and one later
  // block applies them together.
  void Set(NParameterDouble& parameter, double value) {
    SetValue(parameter, value);
    RequestPluginReset(module);
  }
  void Set(NSwitchParameterBase& parameter, bool on) {
    parameter.SetState(on);
    RequestPluginReset(module);
  }
  // Two buses of two channels in, two out.
  void Run(ModuleBlock& in, ModuleBlock& out) {
    module.ProcessBlock(in.Channels(), out.Channels(), in.samples, nullptr);
  }
  // Applies a pending reset by running a short block of 16 samples. The input has four channels
  // because the fixture's module has two stereo buses by default.
  void Reset() {
    ModuleBlock in(4, 16), out(2, 16);
    Run(in, out);
  }
  FakeModularParent parent;
  DynamicsModule module{NPluginDescription{}};
};

// Collects the short names in list order as plain strings, so that tests can compare both the
// number of rows and their presence.
std::vector<std::string> Ids(DynamicsModule& module) {
  std::vector<std::string> ids;
  NArray<NParameterBase*>& parameters = module.GetOwnParameters();
  for (int32_t i = 0; i < parameters.Count(); ++i)
    ids.push_back(Printable(parameters[i]->GetShortName()));
  return ids;
}

bool Has(const std::vector<std::string>& ids, const char* id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A lock that is never free, waiting or not.
struct RefusingLock : NLockable {
  // Refuses even a caller that asks to wait, so code that needs the lock has to take its failure
  // path.
  bool Acquire(bool, bool, bool) override { return false; }
  void Release(bool) override {}
};

} // namespace

// The row counts follow from one another. Two buses give 38 rows, a single bus drops the two that
// concern the second bus and leaves 36, and a multiband parent drops all six side-chain rows and
// leaves 32, although that module also has two buses.
TEST(DynamicsModule, RowsByKindAndBuses) {
  Dynamics two;
  const auto all = Ids(two.module);
  EXPECT_EQ(all.size(), 38u);
  for (const char* id : {"General",
                         "gain",
                         "subgain",
                         "depth",
                         "ShapeMode",
                         "Invert",
                         "Speed",
                         "RMSLength",
                         "LookAhead",
                         "SideChain",
                         "sidechainhighpass",
                         "sidechainlowpass",
                         "resonance",
                         "sidechaingain",
                         "usesecondarychannel",
                         "Gate",
                         "gatebottom",
                         "Processor1",
                         "ratio1",
                         "range1",
                         "Processor2",
                         "range2"})
    EXPECT_TRUE(Has(all, id)) << id;

  Dynamics one(48000, nullptr, 1);
  const auto single = Ids(one.module);
  EXPECT_EQ(single.size(), 36u);
  EXPECT_FALSE(Has(single, "sidechaingain"));
  EXPECT_FALSE(Has(single, "usesecondarychannel"));
  EXPECT_TRUE(Has(single, "resonance"));

  Dynamics band(48000, kMultibandDynamicsProductName);
  const auto bandIds = Ids(band.module);
  EXPECT_EQ(bandIds.size(), 32u);
  for (const char* id : {"SideChain", "sidechainhighpass", "sidechainlowpass", "resonance",
                         "sidechaingain", "usesecondarychannel"})
    EXPECT_FALSE(Has(bandIds, id)) << id;
  // The parameter object still exists when its row is not listed, so it can be set directly. The
  // engine must not end up on the secondary channel either way.
  band.Set(band.module.sideChain, false);
  band.Reset();
  EXPECT_FALSE(band.module.GetEngine().SideChainSecondaryChannel);
}

// The input moves by the full amount and the output takes it back. With processor 1 on, a positive
// gain and a ratio above 1, the output share is divided by the ratio: 6 dB at 4:1 gives -1.5 dB,
// and 12 dB at 2:1 gives -6 dB. A negative gain, a ratio value of 0 or a switched-off processor 1
// gives the plain opposite.
TEST(DynamicsModule, TempGainMovesInputAndOutput) {
  struct Case {
    double temp;
    bool processor1;
    double ratio, inDb, outDb;
  } cases[] = {
      {6, true, 4, 6, -1.5}, {6, false, 4, 6, -6}, {-6, true, 4, -6, 6},
      {0, true, 4, 0, 0},    {6, true, 0, 6, -6},  {12, true, 2, 12, -6},
  };
  for (const Case& c : cases) {
    Dynamics d;
    d.Set(d.module.tempGain, c.temp);
    d.Set(d.module.processor1, c.processor1);
    d.Set(d.module.processor2, true); // keeps the engine out of bypass
    d.Set(d.module.ratio1, c.ratio);
    d.Reset();
    const NDynamicsSettings& s = d.module.GetSettings();
    // The settings hold linear gains, so they are converted to dB to match the table.
    EXPECT_NEAR(20 * std::log10(s.inputGain), c.inDb, 1e-9) << c.temp << " " << c.processor1;
    EXPECT_NEAR(20 * std::log10(s.outputGain), c.outDb, 1e-9) << c.temp << " " << c.processor1;
  }
}

// Values from 1 up are the ratio itself, while lower ones turn into 1 / (2 - value): 0 gives 1/2
// and -1 gives 1/3. The value 20 stands for an infinite ratio, held as a huge finite number and
// shown as a word.
TEST(DynamicsModule, RatiosAndTheirTexts) {
  struct Case {
    double value, ratio;
    const char* text;
  } cases[] = {{20, 1.7e308, "Infinity"},
               {0, 0.5, "1 : 2.00"},
               {-1, 1.0 / 3, "1 : 3.00"},
               {4, 4, "4.00 : 1"},
               {1, 1, "1.00 : 1"}};
  Dynamics d;
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(DynamicsModule::StageRatio(c.value), c.ratio) << c.value;
    // The text is read straight from the parameter, so no reset or block is needed here.
    d.module.ratio1.Value().SetValue(c.value);
    EXPECT_EQ(Printable(d.module.ratio1.GetValueText()), c.text) << c.value;
  }
}

TEST(DynamicsModule, SideChainQualityLookAheadAndKnee) {
  // The three pairs lie on 0.1 + 10 r^3. For r = 0.5 that is 0.1 + 10 * 0.125 = 1.35, and the ends
  // give 0.1 and 10.1.
  for (const auto& [r, q] : {std::pair{0.5, 1.35}, std::pair{0.0, 0.1}, std::pair{1.0, 10.1}}) {
    Dynamics d;
    d.Set(d.module.sideChain, true);
    d.Set(d.module.resonance, r);
    d.Reset();
    EXPECT_NEAR(d.module.GetEngine().sideChain.SideChainResonance, q, 1e-12) << r;
  }
  Dynamics d;
  d.Set(d.module.lookAhead, 0.005);
  d.Reset();
  // 0.005 s at the fixture's default 48000 Hz is 240 samples.
  EXPECT_EQ(d.module.GetInternalLatency(), 240);

  // Rebuilds the curve for one threshold with a fixed knee of 0.5 and returns the largest SmoothX1
  // among its points. Zero means that no point is rounded. Both calls share one module, so the
  // second threshold replaces the first.
  auto largestKnee = [](Dynamics& x, double threshold) {
    x.Set(x.module.threshold1, threshold);
    x.Set(x.module.knee1, 0.5);
    x.Reset();
    const NEnvelope& curve = x.module.GetSettings().transferCurve;
    double knee = 0;
    for (int32_t i = 0; i < curve.PointCount(); ++i)
      knee = std::max(knee, curve.Point(i).SmoothX1);
    return knee;
  };
  EXPECT_GT(largestKnee(d, 0.9), 0);
  EXPECT_EQ(largestKnee(d, 1.0), 0) << "a 0 dB threshold has no knee";
}

TEST(DynamicsModule, AllOffBypassesWithoutLatencyAndShowsTheIdentity) {
  // Just processor 1 is switched off below, so the test relies on the other stages being off in a
  // new module.
  Dynamics d;
  // Would mean 480 samples of latency at 48000 Hz if a stage were running, which makes the
  // expected 0 meaningful.
  d.Set(d.module.lookAhead, 0.01);
  d.Set(d.module.processor1, false);
  // Processor 2 is off, so its threshold must not show up in the graph, which is expected to stay
  // a straight line.
  d.Set(d.module.threshold2, 0.1);
  std::mt19937 random(5);
  // The noise reaches twice full scale, so clipping at 1 would also break the exact comparison.
  // The fixed seed makes a failure repeatable.
  std::uniform_real_distribution<float> noise(-2, 2);
  ModuleBlock in(4, 512), out(2, 512);
  for (auto& channel : in.data)
    for (float& x : channel)
      x = noise(random);
  d.Run(in, out);
  EXPECT_TRUE(d.module.GetEngine().bypass);
  EXPECT_EQ(d.module.GetInternalLatency(), 0);
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < 512; ++i)
      ASSERT_EQ(out[c][i], in[c][i]) << "bit-transparent";
  // Has to come before the graph is inspected, as the display is taken over here and not by the
  // block itself.
  d.module.TakeGraphDisplay();
  const NEnvelope& graph = d.module.GetGraph().envelope;
  ASSERT_EQ(graph.PointCount(), 2);
  EXPECT_EQ(graph.Point(0).X, 0);
  EXPECT_EQ(graph.Point(0).Y, 0);
  EXPECT_EQ(graph.Point(1).X, 1);
  EXPECT_EQ(graph.Point(1).Y, 1);
}

TEST(DynamicsModule, FullLinkChangesRelinkOnce) {
  Dynamics d;
  // The envelopes are planted by hand through the const accessor, and OnReset is called directly
  // instead of running a block, so no audio moves them between the steps.
  NDynamicsChannels& channels = const_cast<NDynamicsChannels&>(d.module.GetChannels());
  channels.channels[0].envelope = 0.5;
  channels.channels[1].envelope = 0.25;
  // The link value goes from its initial full link to 0.5, then 0.4, then 1. Just the first and
  // last steps cross the full-link boundary, so the middle one must leave the planted 0.125 alone.
  SetValue(d.module.linkChannels, 0.5);
  d.module.OnReset();
  EXPECT_EQ(channels.channels[1].envelope, channels.channels[0].envelope)
      << "unlinking starts channel 1 from channel 0";
  channels.channels[1].envelope = 0.125;
  SetValue(d.module.linkChannels, 0.4);
  d.module.OnReset();
  EXPECT_EQ(channels.channels[1].envelope, 0.125) << "no relink without a change of full link";
  SetValue(d.module.linkChannels, 1);
  d.module.OnReset();
  EXPECT_EQ(channels.channels[1].envelope, 0) << "full link resets channels 1 and up";
}

// The floor is the square of the first audible point: (0.5, 0.5) gives 0.25 and (1, 1) gives 1.
// That point has equal X and Y in both rows, so the table does not tell which coordinate is
// squared.
TEST(DynamicsModule, CustomShapeSetsTheFloorAndIgnoresMaximizeAndInvert) {
  struct Case {
    std::vector<std::pair<double, double>> points;
    double floor;
  } cases[] = {
      {{{0, 0}, {0.1, 0}, {0.5, 0.5}, {1, 1}}, 0.25},
      {{{0, 0}, {0.2, 1e-6}, {1, 1}}, 1}, // 1e-12 squared is not audible
      {{{0, 0}, {1, 1e-6}}, 0.3},         // nothing audible: the start value
  };
  for (const Case& c : cases) {
    Dynamics d;
    // A plain flag that requests no reset. The Set calls below do, and Reset then applies
    // everything at once.
    d.module.EnabledCustomShape = true;
    d.Set(d.module.maximize, 1);
    d.Set(d.module.invert, true);
    NEnvelope& graph = d.module.GetGraph().envelope;
    // The envelope already has points from set-up, which would otherwise mix with the drawn ones
    // and change both the floor and the final count.
    graph.DeleteAllPoints();
    for (const auto& [x, y] : c.points)
      graph.AddNewPoint(x, y, 0);
    // Marks the direct edits as a new version of the graph before the reset reads it.
    graph.BumpVersion();
    d.Reset();
    const NDynamicsSettings& s = d.module.GetSettings();
    EXPECT_DOUBLE_EQ(s.threshold, c.floor) << c.points.size();
    EXPECT_EQ(s.makeUpAmount, 0);
    EXPECT_FALSE(s.invert);
    EXPECT_TRUE(d.module.GetGraph().editable.load());
    // In this mode the user's points are the source of the curve, so taking the display must not
    // replace them.
    d.module.TakeGraphDisplay();
    EXPECT_EQ(graph.PointCount(), static_cast<int32_t>(c.points.size())) << "left as drawn";
  }
}

// 4:1 above -20 dB, no knee, peak detection: a sine 12 dB over the
// threshold leaves 3 dB over it. The curve is read in the logarithmic
// domain, where the stage's pieces are the straight lines in dB they are
// built as.
TEST(DynamicsModule, FourToOneSettlesNineDecibelsLower) {
  for (double rate : {44100.0, 96000.0}) {
    Dynamics d(rate);
    // The parameter is the square root of the linear threshold: sqrt(0.1) squared is 0.1, which is
    // -20 dB.
    d.Set(d.module.threshold1, std::sqrt(0.1));
    d.Set(d.module.ratio1, 4);
    d.Set(d.module.knee1, 0);
    // The Set calls that follow request the reset, and the first block of the loop applies it, so
    // no separate Reset is needed.
    d.module.shapeMode.GetValue().SetIndex(kCurveLogarithmic);
    d.Set(d.module.rmsLength, 0);
    d.Set(d.module.attack, 0.001);
    d.Set(d.module.release, 2);
    // A peak of -8 dB, about 0.398, lies 12 dB over the threshold. At 4:1 that leaves 12 / 4 = 3
    // dB, hence the -17 dB expected below.
    const double amplitude = std::pow(10, -8 / 20.0);
    const int32_t n = 512;
    float peak = 0;
    // Runs about one second whatever the rate, with the sine's phase carried on from block to
    // block.
    for (int32_t k = 0; k * n < rate; ++k) {
      ModuleBlock in(4, n), out(2, n);
      // Fills both input buses, so the detector sees the same sine whichever one it reads.
      for (int32_t c = 0; c < 4; ++c)
        for (int32_t i = 0; i < n; ++i)
          in[c][i] = static_cast<float>(amplitude * std::sin(2 * M_PI * 997 * (k * n + i) / rate));
      d.Run(in, out);
      // Measures just the blocks that end after 0.8 s, when the attack has settled. Earlier peaks
      // are higher and would hide the steady level.
      if ((k + 1) * n > 0.8 * rate)
        for (float x : out[0])
          peak = std::max(peak, std::fabs(x));
    }
    EXPECT_NEAR(20 * std::log10(peak), -17, 0.2) << rate;
  }
}

TEST(DynamicsModule, StoredModesAndFlags) {
  Dynamics d;
  NXmlElement fresh("dynamics");
  d.module.Store(NStoreContext{NStoreContext::kWrite, &fresh});
  ASSERT_TRUE(fresh.HasAttribute("TrueHold"));
  // GetAttribute without a name returns what the last successful HasAttribute found, so each such
  // pair must stay together and in this order.
  EXPECT_EQ(fresh.GetAttribute().ToInt(), 1);
  // A new module has both laws at Fast. An absent attack law loads as Fast and needs no attribute,
  // while an absent release law loads as Slow, so Fast has to be written for it.
  EXPECT_FALSE(fresh.HasAttribute("AttackMode"));
  ASSERT_TRUE(fresh.HasAttribute("ReleaseMode"));
  EXPECT_EQ(Printable(fresh.GetAttribute().ToString()), "Fast");
  EXPECT_NE(fresh.FindSubItem("CustomShapes"), nullptr) << "made even with no custom law";

  // Moves the fields away from the saved state first, so the checks prove that loading restores
  // them.
  d.module.TrueHold = false;
  d.module.ReleaseMode = kLawSlow;
  d.module.Store(NStoreContext{0, &fresh});
  EXPECT_TRUE(d.module.TrueHold);
  EXPECT_EQ(d.module.AttackMode, kLawFast);
  EXPECT_EQ(d.module.ReleaseMode, kLawFast);

  struct Case {
    const char* attack; // null: absent
    const char* release;
    int32_t attackMode, releaseMode;
  } cases[] = {{nullptr, nullptr, kLawFast, kLawSlow},
               {"custom", "", kLawCustom, kLawFast},
               {"Turbo", "Extreme", kLawFast, kLawExtreme}};
  // Absent attributes fall back to Fast for attack and Slow for release, whereas empty or unknown
  // text gives Fast. Names match regardless of case, as "custom" shows.
  for (const Case& c : cases) {
    NXmlElement element("dynamics");
    if (c.attack) element.SetAttribute("AttackMode", NVariant(NString::FromAnsi(c.attack)));
    if (c.release) element.SetAttribute("ReleaseMode", NVariant(NString::FromAnsi(c.release)));
    d.module.Store(NStoreContext{0, &element});
    EXPECT_EQ(d.module.AttackMode, c.attackMode) << (c.attack ? c.attack : "absent");
    EXPECT_EQ(d.module.ReleaseMode, c.releaseMode) << (c.release ? c.release : "absent");
    EXPECT_FALSE(d.module.TrueHold) << "absent";
  }

  // A custom shape is stored just for the side whose law is custom. Here that is the attack, so
  // the release shape must be missing.
  d.module.AttackMode = kLawCustomLogarithmic;
  d.module.ReleaseMode = kLawFast;
  NXmlElement custom("dynamics");
  d.module.Store(NStoreContext{NStoreContext::kWrite, &custom});
  const NXmlElement* shapes = custom.FindSubItem("CustomShapes");
  ASSERT_NE(shapes, nullptr);
  EXPECT_NE(shapes->FindSubItem("CustomAttackShape"), nullptr);
  EXPECT_EQ(shapes->FindSubItem("CustomReleaseShape"), nullptr);
}

TEST(DynamicsModule, LoadedGraphsAndTheirReset) {
  Dynamics d;
  // A single point cannot form a curve, so loading it gives the two-point identity. Three points
  // are kept, the last at Y = 0.125 * 3 = 0.375. The order matters, because the lock check below
  // expects the three-point graph.
  for (int32_t points : {1, 3}) {
    NXmlElement element("dynamics");
    NXmlElement& graph = element.AddSubItem("graph");
    for (int32_t i = 0; i < points; ++i) {
      NXmlElement& p = graph.AddSubItem("Point");
      p.SetAttribute("X", NVariant(0.25 * (i + 1)));
      p.SetAttribute("Y", NVariant(0.125 * (i + 1)));
    }
    d.module.Store(NStoreContext{0, &element});
    const NEnvelope& e = d.module.GetGraph().envelope;
    if (points == 1) {
      ASSERT_EQ(e.PointCount(), 2) << "the identity";
      EXPECT_EQ(e.Point(1).Y, 1);
    } else {
      ASSERT_EQ(e.PointCount(), 3) << "as drawn";
      EXPECT_DOUBLE_EQ(e.Point(2).Y, 0.375);
    }
  }
  RefusingLock busy;
  NEnvelope& e = d.module.GetGraph().envelope;
  NLockable* own = e.Lock;
  // ResetGraph must throw when it cannot get the lock, and must not touch the points without it.
  e.Lock = &busy;
  try {
    d.module.ResetGraph();
    ADD_FAILURE() << "no exception";
  } catch (const NException& exception) {
    EXPECT_EQ(Printable(exception.GetMessage()), "Could not acquire lock.");
  }
  // The envelope outlives the local lock, so its own one has to be back before the test ends.
  e.Lock = own;
  EXPECT_EQ(e.PointCount(), 3) << "the points kept";
}

// Blocks of every length with resets among them (custom-shape and all-off
// mode, look-ahead, link, side-chain, gains) and loads between blocks, then
// stage-mode blocks: the audio thread takes no heap block. A stage-mode
// reset still does, in the transfer-curve builder's working array alone.
TEST(DynamicsModule, VariedBlocksResetsAndLoadsAllocateNothing) {
  // Without a counter that sees every heap block, a count of zero would prove nothing.
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  Dynamics d;
  NXmlElement drawn("dynamics");
  {
    NXmlElement& graph = drawn.AddSubItem("graph");
    for (int32_t i = 0; i < 12; ++i) {
      NXmlElement& p = graph.AddSubItem("Point");
      p.SetAttribute("X", NVariant(i / 11.0));
      p.SetAttribute("Y", NVariant(std::sqrt(i / 11.0)));
    }
    drawn.SetAttribute("EnabledCustomShape", NVariant(true));
  }
  // A module's saved state with custom shapes enabled but no graph, so loads alternate between an
  // element that brings a curve and one that brings none.
  NXmlElement plain("dynamics");
  d.module.Store(NStoreContext{NStoreContext::kWrite, &plain});
  plain.SetAttribute("EnabledCustomShape", NVariant(true));
  plain.RemoveSubItems(NString("graph"));
  ModuleBlock in = SineBlock(4, 1024, 48000, 440), out(2, 1024);
  d.Run(in, out); // warms the pooled work arrays
  std::mt19937 random(11);
  int64_t taken = 0;
  for (int32_t k = 0; k < 1000; ++k) {
    // Lengths run from 1 to 1024, the size of the buffers.
    const int32_t n = 1 + static_cast<int32_t>(random() % 1024);
    // Loads happen at k = 50, 150, 250 and so on, with the drawn graph first and then in turn.
    // They run outside the counted section, which covers the block that follows.
    if (k % 100 == 50) d.module.Store(NStoreContext{0, k % 200 == 50 ? &drawn : &plain});
    if (k % 7 == 0) {
      SetValue(d.module.threshold1, 0.1 + (k % 9) / 10.0);
      // Runs from -1 to 21, covering inverse ratios, 1:1 and the infinite end.
      SetValue(d.module.ratio1, (k % 23) - 1.0);
      SetValue(d.module.lookAhead, (k % 5) / 100.0);
      SetValue(d.module.linkChannels, (k % 3) / 2.0);
      SetValue(d.module.maximize, (k % 4) / 3.0);
      SetValue(d.module.range1, 1 + (k % 96));
      SetValue(d.module.inputGain, (k % 13) - 6.0);
      // Stages, drawn shapes and all off in turn, the gate toggled apart.
      d.module.EnabledCustomShape = k % 3 == 1;
      d.module.gate.SetState(k % 2 == 0);
      d.module.processor1.SetState(k % 3 == 0);
      d.module.processor2.SetState(k % 9 == 0);
      d.module.sideChain.SetState(k % 4 == 0);
      RequestPluginReset(d.module);
    }
    // The buffer is never refilled, so the NaN samples pile up over the run. The largest k here is
    // 950, inside the 1024 samples.
    if (k % 50 == 0) in[0][k] = std::nanf("");
    taken += allocationtest::AllocationsDuring([&] {
      d.module.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
      if (k % 100 == 0) d.module.ProcessIdle(n);
    });
  }
  EXPECT_EQ(taken, 0) << "stage, custom-shape and all-off resets, loads";

  d.module.EnabledCustomShape = false;
  d.module.gate.SetState(true);
  d.module.processor1.SetState(true);
  d.module.processor2.SetState(true);
  // Applies the stage settings before counting starts, so the count below covers blocks without a
  // pending reset.
  d.Reset();
  taken = allocationtest::AllocationsDuring([&] {
    for (int32_t k = 0; k < 200; ++k)
      d.module.ProcessBlock(in.Channels(), out.Channels(), 1 + (k * 37) % 1024, nullptr);
  });
  EXPECT_EQ(taken, 0) << "stage-mode blocks";
}

// Graph edits, the periodic update, saves of the module's own settings and
// reset requests on other threads, while the audio thread runs blocks in
// custom-shape mode and applies parameter changes between them (as the
// driver's change queue does): ThreadSanitizer sees no race, and every
// output is a number.
TEST(DynamicsModule, EditsUpdatesAndSavesBesideBlocks) {
  Dynamics d;
  d.module.EnabledCustomShape = true; // resets read the graph the editor writes
  std::atomic<bool> done{false};
  std::atomic<int32_t> edits{0}, saves{0};
  std::thread editor([&] {
    for (int32_t k = 0; !done.load(); ++k) {
      NEnvelope& graph = d.module.GetGraph().envelope;
      {
        // The lock is held just for the edit. Its scope closes before the change event, so the
        // listeners run without this thread holding it.
        const NScopedLock hold(*graph.Lock, true, true);
        graph.Reset(0, 0.5 + (k % 5) / 10.0);
      }
      NEventData data;
      graph.ChangedEvent.ExecuteImmediately(data);
      d.module.ProcessUpdate();
      ++edits;
      std::this_thread::yield();
    }
  });
  std::thread saver([&] {
    while (!done.load()) {
      NXmlElement saved("dynamics");
      // Each save goes into an element local to this thread, so the module's settings are the only
      // data shared here.
      d.module.StoreOwnSettings(NStoreContext{NStoreContext::kWrite, &saved});
      RequestPluginReset(d.module);
      ++saves;
      std::this_thread::yield();
    }
  });
  ModuleBlock in = SineBlock(4, 256, 48000, 300), out(2, 256);
  // 2000 blocks at least, and blocks until the editor and the saver each
  // made 50 rounds beside them.
  const int32_t editsBefore = edits.load(), savesBefore = saves.load();
  bool finite = true;
  int32_t k = 0;
  const auto block = [&] {
    // The test's own thread plays the audio thread. It makes the changes between blocks and never
    // during one.
    if (k % 3 == 0) {
      SetValue(d.module.threshold1, (k % 10) / 10.0);
      d.module.gate.SetState(k % 2 == 0);
      RequestPluginReset(d.module);
    }
    d.Run(in, out);
    for (float x : out[0])
      finite = finite && std::isfinite(x);
    ++k;
  };
  while (k < 2000)
    block();
  // Keeps running blocks inside the wait itself, so the other threads' rounds really overlap with
  // processing.
  WaitUntil([&] {
    block();
    return edits.load() >= editsBefore + 50 && saves.load() >= savesBefore + 50;
  });
  // Both threads loop until this is set, so it must come before the joins.
  done = true;
  editor.join();
  saver.join();
  EXPECT_TRUE(finite);
}

// What other threads read of the engine while the audio thread's resets
// rebuild its settings: the side-chain equaliser's editor its lock (its
// graph takes it around every band edit), a host the latency. The lock
// stays the one set up and the latency is one of the look-ahead's;
// ThreadSanitizer sees no race.
TEST(DynamicsModule, ResetsLeaveWhatTheEditorAndTheHostReadAsSetUp) {
  Dynamics d;
  d.Set(d.module.processor1, true);
  d.Set(d.module.sideChain, true);
  const NLockable* setUp = &d.module.GetParameterLock();
  // Checked before any block has run, which shows that the lock dates from set-up and not from a
  // reset.
  ASSERT_EQ(d.module.GetEngine().sideChain.equalizer.lock, setUp);
  std::atomic<bool> done{false};
  std::atomic<int32_t> reads{0};
  // Plain flags are enough, because the editor thread alone writes them while it runs and they are
  // read after the join.
  bool lockKept = true, latencyKnown = true;
  std::thread editor([&] {
    while (!done.load()) {
      lockKept = lockKept && d.module.GetEngine().sideChain.equalizer.lock == setUp;
      const int32_t latency = d.module.GetInternalLatency();
      // The two look-ahead values used below give 0 or 0.005 * 48000 = 240 samples. Anything else
      // would be a half-updated latency.
      latencyKnown = latencyKnown && (latency == 0 || latency == 240);
      ++reads;
      std::this_thread::yield();
    }
  });
  ModuleBlock in = SineBlock(4, 64, 48000, 300), out(2, 64);
  int32_t k = 0;
  const auto block = [&] {
    // Alternates the look-ahead, so each block starts with a reset that changes the latency.
    d.Set(d.module.lookAhead, k % 2 == 0 ? 0.005 : 0.0);
    d.Run(in, out);
    ++k;
  };
  while (k < 500)
    block();
  // Taken after the first 500 blocks, so the 100 further reads are sure to happen while more
  // blocks run.
  const int32_t readsBefore = reads.load();
  WaitUntil([&] {
    block();
    return reads.load() >= readsBefore + 100;
  });
  done = true;
  editor.join();
  EXPECT_TRUE(lockKept);
  EXPECT_TRUE(latencyKnown);
}
