/*
 * Runs whole blocks through a multiband plug-in and compares the output with what the crossover
 * type, the gains and the band states should give. Most tests use test bands that pass or double
 * their input, so the expected result is a plain factor of the input. The usual order is to choose
 * the type and band layout, call Setup, change parameters and then process blocks, some of which
 * are run first only to let ramps finish. Other tests cover latency and tail answers, delay
 * lengths, heap use and blocks with missing channels.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "multiband/plugin/NAudioPluginMB.h"
#include "tests/AllocationCounter.h"
#include "tests/WaitUntil.h"
#include "tests/multiband/MultibandRig.h"

using namespace mbtest;

namespace {

// Turns decibels into the exponent for exp: std::exp(6 * kDbToLn) is about 1.995, the linear gain
// of 6 dB.
constexpr double kDbToLn = 0.11512925464970228;

// Repeatable noise in -0.5 to just under 0.5: the same seed gives the same samples in each run.
// The unsigned arithmetic wraps by design. The shift leaves 24 bits, which a float holds exactly,
// so the division by 2^24 stays below 1.
std::vector<float> Noise(size_t n, uint32_t seed) {
  std::vector<float> x(n);
  for (float& v : x) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
  }
  return x;
}

// Sets the stored value and then applies it, which makes the processing see it. A following block
// may still ramp towards the new value, so tests that compare from the first sample set the ramp's
// start as well.
void SetValue(NParameterDouble& p, double v) {
  p.Value().SetValue(v);
  p.ApplyStoredValue();
}

// The largest distance between a and b times the scale. b must be at least as long as a, as the
// loop runs over a's length.
double MaxError(const std::vector<float>& a, const std::vector<float>& b, double scale) {
  double worst = 0;
  for (size_t i = 0; i < a.size(); ++i)
    worst = std::max(worst, std::fabs(a[i] - scale * b[i]));
  return worst;
}

} // namespace

TEST(MultibandBlock, LatencyAndTailAnswers) {
  for (int32_t type : {int32_t(kCrossoverSerial), int32_t(kCrossoverParallel)}) {
    MultibandRig rig(3, type);
    // Latencies of 10, 20 and 30 tell the two rules apart: bands in series add up to 60, parallel
    // bands count only the longest, 30.
    for (int32_t i = 0; i < 3; ++i)
      rig.mb.Band(i).latency = 10 * (i + 1);
    EXPECT_EQ(rig.mb.GetInternalLatency(), type == kCrossoverSerial ? 60 : 30);
    // Bypass and mute change no answer.
    rig.mb.GetBandBypass(2).SetState(true);
    rig.mb.GetBandMute(1).SetState(true);
    EXPECT_EQ(rig.mb.GetInternalLatency(), type == kCrossoverSerial ? 60 : 30);
  }
  MultibandRig analog(3, kCrossoverAnalog);
  // An analog crossover with several bands adds its own 4096 samples to the band's tail.
  analog.mb.Band(1).hostTail = 100;
  EXPECT_EQ(analog.mb.GetHostTailSamples(), 100 + 4096);
  // A band's -1 is a marker and not a length, so it becomes the whole answer and is not added to
  // the 100 of band 1 or the crossover's 4096.
  analog.mb.Band(0).hostTail = -1;
  EXPECT_EQ(analog.mb.GetHostTailSamples(), -1);
  MultibandRig one(1, kCrossoverAnalog);
  one.mb.Band(0).hostTail = 100;
  EXPECT_EQ(one.mb.GetHostTailSamples(), 100); // no crossover term for one band
  MultibandRig fir(2, kCrossoverLinearPhase);
  // With no band tails the host is told twice the crossover's latency, while the internal tail
  // below counts that latency once on top of the band's 500.
  EXPECT_EQ(fir.mb.GetHostTailSamples(), 2 * fir.mb.GetCrossoverLatency());
  EXPECT_EQ(fir.mb.GetInternalLatency(), fir.mb.GetCrossoverLatency());
  fir.mb.Band(0).tail = 500;
  EXPECT_EQ(fir.mb.GetTailLength(), 500 + fir.mb.GetCrossoverLatency());
}

TEST(MultibandBlock, DisabledExtraPluginAddsOnlyItsHostTail) {
  TestMultiband mb;
  mb.UseExtra(BandKind::kLatent);
  mb.InitializePlugin();
  mb.SetSampleRate(48000);
  mb.GetCrossoverType().GetValue().SetIndex(kCrossoverParallel);
  mb.Setup();
  mb.Extra()->hostTail = 7;
  mb.Extra()->tail = 9;
  EXPECT_EQ(mb.GetInternalLatency(), TestBand::kLatency);
  EXPECT_EQ(mb.GetTailLength(), 9);
  NXmlElement settings;
  // The full settings are written first and one attribute is then changed, so the read switches
  // off the master enable and leaves the rest as it was. The type in particular must stay parallel
  // for the answers below to compare.
  mb.Store(NStoreContext(NStoreContext::kWrite, &settings));
  settings.SetAttribute("MasterEnabled", NVariant(false));
  mb.Store(NStoreContext(0, &settings));
  ASSERT_FALSE(mb.GetMasterEnabled());
  EXPECT_EQ(mb.GetInternalLatency(), 0);
  EXPECT_EQ(mb.GetTailLength(), 0);
  EXPECT_EQ(mb.GetHostTailSamples(), 7);
}

TEST(MultibandBlock, MaxBlockSizeIsTheSmallestAndAtLeastOne) {
  MultibandRig rig(3, kCrossoverAnalog);
  rig.mb.Band(1).SetRequestedMaxBlockLength(100);
  rig.mb.UpdateMaxBlockSize();
  EXPECT_EQ(rig.mb.GetMaxBlockLength(), 100);
  // A request of 0 is the smallest here, but a maximum of 0 would leave blocks no way to advance,
  // so the answer stays at 1.
  rig.mb.Band(2).SetRequestedMaxBlockLength(0);
  rig.mb.UpdateMaxBlockSize();
  EXPECT_EQ(rig.mb.GetMaxBlockLength(), 1);
}

// The band latency compensation: band input delays up to the longest
// latency (which counts a bypassed band too), dry delays by each band's own.
TEST(MultibandBlock, LatencyCompensationLengths) {
  struct Case {
    std::vector<int32_t> latencies;
    int32_t bypassed;
    std::vector<int32_t> input; // empty: no band input delays
    std::vector<int32_t> dry;   // empty: no dry delays
  };
  // Worked through for latencies 0, 64 and 128: the longest is 128, so the inputs wait 128, 64 and
  // 0. With band 2 bypassed its own latency no longer delays its signal, so its input waits the
  // full 128 and its dry delay is 0. Equal latencies need no input delays, but the dry signal must
  // still wait 32. A single band of 100 likewise has only a dry delay.
  const Case cases[] = {{{0, 64, 128}, -1, {128, 64, 0}, {0, 64, 128}},
                        {{0, 64, 128}, 2, {128, 64, 128}, {0, 64, 0}},
                        {{32, 32, 32}, -1, {}, {32, 32, 32}},
                        {{0, 0, 0}, -1, {}, {}},
                        {{100}, -1, {}, {100}}};
  for (const Case& c : cases) {
    const auto bands = static_cast<int32_t>(c.latencies.size());
    TestMultiband mb(BandKind::kTransparent, 0x68, 0x48);
    for (int32_t i = 0; i < bands; ++i)
      mb.Band(i).latency = c.latencies[static_cast<size_t>(i)];
    mb.InitializePlugin();
    mb.SetSampleRate(48000);
    mb.GetCrossoverType().GetValue().SetIndex(kCrossoverParallel);
    mb.SetDefaultBandLayout(bands);
    mb.Setup();
    // The bypass is switched after Setup, so the new delay lengths have to follow from running a
    // block, without another Setup.
    if (c.bypassed >= 0) mb.GetBandBypass(c.bypassed).SetState(true);
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    float* in[2] = {l.data(), r.data()};
    // Input and output are the same buffers, so this block is also processed in place.
    float* out[2] = {l.data(), r.data()};
    mb.ProcessBlock(in, out, 64, nullptr);
    NCrossoverSet& set = *mb.TakeCrossover();
    // Asserted and not just expected, because the lengths compared below mean something only when
    // the delays are in use.
    ASSERT_EQ(set.bandInputDelays.IsActive(), !c.input.empty());
    ASSERT_EQ(set.dryDelays.IsActive(), !c.dry.empty());
    for (size_t i = 0; i < c.input.size(); ++i)
      EXPECT_EQ(set.bandInputDelays.Length(static_cast<int32_t>(i)), c.input[i]);
    for (size_t i = 0; i < c.dry.size(); ++i)
      EXPECT_EQ(set.dryDelays.Length(static_cast<int32_t>(i)), c.dry[i]);
    EXPECT_EQ(mb.GetInternalLatency(), *std::max_element(c.latencies.begin(), c.latencies.end()));
  }
  // The option clear: no line is ever used.
  MultibandRig rig(3, kCrossoverParallel);
  for (int32_t i = 0; i < 3; ++i)
    rig.mb.Band(i).latency = 64 * i;
  std::vector<float> l(64), r(64), ol, orr;
  rig.Run(l, r, ol, orr);
  EXPECT_FALSE(rig.mb.TakeCrossover()->bandInputDelays.IsActive());
  EXPECT_FALSE(rig.mb.TakeCrossover()->dryDelays.IsActive());
}

// What reaches the output for whole-band layouts, against the input.
TEST(MultibandBlock, WholeBandLayoutsScaleTheInput) {
  struct Case {
    const char* name;
    int32_t type;
    int32_t bands;
    BandKind kind;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Null leaves
    // the rig at its defaults.
    void (*prepare)(TestMultiband&);
    double scale;
  };
  // The scale follows from the layout. Parallel bands add: three transparent bands give 3, and
  // three doubling bands with one muted give 2 + 2 = 4. Bands in series multiply: 2 * 2 * 2 = 8,
  // and two band gains of 6 dB make 12 dB. A bypassed band passes its input once, so two of them
  // in parallel give 2. The temporary gain of 12 dB leaves the doubling band's factor at 2, so it
  // is taken back before the output.
  const Case cases[] = {
      {"parallel, three bands", kCrossoverParallel, 3, BandKind::kTransparent, nullptr, 3},
      {"parallel, both bypassed", kCrossoverParallel, 2, BandKind::kDoubling,
       [](TestMultiband& mb) {
         mb.GetBandBypass(0).SetState(true);
         mb.GetBandBypass(1).SetState(true);
       },
       2},
      {"parallel, one muted", kCrossoverParallel, 3, BandKind::kDoubling,
       [](TestMultiband& mb) { mb.GetBandMute(1).SetState(true); }, 4},
      {"serial chain, mutes ignored", kCrossoverSerial, 3, BandKind::kDoubling,
       [](TestMultiband& mb) { mb.GetBandMute(1).SetState(true); }, 8},
      {"serial, input gain once", kCrossoverSerial, 3, BandKind::kTransparent,
       [](TestMultiband& mb) { SetValue(mb.GetInputGain(), 6); }, std::exp(6 * kDbToLn)},
      {"serial, band gains at every band", kCrossoverSerial, 2, BandKind::kTransparent,
       [](TestMultiband& mb) {
         SetValue(mb.GetBandGain(0), 6);
         SetValue(mb.GetBandGain(1), 6);
       },
       std::exp(12 * kDbToLn)},
      {"one band", kCrossoverAnalog, 1, BandKind::kDoubling, nullptr, 2},
      {"one band muted", kCrossoverLinearPhase, 1, BandKind::kDoubling,
       [](TestMultiband& mb) { mb.GetBandMute(0).SetState(true); }, 0},
      {"one band bypassed with gain", kCrossoverAnalog, 1, BandKind::kDoubling,
       [](TestMultiband& mb) {
         mb.GetBandBypass(0).SetState(true);
         SetValue(mb.GetBandGain(0), 6);
       },
       std::exp(6 * kDbToLn)},
      {"serial one band muted", kCrossoverSerial, 1, BandKind::kDoubling,
       [](TestMultiband& mb) { mb.GetBandMute(0).SetState(true); }, 2},
      {"dry/wet 0 hides the bands", kCrossoverParallel, 1, BandKind::kDoubling,
       [](TestMultiband& mb) { SetValue(mb.GetDryWet(), 0); }, 1},
      {"dry/wet 0 ignores the output gain", kCrossoverParallel, 1, BandKind::kDoubling,
       [](TestMultiband& mb) {
         SetValue(mb.GetDryWet(), 0);
         SetValue(mb.GetOutputGain(), 12);
       },
       1},
      {"temporary gain reversed", kCrossoverParallel, 1, BandKind::kDoubling,
       [](TestMultiband& mb) { SetValue(mb.GetTempGain(), 12); }, 2},
  };
  const std::vector<float> l = Noise(3000, 1), r = Noise(3000, 2);
  for (const Case& c : cases) {
    MultibandRig rig(c.bands, c.type, 48000, kAnalogMode24db, c.kind, 0xe8);
    if (c.prepare) c.prepare(rig.mb);
    // The values take hold over the first block; compare from the second.
    std::vector<float> outL, outR;
    // The block length of 500 must match the offset of 500 below, or part of the ramp would be
    // compared with the final scale.
    rig.Run(l, r, outL, outR, 500);
    std::vector<float> tailOut(outL.begin() + 500, outL.end());
    std::vector<float> tailIn(l.begin() + 500, l.end());
    // The limit grows with the scale, to 8e-5 for a scale of 8, because rounding errors are
    // amplified along with the signal. It does not fall below 1e-5, as a muted layout with scale 0
    // would otherwise allow no error at all.
    EXPECT_LT(MaxError(tailOut, tailIn, c.scale), 1e-5 * std::max(c.scale, 1.0)) << c.name;
  }
}

TEST(MultibandBlock, UnityIsAnExactCopyAndGainsRampOverOneBlock) {
  MultibandRig rig(1, kCrossoverParallel);
  const std::vector<float> l = Noise(1024, 3), r = Noise(1024, 4);
  std::vector<float> outL, outR;
  rig.Run(l, r, outL, outR, 256);
  // Compared bit for bit: at default settings the samples must not pass through any rounding.
  EXPECT_EQ(outL, l);
  EXPECT_EQ(outR, r);
  SetValue(rig.mb.GetInputGain(), 6);
  rig.mb.GetInputGain().SetRampStartTo(0); // moved from 0 dB since the last block
  const std::vector<float> ones(512, 1.0f);
  rig.Run(ones, ones, outL, outR, 256);
  // The gain g is about 1.995 and is approached in 256 equal steps. Sample 0 is still 1, sample
  // 255 is one step short at about 1.991, and the second block holds g throughout.
  const double g = std::exp(6 * kDbToLn);
  EXPECT_FLOAT_EQ(outL[0], 1.0f);
  EXPECT_NEAR(outL[255], 1 + 255 * (g - 1) / 256, 1e-5);
  for (int32_t i = 256; i < 512; ++i)
    ASSERT_NEAR(outL[static_cast<size_t>(i)], g, 1e-6);
}

TEST(MultibandBlock, BandPanoramaMovesSignalAcross) {
  for (double pan : {1.0, -1.0}) {
    MultibandRig rig(1, kCrossoverParallel);
    SetValue(rig.mb.GetBandPanorama(0), pan);
    // Starting the ramp at its target leaves nothing to ramp, so the samples can be compared from
    // the first one on.
    rig.mb.GetBandPanorama(0).SetRampStartTo(pan);
    const std::vector<float> l = Noise(512, 5), r = Noise(512, 6);
    std::vector<float> outL, outR;
    rig.Run(l, r, outL, outR, 512);
    for (size_t i = 0; i < l.size(); ++i) {
      const float sum = l[i] + r[i];
      // At full pan one output is silent and the other carries the sum of both inputs. The
      // panned-away channel is moved across and not dropped.
      ASSERT_NEAR(pan > 0 ? outL[i] : outR[i], 0.0f, 1e-6);
      ASSERT_NEAR(pan > 0 ? outR[i] : outL[i], sum, 1e-6);
    }
  }
}

TEST(MultibandBlock, LevelWeightsAndStereoSplits) {
  NBandEdges edges;
  const double crossing[1] = {-20};
  edges.Set(2, crossing, 2);
  // The input is all ones and the level curve is constant, so the returned sample is the band's
  // gain at that level in dB.
  auto gainAt = [&](int32_t band, float level) {
    const float curve[2] = {level, level};
    const float one[2] = {1, 1};
    float out[2];
    NAudioPluginMB::LevelSplit(edges, band, one, out, 2, curve);
    return out[0];
  };
  EXPECT_NEAR(gainAt(0, -20), 0.501, 1e-3); // each neighbour -6 dB at the crossing
  EXPECT_NEAR(gainAt(1, -20), 0.501, 1e-3);
  EXPECT_NEAR(gainAt(0, -23) + gainAt(1, -23), 1.251, 1e-3); // 6/s from the crossing
  EXPECT_NEAR(gainAt(0, -80), 1.0, 1e-6);
  EXPECT_LT(gainAt(1, -80), 1e-5);
  // A level that rests on the floor before it rises takes its gain per sample.
  const float rising[4] = {-80, -80, -20, -20};
  const float ones[4] = {1, 1, 1, 1};
  float followed[4];
  NAudioPluginMB::LevelSplit(edges, 1, ones, followed, 4, rising);
  EXPECT_LT(followed[0], 1e-5);
  EXPECT_NEAR(followed[3], 0.501, 1e-3);
  // The per-block rebuild of the edges writes in place.
  const int64_t allocations = allocationtest::AllocationsDuring([&] { edges.Set(2, crossing, 3); });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }

  // Splits a stereo signal into a mid band and a side band. For the first sample, 1 and 0.25, the
  // mid band puts 0.625 in both channels and the side band 0.375 and -0.375. Added together they
  // give 1 and 0.25 again, which is what the last two checks in the loop require of each sample.
  NBandWeights weights;
  weights.midSide = true;
  weights.bands.resize(2);
  weights.bands[0].a = 0.5;
  weights.bands[1].b = 0.5;
  const float l[3] = {1, 0.5f, -0.25f}, r[3] = {0.25f, -1, 0.5f};
  float l0[3], r0[3], l1[3], r1[3];
  NAudioPluginMB::StereoSplit(weights, 0, l, r, l0, r0, 3);
  NAudioPluginMB::StereoSplit(weights, 1, l, r, l1, r1, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(l0[i], (l[i] + r[i]) / 2); // mid in both
    EXPECT_FLOAT_EQ(r0[i], (l[i] + r[i]) / 2);
    EXPECT_FLOAT_EQ(l1[i], (l[i] - r[i]) / 2); // +S, -S
    EXPECT_FLOAT_EQ(r1[i], -(l[i] - r[i]) / 2);
    EXPECT_FLOAT_EQ(l0[i] + l1[i], l[i]);
    EXPECT_FLOAT_EQ(r0[i] + r1[i], r[i]);
  }
}

// After the first blocks, blocks of every type allocate nothing while splits
// and the level move, with NaN and Inf in the input and blocks of any length;
// the band count and the spectral resolution move in sets built on another
// thread, which the blocks take.
TEST(MultibandBlock, BlocksAllocateNothing) {
  // Steps through the crossover types by number, from the analog type to the serial one. A type
  // given a number outside this range would not be covered.
  for (int32_t type = kCrossoverAnalog; type <= kCrossoverSerial; ++type) {
    MultibandRig rig(4, type, 48000, kAnalogMode24db, BandKind::kTransparent, 0xf8, 0x48);
    for (int32_t i = 0; i < 4; ++i)
      rig.mb.Band(i).latency = 16 * i;
    rig.mb.Setup();
    std::vector<float> l = Noise(1024, 7), r = Noise(1024, 8), outL(1024), outR(1024);
    l[3] = std::nanf("");
    r[5] = INFINITY;
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {outL.data(), outR.data()};
    // These blocks are not counted. They let work that is done only once happen before the
    // measurement starts.
    for (int32_t k = 0; k < 3; ++k)
      rig.mb.ProcessBlock(in, out, 1024, nullptr);
    int64_t allocations = 0;
    for (int32_t k = 0; k < 1000; ++k) {
      // Each value has its own period, so the 1000 blocks meet many combinations of split, level,
      // mix and bypass.
      SetValue(rig.mb.GetSplit(k % 3), 2.5 + 0.001 * (k % 17));
      SetValue(rig.mb.GetCrossoverLevelValue(), (k % 10) / 10.0);
      SetValue(rig.mb.GetDryWet(), (k % 4) / 3.0);
      rig.mb.GetBandBypass(k % 4).SetState(k % 3 == 0);
      if (k % 100 == 99) {
        // Rebuilds the crossover ten times, switching between four and five bands. The thread is
        // joined before the counted call, so what it allocates itself stays outside the
        // measurement of ProcessBlock.
        std::thread builder([&] {
          rig.mb.SetBandCount(rig.mb.GetBandCount() == 4 ? 5 : 4);
          SetValue(rig.mb.GetCrossoverSpectralResolution(), (k % 300) / 300.0);
          rig.mb.ReInitializeCrossover(false);
        });
        builder.join();
      }
      // Since 37 shares no factor with 1024, the 1000 blocks all have different lengths between 1
      // and 1024, and none is empty.
      const int32_t length = 1 + (k * 37) % 1024;
      allocations +=
          allocationtest::AllocationsDuring([&] { rig.mb.ProcessBlock(in, out, length, nullptr); });
    }
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0) << "type " << type;
    }
    // The rig is destroyed at the end of this turn, so a build still under way has to finish
    // first.
    ASSERT_TRUE(WaitUntil([&] { return !rig.mb.IsCrossoverBuildPending(); }));
  }
}

TEST(MultibandBlock, OneBandWithAnExtraPluginBypassedAndMuted) {
  for (int32_t type : {int32_t(kCrossoverAnalog), int32_t(kCrossoverSerial)})
    for (int32_t state = 0; state < 3; ++state) {
      TestMultiband mb(BandKind::kDoubling);
      mb.UseExtra(BandKind::kDoubling);
      mb.InitializePlugin();
      mb.SetSampleRate(48000);
      mb.GetCrossoverType().GetValue().SetIndex(type);
      mb.SetDefaultBandLayout(1);
      mb.Setup();
      // The state is set after Setup, and the only block is compared from its first sample, so it
      // must take effect without a ramp. When bypassed, the band passes its input once and the
      // extra plug-in still doubles it, giving 2.
      if (state == 1) mb.GetBandBypass(0).SetState(true);
      if (state == 2) mb.GetBandMute(0).SetState(true);
      std::vector<float> l = Noise(256, 9), r = Noise(256, 10), outL(256), outR(256);
      float* in[2] = {l.data(), r.data()};
      float* out[2] = {outL.data(), outR.data()};
      mb.ProcessBlock(in, out, 256, nullptr);
      // The band doubles, the extra plug-in doubles the band's output; a
      // muted band is silent except in series, where mute does nothing.
      const double scale = state == 0 ? 4 : state == 1 ? 2 : type == kCrossoverSerial ? 4 : 0;
      EXPECT_LT(MaxError(outL, l, scale), 1e-5) << "type " << type << " state " << state;
    }
}

TEST(MultibandBlock, DryAndWetTakeTheirOwnAmounts) {
  struct Case {
    uint8_t features;
    double wet;
    double dry;
    double scale; // of the input, through a doubling band
  };
  // Without a separate dry amount the dry signal gets what the wet leaves: 0.25 wet through the
  // doubling band is 0.5, plus 0.75 dry makes 1.25. With its own amount the two are independent:
  // 0.5 wet gives 1, plus a full dry signal makes 2.
  const Case cases[] = {{0xe8, 0.25, 0, 2 * 0.25 + 0.75},
                        {0xf8, 0.5, 1, 2 * 0.5 + 1},
                        {0xf8, 1, 0, 2},
                        {0xf8, 0, 0.5, 0.5}};
  const std::vector<float> l = Noise(1024, 11), r = Noise(1024, 12);
  for (const Case& c : cases) {
    MultibandRig rig(1, kCrossoverParallel, 48000, kAnalogMode24db, BandKind::kDoubling,
                     c.features);
    SetValue(rig.mb.GetDryWet(), c.wet);
    // The dry amount is set only when the feature bit is present. In the first case the table's 0
    // is therefore not applied.
    if ((c.features & NAudioPluginMB::kDryWet2Feature) != 0) SetValue(rig.mb.GetDryWet2(), c.dry);
    std::vector<float> outL, outR;
    rig.Run(l, r, outL, outR, 256);
    EXPECT_LT(MaxError(outL, l, c.scale), 1e-5) << "wet " << c.wet << " dry " << c.dry;
  }
}

// Set-up leaves no signal history and no pending stereo ramp in any type.
TEST(MultibandBlock, SetupStartsEveryTypeFromSilence) {
  for (int32_t type = kCrossoverAnalog; type <= kCrossoverSerial; ++type) {
    MultibandRig rig(3, type, 48000, kAnalogMode24db, BandKind::kTransparent, 0xe8, 0x48);
    // Different latencies give the bands something to line up, so delayed signal can be left over
    // as well as filter history.
    for (int32_t i = 0; i < 3; ++i)
      rig.mb.Band(i).latency = 32 * i;
    rig.mb.Setup();
    std::vector<float> outL, outR;
    rig.Run(Noise(4096, 13), Noise(4096, 14), outL, outR, 512);
    if (type == kCrossoverPanorama || type == kCrossoverMidSide) {
      // Moving a split of the stereo types and rebuilding gives the weights a new target. Setup
      // below must drop any ramp still on its way there.
      SetValue(rig.mb.GetSplit(0), 3.5);
      rig.mb.ReInitializeCrossover(false);
      rig.Run(Noise(512, 15), Noise(512, 16), outL, outR, 512);
    }
    rig.mb.Setup();
    // The ramp flags are read before the silent blocks run, since processing could finish a ramp
    // and hide one that Setup had left behind.
    NCrossoverSet& set = *rig.mb.TakeCrossover();
    for (const NBandWeight& w : set.weights.bands)
      EXPECT_FALSE(w.ramp) << "type " << type;
    const std::vector<float> silence(4096, 0.0f);
    rig.Run(silence, silence, outL, outR, 512);
    // Exact zeros are expected, so even a tiny remainder of the noise in a filter or delay fails
    // the test.
    EXPECT_EQ(outL, silence) << "type " << type;
    EXPECT_EQ(outR, silence) << "type " << type;
  }
}

// A missing channel reads as silence and a missing output is skipped; a
// block longer than announced and one without inputs pass like any other.
TEST(MultibandBlock, HostileBlocksPass) {
  MultibandRig rig(3, kCrossoverLinearPhase);
  ASSERT_EQ(rig.mb.GetMaxBlockLength(), 1024);
  std::vector<float> l = Noise(5000, 17), outL(5000), outR(5000);
  // The right input and output are missing as single channels. Further down the whole input array
  // is null, which is a separate case.
  float* in[2] = {l.data(), nullptr};
  float* out[2] = {outL.data(), nullptr};
  rig.mb.ProcessBlock(in, out, 5000, nullptr);
  float* both[2] = {outL.data(), outR.data()};
  rig.mb.ProcessBlock(nullptr, both, 5000, nullptr);
  // The same two calls ran once before, so only repeated oversized blocks are counted. At 5000
  // samples each is almost five times the maximum length of 1024.
  int64_t allocations = allocationtest::AllocationsDuring([&] {
    rig.mb.ProcessBlock(in, out, 5000, nullptr);
    rig.mb.ProcessBlock(nullptr, both, 5000, nullptr);
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  for (float v : outL)
    ASSERT_TRUE(std::isfinite(v));
}

TEST(MultibandBlock, AnUnprocessedChannelKeepsTheAnalogPhase) {
  MultibandRig rig(3, kCrossoverAnalog);
  std::vector<float> x(4096, 0.0f);
  x[0] = 1;
  // One channel only, processed in place. ProcessBypassed is given no second pointer, unlike
  // ProcessBlock, which takes pairs.
  float* pair[1] = {x.data()};
  rig.mb.ProcessBypassed(pair, pair, 4096);
  // All-pass: the impulse moved but keeps its energy.
  double energy = 0;
  for (float v : x)
    energy += double(v) * v;
  EXPECT_NEAR(energy, 1.0, 1e-3);
  // The energy check alone would also pass for an untouched impulse. A smaller first sample shows
  // that the crossover's phase was really applied.
  EXPECT_LT(x[0], 0.99f);
  MultibandRig parallel(3, kCrossoverParallel);
  std::vector<float> y(64, 0.0f);
  y[0] = 1;
  float* other[1] = {y.data()};
  parallel.mb.ProcessBypassed(other, other, 64);
  // Parallel bands are not separated by filters, so there is no phase to match and the impulse
  // stays where it was.
  EXPECT_EQ(y[0], 1.0f);
}

// Bands that use the side chain (they play it): unfiltered it reaches every
// band with the gain only; filtered it is split like the main input.
TEST(MultibandBlock, SideChainReachesTheBandsFilteredOrNot) {
  struct SideChainBand : TestBand {
    SideChainBand() : TestBand(BandKind::kTransparent) { SetBusCounts(2, 1); }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override {
      // Channels 0 and 1 are the main input, 2 and 3 the side chain. Playing only the latter makes
      // the side chain audible at the output, where the test can compare it.
      for (int32_t c = 0; c < 2; ++c)
        std::copy_n(inputs[2 + c], samples, outputs[c]);
    }
  };
  struct SideChainMultiband : NAudioPluginMB {
    SideChainMultiband() : NAudioPluginMB("SideChain") {
      for (int i = 0; i < kMaxBands; ++i)
        AddBand(std::make_unique<SideChainBand>());
    }
  };
  for (bool filtered : {false, true}) {
    SideChainMultiband mb;
    mb.InitializePlugin();
    ASSERT_EQ(mb.GetInputBusCount(), 2);
    mb.SetSampleRate(48000);
    mb.GetCrossoverType().GetValue().SetIndex(kCrossoverAnalog);
    mb.SetDefaultBandLayout(2);
    NXmlElement settings;
    mb.Store(NStoreContext(NStoreContext::kWrite, &settings));
    // The setting is changed through stored settings before Setup, so the first block already runs
    // with it.
    settings.SetAttribute("FilterSideChain", NVariant(filtered));
    mb.Store(NStoreContext(0, &settings));
    mb.Setup();
    // The main input is silent, so all that is heard comes through the side chain.
    std::vector<float> main(2048, 0.0f), side = Noise(2048, 21), outL(2048), outR(2048);
    float* in[4] = {main.data(), main.data(), side.data(), side.data()};
    float* out[2] = {outL.data(), outR.data()};
    mb.ProcessBlock(in, out, 2048, nullptr);
    EXPECT_TRUE(mb.GetBandsUseSideChain());
    // Unfiltered, each of the two bands plays the whole side chain, so their sum is twice the side
    // signal. Filtered, each band plays only its own part of the spectrum, so the sum must clearly
    // differ from that double.
    const double unfiltered = MaxError(outL, side, 2);
    if (filtered)
      EXPECT_GT(unfiltered, 0.1);
    else
      EXPECT_LT(unfiltered, 1e-6);
  }
}
