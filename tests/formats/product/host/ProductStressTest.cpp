// The product through the VST3 adapter while every thread a host has
// reaches it at once: blocks of 1 to 4096 samples with host automation on
// the audio thread, while the UI thread moves every public parameter (the
// crossover, the switches that rebuild the routing and the band bypasses
// among them), switches a side-chain equaliser's bands, loads states and
// presets and loads that equaliser's graph with more bands than it started
// with, and a host thread of its own saves the state; on a
// definition with MIDI on, bursts of notes ride on the blocks and every one
// reaches the plug-in's MIDI receivers. The blocks allocate nothing and stay finite, and no
// note is lost; the debug builds' audio-thread
// checks fail the test on any allocation or waiting acquire inside a block,
// and the thread sanitizer on any race.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "ProductHostSupport.h"
#include "ProductMIDISupport.h"
#include "ProductVst3Support.h"
#include "dsp/equalizer/EqBand.h"
#include "editors/eq/EqPointsLayer.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "midi/NMIDIProcessorBase.h"
#include "modular/NAudioPluginModular.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "modules/dynamics/DynamicsModule.h"
#include "plugin/midi/NMIDIQueue.h"

namespace {

using namespace vst3test;
using namespace producthost;

constexpr int32_t kLongestBlock = 4096;
constexpr int32_t kPublicParameters = 56;
constexpr int32_t kLongestBurst = 24; // MIDI events in one block
constexpr ParamID kCrossoverFrequencies[] = {3, 4, 5, 6};
constexpr ParamID kRoutingSwitches[] = {42, 44, 50}; // crossover mode, limiter, AGC
constexpr ParamID kBandBypasses[] = {51, 52, 53, 54, 55};
// The side-chain equaliser whose bands the UI thread switches.
constexpr const char* kSideChainModules[] = {"Modular 1", "Dynamics 1"};
constexpr const char* kSideChainBand = "Modular 1 - Dynamics 1 - Enable ";
// The blocks run until they number a few hundred and the UI thread has
// loaded a few states and presets beside them, however slow the machine, and
// on a fast one for at least the run time; only a hang reaches the limit.
constexpr auto kRunTime = std::chrono::milliseconds(kSanitized ? 2500 : 1500);
constexpr auto kRunLimit = std::chrono::seconds(60);
constexpr int32_t kLeastLoads = 4;
constexpr int64_t kLeastBlocks = 200;

// Runs body over and over on a thread of its own until the run ends.
class BusyThread {
public:
  template <class Body>
  BusyThread(const std::atomic<bool>& done, Body body)
      : mThread([&done, body]() mutable {
          for (int32_t round = 0; !done.load(); ++round) {
            body(round);
            std::this_thread::yield();
          }
        }) {}
  ~BusyThread() { mThread.join(); }
  BusyThread(const BusyThread&) = delete;
  BusyThread& operator=(const BusyThread&) = delete;

private:
  std::thread mThread;
};

// A host's automation for one block of n samples: a few public parameters,
// each with points spread over the block.
void FillAutomation(FakeChanges& changes, std::mt19937& random, int32_t n) {
  changes.queues.clear();
  const int32_t parameters = 1 + static_cast<int32_t>(random() % 4);
  for (int32_t p = 0; p < parameters; ++p) {
    const auto id = static_cast<ParamID>(random() % kPublicParameters);
    std::vector<std::pair<int32_t, double>> points;
    for (int32_t offset = 0; offset < n; offset += 1 + static_cast<int32_t>(random() % 1024))
      points.push_back({offset, (random() % 1001) / 1000.0});
    changes.Add(id, std::move(points));
  }
}

// A burst of note-ons and note-offs at offsets inside a block of n samples;
// the number of events.
int32_t FillNotes(FakeEvents& notes, std::mt19937& random, int32_t n) {
  notes.events.clear();
  const int32_t count = static_cast<int32_t>(random() % (kLongestBurst + 1));
  for (int32_t k = 0; k < count; ++k) {
    Event event{};
    event.sampleOffset = static_cast<int32_t>(random() % static_cast<uint32_t>(n));
    const auto pitch = static_cast<int16_t>(36 + random() % 48);
    if (k % 2 == 0) {
      event.type = kNoteOnEvent;
      event.noteOn = {0, pitch, 0.0f, 0.7f, 0, -1};
    } else {
      event.type = kNoteOffEvent;
      event.noteOff = {0, pitch, 0.0f, -1, 0.0f};
    }
    notes.addEvent(&event);
  }
  // The host's order: by offset.
  std::stable_sort(notes.events.begin(), notes.events.end(),
                   [](const Event& a, const Event& b) { return a.sampleOffset < b.sampleOffset; });
  return count;
}

// A receiver among the plug-in's MIDI children that counts the notes
// reaching it.
class NoteCounter : public NMIDIProcessorBase {
public:
  void ProcessNotePerform(NMIDINoteEvent&, bool) override {
    notes.fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<int64_t> notes{0};
};

// The hosted module of that path below the product.
NAudioPlugin* FindStressModule(NAudioPlugin& product) {
  NAudioPlugin* plugin = &product;
  for (const char* id : kSideChainModules) {
    auto* host = dynamic_cast<NAudioPluginModular*>(plugin);
    if (!host) return nullptr;
    NAudioPlugin* found = nullptr;
    for (const auto& hosted : host->GetHostedPlugins())
      if (hosted->id == NString::FromAnsi(id)) found = hosted->plugin.get();
    if (!found) return nullptr;
    plugin = found;
  }
  return plugin;
}

// An equaliser graph's points-layer state of more bands than the side-chain
// equaliser's six, each of the most sections a band builds.
void WriteMoreBandsThanSix(NXmlElement& state) {
  constexpr int32_t kBands = 8;
  for (int32_t i = 0; i < kBands; ++i) {
    EqBand band;
    band.x = 1.5 + 2.5 * i / kBands; // log10 of Hz
    band.type = static_cast<int32_t>(EqualizerBandType::LowPass);
    band.order = EqBand::kHarmonicItems;
    for (bool& item : band.harmonics)
      item = true;
    band.Store(NStoreContext(NStoreContext::kWrite, &state.AddSubItem(NString("point"))));
  }
}

// The registry indices of the side-chain equaliser's "Enable" switches.
std::vector<int32_t> SideChainBandSwitches(NAudioPlugin& product) {
  std::vector<int32_t> indices;
  for (int32_t band = 1; band <= 6; ++band) {
    const std::string name = kSideChainBand + std::to_string(band);
    indices.push_back(product.FindParameter(NString::FromAnsi(name.c_str())));
  }
  return indices;
}

using ProductStressTest = ProductHostTest;

TEST_F(ProductStressTest, BlocksOfEveryLengthWhileOtherThreadsChangeEverything) {
  const ScopedMIDIDefinition definition(4);
  Product product;
  ASSERT_TRUE(product.Start(kRate, kLongestBlock));
  NoteCounter counter;
  product.plugin->children.Add(&counter);
  auto& presets = dynamic_cast<NModularTemplatePlugin&>(*product.plugin);
  auto* dynamics = dynamic_cast<DynamicsModule*>(FindStressModule(*product.plugin));
  ASSERT_NE(dynamics, nullptr);
  // Its switch is no parameter: a set-up brings the equaliser in, as a load
  // that switches it on does.
  dynamics->GetEngine().sideChain.SideChainEqEnabled = true;
  ASSERT_TRUE(product.Restart(kRate, kLongestBlock));
  const std::vector<int32_t> sideChainBands = SideChainBandSwitches(*product.plugin);
  for (const int32_t index : sideChainBands)
    ASSERT_GE(index, 0);
  FakeStream defaultState;
  ASSERT_EQ(product.component->getState(&defaultState), kResultOk);
  // The equaliser's graph, as an editor that shows it loads its points.
  EqBandPointsLayer graphPoints;
  graphPoints.AttachEqualizer(dynamics->GetEngine().sideChain.equalizer);
  NXmlElement moreBands(NString("graph0"));
  WriteMoreBandsThanSix(moreBands);

  std::vector<uint8_t> savedState = defaultState.bytes;
  std::atomic<bool> done{false};
  std::atomic<int32_t> stateLoads{0};
  std::atomic<int32_t> presetLoads{0};
  std::atomic<int32_t> hostSaves{0};
  std::atomic<int32_t> graphLoads{0};
  int64_t blocks = 0;
  int64_t notesSent = 0;
  int64_t allocations = 0;
  bool finite = true;
  {
    // The host's UI thread: parameter edits (each also ticks the timers, as
    // the adapter does), state saves and loads and preset loads, in turn.
    const BusyThread ui(done, [&](int32_t round) {
      std::mt19937 random(static_cast<uint32_t>(round));
      const auto id = static_cast<ParamID>(random() % kPublicParameters);
      product.controller->setParamNormalized(id, (random() % 1001) / 1000.0);
      product.controller->setParamNormalized(kCrossoverFrequencies[round % 4], (round % 97) / 96.0);
      if (round % 8 == 0)
        product.controller->setParamNormalized(kRoutingSwitches[(round / 8) % 3], (round / 24) % 2);
      product.controller->setParamNormalized(kBandBypasses[round % 5], (round / 5) % 2);
      product.plugin->SetParameterNormalized(0, sideChainBands[round % 6], (round / 6) % 2);
      if (round % 16 == 1) {
        FakeStream state;
        ASSERT_EQ(product.component->getState(&state), kResultOk);
        savedState = std::move(state.bytes);
      } else if (round % 16 == 5) {
        FakeStream state;
        state.bytes = round % 32 == 5 ? defaultState.bytes : savedState;
        EXPECT_EQ(product.component->setState(&state), kResultOk);
        ++stateLoads;
      } else if (round % 16 == 9) {
        graphPoints.LoadState(moreBands);
        ++graphLoads;
      } else if (round % 16 == 13) {
        NXmlElement preset;
        presets.StorePresetDocument(preset, NString());
        presets.ApplyPresetDocument(preset, NString());
        ++presetLoads;
      }
    });
    // A host that saves on a thread of its own, beside the UI thread's loads.
    const BusyThread saver(done, [&](int32_t) {
      FakeStream state;
      EXPECT_EQ(product.component->getState(&state), kResultOk);
      ++hostSaves;
    });

    std::mt19937 random(29);
    Block block(kLongestBlock);
    FakeChanges changes;
    FakeEvents notes;
    block.data.inputEvents = &notes;
    const auto begin = std::chrono::steady_clock::now();
    const auto running = [&] {
      const auto elapsed = std::chrono::steady_clock::now() - begin;
      const bool progressed = blocks >= kLeastBlocks && stateLoads.load() >= kLeastLoads &&
                              presetLoads.load() >= kLeastLoads &&
                              hostSaves.load() >= kLeastLoads && graphLoads.load() >= kLeastLoads;
      return elapsed < kRunLimit && (elapsed < kRunTime || !progressed);
    };
    for (int64_t start = 0; running(); ++blocks) {
      const int32_t n = 1 + static_cast<int32_t>(random() % kLongestBlock);
      FillAutomation(changes, random, n);
      // A host sends no more than the plug-in's queue holds: a full queue
      // starts again empty.
      notes.events.clear();
      if (product.plugin->GetMIDIQueue().Count() + kLongestBurst < NMIDIQueue::kFullCount)
        notesSent += FillNotes(notes, random, n);
      for (size_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < n; ++i)
          block.in[c][static_cast<size_t>(i)] = Signal(static_cast<int32_t>(c), start + i);
      start += n;
      block.data.numSamples = n;
      block.data.inputParameterChanges = &changes;
      allocations += allocationtest::AllocationsDuring(
          [&] { EXPECT_EQ(product.processor->process(&block.data), kResultOk); });
      for (const auto& channel : block.out)
        finite = finite && std::all_of(channel.begin(), channel.begin() + n,
                                       [](float sample) { return std::isfinite(sample); });
    }
    done = true;
  }
  // Notes held back for a busy lock reach them in the blocks after.
  Block after(kMaxBlock);
  for (int k = 0; k < 4; ++k) {
    for (size_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < kMaxBlock; ++i)
        after.in[c][static_cast<size_t>(i)] = Signal(static_cast<int32_t>(c), i);
    EXPECT_EQ(product.processor->process(&after.data), kResultOk);
  }
  EXPECT_EQ(counter.notes.load(), notesSent);
  EXPECT_GT(blocks, 100);
  EXPECT_GE(stateLoads.load(), kLeastLoads);
  EXPECT_GE(presetLoads.load(), kLeastLoads);
  EXPECT_GE(hostSaves.load(), kLeastLoads);
  EXPECT_GE(graphLoads.load(), kLeastLoads);
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_TRUE(finite);
  product.plugin->RemoveChild(&counter);
  product.Stop();
}

} // namespace
