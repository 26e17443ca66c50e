/*
 * Streams noise, silence and constant signals through NOverlapProcessor with a frame step that
 * only copies spectra, so the right output is known: the input one frame later, at half gain on
 * the second output. Configure sets the fields and calls Setup, RunStream cuts the signals into
 * blocks and passes tables of channel pointers to Process, and Process calls ProcessFrame once per
 * hop. Other tests look at the synthesis gain, at use without a set-up and at set-ups that fail. A
 * processor keeps its history between Process calls, so consecutive streams on one object continue
 * each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/NException.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NOverlapProcessor.h"
#include "tests/AllocationCounter.h"
#include "tests/dsp/TestSignals.h"

namespace overlapprocessortest {

using dsptest::Noise;

constexpr int32_t kN = 32;

// Copies every input spectrum to every output of the same channel, the second
// output at half gain.
class IdentityProcessor : public NOverlapProcessor {
public:
  // The output table holds one group of `stride` pointers per output, and only the first
  // `channels` of each group are used. With a stride of 3, channel 1 of the second output is entry
  // 4. The input table has a single group.
  void ProcessFrame(float* const* in, float* const* out, int32_t n) override {
    ++frames;
    for (int32_t o = 0; o < outputs; ++o)
      for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < n; ++i)
          out[o * stride + c][i] = in[c][i] * (o ? 0.5f : 1.0f);
  }
  // Counts the calls of ProcessFrame, so tests can tell how many hops were analysed.
  int frames = 0;
};

// The outputs are stored without stride gaps, at o * channels + c, unlike the pointer table handed
// to Process.
struct Stream {
  std::vector<std::vector<float>> input;  // per channel
  std::vector<std::vector<float>> output; // per output and channel
};

// Feeds the inputs in blocks of `block` and collects every output.
Stream RunStream(IdentityProcessor& p, int32_t block, int32_t length) {
  Stream s;
  for (int32_t c = 0; c < p.channels; ++c)
    s.input.push_back(Noise(length, 11 + c));
  s.output.assign(p.outputs * p.channels, std::vector<float>(length));
  // Entries beyond the channels in use stay null, so a processor that mistook the stride for the
  // channel count would run into them.
  std::vector<const float*> in(p.stride, nullptr);
  std::vector<float*> out(p.outputs * p.stride, nullptr);
  for (int32_t start = 0; start < length; start += block) {
    // The last block may be shorter: 256 samples in blocks of 7 end with a block of 4.
    const int32_t count = std::min(block, length - start);
    for (int32_t c = 0; c < p.channels; ++c)
      in[c] = s.input[c].data() + start;
    for (int32_t o = 0; o < p.outputs; ++o)
      for (int32_t c = 0; c < p.channels; ++c)
        out[o * p.stride + c] = s.output[o * p.channels + c].data() + start;
    p.Process(in.data(), out.data(), count);
  }
  return s;
}

// The stride is larger than the channel count on purpose, so that the two cannot be confused
// unnoticed. Setup comes last because it works from the fields set before it.
void Configure(IdentityProcessor& p, double overlap) {
  p.frameLength = kN;
  p.overlap = overlap;
  p.channels = 2;
  p.stride = 3;
  p.outputs = 2;
  p.Setup();
}

struct OverlapCase {
  double overlap;
  int32_t block;
};

class NOverlapProcessorDelayTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(NOverlapProcessorDelayTest, IdentityFramesDelayTheInputByOneFrame) {
  IdentityProcessor p;
  Configure(p, GetParam().overlap);
  const int32_t length = 8 * kN;
  const Stream s = RunStream(p, GetParam().block, length);
  for (int32_t o = 0; o < 2; ++o)
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t t = 0; t < length; ++t) {
        // The first 32 samples are silence, then sample 40 of the output is sample 8 of the input.
        // The delay is the same for every overlap and block size listed below.
        const float want = t < kN ? 0.0f : s.input[c][t - kN] * (o ? 0.5f : 1.0f);
        ASSERT_NEAR(s.output[o * 2 + c][t], want, 2e-5)
            << "output " << o << " channel " << c << " sample " << t;
      }
}

// The blocks are a single sample, 7 samples, which fit neither the hop of 4 nor that of 16, one
// sample less than a frame, and three whole frames in one call.
INSTANTIATE_TEST_SUITE_P(BlocksAndOverlaps, NOverlapProcessorDelayTest,
                         ::testing::Values(OverlapCase{0.875, 1}, OverlapCase{0.875, 7},
                                           OverlapCase{0.875, kN - 1}, OverlapCase{0.875, 3 * kN},
                                           OverlapCase{0.5, 1}, OverlapCase{0.5, 7},
                                           OverlapCase{0.5, kN - 1}, OverlapCase{0.5, 3 * kN},
                                           OverlapCase{1.0, 1}, OverlapCase{1.0, 7},
                                           OverlapCase{1.0, kN - 1}, OverlapCase{1.0, 3 * kN}));

TEST(NOverlapProcessorTest, ProcessAllocatesNothingOnceSetUp) {
  IdentityProcessor p;
  Configure(p, 0.875);
  std::vector<float> x = Noise(5 * kN, 1), y(5 * kN), z(5 * kN);
  // Several table entries point to the same buffers, so the output values mean nothing here; only
  // the allocations are counted. An empty block is among the calls, and the longest, 160, uses the
  // buffers in full.
  const float* in[3] = {x.data(), x.data(), nullptr};
  float* out[6] = {y.data(), z.data(), nullptr, z.data(), y.data(), nullptr};
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              for (int32_t block : {1, 7, 64, 0, 160})
                p.Process(in, out, block);
            }),
            0);
}

TEST(NOverlapProcessorTest, WithoutAnOutputTableFramesAreStillAnalysed) {
  IdentityProcessor p;
  Configure(p, 0.5);
  std::vector<float> x = Noise(4 * kN, 2);
  const float* in[3] = {x.data(), x.data(), nullptr};
  // The null table stands for all outputs at once. 128 samples at a hop of 16 must still bring 8
  // calls of ProcessFrame.
  p.Process(in, nullptr, 4 * kN);
  // The first frame comes after N - d = 16 samples, then one every 16.
  EXPECT_EQ(p.frames, 8);
}

TEST(NOverlapProcessorTest, SynthesisGainFollowsWindowOutput) {
  IdentityProcessor p;
  Configure(p, 0.875);
  std::vector<float> x(kN, 0.0f), y(kN);
  const float* in[3] = {x.data(), x.data(), nullptr};
  float* out[6] = {y.data(), y.data(), nullptr, y.data(), y.data(), nullptr};
  p.Process(in, out, kN);
  const double hop = kN / 8;
  // The inverse is not normalized, so the scale carries the factor 1/N itself. The rest, hop /
  // sum, undoes the overlap: windows placed every hop samples add up to about sum / hop.
  EXPECT_FLOAT_EQ(p.transform.scale, static_cast<float>(hop / (kN * p.window.sum)));
  EXPECT_FALSE(p.transform.normalizeInverse);
  // The switch is flipped without another Setup, so Process has to bring the gain up to date. With
  // the window applied before and after the transform, the sum of squares takes the place of the
  // plain sum.
  p.windowOutput = true;
  p.Process(in, out, kN);
  EXPECT_FLOAT_EQ(p.transform.scale, static_cast<float>(hop / (kN * p.window.sumSquares)));
}

TEST(NOverlapProcessorTest, WindowedOutputReconstructsASteadySignal) {
  IdentityProcessor p;
  p.frameLength = kN;
  p.overlap = 0.875;
  p.windowOutput = true;
  p.Setup();
  const int32_t length = 12 * kN;
  std::vector<float> x(length, 1.0f), y(length);
  // Channels, stride and outputs keep their defaults here, for which tables of one entry are
  // enough.
  const float* in[1] = {x.data()};
  float* out[1] = {y.data()};
  p.Process(in, out, length);
  // Squared complementary Hann windows at a hop of N/8 add up to their sum of
  // squares per hop, within a per cent.
  for (int32_t t = 2 * kN; t < length; ++t)
    ASSERT_NEAR(y[t], 1.0f, 0.01f) << t;
}

TEST(NOverlapProcessorTest, WithoutASetUpLengthTheOutputIsSilence) {
  IdentityProcessor p;
  // The output starts at 5, so zeros afterwards prove that Process wrote silence and did not just
  // leave the buffer alone.
  std::vector<float> x = Noise(16, 3), y(16, 5.0f);
  const float* in[1] = {x.data()};
  float* out[1] = {y.data()};
  p.Process(in, out, 16);
  for (float v : y)
    EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(p.frames, 0);
}

TEST(NOverlapProcessorTest, ABadFrameLengthRaisesAndKeepsTheSetUp) {
  IdentityProcessor p;
  Configure(p, 0.5);
  // 24 is not a power of two, so the transform refuses it and Setup passes the exception on.
  p.frameLength = 24;
  EXPECT_THROW(p.Setup(), NException);
  EXPECT_EQ(p.window.length, kN);
  // No Setup follows: the stream runs on what the first one built, with its delay of 32 samples.
  p.frameLength = kN;
  const Stream s = RunStream(p, 7, 4 * kN);
  for (int32_t t = kN; t < 4 * kN; ++t)
    ASSERT_NEAR(s.output[0][t], s.input[0][t - kN], 2e-5);
}

// Every new frame length from 64 to 4096, with each block request of the
// set-up failing in turn: a failed set-up keeps the old one, which goes on
// exactly as a twin that never saw it.
TEST(NOverlapProcessorAllocationFailure, ASetUpThatRunsOutOfMemoryLeavesTheOldOneWorking) {
  constexpr int32_t kOld = 256;
  // The transform engine's plans exist first: an out-of-memory inside the
  // engine ends the process, so only the framework's own blocks may fail.
  std::vector<NFFT> plans(7);
  // 64 << k gives the seven lengths 64 to 4096 used below. The vector keeps these transforms, and
  // so their plans, alive for the whole test.
  for (int32_t k = 0; k < 7; ++k)
    plans[k].SetSize(64 << k);
  for (int32_t n = 64; n <= 4096; n *= 2) {
    std::unique_ptr<IdentityProcessor> p, twin;
    allocationtest::SweepAllocationFailures(
        [&] {
          p = std::make_unique<IdentityProcessor>();
          twin = std::make_unique<IdentityProcessor>();
          for (IdentityProcessor* q : {p.get(), twin.get()}) {
            Configure(*q, 0.75);
            q->frameLength = kOld;
            q->Setup();
            // Both processors get the same 1000 samples first, so a failed set-up has a running
            // history to preserve and the twin has the same one.
            RunStream(*q, 100, 1000);
          }
        },
        [&] {
          p->frameLength = n;
          p->Setup();
        },
        [&](int64_t run, const std::exception_ptr& error) {
          const std::string outcome = allocationtest::OutcomeOf(error);
          SCOPED_TRACE("N " + std::to_string(n) + ", failing request " + std::to_string(run));
          ASSERT_TRUE(outcome.empty() || outcome == "std::bad_alloc") << outcome;
          const Stream got = RunStream(*p, 1024, 8192);
          if (outcome.empty()) {
            EXPECT_EQ(p->window.length, n);
            // The delay now equals the new frame length, so the comparison starts at n. It looks
            // at every 97th sample.
            for (int32_t t = n; t < 8192; t += 97)
              ASSERT_NEAR(got.output[0][t], got.input[0][t - n], 2e-5) << t;
            return;
          }
          EXPECT_EQ(p->transform.size, kOld);
          EXPECT_EQ(p->window.length, kOld);
          // The outputs must be equal exactly, not just closely. The twin is fed the same stream
          // here, after the same 1000 samples, so lost or altered history in the other processor
          // would show.
          EXPECT_EQ(got.output, RunStream(*twin, 1024, 8192).output);
        });
  }
}

} // namespace overlapprocessortest
