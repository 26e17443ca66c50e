// The product's embedded default graph loaded into the product: its modules
// and nested hosts, the state its multiparameters leave them in, the links
// that every multiparameter drives, and the Vibrato's shape and sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "ProductTestSupport.h"
#include "WaitUntil.h"
#include "core/threads/NScopedLock.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "modular/NAudioPluginModular.h"
#include "modular/product/DefaultGraphBlock.h"
#include "modules/agc/AgcModule.h"
#include "modules/vibrato/VibratoModule.h"
#include "modules/waveshaper/WaveShaperModule.h"
#include "multiparams/NMultiParameter.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

using producttest::BlockBuffers;

using Module = NAudioPluginModular::Module;

std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

std::vector<std::string> gBoxes;

int32_t RecordBox(const NString&, const NString& text, uint32_t) {
  gBoxes.push_back(Utf8(text));
  return kNMessageBoxAnswerOk;
}

void LoadGraphDocument(NXmlElement& document) {
  const EmbeddedBlock block = GetDefaultGraphBlock();
  NMemoryStream stream;
  // The stream only reads the constant block.
  stream.Attach(const_cast<uint8_t*>(block.data), block.size);
  document.Load(stream);
}

Module* FindModule(NAudioPluginModular& host, const char* id) {
  for (const auto& hosted : host.GetHostedPlugins())
    if (Utf8(hosted->id) == id) return static_cast<Module*>(hosted.get());
  return nullptr;
}

class DefaultGraph : public ::testing::Test {
protected:
  void SetUp() override {
    gBoxes.clear();
    mPrevious = SetMessageBoxHandler(RecordBox);
    NMultiParameter::InstallCreator();
    plugin = producttest::MakeProduct(48000, kMaxBlock);
    plugin->Setup();
  }
  void TearDown() override {
    plugin.reset();
    PluginChildCreators().multiParameter = nullptr;
    SetMessageBoxHandler(mPrevious);
  }

  NAudioPluginModular& Host() { return static_cast<NAudioPluginModular&>(*plugin); }
  // A miss ends the test (gtest reports the exception).
  Module& ModuleNamed(const char* id) {
    Module* module = FindModule(Host(), id);
    if (!module) throw std::runtime_error(std::string("no module ") + id);
    return *module;
  }
  NParameter& Parameter(const std::string& name) {
    const int32_t index = plugin->FindParameter(NString::FromAnsi(name.c_str()));
    if (index < 0) throw std::runtime_error("no parameter " + name);
    return static_cast<NParameter&>(*plugin->GetParameterRecord(index).parameter);
  }
  double Plain(const std::string& name) {
    NParameter& parameter = Parameter(name);
    return parameter.GetValueObject()->Denormalize(parameter.GetNormalized());
  }
  NMultiParameter& Multi(int32_t number) {
    return static_cast<NMultiParameter&>(*plugin->GetMultiParameters()[number - 1]);
  }
  // Moves multiparameter number as the host would: the empty block applies
  // the change, the interface's tick what the block left for it.
  void SetMulti(int32_t number, double position) {
    const int32_t index = plugin->GetParameterIndex(&Multi(number).GetHostParameter());
    ASSERT_GE(index, 0) << number;
    plugin->SetParameterNormalized(0, index, position);
    plugin->ProcessBlock(nullptr, nullptr, 0, nullptr);
    plugin->RunMainThreadTasks();
  }

  static constexpr int32_t kMaxBlock = 4096;

  std::unique_ptr<NAudioPlugin> plugin;

private:
  NMessageBoxHandler mPrevious = nullptr;
};

// A near miss would resolve too (the look-up forgives small differences):
// each link must find the very parameter the document names.
TEST_F(DefaultGraph, LoadsWithoutMessagesAndEveryLinkFindsTheParameterItNames) {
  EXPECT_TRUE(gBoxes.empty()) << gBoxes.front();
  ASSERT_GE(plugin->GetMultiParameters().size(), 58u);
  NXmlElement document;
  LoadGraphDocument(document);
  NXmlElement& multis = document.GetRequiredSubItem("MultiParameters");
  for (int32_t number = 1; number <= 58; ++number) {
    NMultiParameter& multi = Multi(number);
    NXmlElement& stored = multis.GetRequiredSubItem(
        NString("MultiParameter").Append(NString::FromInt(number - 1, 10, 0, u' ')));
    NXmlSubItemIterator links;
    int32_t k = 0;
    for (links.Begin(stored, NString("Parameter")); links.Next(); ++k) {
      const std::string named = Utf8(links.Current()->GetAttributeText("ParameterName", NString()));
      ASSERT_LT(k, multi.GetLinkCount()) << number;
      const int32_t target = multi.GetLinkTarget(k);
      ASSERT_GE(target, 0) << number << ": " << named;
      EXPECT_EQ(Utf8(plugin->GetRegisteredName(target)), named) << number;
    }
    EXPECT_EQ(k, multi.GetLinkCount()) << number;
    EXPECT_GT(k, 0) << number;
  }
}

struct ModuleAtRest {
  const char* id;
  bool enabled;
  bool bypassed;
};

// The multiparameters at their stored values: the band modes rest on
// "Magnetic", "AGC" on, "Limiter" off, "Tape Wow" at 0.
TEST_F(DefaultGraph, RestsAsItsMultiparametersLeaveIt) {
  EXPECT_EQ(Host().GetCreatedModuleCount(), 45);
  const ModuleAtRest table[] = {
      {"ms1", false, false},      {"ms2", false, false},        {"ms3", false, false},
      {"ms4", false, false},      {"ms5", false, false},        {"Limiter 1", false, false},
      {"AGC 1", true, false},     {"+10dB", true, true},        {"+10B2", true, true},
      {"+10B3", true, true},      {"+10B4", true, true},        {"+10B5", true, true},
      {"-10dB", true, true},      {"-10B2", true, true},        {"-10B3", true, true},
      {"-10B4", true, true},      {"-10B5", true, true},        {"Vibrato 1", true, true},
      {"Dry/Wet", true, false},   {"Crossover 3", true, false}, {"OUT", true, false},
      {"Modular 1", true, false}, {"Mixer 1", true, false},     {"DRY", true, false},
  };
  for (const ModuleAtRest& row : table) {
    Module& module = ModuleNamed(row.id);
    EXPECT_EQ(module.enabledState != 0, row.enabled) << row.id;
    EXPECT_EQ(module.plugin->GetBypassParameter().GetState(), row.bypassed) << row.id;
  }
  // "DRY" copies the input to lane 5, which "Dry/Wet" and "AGC 1" take as
  // their second input.
  EXPECT_EQ(ModuleNamed("DRY").outputIndex[0], 5);
  EXPECT_EQ(ModuleNamed("Dry/Wet").inputIndex[1], 5);
  EXPECT_EQ(ModuleNamed("AGC 1").inputIndex[1], 5);
  for (int32_t band = 1; band <= 5; ++band) {
    const std::string id = "Modular " + std::to_string(band);
    auto& nested = static_cast<NAudioPluginModular&>(*ModuleNamed(id.c_str()).plugin);
    EXPECT_EQ(nested.GetCreatedModuleCount(), 3) << id;
    Module* shaper = FindModule(nested, "WaveShaper 1");
    ASSERT_NE(shaper, nullptr) << id;
    EXPECT_TRUE(shaper->plugin->GetBypassParameter().GetState()) << id;
    for (const char* inner : {"Dynamics 1", "Saturator 1"})
      EXPECT_NE(FindModule(nested, inner), nullptr) << id << " " << inner;
  }
}

TEST_F(DefaultGraph, OutputAndSplitterFrequenciesRestOnTheirDefaults) {
  EXPECT_NEAR(Plain("OUT - Gain"), -5.0, 1e-6);
  // The crossover keeps its band limits as log10 of Hz.
  const double limits[] = {80, 400, 2500, 10000};
  for (int32_t band = 1; band <= 4; ++band)
    EXPECT_NEAR(std::pow(10.0, Plain("Crossover 3 - Band limit " + std::to_string(band))),
                limits[band - 1], limits[band - 1] * 1e-6)
        << band;
}

// The band's bank switch loads the bank's stored settings, the panorama
// among them; the link that switches the bank runs first, so the panorama is
// the link's.
TEST_F(DefaultGraph, ModeLRMSOnMonoSwitchesTheBandsStereoModuleOn) {
  SetMulti(46, 0.25); // "M", the second of five banks
  EXPECT_TRUE(ModuleNamed("ms1").enabledState);
  EXPECT_NEAR(Parameter("ms1 - Panorama").GetNormalized(), 0.0, 1e-9);
  EXPECT_NEAR(Parameter("ms1 - Bank").GetNormalized(), 0.0, 1e-9);
  EXPECT_EQ(ModuleNamed("ms1").currentBank, 0);
  for (const char* other : {"ms2", "ms3", "ms4", "ms5"})
    EXPECT_FALSE(ModuleNamed(other).enabledState) << other;
}

// "Bypass B2" takes its band's seven multiparameters and its stereo mode
// out of use; off again, they are back.
TEST_F(DefaultGraph, BypassB2DisablesItsBandsMultiparameters) {
  const auto disabledNumbers = [this] {
    std::vector<int32_t> numbers;
    for (int32_t number = 1; number <= 58; ++number)
      if (!Multi(number).Enabled().GetState()) numbers.push_back(number);
    return numbers;
  };
  EXPECT_TRUE(disabledNumbers().empty());
  SetMulti(53, 1.0);
  EXPECT_EQ(disabledNumbers(), (std::vector<int32_t>{15, 16, 17, 18, 19, 20, 21, 47}));
  SetMulti(53, 0.0);
  EXPECT_TRUE(disabledNumbers().empty());
}

struct LinkAction {
  int32_t multi;      // 1-based number
  double position;    // the multiparameter's normalized value
  const char* target; // a parameter it drives
  double expected;    // its normalized value then
};

// One row per kind of link the graph holds: banks interpolated and stepped,
// plain ranges, inverted ones, and targets inside the nested band hosts.
TEST_F(DefaultGraph, EachMultiparameterDrivesItsTargets) {
  const LinkAction table[] = {
      {1, 0.0, "Dry/Wet - Ratio", 1.0},
      {2, 0.5, "OUT - Gain", 0.5},
      {4, 0.5, "Crossover 3 - Band limit 1", 0.20068666377598743 / 2},
      {7, 0.0, "Crossover 3 - Band limit 4", 0.6989700043360187},
      {43, 0.0, "Crossover 3 - Crossover", 0.0},
      {44, 1.0, "Volume & Panorama 6 - Gain", 1.0},
      {45, 1.0, "Limiter 1 - Enabled", 1.0},
      {8, 1.0, "Mixer 1 - Input 1 - Mute", 1.0},
      {22, 1.0, "Mixer 4 - Input 1 - Mute", 1.0},
      {30, 1.0, "Volume & Panorama 1 - Volume", 0.0},
      {30, 0.0, "Volume & Panorama 1 - Volume", 1.0},
      {9, 1.0, "Volume & Panorama 2 - Volume", 0.0},
      {10, 1.0, "+10dB - Bypass", 0.0},
      {10, 1.0, "-10dB - Bypass", 0.0},
      {18, 1.0, "Crossover 3 - Band gain 2", 1.0},
      {12, 1.0, "Modular 1 - WaveShaper 1 - Bypass", 0.0},
      // "Clip": 0.504, which the ten saturator modes round to their sixth.
      {12, 1.0, "Modular 1 - Saturator 1 - Mode", 5.0 / 9},
      {12, 0.0, "Modular 1 - Dynamics 1 - Processor 1 - Threshold", 0.363},
      {13, 0.0, "Modular 1 - Dynamics 1 - General parameters - Dry/Wet", 0.0},
      {41, 0.0, "Modular 5 - WaveShaper 1 - Dry/Wet", 0.0},
      {42, 1.0, "Mixer 6 - Input 1 - Gain", 1.0},
  };
  for (const LinkAction& row : table) {
    SetMulti(row.multi, row.position);
    EXPECT_NEAR(Parameter(row.target).GetNormalized(), row.expected, 1e-6)
        << row.multi << " at " << row.position << ": " << row.target;
  }
}

// The shape is the drawn stair curve; the sample is the tool's wow cycle:
// one seamless period, peak 0.95 within the 16-bit steps of its FLAC form.
TEST_F(DefaultGraph, VibratoCarriesTheStairShapeAndTheWowSample) {
  auto& vibrato = static_cast<VibratoModule&>(*ModuleNamed("Vibrato 1").plugin);
  NSignalGenerator& generator = vibrato.GetShapeGenerator();
  ASSERT_EQ(generator.CustomShape.PointCount(), 33);
  EXPECT_TRUE(generator.CustomShape.SnapToGridX);
  EXPECT_NEAR(generator.CustomShape.Point(9).X, 9.0 / 32, 1e-12);
  EXPECT_NEAR(generator.CustomShape.Point(9).Y, 0.875, 1e-12);
  EXPECT_EQ(generator.CustomShape.Point(9).Type, kPointStairs);
  ASSERT_TRUE(generator.CustomSampleLoaded);
  EXPECT_NEAR(generator.EditShape.CustomSampleDepth, 0.04093380890342727, 1e-15);
  const float* table = generator.CustomSampleTable;
  float peak = 0, largestStep = 0;
  for (int32_t i = 0; i < kOscTableSize; ++i) {
    peak = std::max(peak, std::fabs(table[i]));
    largestStep = std::max(largestStep, std::fabs(table[(i + 1) % kOscTableSize] - table[i]));
  }
  EXPECT_NEAR(peak, 0.95f, 1e-4f);
  EXPECT_LT(largestStep, 0.01f); // no jump, at the wrap neither
}

// "Tape Wow" brings the vibrato in: from 0 (bypassed, no depth) to full.
TEST_F(DefaultGraph, TapeWowDrivesTheVibrato) {
  SetMulti(3, 1.0);
  EXPECT_FALSE(ModuleNamed("Vibrato 1").plugin->GetBypassParameter().GetState());
  EXPECT_NEAR(Parameter("Vibrato 1 - Depth").GetNormalized(), 0.1, 1e-9);
  EXPECT_NEAR(Parameter("Vibrato 1 - Shape - Custom morph").GetNormalized(), 0.15, 1e-9);
  SetMulti(3, 0.0);
  EXPECT_TRUE(ModuleNamed("Vibrato 1").plugin->GetBypassParameter().GetState());
  EXPECT_NEAR(Parameter("Vibrato 1 - Depth").GetNormalized(), 0.0, 1e-9);
}

// A stereo sine pair through the whole graph at 48 kHz in blocks of varied
// length: the bands sum back into a finite, audible, bounded output, and
// once the first blocks have run the graph takes no heap block.
// The product's automatic gain control, the same sine on its main input and
// its side-chain: one NaN or infinite sample on either, with and without the
// prefilter, and five seconds later the level is the clean one (a gain of 1,
// neither the range's top nor silence).
TEST_F(DefaultGraph, OneNonFiniteSampleLeavesTheAgcAtUnity) {
  auto& agc = dynamic_cast<AgcModule&>(*ModuleNamed("AGC 1").plugin);
  constexpr int32_t kBlock = 480;
  constexpr int32_t kBlocks = 5 * 48000 / kBlock;
  const int32_t stride = std::max(agc.GetChannelStride(), 2);
  for (bool prefilter : {false, true})
    for (bool onSide : {false, true})
      for (float bad : {std::nanf(""), INFINITY}) {
        SCOPED_TRACE(::testing::Message()
                     << "prefilter " << prefilter << " side " << onSide << " " << bad);
        agc.prefiltering.SetState(prefilter);
        agc.SetupProcessing();
        BlockBuffers buffers(stride, kBlock);
        auto& [in, out, inputs, outputs] = buffers;
        double energy = 0;
        for (int32_t block = 0; block < kBlocks; ++block) {
          for (int32_t i = 0; i < kBlock; ++i) {
            const double t = static_cast<double>(block * kBlock + i) / 48000;
            const auto value = static_cast<float>(0.3 * std::sin(6.283185307179586 * 100 * t));
            for (int32_t c : {0, 1, stride, stride + 1})
              in[static_cast<size_t>(c)][static_cast<size_t>(i)] = value;
          }
          if (block == 10) in[onSide ? static_cast<size_t>(stride) : 0][7] = bad;
          agc.ProcessBlock(inputs.data(), outputs.data(), kBlock, nullptr);
          energy = 0;
          for (int32_t c = 0; c < 2; ++c)
            for (float sample : out[static_cast<size_t>(c)])
              energy += static_cast<double>(sample) * sample;
        }
        EXPECT_NEAR(std::sqrt(energy / (2.0 * kBlock)), 0.3 / std::sqrt(2.0), 0.003);
      }
}

TEST_F(DefaultGraph, PassesSinesThroughEveryBandWithoutAllocating) {
  const int32_t stride = plugin->GetChannelStride();
  BlockBuffers buffers(stride, kMaxBlock);
  auto& in = buffers.in;
  auto& out = buffers.out;
  auto& inputs = buffers.inputs;
  auto& outputs = buffers.outputs;
  int64_t phase = 0;
  double peak = 0, energy = 0;
  bool finite = true;
  const auto run = [&](int32_t samples) {
    for (int32_t i = 0; i < samples; ++i, ++phase) {
      // 100 Hz and 3 kHz at -12 dBFS each: two bands at once.
      const double t = static_cast<double>(phase) / 48000;
      const auto value = static_cast<float>(0.25 * std::sin(6.283185307179586 * 100 * t) +
                                            0.25 * std::sin(6.283185307179586 * 3000 * t));
      in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] = value;
    }
    plugin->ProcessBlock(inputs.data(), outputs.data(), samples, nullptr);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < samples; ++i) {
        const float sample = out[static_cast<size_t>(c)][static_cast<size_t>(i)];
        finite = finite && std::isfinite(sample);
        peak = std::max(peak, static_cast<double>(std::fabs(sample)));
        energy += static_cast<double>(sample) * sample;
      }
  };
  for (int32_t block = 0; block < 24; ++block)
    run(kMaxBlock);
  peak = energy = 0;
  const int32_t lengths[] = {1, 7, 64, 333, 1024, 4096, 2, 511};
  int64_t counted = 0;
  int64_t allocations = -1;
  // A host's audio thread is not the thread that set the product up: it
  // holds no scratch blocks of its own.
  std::thread audio([&] {
    allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t block = 0; block < 400; ++block) {
        const int32_t samples = lengths[block % 8];
        run(samples);
        counted += samples;
      }
    });
  });
  audio.join();
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_TRUE(finite);
  EXPECT_LT(peak, 4.0);
  EXPECT_GT(std::sqrt(energy / (2.0 * static_cast<double>(counted))), 0.01);
}

// Host moves of the vibrato's shape reach its blocks without a heap block:
// "Tape Wow" marks the stair shape (33 points) for a new table, and "Simulate
// realistic shapes" makes the blocks integrate it, taking its table whole.
TEST_F(DefaultGraph, VibratoShapeMovesFromTheHostAllocateNothingInTheBlocks) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the sanitizer keeps the heap";
  constexpr int32_t kBlock = 512;
  const int32_t stride = plugin->GetChannelStride();
  BlockBuffers buffers(stride, kBlock, 0.25f);
  auto& inputs = buffers.inputs;
  auto& outputs = buffers.outputs;
  const auto blocks = [&](int32_t count) {
    return allocationtest::AllocationsDuring([&] {
      for (int32_t block = 0; block < count; ++block)
        plugin->ProcessBlock(inputs.data(), outputs.data(), kBlock, nullptr);
    });
  };
  auto& vibrato = static_cast<VibratoModule&>(*ModuleNamed("Vibrato 1").plugin);
  SetMulti(3, 1.0);
  blocks(24);

  SetMulti(3, 0.5);
  EXPECT_EQ(blocks(4), 0) << "Tape Wow";
  EXPECT_FALSE(vibrato.GetShapeGenerator().TableDirty.load());

  const int32_t realistic =
      plugin->GetParameterIndex(&Parameter("Vibrato 1 - Simulate realistic shapes"));
  ASSERT_GE(realistic, 0);
  plugin->SetParameterNormalized(0, realistic, 1.0);
  EXPECT_EQ(blocks(4), 0) << "Simulate realistic shapes";
  EXPECT_EQ(vibrato.GetActiveGenerator(), &vibrato.GetIntegratedGenerator());
}

// "Tape Wow" raised from 0 before the first block after the set-up, and after
// blocks that ran with the vibrato bypassed: the blocks that bring the
// vibrato in take no heap block, whether the interface ticks between them
// or not.
TEST_F(DefaultGraph, TapeWowRaisedFromZeroAllocatesNothingInTheBlocks) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the sanitizer keeps the heap";
  constexpr int32_t kBlock = 512;
  BlockBuffers buffers(plugin->GetChannelStride(), kBlock, 0.25f);
  const auto blocks = [&](int32_t count) {
    return allocationtest::AllocationsDuring([&] {
      for (int32_t block = 0; block < count; ++block)
        plugin->ProcessBlock(buffers.inputs.data(), buffers.outputs.data(), kBlock, nullptr);
    });
  };
  const int32_t wow = plugin->GetParameterIndex(&Multi(3).GetHostParameter());
  ASSERT_GE(wow, 0);
  // The vibrato came in (or went) as the position asks.
  const auto vibratoOn = [&] {
    return !ModuleNamed("Vibrato 1").plugin->GetBypassParameter().GetState();
  };
  plugin->SetParameterNormalized(0, wow, 1.0);
  EXPECT_EQ(blocks(8), 0) << "Tape Wow raised before the first block";
  EXPECT_TRUE(vibratoOn());
  SetMulti(3, 0.0);
  blocks(24);
  EXPECT_FALSE(vibratoOn());
  for (double position : {1.0, 0.0, 0.5}) {
    SetMulti(3, position);
    EXPECT_EQ(blocks(8), 0) << "Tape Wow at " << position << " with the interface's tick";
    EXPECT_EQ(vibratoOn(), position > 0) << position;
  }
  // Moved by the host with no tick of the interface between its blocks.
  for (double position : {0.0, 1.0, 0.25}) {
    plugin->SetParameterNormalized(0, wow, position);
    EXPECT_EQ(blocks(8), 0) << "Tape Wow at " << position << " from the blocks alone";
    EXPECT_EQ(vibratoOn(), position > 0) << position;
  }
}

// Another thread reads the vibrato's processing lock while "Tape Wow" moves
// its shape: the block that renders the new table re-enters the lock it
// reads instead of waiting to hold it alone.
TEST_F(DefaultGraph, AVibratoShapeMoveRendersBesideAnotherReaderOfItsLock) {
  std::vector<std::vector<float>> in(static_cast<size_t>(2 * plugin->GetChannelStride()),
                                     std::vector<float>(256, 0.25f));
  std::vector<std::vector<float>> out = in;
  std::vector<float*> inputs, outputs;
  for (size_t c = 0; c < in.size(); ++c) {
    inputs.push_back(in[c].data());
    outputs.push_back(out[c].data());
  }
  auto& vibrato = static_cast<VibratoModule&>(*ModuleNamed("Vibrato 1").plugin);
  SetMulti(3, 1.0);
  plugin->ProcessBlock(inputs.data(), outputs.data(), 256, nullptr);
  SetMulti(3, 0.5);
  ASSERT_TRUE(vibrato.GetShapeGenerator().TableDirty.load());

  std::atomic<bool> held{false}, release{false}, returned{false};
  std::thread reader([&] {
    const NScopedLock hold(vibrato.GetProcessingLock(), true, false);
    held = true;
    while (!release.load())
      std::this_thread::yield();
  });
  ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
  std::thread audio([&] {
    plugin->MarkAudioThread();
    plugin->ProcessBlock(inputs.data(), outputs.data(), 256, nullptr);
    returned = true;
  });
  const bool inTime = WaitUntil([&] { return returned.load(); });
  release = true;
  reader.join();
  audio.join();
  EXPECT_TRUE(inTime);
  EXPECT_FALSE(vibrato.GetShapeGenerator().TableDirty.load());
}

// The first band's shaper, switched on, shapes the blocks after a redraw of
// its shape by the new shape: the same signal through a twin product that
// keeps the shape gives the same bits before the redraw and other bits once
// the shaped band reaches the outputs (the band's path hands a block on in
// the next block, so from the block after the redraw on).
TEST_F(DefaultGraph, AShapeRedrawnBetweenBlocksShapesTheNextBlock) {
  constexpr int32_t kBlock = 512, kBlocks = 6, kRedrawnBefore = 3;
  std::vector<std::vector<float>> runs[2];
  for (const bool redraw : {false, true}) {
    plugin = producttest::MakeProduct(48000, kMaxBlock);
    plugin->Setup();
    SetMulti(12, 1.0); // the band's shaper on
    const int32_t wet = plugin->GetParameterIndex(&Parameter("Modular 1 - WaveShaper 1 - Dry/Wet"));
    ASSERT_GE(wet, 0);
    plugin->SetParameterNormalized(0, wet, 1.0);
    auto& nested = static_cast<NAudioPluginModular&>(*ModuleNamed("Modular 1").plugin);
    Module* hosted = FindModule(nested, "WaveShaper 1");
    ASSERT_NE(hosted, nullptr);
    auto& shaper = static_cast<WaveShaperModule&>(*hosted->plugin);
    BlockBuffers buffers(plugin->GetChannelStride(), kBlock);
    auto& [in, out, inputs, outputs] = buffers;
    for (int32_t block = 0; block < kBlocks; ++block) {
      if (redraw && block == kRedrawnBefore) {
        // As the shape's editor draws: under the parameter lock, held alone.
        NEnvelope& shape = shaper.GetShape();
        const NScopedLock hold(shaper.GetParameterLock(), true, true);
        shape.DeleteAllPoints();
        for (auto [x, y] : {std::pair{0.0, 0.0}, {0.05, 0.6}, {0.3, 0.7}, {1.0, 1.0}})
          shape.AddNewPoint(x, y, 0);
        shape.Update();
      }
      // 50 Hz, inside the first band, at -6 dBFS.
      for (int32_t i = 0; i < kBlock; ++i) {
        const double t = static_cast<double>(block * kBlock + i) / 48000;
        in[0][i] = in[1][i] = static_cast<float>(0.5 * std::sin(6.283185307179586 * 50 * t));
      }
      plugin->ProcessBlock(inputs.data(), outputs.data(), kBlock, nullptr);
      runs[redraw].push_back(out[0]);
    }
  }
  for (int32_t block = 0; block < kBlocks; ++block) {
    const bool same = std::equal(
        runs[0][block].begin(), runs[0][block].end(), runs[1][block].begin(),
        [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); });
    if (block != kRedrawnBefore) {
      EXPECT_EQ(same, block < kRedrawnBefore) << "block " << block;
    }
  }
}

} // namespace
