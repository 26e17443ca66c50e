// The waveshaper module: the warps in both symmetries, the meter, the DC
// blocker, the point set's publishing, the gain stage's fade-in, the stored
// shape, harmonics of a sine, bypass, the direct path, allocation-free blocks
// and changes from another thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "FakeModularParent.h"
#include "SampleBits.h"
#include "WaitUntil.h"
#include "core/threads/NScopedLock.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/frame/NCustomShapePointSet.h"
#include "modules/frame/NModuleProductNames.h"
#include "modules/waveshaper/WaveShaperModule.h"
#include "plugin/channels/NPluginProcessState.h"

namespace {

struct Shaper {
  explicit Shaper(double rate = 48000, int32_t channels = 2, const char* parentKind = nullptr,
                  int32_t maxBlock = 1024) {
    if (parentKind) parent.SetProductName(0, NString::FromAnsi(parentKind));
    module.SetRequestedMaxBlockLength(maxBlock); // as a multiband parent asks of its bands
    parent.Adopt(module, channels, rate, maxBlock);
  }
  // Sets the shape to the points (x, y) as an editor does.
  void Draw(std::initializer_list<std::pair<double, double>> points) {
    NEnvelope& shape = module.GetShape();
    const NScopedLock hold(module.GetParameterLock(), true, true);
    shape.DeleteAllPoints();
    for (auto [x, y] : points)
      shape.AddNewPoint(x, y, 0);
    shape.Update();
  }
  // Settles the gains and the mix, then runs the block once more.
  void Run(ModuleBlock& in, ModuleBlock& out) {
    for (int32_t k = 0; k < 2; ++k)
      module.ProcessBlock(in.Channels(), out.Channels(), in.samples, nullptr);
  }
  FakeModularParent parent;
  WaveShaperModule module{NPluginDescription{}};
};

ModuleBlock FullScaleRamp(int32_t channels, int32_t samples) {
  ModuleBlock block(channels, samples);
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < samples; ++i)
      block[c][i] = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(samples - 1);
  return block;
}

// The magnitude of harmonic k of a block holding whole periods of length p.
double Harmonic(const std::vector<float>& x, int32_t p, int32_t k) {
  std::complex<double> sum = 0;
  const auto n = static_cast<int32_t>(x.size()) / p * p;
  for (int32_t i = 0; i < n; ++i)
    sum += static_cast<double>(x[i]) * std::polar(1.0, -2 * M_PI * k * i / p);
  return std::abs(sum) / n;
}

struct AcmFlag {
  explicit AcmFlag(uint8_t value) : saved(Flag().load()) { Flag() = value; }
  ~AcmFlag() { Flag() = saved; }
  static std::atomic<uint8_t>& Flag() {
    return PluginProcessState().configuration[NPluginProcessState::kACM];
  }
  uint8_t saved;
};

} // namespace

// Wet only, every mode and symmetry: the identity shape passes the signal;
// a flat curve gives the mode's warped constant with the input's sign.
TEST(WaveShaperModule, WarpsBySymmetry) {
  struct Case {
    int32_t mode;
    bool asymmetric;
    double flat; // < 0: the identity shape
    float positive, zero, negative;
  };
  const Case cases[] = {
      {0, false, -1, 0.5f, 0, -0.5f},
      {1, false, -1, 0.5f, 0, -0.5f},
      {2, false, -1, 0.5f, 0, -0.5f},
      {3, false, -1, 0.5f, 0, -0.5f},
      {0, true, -1, 0.5f, 0, -0.5f},
      {1, true, -1, 0.5f, 0, -0.5f},
      {2, true, -1, 0.5f, 0, -0.5f},
      {3, true, -1, 0.5f, 0, -0.5f},
      {1, false, 0.5, 0.25f, -0.25f, -0.25f},
      {0, false, 0.5, 0.5f, -0.5f, -0.5f},
      {1, true, 0.5, 0, 0, 0},
      {3, true, 0.5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Shaper s;
    SetValue(s.module.dryWet, 1);
    s.module.mode.GetValue().SetIndex(c.mode);
    s.module.asymmetric.SetState(c.asymmetric);
    if (c.flat >= 0) s.Draw({{0, c.flat}, {1, c.flat}});
    ModuleBlock in = FullScaleRamp(2, 201), out(2, 201);
    s.Run(in, out);
    const std::string where = std::to_string(c.mode) + (c.asymmetric ? " asym" : " sym");
    if (c.flat < 0) {
      for (int32_t i = 0; i < 201; ++i)
        ASSERT_NEAR(out[0][i], in[0][i], 2e-6) << where << " at " << i;
    }
    EXPECT_NEAR(out[0][150], c.positive, 2e-6) << where;
    EXPECT_NEAR(out[0][100], c.zero, 2e-6) << where; // input 0 counts as negative
    EXPECT_NEAR(out[0][50], c.negative, 2e-6) << where;
  }
}

// Halving shape: the meter shows 0.5 wet only, 0.75 at an even mix and 1
// for silence.
TEST(WaveShaperModule, MeterShowsOutputToInputRatio) {
  struct Case {
    double mix;
    float amplitude, ratio;
  };
  for (const Case& c : {Case{1, 0.5f, 0.5f}, Case{0.5, 0.5f, 0.75f}, Case{1, 0, 1}}) {
    Shaper s;
    s.Draw({{0, 0}, {1, 0.5}});
    SetValue(s.module.dryWet, c.mix);
    ModuleBlock in(2, 256, c.amplitude), out(2, 256);
    s.Run(in, out);
    float** meter = s.module.GetInputMeter().Pointers();
    ASSERT_GE(s.module.GetInputMeter().ChannelCount(), 2);
    for (int32_t ch = 0; ch < 2; ++ch)
      for (int32_t i = 0; i < 256; ++i)
        ASSERT_NEAR(meter[ch][i], c.ratio, 1e-6) << c.mix << " " << c.amplitude;
  }
}

// The meter's ratio, sample by sample and bit for bit, is min(max(|y|, 1e-8)
// / max(|x|, 1e-8), 1) at 0 dB input gain, in place too, for blocks of any
// length and for samples that are not numbers.
TEST(WaveShaperModule, MeterRatioIsExactForEverySampleAndLength) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float hostile[] = {
      std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -0.0f, 1e-40f, 1e-9f};
  for (const bool inPlace : {false, true}) {
    for (int32_t n : {1, 3, 4, 5, 7, 1024}) {
      SCOPED_TRACE(testing::Message() << n << (inPlace ? " in place" : ""));
      Shaper s;
      s.Draw({{0, 0}, {0.1, 0.5}, {1, 1}}); // quiet samples come out louder
      ModuleBlock in = SineBlock(2, n, 48000, 997), out(2, n);
      for (int32_t k = 0; k < 6 && k < n; ++k)
        in[k % 2][k] = hostile[k];
      const ModuleBlock original = in;
      ModuleBlock& y = inPlace ? in : out;
      s.module.ProcessBasicPlugin(in.Channels(), y.Channels(), n);
      float** meter = s.module.GetInputMeter().Pointers();
      ASSERT_GE(s.module.GetInputMeter().ChannelCount(), 2);
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < n; ++i) {
          const float ratio =
              std::max(std::fabs(y[c][i]), 1e-8f) / std::max(std::fabs(original.data[c][i]), 1e-8f);
          ASSERT_EQ(std::bit_cast<uint32_t>(meter[c][i]),
                    std::bit_cast<uint32_t>(std::min(ratio, 1.0f)))
              << c << " at " << i;
        }
    }
  }
}

// At 0 dB input gain the shaper reads its inputs where they lie, unless an
// output is one of them; an input gain a hair above 0 dB is unity too, so
// that twin always goes through the work channels.
TEST(WaveShaperModule, InputsReadWhereTheyLieShapeAsTheirCopies) {
  constexpr int32_t kLargest = 1024;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -0.0f, 1e-40f};
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "apart");
    Shaper direct, copied;
    for (Shaper* s : {&direct, &copied})
      s->Draw({{0, 0}, {0.3, 0.6}, {1, 0.9}});
    SetValue(copied.module.inputGain, 1e-300);
    ModuleBlock source = SineBlock(2, kLargest, 48000, 997);
    for (int32_t k = 0; k < 5; ++k)
      source[k % 2][k * 3] = hostile[k];
    struct Step {
      int32_t samples;
      double gain, mix;
    } steps[] = {{1, 0, 1},    {7, 0, 1}, {kLargest, 0, 0.5}, {33, 0, 0.5},
                 {31, 6, 0.5}, {5, 0, 1}, {kLargest, 0, 1},   {kLargest, 0, 0.25}};
    for (const Step& step : steps) {
      for (Shaper* s : {&direct, &copied}) {
        SetValue(s->module.inputGain, s == &copied && step.gain == 0 ? 1e-300 : step.gain);
        SetValue(s->module.dryWet, step.mix);
      }
      ModuleBlock inA(2, kLargest), inB(2, kLargest), outA(2, kLargest, 9.0f),
          outB(2, kLargest, 9.0f);
      for (int32_t c = 0; c < 2; ++c) {
        std::copy(source[c].begin(), source[c].end(), inA[c].begin());
        std::copy(source[c].begin(), source[c].end(), inB[c].begin());
      }
      ModuleBlock& a = inPlace ? inA : outA;
      ModuleBlock& b = inPlace ? inB : outB;
      direct.module.ProcessBasicPlugin(inA.Channels(), a.Channels(), step.samples);
      copied.module.ProcessBasicPlugin(inB.Channels(), b.Channels(), step.samples);
      EXPECT_EQ(SampleBits(a.data), SampleBits(b.data))
          << step.samples << " at " << step.gain << " dB, mix " << step.mix;
    }
  }
}

TEST(WaveShaperModule, DcBlockerRemovesAnOffset) {
  for (bool on : {false, true}) {
    Shaper s;
    SetValue(s.module.dryWet, 1);
    s.module.dcBlocker.SetState(on);
    ModuleBlock in(2, 1024, 0.25f), out(2, 1024);
    for (int32_t k = 0; k < 48; ++k) // a second
      s.module.ProcessBlock(in.Channels(), out.Channels(), 1024, nullptr);
    EXPECT_NEAR(out[0][1023], on ? 0.0f : 0.25f, 1e-4) << on;
  }
}

// The shape's points are published unless the module is a band of the
// multiband waveshaper and the configuration's switch is off; an installed
// creator's set gets the tag, the flag and the point limit.
TEST(WaveShaperModule, PointPublishingByConfigurationAndBand) {
  struct Recording : NPointParameterSet {
    void Attach(NAudioPlugin& plugin, NEnvelope& envelope, const NString& name,
                bool addToPlugin) override {
      boundTo = &plugin, shape = &envelope, setName = name, added = addToPlugin;
    }
    NAudioPlugin* boundTo = nullptr;
    NEnvelope* shape = nullptr;
    NString setName;
    bool added = false;
  };
  SetPointParameterSetCreator(
      []() -> std::unique_ptr<NPointParameterSet> { return std::make_unique<Recording>(); });
  struct Case {
    uint8_t acm;
    const char* parent;
    bool publish;
  };
  const Case cases[] = {{0, nullptr, true},
                        {0, kMultibandWaveShaperProductName, false},
                        {1, kMultibandWaveShaperProductName, true},
                        {1, nullptr, true}};
  for (const Case& c : cases) {
    AcmFlag acm(c.acm);
    Shaper s(48000, 2, c.parent);
    EXPECT_EQ(s.module.PublishesShapePoints(), c.publish) << int(c.acm) << " " << !!c.parent;
    auto* set = dynamic_cast<Recording*>(s.module.GetShapeParameters());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->publish, c.publish);
    EXPECT_EQ(set->tag, 61);
    EXPECT_EQ(set->maxPoints, 32);
    EXPECT_EQ(set->shape, &s.module.GetShape());
    EXPECT_EQ(set->boundTo, &s.module);
    EXPECT_TRUE(set->setName == NString("Shape"));
    EXPECT_TRUE(set->added);
  }
  SetPointParameterSetCreator(nullptr);
  Shaper none;
  EXPECT_EQ(none.module.GetShapeParameters(), nullptr);
}

// The slot's own creator makes the custom-shape point parameters over the
// module's shape, with the module's tag, its publishing rule and its point
// limit, listed among the module's parameter sets.
TEST(WaveShaperModule, TheSlotsOwnCreatorMakesCustomShapePointParameters) {
  SetPointParameterSetCreator(&CreateCustomShapePointSet);
  for (const char* parent : {static_cast<const char*>(nullptr), kMultibandWaveShaperProductName}) {
    AcmFlag acm(0);
    Shaper s(48000, 2, parent);
    auto* set = dynamic_cast<NCustomShapePointSet*>(s.module.GetShapeParameters());
    ASSERT_NE(set, nullptr);
    NCustomShapeParameters& points = set->GetParameters();
    ASSERT_EQ(points.GetParameterCount(), 4 * 32);
    EXPECT_EQ(points.GetParameter(0).GetVersionTag(), 61);
    EXPECT_EQ((points.GetParameter(19).GetFlags(0) & NParameterBase::kPublic) != 0, !parent);
    EXPECT_EQ(points.GetParameter(20).GetFlags(0) & NParameterBase::kPublic, 0);
    EXPECT_EQ(s.module.GetSubObjects(0).Count(), 1);
    EXPECT_EQ(s.module.GetSubObjects(0)[0], &points);
  }
}

// After a set-up the gain stage fades in from silence and stays at or
// below unity for two seconds, then brings a halved signal back up.
TEST(WaveShaperModule, GainStageFadesInAndHoldsUnityForTwoSeconds) {
  Shaper s;
  s.Draw({{0, 0}, {1, 0.5}});
  SetValue(s.module.dryWet, 1);
  s.module.automaticGain.SetState(true);
  ModuleBlock in = SineBlock(2, 480, 48000, 1000), out(2, 480);
  float last = 0;
  for (int32_t k = 0; k < 300; ++k) { // three seconds
    s.module.ProcessBlock(in.Channels(), out.Channels(), 480, nullptr);
    if (k == 0) {
      EXPECT_NEAR(out[0][0], 0.0f, 1e-6); // the first block starts silent
    }
    float peak = 0;
    for (float x : out[0])
      peak = std::max(peak, std::fabs(x));
    if (k < 199) {
      ASSERT_LE(peak, 0.25f + 1e-4) << k; // the halved sine, at most
    }
    last = peak;
  }
  EXPECT_GT(last, 0.4f); // loudness restored once the two seconds passed
}

TEST(WaveShaperModule, StoredShapeAndTheOnePointFallback) {
  Shaper s;
  s.Draw({{0, 0}, {0.4, 0.7}, {1, 1}});
  NXmlElement written;
  s.module.Store(NStoreContext{NStoreContext::kWrite, &written});
  ASSERT_NE(written.FindSubItem("graph"), nullptr);

  Shaper loaded;
  loaded.module.Store(NStoreContext{0, &written});
  ASSERT_EQ(loaded.module.GetShape().PointCount(), 3);
  EXPECT_DOUBLE_EQ(loaded.module.GetShape().Point(1).Y, 0.7);

  // One point in "graph": the identity line.
  NEnvelope single;
  single.DeleteAllPoints();
  single.AddNewPoint(0.3, 0.2, 0);
  NXmlElement document;
  single.Store(NStoreContext{NStoreContext::kWrite, &document.GetOrAddSubItem("graph")}, false);
  loaded.module.Store(NStoreContext{0, &document});
  const NEnvelope& shape = loaded.module.GetShape();
  ASSERT_EQ(shape.PointCount(), 2);
  EXPECT_EQ(shape.Point(0).X, 0);
  EXPECT_EQ(shape.Point(0).Y, 0);
  EXPECT_EQ(shape.Point(1).X, 1);
  EXPECT_EQ(shape.Point(1).Y, 1);
}

// A sine of fs/48: the symmetric shape makes odd harmonics only, the
// asymmetric one even harmonics too.
TEST(WaveShaperModule, SineHarmonicsBySymmetryAt44And96kHz) {
  for (double rate : {44100.0, 96000.0})
    for (bool asym : {false, true}) {
      Shaper s(rate);
      s.Draw({{0, 0}, {0.3, 0.6}, {1, 1}});
      SetValue(s.module.dryWet, 1);
      s.module.asymmetric.SetState(asym);
      ModuleBlock in = SineBlock(2, 48 * 20, rate, rate / 48), out(2, 48 * 20);
      s.Run(in, out);
      const double first = Harmonic(out[0], 48, 1);
      EXPECT_GT(Harmonic(out[0], 48, 3), 1e-3 * first) << rate;
      const double even = Harmonic(out[0], 48, 2) + Harmonic(out[0], 48, 4);
      if (asym) {
        EXPECT_GT(even, 1e-3 * first) << rate;
      } else {
        EXPECT_LT(even, 1e-5 * first) << rate;
      }
    }
}

TEST(WaveShaperModule, BypassIsBitTransparent) {
  Shaper s;
  s.Draw({{0, 0}, {0.3, 0.6}, {1, 1}});
  s.module.SetBypass(true);
  ModuleBlock in = SineBlock(2, 512, 48000, 440), out(2, 512);
  for (int32_t k = 0; k < 20; ++k)
    s.module.ProcessBlock(in.Channels(), out.Channels(), 512, nullptr);
  EXPECT_EQ(out.data[0], in.data[0]);
  EXPECT_EQ(out.data[1], in.data[1]);
}

// Voices: the size of the state class, nothing built without memory, a
// started voice shapes as the module does.
TEST(WaveShaperModule, DirectPathVoices) {
  Shaper s;
  s.Draw({{0, 0.5}, {1, 0.5}});
  SetValue(s.module.dryWet, 1);
  EXPECT_EQ(s.module.GetProcessingStateSize(nullptr),
            static_cast<int32_t>(sizeof(WaveShaperState)));
  alignas(WaveShaperState) unsigned char memory[sizeof(WaveShaperState)];
  ASSERT_EQ(s.module.GetProcessingStateSize(memory), static_cast<int32_t>(sizeof(WaveShaperState)));
  auto* voice = reinterpret_cast<WaveShaperState*>(memory);
  EXPECT_EQ(voice->ChannelCount(), 0);
  ASSERT_TRUE(s.module.InitProcessingState(NMIDINoteEvent(), voice));
  EXPECT_EQ(voice->ChannelCount(), 2);
  ModuleBlock in = FullScaleRamp(2, 201), out(2, 201);
  NModulationContext context{};
  for (int32_t k = 0; k < 2; ++k) {
    s.module.PrepareBlock(201);
    EXPECT_EQ(s.module.ProcessState(context, voice, in.Channels(), out.Channels(), 201, false), 0);
  }
  EXPECT_NEAR(out[0][150], 0.5f, 1e-6);
  EXPECT_NEAR(out[0][50], -0.5f, 1e-6);
  // A voice set up for fewer channels than the module now has runs only
  // its own; the module's further buffers are not touched.
  voice->Setup(1, 48000, 1024);
  out.pointers[1] = nullptr;
  EXPECT_EQ(s.module.ProcessState(context, voice, in.Channels(), out.Channels(), 201, false), 0);
  EXPECT_NEAR(out[0][150], 0.5f, 1e-6);
  voice->~WaveShaperState();
}

// Varied blocks with changes and resets, loads between runs, a NaN and a
// block longer than announced: the blocks take no heap block.
TEST(WaveShaperModule, VariedBlocksResetsAndLoadsAllocateNothing) {
  Shaper s;
  s.Draw({{0, 0}, {0.2, 0.5}, {0.6, 0.7}, {1, 1}});
  s.module.automaticGain.SetState(true);
  ModuleBlock in = SineBlock(2, 2048, 48000, 440), out(2, 2048);
  s.module.ProcessBlock(in.Channels(), out.Channels(), 2048, nullptr); // the one growth
  NXmlElement saved[2];
  s.module.Store(NStoreContext{NStoreContext::kWrite, &saved[0]});
  s.Draw({{0, 0}, {0.1, 0.3}, {0.2, 0.5}, {0.4, 0.6}, {0.6, 0.7}, {0.8, 0.9}, {1, 1}});
  s.module.Store(NStoreContext{NStoreContext::kWrite, &saved[1]});
  std::mt19937 random(5);
  int64_t allocations = 0;
  for (int32_t run = 0; run < 10; ++run) {
    s.module.Store(NStoreContext{0, &saved[run % 2]}); // shapes of 4 and 7 points load between runs
    allocations += allocationtest::AllocationsDuring([&] {
      for (int32_t k = 0; k < 100; ++k) {
        const int32_t n = 1 + static_cast<int32_t>(random() % 2048);
        s.module.mode.GetValue().SetIndex(k % 4);
        s.module.asymmetric.SetState(k % 3 == 0);
        s.module.dcBlocker.SetState(k % 5 < 2);
        s.module.automaticGain.SetState(k % 7 != 0);
        SetValue(s.module.dryWet, (k % 9) / 8.0);
        SetValue(s.module.inputGain, (k % 13) - 6.0);
        SetValue(s.module.outputGain, 6.0 - (k % 11));
        if (k % 10 == 0) RequestPluginReset(s.module);
        if (k % 50 == 0) in[0][k] = std::nanf("");
        s.module.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
      }
    });
  }
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  for (float x : out[1])
    ASSERT_TRUE(std::isfinite(x));
}

// A host's audio thread holds no scratch blocks: with the gain stage on, the
// module's first blocks up to the announced 4096 samples and a voice's run
// there on what set-up and the voice's start reserved.
TEST(WaveShaperModule, LongBlocksOnAFreshThreadAllocateNothing) {
  Shaper s(48000, 2, nullptr, 4096);
  s.module.automaticGain.SetState(true);
  alignas(WaveShaperState) unsigned char memory[sizeof(WaveShaperState)];
  s.module.GetProcessingStateSize(memory);
  auto* voice = reinterpret_cast<WaveShaperState*>(memory);
  ASSERT_TRUE(s.module.InitProcessingState(NMIDINoteEvent(), voice));
  ModuleBlock in = SineBlock(2, 4096, 48000, 440), out(2, 4096);
  NModulationContext context{};
  int64_t allocations = -1;
  std::thread audio([&] {
    allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t n : {4096, 1025, 3000}) {
        s.module.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
        s.module.PrepareBlock(n);
        s.module.ProcessState(context, voice, in.Channels(), out.Channels(), n, false);
      }
    });
  });
  audio.join();
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_GT(voice->autoGain.gain, 0.0);
  voice->~WaveShaperState();
}

// An editor reshapes the curve and a control thread resets and sets up
// while the audio thread runs blocks; host changes come through the host
// entry on the audio thread.
TEST(WaveShaperModule, ShapeEditsAndSetUpsFromOtherThreads) {
  Shaper s;
  std::atomic<bool> stop{false};
  std::atomic<int32_t> edits{0};
  std::thread audio([&] {
    s.module.MarkAudioThread();
    ModuleBlock in = SineBlock(2, 512, 48000, 440), out(2, 512);
    // 400 blocks at least, and blocks until 50 rounds of edits ran beside them.
    const int32_t editsBefore = edits.load();
    int32_t k = 0;
    const auto block = [&] {
      s.module.SetParameterNormalized(0, s.module.asymmetric.GetRegistryIndex(), k % 2);
      s.module.SetParameterNormalized(0, s.module.mode.GetRegistryIndex(), (k % 4) / 3.0);
      s.module.SetParameterNormalized(0, s.module.automaticGain.GetRegistryIndex(), k % 3 == 0);
      s.module.ProcessBlock(in.Channels(), out.Channels(), 1 + (k * 37) % 512, nullptr);
      ++k;
    };
    while (k < 400)
      block();
    WaitUntil([&] {
      block();
      return edits.load() >= editsBefore + 50;
    });
    for (float x : out[0])
      EXPECT_TRUE(std::isfinite(x));
    stop = true;
  });
  for (int32_t k = 0; !stop; ++k) {
    if (k % 3 == 0)
      s.module.ResetShape();
    else
      s.Draw({{0, 0}, {0.1 * (k % 9), 0.5}, {1, 1}});
    if (k % 5 == 0) RequestPluginReset(s.module);
    if (k % 16 == 0) s.module.Setup();
    ++edits;
    std::this_thread::yield();
  }
  audio.join();
  EXPECT_GE(s.module.GetShape().PointCount(), 2);
}

namespace {

using Points = std::initializer_list<std::pair<double, double>>;
constexpr Points kShapeA = {{0, 0}, {0.2, 0.4}, {0.5, 0.7}, {0.8, 0.9}, {1, 1}};
constexpr Points kShapeB = {{0, 0.1}, {0.3, 0.2}, {1, 0.8}};

// A ramp over -1.2 .. 1.2 with a NaN, wet only.
ModuleBlock ShaperInput() {
  ModuleBlock in = FullScaleRamp(2, 67);
  for (float& x : in[1])
    x *= 1.2f;
  in[0][5] = std::nanf("");
  return in;
}

void ExpectSameBits(ModuleBlock& a, ModuleBlock& b, const std::string& where) {
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < a.samples; ++i)
      ASSERT_EQ(std::bit_cast<uint32_t>(a[c][i]), std::bit_cast<uint32_t>(b[c][i]))
          << where << ", channel " << c << " at " << i;
}

// The block of a new module that takes the same settings and is then set
// up, which compiles its curve afresh.
ModuleBlock FreshBlock(const std::function<void(Shaper&)>& settings) {
  Shaper fresh;
  SetValue(fresh.module.dryWet, 1);
  settings(fresh);
  fresh.module.Setup();
  ModuleBlock in = ShaperInput(), out(2, in.samples);
  fresh.Run(in, out);
  return out;
}

} // namespace

// One module through edits, resets, a load, a set-up and setting changes
// between its blocks gives the bits of a new module with the same settings.
TEST(WaveShaperModule, KeptCurveFollowsEveryShapeChange) {
  NXmlElement storedA;
  {
    Shaper a;
    a.Draw(kShapeA);
    a.module.Store(NStoreContext{NStoreContext::kWrite, &storedA});
  }
  const auto settle = [](int32_t mode, bool asym) {
    return [=](Shaper& s) {
      s.module.mode.GetValue().SetIndex(mode);
      s.module.asymmetric.SetState(asym);
    };
  };
  struct Step {
    const char* name;
    std::function<void(Shaper&)> shape;
    std::function<void(Shaper&)> settings;
  };
  const Step steps[] = {
      {"drawn A", [](Shaper& s) { s.Draw(kShapeA); }, settle(0, false)},
      {"drawn B", [](Shaper& s) { s.Draw(kShapeB); }, settle(0, false)},
      {"reset", [](Shaper& s) { s.module.ResetShape(); }, settle(0, false)},
      {"loaded A",
       [&](Shaper& s) {
         s.module.Store(NStoreContext{0, &storedA});
       },
       settle(0, true)},
      {"B again, set up",
       [](Shaper& s) {
         s.Draw(kShapeB);
         s.module.Setup();
       },
       settle(3, false)},
      {"A again", [](Shaper& s) { s.Draw(kShapeA); }, settle(1, true)},
      {"A unchanged", [](Shaper&) {}, settle(0, false)},
  };
  Shaper kept;
  SetValue(kept.module.dryWet, 1);
  ModuleBlock in = ShaperInput(), out(2, in.samples);
  std::vector<const Step*> done;
  for (const Step& step : steps) {
    step.shape(kept);
    step.settings(kept);
    kept.Run(in, out);
    done.push_back(&step);
    ModuleBlock expected = FreshBlock([&](Shaper& s) {
      for (const Step* d : done)
        d->shape(s);
      step.settings(s);
    });
    ExpectSameBits(out, expected, step.name);
  }
}

// An editor thread redraws the shape between the audio thread's blocks:
// every block shapes by the shape drawn last.
TEST(WaveShaperModule, KeptCurveFollowsShapesDrawnOnAnotherThread) {
  ModuleBlock expected[2] = {FreshBlock([](Shaper& s) { s.Draw(kShapeA); }),
                             FreshBlock([](Shaper& s) { s.Draw(kShapeB); })};
  Shaper s;
  SetValue(s.module.dryWet, 1);
  constexpr int32_t kDraws = 40;
  std::atomic<int32_t> drawn{-1}, processed{-1};
  std::thread audio([&] {
    s.module.MarkAudioThread();
    ModuleBlock in = ShaperInput(), out(2, in.samples);
    for (int32_t k = 0; k < kDraws; ++k) {
      while (drawn.load() < k)
        std::this_thread::yield();
      s.Run(in, out);
      ExpectSameBits(out, expected[k % 2], "draw " + std::to_string(k));
      processed = k;
    }
  });
  for (int32_t k = 0; k < kDraws; ++k) {
    s.Draw(k % 2 == 0 ? kShapeA : kShapeB);
    drawn = k;
    while (processed.load() < k)
      std::this_thread::yield();
  }
  audio.join();
}

// The meter's input gain follows the input gain set between blocks, back
// to an earlier value too, in both meter paths.
TEST(WaveShaperModule, MeterFollowsTheInputGainBetweenBlocks) {
  for (const bool inPlace : {false, true}) {
    Shaper s;
    s.Draw({{0, 0}, {0.1, 0.5}, {1, 1}});
    for (double decibels : {0.0, 6.0, -3.5, 6.0, 6.0, 0.0, -24.0}) {
      SCOPED_TRACE(testing::Message() << decibels << (inPlace ? " in place" : ""));
      SetValue(s.module.inputGain, decibels);
      ModuleBlock in = SineBlock(2, 37, 48000, 997), out(2, 37);
      const ModuleBlock original = in;
      ModuleBlock& y = inPlace ? in : out;
      for (int32_t k = 0; k < 2; ++k) {
        in = original;
        s.module.ProcessBlock(in.Channels(), y.Channels(), in.samples, nullptr);
      }
      const auto g = static_cast<float>(std::exp(decibels * 0.11512925464970228));
      float** meter = s.module.GetInputMeter().Pointers();
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < in.samples; ++i) {
          const float level = std::max(std::fabs(original.data[c][i]) * g, 1e-8f);
          const float ratio = std::max(std::fabs(y[c][i]), 1e-8f) / level;
          ASSERT_EQ(meter[c][i], std::min(ratio, 1.0f)) << c << " at " << i;
        }
    }
  }
}
