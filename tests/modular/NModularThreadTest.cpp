// The modular host's blocks while other threads change its grid or its
// modules' settings: one whole routing set a block, nothing allocated on the
// audio thread, and an "Enabled" change made on the audio thread left to the
// main-thread tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "../AllocationCounter.h"
#include "../WaitUntil.h"
#include "RecordingModule.h"
#include "core/threads/NGlobalLock.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

using Module = NAudioPluginModular::Module;

// Stamps its blocks with the host's feed-bus stamp.
class StampingModule : public RecordingModule {
public:
  using RecordingModule::RecordingModule;
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<StampingModule>(description);
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override {
    RecordingModule::ProcessBasicPlugin(inputs, outputs, samples);
    stamp.store(GetSharedRecord().feedStamp, std::memory_order_relaxed);
  }
  std::atomic<uint64_t> stamp{0};
};

struct Grid {
  static constexpr int32_t kModules = 45;
  NModularModuleType type{NString("Stamp"),       NString(), NString(), NString("Tools"),
                          StampingModule::Create, 1,         1,         false};
  NModularModuleType twoInputs{NString("Stamp2"),      NString(), NString(), NString("Tools"),
                               StampingModule::Create, 2,         1,         false};
  // Cell k of the 6 x 16 grid, filled row by row.
  static NAudioPluginModular::GridPosition Cell(int32_t k) { return {k % 6, k / 6}; }
};

TEST(NModularThreads, BlocksRunOneWholeSetWhileOtherThreadsChangeTheGrid) {
  TestModularHost host;
  Grid grid;
  host.SetUp(2, 4096);
  for (int32_t k = 0; k < Grid::kModules; ++k) {
    Module& module =
        host.Place(k % 7 == 3 ? grid.twoInputs : grid.type, Grid::Cell(k).lane, Grid::Cell(k).row);
    static_cast<StampingModule&>(*module.plugin).latency = k % 11 == 5 ? 32 : 0;
    module.plugin->SetupSubPlugin(*module.plugin, false);
  }
  host.Setup();

  constexpr int kChanges = 200;
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocksRun{0};
  std::thread changer([&] {
    uint32_t seed = 12345;
    // kChanges at least, and changes until 100 blocks ran beside them.
    const int32_t blocksBefore = blocksRun.load();
    int step = 0;
    const auto change = [&] {
      seed = seed * 1103515245u + 12345u;
      const int32_t k = static_cast<int32_t>((seed >> 8) % Grid::kModules);
      if (step % 4 == 3) {
        host.CreateModule(Grid::Cell(k), grid.type, false);
        host.UpdateRouting();
      } else {
        Module* module = host.GetCell(Grid::Cell(k).lane, Grid::Cell(k).row);
        if (module) module->enabled.SetNormalized(module->enabledState ? 0.0 : 1.0);
      }
      ++step;
      std::this_thread::yield();
    };
    while (step < kChanges)
      change();
    WaitUntil([&] {
      change();
      return blocksRun.load() >= blocksBefore + 100;
    });
    done.store(true);
  });

  std::vector<float> in(4096, 0.25f), outL(4096), outR(4096), side(4096, 0.1f);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {outL.data(), outR.data()};
  const int32_t lengths[] = {0, 1, 17, 64, 256, 511, 1024, 2048, 4096, 300};
  int64_t allocations = 0;
  int wholeBlocks = 0;
  // The oldest stamp among the modules of the set the last block ran.
  uint64_t oldestStamp = 0;
  host.afterBlock = [&](const NAudioPluginModular::RoutingSet& set) {
    oldestStamp = std::numeric_limits<uint64_t>::max();
    for (const auto& processor : set.processors) {
      auto& module = static_cast<StampingModule&>(*processor->module->plugin);
      oldestStamp = std::min(oldestStamp, module.stamp.load());
    }
  };
  // At least 1000 blocks, blocks for as long as the changes go on, and then
  // until one ran whole (none is dry once the changes are done).
  for (int block = 0; block < 1000 || !done.load() || wholeBlocks == 0; ++block) {
    const int32_t samples = lengths[block % 10];
    const uint64_t before = host.GetSharedRecord().feedStamp;
    oldestStamp = 0;
    allocations += allocationtest::AllocationsDuring(
        [&] { host.ProcessBlock(inputs, outputs, samples, nullptr); });
    ++blocksRun;
    const uint64_t stamp = host.GetSharedRecord().feedStamp;
    if (stamp == before) continue; // passed dry while a creation held the locks
    ++wholeBlocks;
    EXPECT_GE(oldestStamp, before + 1) << block;
  }
  changer.join();
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_GT(wholeBlocks, 0);
  EXPECT_GT(host.GetRoutingGeneration(), kChanges / 2);
}

TEST(NModularThreads, EnabledChangedOnTheAudioThreadWaitsForTheTick) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  host.UpdateRouting();
  std::vector<float> buffer(64, 0.0f);
  float* channels[] = {buffer.data(), buffer.data()};
  host.ProcessBlock(channels, channels, 64, nullptr); // this thread is the audio thread now
  const int32_t generation = host.GetRoutingGeneration();
  module.enabled.SetNormalized(0.0);
  EXPECT_FALSE(module.enabledState);
  EXPECT_EQ(host.GetRoutingGeneration(), generation);
  host.RunMainThreadTasks();
  EXPECT_EQ(host.GetRoutingGeneration(), generation + 1);
  host.RunMainThreadTasks();
  EXPECT_EQ(host.GetRoutingGeneration(), generation + 1);
}

// The editor side of the tests below: step changes settings and saves them,
// 500 times at least and until 100 audio-side rounds ran beside it.
void EditBesideRounds(const std::atomic<int32_t>& rounds, std::atomic<bool>& done, Module& module,
                      void (*change)(Module&, int32_t)) {
  const int32_t roundsBefore = rounds.load();
  int32_t step = 0;
  const auto edit = [&] {
    change(module, step++);
    NXmlElement saved("Plugin");
    module.Store(NStoreContext(NStoreContext::kWrite, &saved));
  };
  while (step < 500)
    edit();
  WaitUntil([&] {
    edit();
    return rounds.load() >= roundsBefore + 100;
  });
  done.store(true);
}

// An editor switches a module's mute and feed bus and a save reads them
// while blocks run: the blocks see each setting whole (ThreadSanitizer
// checks it) and the last one written holds.
TEST(NModularThreads, MuteAndFeedBusChangeFromAnotherThreadMidBlock) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  host.UpdateRouting();
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::thread editor([&] {
    EditBesideRounds(blocks, done, module, [](Module& edited, int32_t step) {
      edited.mute = step % 2;
      edited.skipWhenBypassed = step % 3 == 0;
      edited.feedbackChannel = step % 2 == 0 ? 3 : -1;
      edited.feedbackGain = 0.5 + step % 2;
    });
  });
  std::vector<float> in(64, 0.25f), out(64, 0.0f);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {out.data(), out.data()};
  while (!done.load()) {
    host.ProcessBlock(inputs, outputs, 64, nullptr);
    ++blocks;
  }
  editor.join();
  module.mute = 1;
  host.ProcessBlock(inputs, outputs, 64, nullptr);
  EXPECT_FLOAT_EQ(out[10], 0.0f);
  module.mute = 0;
  host.ProcessBlock(inputs, outputs, 64, nullptr);
  EXPECT_FLOAT_EQ(out[10], 0.25f);
}

// An editor changes a module's bank count while a block moves its bank: the
// block's bank change reads the count whole (ThreadSanitizer checks it) and
// leaves the bank load to the tick.
TEST(NModularThreads, BankCountChangesFromAnotherThreadBesideABlocksBankChange) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  module.bankCount = 4;
  module.UpdateBanks(true);
  host.UpdateRouting();
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::thread editor([&] {
    const int32_t blocksBefore = blocks.load();
    int32_t step = 0;
    WaitUntil([&] {
      module.bankCount = 2 + step++ % 3;
      return blocks.load() >= blocksBefore + 200;
    });
    done.store(true);
  });
  std::vector<float> in(64, 0.25f), out(64, 0.0f);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {out.data(), out.data()};
  for (int32_t k = 0; !done.load(); ++k) {
    host.ProcessBlock(inputs, outputs, 64, nullptr);
    module.bank.SetNormalized(k % 2 == 0 ? 1.0 : 0.0);
    ++blocks;
  }
  editor.join();
  EXPECT_EQ(module.bankElements.size(), 4u);
}

// An editor switches a module's triggers while the blocks' MIDI fires them:
// the triggers read each setting whole (ThreadSanitizer checks it) and the
// last one written holds.
TEST(NModularThreads, TriggerSettingsChangeFromAnotherThreadBesideTheBlocksTriggers) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  host.UpdateRouting();
  std::atomic<bool> done{false};
  std::atomic<int32_t> rounds{0};
  std::thread editor(EditBesideRounds, std::cref(rounds), std::ref(done), std::ref(module),
                     [](Module& m, int32_t step) {
                       m.triggerNoteOn = step % 2;
                       m.triggerNoteOff = step % 3 == 0;
                       m.triggerSustainOn = m.triggerSustainOff = step % 2;
                       m.triggerControllerOn = m.triggerControllerOff = step % 2 == 0;
                       m.triggerController = 64 + step % 3;
                       m.triggerProbability = step % 4 == 0 ? 0.5 : 1.0;
                       m.triggerVelocityOverride = step % 5 == 0;
                       m.triggerVelocityBy = step % 3;
                       m.triggerVelocityPerSecond = 0.1 * (step % 7);
                     });
  std::vector<float> in(64, 0.25f), out(64, 0.0f);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {out.data(), out.data()};
  for (int32_t k = 0; !done.load(); ++k) {
    module.TriggerNote(MakeNoteEvent(3, 0.0, 0, 60, k % 2 == 0 ? kMIDINoteOn : kMIDINoteOff, 0.5));
    module.TriggerSustain(5, 0.0, 0, k % 2 == 0);
    module.TriggerController(6, 0.0, 0, 64 + k % 3, k % 2 == 0 ? 1.0 : 0.0);
    host.ProcessBlock(inputs, outputs, 64, nullptr);
    ++rounds;
  }
  editor.join();
  module.triggerProbability = 1.0;
  module.triggerNoteOn = 0;
  EXPECT_FALSE(module.TriggerNote(MakeNoteEvent(3, 0.0, 0, 61, kMIDINoteOn, 0.5)));
  module.triggerNoteOn = 1;
  EXPECT_TRUE(module.TriggerNote(MakeNoteEvent(3, 0.0, 0, 61, kMIDINoteOn, 0.5)));
}

// An editor changes a voice module's note filter while voices start: the
// note checks read each setting whole (ThreadSanitizer checks it) and the
// last one written holds.
TEST(NModularThreads, NoteFilterChangesFromAnotherThreadBesideVoiceStarts) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  host.UpdateRouting();
  host.PrepareBlock(0);
  std::vector<unsigned char> memory(static_cast<size_t>(host.GetProcessingStateSize(nullptr)));
  host.GetProcessingStateSize(memory.data());
  auto& voice = *reinterpret_cast<NModularVoiceState*>(memory.data());
  std::atomic<bool> done{false};
  std::atomic<int32_t> rounds{0};
  std::thread editor(EditBesideRounds, std::cref(rounds), std::ref(done), std::ref(module),
                     [](Module& m, int32_t step) {
                       m.enableMIDIInput = step % 2;
                       m.midiChannel = step % 3;
                       m.noteMin = step % 2 == 0 ? 0 : 60;
                       m.noteMax = step % 2 == 0 ? 127 : 72;
                       m.acceptWhileHeld = m.acceptWhileReleased = step % 3 != 0;
                       m.velocityMin = step % 2 == 0 ? 0 : 64;
                       m.velocityMax = 127 - step % 5;
                     });
  while (!done.load()) {
    const int32_t k = rounds.load();
    host.ModuleAcceptsNote(0, MakeNoteEvent(0, 0.0, k % 3, 59 + k % 3, kMIDINoteOn, 0.5), voice);
    ++rounds;
  }
  editor.join();
  module.midiChannel = 0;
  module.noteMin = 60;
  module.noteMax = 72;
  module.acceptWhileHeld = module.acceptWhileReleased = 1;
  module.velocityMin = 0;
  module.velocityMax = 127;
  EXPECT_TRUE(host.ModuleAcceptsNote(0, MakeNoteEvent(0, 0.0, 0, 60, kMIDINoteOn, 0.5), voice));
  EXPECT_FALSE(host.ModuleAcceptsNote(0, MakeNoteEvent(0, 0.0, 0, 59, kMIDINoteOn, 0.5), voice));
  voice.~NModularVoiceState();
}

// A placed module's first set-up in the rebuild beside host set-ups on
// another thread: the rebuild holds the build lock that a set-up takes
// after the processing lock, so it only tries the processing lock and a
// busy one leaves the module to the next tick. Both threads end.
TEST(NModularThreads, NewModulesBesideHostSetUpsOnAnotherThreadNeverDeadlock) {
  // Both threads' set-ups post to the event queue and their frees leave it:
  // under the global lock, as in a running framework. No timer drains it
  // here, so the set-ups are counted: each leaves a record waiting.
  struct Running {
    Running() { NGlobalLock::SetRunning(true); }
    ~Running() { NGlobalLock::SetRunning(false); }
  } running;
  TestModularHost host;
  Grid grid;
  host.SetUp(2, 256);
  constexpr int32_t kSetUps = 500;
  std::atomic<int32_t> setUps{0};
  std::thread setter([&] {
    for (int32_t k = 0; k < kSetUps; ++k) {
      host.Setup();
      ++setUps;
    }
  });
  // Placements over all 12 cells, and for as long as the set-ups go on.
  int32_t placed = 0;
  while (placed < 12 || setUps.load() < kSetUps) {
    host.CreateModule(Grid::Cell(placed % 12), grid.type, false);
    host.UpdateRouting();
    ++placed;
  }
  setter.join();
  host.RunMainThreadTasks();
  for (int32_t k = 0; k < 12; ++k)
    EXPECT_NE(host.GetCell(Grid::Cell(k).lane, Grid::Cell(k).row), nullptr);
}

} // namespace

// Routing rebuilds hand a module's MIDI switch, channel and note range to its
// plug-in while blocks pass notes through the plug-in's MIDI processor: the
// blocks read each field whole (ThreadSanitizer checks it) and the last
// rebuild's filter holds.
TEST(NModularThreads, RoutingRebuildsHandTheMIDIFilterOverBesideBlocksNotes) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  Module& module = host.Place(types.one, 0, 0);
  host.UpdateRouting();
  NAudioPlugin& plugin = *module.plugin;
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::thread rebuilder([&] {
    const int32_t blocksBefore = blocks.load();
    int32_t step = 0;
    const auto rebuild = [&] {
      module.enableMIDIInput = step % 4 != 3;
      module.midiChannel = step % 3;
      module.noteMin = step % 2 == 0 ? 0 : 60;
      module.noteMax = step % 2 == 0 ? 127 : 72;
      host.UpdateRouting();
      ++step;
    };
    while (step < 200)
      rebuild();
    WaitUntil([&] {
      rebuild();
      return blocks.load() >= blocksBefore + 100;
    });
    done.store(true);
  });
  while (!done.load()) {
    const int32_t k = blocks.load();
    NMIDINoteEvent note =
        MakeNoteEvent(0, 0.0, k % 3, 59 + k % 3, k % 2 == 0 ? kMIDINoteOn : kMIDINoteOff, 0.5);
    plugin.GetMIDIProcessor().ProcessNotePerform(note, true);
    ++blocks;
  }
  rebuilder.join();
  module.enableMIDIInput = 1;
  module.midiChannel = 1;
  module.noteMin = 60;
  module.noteMax = 72;
  host.UpdateRouting();
  plugin.ResetAll();
  for (int32_t note : {59, 60, 72, 73}) {
    NMIDINoteEvent on = MakeNoteEvent(0, 0.0, 0, note, kMIDINoteOn, 0.5);
    plugin.GetMIDIProcessor().ProcessNotePerform(on, true);
  }
  EXPECT_EQ(plugin.totalActive, 2);
  EXPECT_EQ(plugin.active[0][60] + plugin.active[0][72], 2);
  NMIDINoteEvent otherChannel = MakeNoteEvent(0, 0.0, 1, 64, kMIDINoteOn, 0.5);
  plugin.GetMIDIProcessor().ProcessNotePerform(otherChannel, true);
  EXPECT_EQ(plugin.totalActive, 2);
}
