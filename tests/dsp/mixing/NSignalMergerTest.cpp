#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "dsp/mixing/NSignalMerger.h"
#include "tests/AllocationCounter.h"
#include "tests/SampleBits.h"

namespace {

std::vector<float> Wave(int32_t n, double frequency, double phase = 0) {
  std::vector<float> s(n);
  for (int32_t i = 0; i < n; ++i)
    s[i] = static_cast<float>(0.8 * std::sin(frequency * i + phase) + 0.1 * std::sin(0.37 * i));
  return s;
}

struct Ramps {
  double mixStart = 2, mixStep = 0;
  bool mixRamp = false;
  double depthStart = 1, depthStep = 0;
  bool depthRamp = false;
};

// One channel merged in blocks of block samples; returns the bus.
std::vector<float> Merge(NSignalMerger& merger, std::vector<float>& p, std::vector<float> q,
                         const Ramps& run, int32_t block) {
  const int32_t n = static_cast<int32_t>(q.size());
  for (int32_t done = 0; done < n; done += block) {
    const int32_t m = std::min(block, n - done);
    float* pc = p.data() + done;
    float* qc = q.data() + done;
    merger.Process(&pc, &qc, m, run.mixStart + done * run.mixStep, run.mixStep, run.mixRamp,
                   run.depthStart + done * run.depthStep, run.depthStep, run.depthRamp);
  }
  return q;
}

std::vector<float> Merge(NSignalMerger& merger, std::vector<float> p, std::vector<float> q,
                         const Ramps& run = {}) {
  return Merge(merger, p, std::move(q), run, static_cast<int32_t>(p.size()));
}

NSignalMerger Merger(int32_t mode, bool interpolate = false, double rate = 44100,
                     int32_t maxDelay = 8) {
  NSignalMerger merger;
  merger.Setup(1, rate, mode, maxDelay, interpolate);
  return merger;
}

TEST(NSignalMerger, MixLaw) {
  const std::vector<float> s{1, 2, 3, 4, 5}, bus{10, 10, 10, 10, 10};
  struct Case {
    double x;
    std::vector<float> expected;
  };
  const Case cases[] = {{0, bus},
                        {1, {11, 12, 13, 14, 15}},
                        {2, s},
                        {-1, {9, 8, 7, 6, 5}},
                        {1.5, {6, 7, 8, 9, 10}},
                        {0.5, {10.5f, 11, 11.5f, 12, 12.5f}}};
  for (const Case& c : cases) {
    std::vector<float> q = bus;
    const float* source = s.data();
    float* destination = q.data();
    NSignalMerger::Mix(&source, &destination, 1, 5, 0, c.x, 0, false);
    EXPECT_EQ(q, c.expected) << c.x;
  }
  // A ramp from -1 through 0, 1 and 2: each sample takes its own gains.
  std::vector<float> q = bus;
  const float* source = s.data();
  float* destination = q.data();
  NSignalMerger::Mix(&source, &destination, 1, 5, 0, -1, 0.75, true);
  EXPECT_EQ(q, (std::vector<float>{9, 9.5f, 11.5f, 11.5f, 5})); // x = -1, -0.25, 0.5, 1.25, 2
  // Mode 0 mixes by the same law and ignores the depth.
  NSignalMerger mix = Merger(0);
  EXPECT_EQ(Merge(mix, s, bus, {1.5, 0, false, 0.3, 0, false}),
            (std::vector<float>{6, 7, 8, 9, 10}));
}

TEST(NSignalMerger, MixWritesAtTheOffset) {
  const std::vector<float> s{1, 2};
  std::vector<float> q{0, 0, 0, 0};
  const float* source = s.data();
  float* destination = q.data();
  NSignalMerger::Mix(&source, &destination, 1, 2, 2, 1, 0, false);
  EXPECT_EQ(q, (std::vector<float>{0, 0, 1, 2}));
}

// An input of +1 reads the bus at the fixed minimum distance (two samples
// behind the newest with the cubic reader), -1 a further 2 P d samples back.
TEST(NSignalMerger, FrequencyModulationAtFullInputIsAnExactDelay) {
  const int32_t maxDelay = 8;
  const std::vector<float> bus = Wave(300, 0.05);
  for (int32_t mode : {1, 2}) {
    for (float input : {1.0f, -1.0f, 5.0f, -7.0f}) {
      NSignalMerger merger = Merger(mode, false, 44100, maxDelay);
      std::vector<float> p(300, input);
      const std::vector<float> out = Merge(merger, p, bus, {2, 0, false, 0.5, 0, false}, 300);
      const float clamped = std::clamp(input, -1.0f, 1.0f);
      const float driven = mode == 1 ? clamped - 1 : -2 * std::abs(clamped);
      const int32_t delay = 2 - static_cast<int32_t>(maxDelay * 0.5 * driven);
      for (int32_t i = 0; i < 300; ++i)
        ASSERT_EQ(out[i], i >= delay ? bus[i - delay] : 0.0f) << mode << " " << input << " " << i;
      EXPECT_EQ(p[0], clamped) << "the clamped input stays in the caller's buffer";
    }
  }
}

TEST(NSignalMerger, FrequencyModulationWithTheSincReaderPassesASlowSignal) {
  NSignalMerger merger = Merger(1, true, 44100, 8);
  const std::vector<float> bus = Wave(400, 0.01);
  const std::vector<float> out = Merge(merger, std::vector<float>(400, 1.0f), bus);
  // Offset 0 sits 19 samples behind the newest with the 37-tap reader.
  for (int32_t i = 60; i < 400; ++i)
    ASSERT_NEAR(out[i], bus[i - 19], 1e-3) << i;
}

TEST(NSignalMerger, RingModulationAndMaximizationNeedNoSetUp) {
  const std::vector<float> p{0.5f, -2, 3}, q{4, 1, -1};
  NSignalMerger ring = Merger(3), maximum = Merger(5);
  EXPECT_EQ(Merge(ring, p, q), (std::vector<float>{2, -2, -3}));
  EXPECT_EQ(Merge(maximum, p, q), (std::vector<float>{4, 1, 3}));
}

// At full mix the bus gains its product with the input, rounded once for the
// product and once for the sum, in blocks across the chunk length too.
TEST(NSignalMerger, RingModulationAtFullMixAddsTheRoundedProduct) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -0.0f, 1e-40f};
  for (int32_t n : {1, 7, NSignalMerger::kChunk, NSignalMerger::kChunk + 1, 2500}) {
    std::vector<float> p = Wave(n, 0.05), q = Wave(n, 0.011, 1);
    for (int32_t k = 0; k < 5 && 2 * k < n; ++k)
      (k % 2 ? q : p)[2 * k] = hostile[k];
    std::vector<float> expected(n);
    for (int32_t i = 0; i < n; ++i) {
      const float product = q[i] * p[i];
      expected[i] = product + q[i];
    }
    NSignalMerger merger = Merger(3);
    const std::vector<float> merged = Merge(merger, p, q, Ramps{1, 0, false, 0.5, 0, false});
    for (int32_t i = 0; i < n; ++i)
      ASSERT_EQ(std::bit_cast<uint32_t>(merged[i]), std::bit_cast<uint32_t>(expected[i]))
          << n << " at " << i;
  }
}

// The full ring merges of channel c of every source after the first, each
// scaled by its gain first, made one after another onto bus.
std::vector<float> RingMergesInTurn(const std::vector<NSignalMerger::RingSource>& sources,
                                    int32_t c, std::vector<float> bus) {
  NSignalMerger merger = Merger(3);
  const auto n = static_cast<int32_t>(bus.size());
  for (size_t k = 1; k < sources.size(); ++k) {
    if (!sources[k].channels[c]) continue;
    std::vector<float> x(sources[k].channels[c], sources[k].channels[c] + n);
    if (sources[k].gain != 1.0f)
      for (float& sample : x)
        sample *= sources[k].gain;
    float* p = x.data();
    float* q = bus.data();
    merger.Process(&p, &q, n, 1, 0, false, 0.5, 0, false);
  }
  return bus;
}

// Several full ring products in one pass equal the merges made one after
// another on the scaled inputs, bit for bit: across the register lanes and
// the inputs a pass takes, with missing channels, gains of 1 and others, and
// from a start channel (copied, scaled) or from the bus itself.
TEST(NSignalMerger, RingProductsInOnePassEqualFullRingMergesInTurn) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -0.0f, 1e-40f};
  const float gains[] = {0.0f, 1.0f, 1.0f, -1.25f, 1.0f, 0.89125f,
                         2.0f, 1.0f, 1.0f, 0.7f,   1.1f, 1.0f};
  for (int32_t count : {0, 1, 5, 8, 9, 11}) {
    for (int32_t n : {1, 2, 3, 15, 31, 32, 33, 63, 64, 97, 1031}) {
      for (const bool missing : {false, true}) {
        SCOPED_TRACE(testing::Message() << count << " inputs, " << n << " samples"
                                        << (missing ? ", missing channels" : ""));
        std::vector<std::vector<float>> data;
        for (int32_t k = 0; k <= count; ++k)
          for (int32_t c = 0; c < 2; ++c) {
            data.push_back(Wave(n, 0.03 + 0.01 * k, c));
            data.back()[(k * 7 + c) % n] = hostile[(k + c) % 5];
          }
        std::vector<const float*> channels;
        for (const auto& channel : data)
          channels.push_back(channel.data());
        if (missing) {
          channels[1] = nullptr;
          if (count > 2) channels[2 * 2] = nullptr;
          if (count > 8) channels[2 * 8 + 1] = nullptr;
        }
        std::vector<NSignalMerger::RingSource> sources;
        for (int32_t k = 0; k <= count; ++k)
          sources.push_back({channels.data() + 2 * k, gains[k]});
        sources[0].gain = count % 2 ? 1.0f : 0.5f;
        const std::vector<float> bus[2] = {Wave(n, 0.011, 1), Wave(n, 0.013, 2)};
        std::vector<float> merged[2] = {bus[0], bus[1]}, again[2];
        float* q[2] = {merged[0].data(), merged[1].data()};
        NSignalMerger::AddRingProducts(sources[0], sources.data() + 1, count, q, 2, n);
        for (int32_t c = 0; c < 2; ++c) {
          std::vector<float> start = bus[c];
          if (channels[c])
            for (int32_t i = 0; i < n; ++i)
              start[i] = sources[0].gain != 1.0f ? data[c][i] * sources[0].gain : data[c][i];
          const std::vector<float> expected = RingMergesInTurn(sources, c, start);
          EXPECT_EQ(SampleBits(std::span(&merged[c], 1)), SampleBits(std::span(&expected, 1))) << c;
          again[c] = merged[c];
        }
        float* r[2] = {again[0].data(), again[1].data()};
        NSignalMerger::AddRingProducts({r, 1.0f}, sources.data() + 1, count, r, 2, n);
        for (int32_t c = 0; c < 2; ++c) {
          const std::vector<float> expected = RingMergesInTurn(sources, c, merged[c]);
          EXPECT_EQ(SampleBits(std::span(&again[c], 1)), SampleBits(std::span(&expected, 1)))
              << "from the bus, " << c;
        }
      }
    }
  }
}

TEST(NSignalMerger, ConvolutionAtDepthZeroIsTheProductOfMagnitudes) {
  NSignalMerger merger = Merger(6);
  const std::vector<float> p{0.5f, -2, 3, -1}, q{4, 1, -1, 2};
  EXPECT_EQ(Merge(merger, p, q, {2, 0, false, 0, 0, false}), (std::vector<float>{2, 2, -3, 2}));
}

TEST(NSignalMerger, ConvolutionSumsTheWindow) {
  NSignalMerger merger = Merger(6);
  const int32_t n = 600;
  const std::vector<float> ones(n, 1.0f);
  // Depth 0.02: 1 + floor(44100 * 0.02 / 220.5) = 5 samples, scaled by 1/2.
  const std::vector<float> out = Merge(merger, ones, ones, {2, 0, false, 0.02, 0, false});
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[10], 2.5f);
}

// A bus that never rises through zero keeps the replay offset of set-up (0):
// the output is the input at the fixed read distance.
TEST(NSignalMerger, SyncWithABusThatNeverRisesIsAFixedDelay) {
  for (bool interpolate : {false, true}) {
    NSignalMerger merger = Merger(7, interpolate);
    const std::vector<float> p = Wave(200, 0.2);
    const std::vector<float> out = Merge(merger, p, std::vector<float>(200, 0.25f));
    const int32_t delay = interpolate ? 19 : 2; // always the cubic reader
    for (int32_t i = 0; i < 200; ++i)
      ASSERT_EQ(out[i], i >= delay ? p[i - delay] : 0.0f) << interpolate << " " << i;
  }
}

TEST(NSignalMerger, SyncReplaysTheInputFromItsLastRise) {
  NSignalMerger merger = Merger(7, false, 44100, 100);
  // The input rises at sample 3; the bus rises at sample 10.
  std::vector<float> p(40, 0.5f), q(40, 0.5f);
  p[0] = p[1] = p[2] = -0.5f;
  for (int32_t i = 0; i < 10; ++i)
    q[i] = -1;
  for (int32_t i = 0; i < 40; ++i)
    p[i] += 0.01f * i; // tell the samples apart
  const std::vector<float> out = Merge(merger, p, q);
  // From sample 10 on the read distance is 7 samples more than before.
  for (int32_t i = 10; i < 40; ++i)
    EXPECT_EQ(out[i], p[i - 2 - 7]) << i;
}

TEST(NSignalMerger, FrequencyShiftIsDesignedAt44100AtEveryRate) {
  const std::vector<float> p = Wave(2000, 0.05), q = Wave(2000, 0.11, 1);
  NSignalMerger at44 = Merger(4, false, 44100), at96 = Merger(4, false, 96000);
  const std::vector<float> a = Merge(at44, p, q), b = Merge(at96, p, q);
  EXPECT_EQ(a, b);
  double energy = 0;
  for (float v : a)
    energy += double{v} * v;
  EXPECT_GT(energy, 1.0) << "the shifter gives a signal";
  // Both chains are all-pass: a repeated Setup restarts them from silence.
  at44.Setup(1, 44100, 4, 8, false);
  EXPECT_EQ(Merge(at44, p, q), a);
}

TEST(NSignalMerger, LongBlocksEqualShortOnesInEveryMode) {
  const int32_t n = 3000;
  const std::vector<float> p = Wave(n, 0.031), q = Wave(n, 0.017, 0.5);
  for (int32_t mode = 0; mode <= 7; ++mode) {
    // Dyadic steps keep the ramps exact whichever chunk a sample falls in;
    // the convolution window follows the depth per chunk, so it keeps one.
    const Ramps run{0.25, 1.0 / 2048, true, 0.25, mode == 6 ? 0 : 1.0 / 8192, mode != 6};
    NSignalMerger whole = Merger(mode, mode == 2, 44100, MaxMergeDelay(44100));
    NSignalMerger pieces = Merger(mode, mode == 2, 44100, MaxMergeDelay(44100));
    std::vector<float> p1 = p, p2 = p;
    EXPECT_EQ(Merge(whole, p1, q, run, n), Merge(pieces, p2, q, run, 1000)) << mode;
  }
}

TEST(NSignalMerger, DepthOutsideZeroToOneIsClamped) {
  const std::vector<float> bus = Wave(200, 0.05);
  NSignalMerger clamped = Merger(1), full = Merger(1), nan = Merger(1), none = Merger(1);
  const std::vector<float> p(200, -1.0f);
  EXPECT_EQ(Merge(clamped, p, bus, {2, 0, false, 7, 0, false}),
            Merge(full, p, bus, {2, 0, false, 1, 0, false}));
  EXPECT_EQ(Merge(nan, p, bus, {2, 0, false, NAN, 0, false}),
            Merge(none, p, bus, {2, 0, false, 0, 0, false}));
}

// A NaN input makes a NaN offset: both readers take it, and infinities, as
// offset 0.
TEST(NMergeDelayRecord, BothReadersReadANonFiniteOffsetAsZero) {
  for (const bool sinc : {true, false}) {
    SCOPED_TRACE(sinc ? "sinc" : "cubic");
    NMergeDelayRecord delay;
    delay.Setup(8, sinc);
    for (int32_t i = 0; i < 64; ++i)
      delay.Write(std::sin(0.37f * i) + 0.01f * i);
    for (double offset : {double(NAN), double(INFINITY), -double(INFINITY), -1e300})
      EXPECT_EQ(delay.Read(offset), delay.Read(0.0)) << offset;
  }
}

TEST(NSignalMerger, AModeOutsideTheRangeMixes) {
  NSignalMerger merger = Merger(9);
  EXPECT_EQ(Merge(merger, {1, 2}, {3, 3}, {1, 0, false, 1, 0, false}), (std::vector<float>{4, 5}));
}

TEST(NSignalMerger, MaxMergeDelayIsTenMilliseconds) {
  EXPECT_EQ(MaxMergeDelay(44100), 441);
  EXPECT_EQ(MaxMergeDelay(44101), 442);
  EXPECT_EQ(MaxMergeDelay(96000), 960);
}

TEST(NSignalMerger, SteadyBlocksAndModeChangesAllocateNothing) {
  const int32_t channels = 2;
  std::vector<float> p0 = Wave(2048, 0.03), p1 = Wave(2048, 0.04), q0 = Wave(2048, 0.05),
                     q1 = Wave(2048, 0.06);
  float* p[2] = {p0.data(), p1.data()};
  float* q[2] = {q0.data(), q1.data()};
  NSignalMerger merger;
  const auto everyMode = [&] {
    for (int32_t mode = 0; mode <= 7; ++mode) {
      merger.Setup(channels, 48000, mode, MaxMergeDelay(48000), mode % 2 == 1);
      for (int32_t n : {2048, 1, 700, 64})
        merger.Process(p, q, n, 0.7, 1e-4, true, 1, -1e-4, mode != 6);
    }
  };
  everyMode(); // first use grows every mode's storage
  EXPECT_EQ(allocationtest::AllocationsDuring(everyMode), 0);
}

TEST(NSignalMerger, AReservedMergerAllocatesNothingFromItsFirstModeOn) {
  std::vector<float> p0 = Wave(512, 0.03), p1 = Wave(512, 0.04), q0 = Wave(512, 0.05),
                     q1 = Wave(512, 0.06);
  float* p[2] = {p0.data(), p1.data()};
  float* q[2] = {q0.data(), q1.data()};
  NSignalMerger merger;
  merger.Reserve(2, 48000, MaxMergeDelay(48000), true);
  EXPECT_EQ(merger.Mode(), 0);
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int32_t mode : {1, 7, 4, 6, 2, 6})
      for (double depth : {1.0, 0.1, 0.6, 0.0}) {
        merger.Setup(2, 48000, mode, MaxMergeDelay(48000), true);
        merger.Process(p, q, 512, 1, 0, false, depth, 0, false);
      }
  });
  EXPECT_EQ(allocations, 0);
}

} // namespace
