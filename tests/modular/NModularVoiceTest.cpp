// The modular host's per-voice interface: the voice state's size and
// building, stale states after a routing change, the note filter, voice
// blocks through the processing order, and no allocation on the audio
// thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <thread>
#include <vector>

#include "../AllocationCounter.h"
#include "RecordingModule.h"

namespace {

using Module = NAudioPluginModular::Module;

// A voice record that counts its destructions.
struct CountedRecord : NVoiceRecord {
  // Keeps a reference to the module's counter, so the record must be destroyed while its module
  // still exists.
  explicit CountedRecord(std::atomic<int>& destroyed) : destroyed(destroyed) {}
  ~CountedRecord() override { destroyed.fetch_add(1); }
  std::atomic<int>& destroyed;
};

// Reports a voice record of recordSize bytes (a CountedRecord from 40 on)
// and processes a voice's block as an ordinary one.
class VoiceModule : public RecordingModule {
public:
  using RecordingModule::RecordingModule;
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<VoiceModule>(description);
  }
  // One call serves two steps: without memory it only reports the size, with memory it also builds
  // the record there. Below the minimum size it builds nothing itself, yet the host still counts a
  // record for the module.
  int32_t GetProcessingStateSize(void* memory) override {
    if (memory && recordSize >= NVoiceRecord::kMinimumSize) {
      if (failConstruction) throw std::bad_alloc();
      // Built in place in the host's memory, so it is ended by a destructor call and never
      // deleted.
      new (memory) CountedRecord(destroyed);
    }
    return recordSize;
  }
  bool InitProcessingState(const NMIDINoteEvent& note, void* state) override {
    (void)note, (void)state;
    // Counting the calls tells a note the host filtered out, where this is never reached, from one
    // the module refused through startResult.
    ++starts;
    return startResult;
  }
  int32_t ProcessState(NModulationContext& context, void* state, float** inputs, float** outputs,
                       int32_t samples, bool flag) noexcept override {
    (void)context, (void)state, (void)flag;
    ProcessBasicPlugin(inputs, outputs, samples);
    return 0;
  }
  void VoiceEventA(void* argument, void* state) override {
    events.push_back({'A', argument, state});
  }
  void VoiceEventB(void* argument, void* state) override {
    events.push_back({'B', argument, state});
  }
  void VoiceEventC(void* argument, void* state) override {
    events.push_back({'C', argument, state});
  }
  void VoiceEventD(void* argument, void* state) override {
    events.push_back({'D', argument, state});
  }
  // Holds plain pointers, kept only to compare them with the argument and record the host was
  // given.
  struct Event {
    char kind;
    void* argument;
    void* record;
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> events;
  int32_t recordSize = 0;
  bool failConstruction = false;
  bool startResult = true;
  int starts = 0;
  std::atomic<int> destroyed{0};
};
// The largest recordSize in these tests is 64, and the record must fit in the space it reports.
static_assert(sizeof(CountedRecord) <= 64);

VoiceModule& Voice(Module& module) {
  return static_cast<VoiceModule&>(*module.plugin);
}

// A test adds modules, then calls Route, Build and InitProcessingState in that order. It must call
// Destroy before the fixture ends, because memory holds raw bytes and freeing them runs no
// destructor.
struct VoiceFixture {
  explicit VoiceFixture(int32_t inputBuses = 1, int32_t outputBuses = 1)
      : host(6, inputBuses, outputBuses) {
    host.SetUp();
  }
  // Modules in lane 0, row after row.
  Module& Add() {
    Module& module = host.Place(type, 0, rows++);
    return module;
  }
  void Route() {
    host.UpdateRouting();
    host.PrepareBlock(0); // the audio side takes the new set
  }
  void* Build() {
    // The first call asks for the size, the second builds into zeroed memory and must report the
    // same size. assign overwrites what was there, so an earlier state has to be destroyed first.
    memory.assign(static_cast<size_t>(host.GetProcessingStateSize(nullptr)), 0);
    const int32_t size = host.GetProcessingStateSize(memory.data());
    EXPECT_EQ(size, static_cast<int32_t>(memory.size()));
    return memory.data();
  }
  NModularVoiceState& State() { return *reinterpret_cast<NModularVoiceState*>(memory.data()); }
  // Ends the state and the records built in it; the bytes stay with the vector.
  void Destroy() { State().~NModularVoiceState(); }

  TestModularHost host;
  NModularModuleType type{NString("Voice"),    NString(), NString(), NString("Tools"),
                          VoiceModule::Create, 1,         1,         false};
  int32_t rows = 0;
  std::vector<unsigned char> memory;
};

NMIDINoteEvent Note(int32_t channel, int32_t note, double velocity) {
  return MakeNoteEvent(0, 0.0, channel, note, kMIDINoteOn, velocity);
}

TEST(NModularVoices, EveryModuleTakesItsRecordAndAtLeastTheMinimum) {
  VoiceFixture f;
  const int32_t sizes[] = {0, 39, 64};
  std::vector<Module*> modules;
  for (int32_t size : sizes) {
    modules.push_back(&f.Add());
    Voice(*modules.back()).recordSize = size;
  }
  f.Route();
  // 72 for the header and 4 a module for the table, each record at least
  // 40, every record on a 16-byte boundary: 96 + 48 + 48 + 64.
  static_assert(NModularVoiceState::kMaxAlign == 16);
  // The header and table take 72 + 3 x 4 = 84 bytes, rounded up to 96. Sizes 0 and 39 are raised
  // to 40 and take 48 each, so the records start at 96, 144 and 192, and the last ends at 256.
  EXPECT_EQ(f.host.GetProcessingStateSize(nullptr), 256);
  f.Build();
  NModularVoiceState& state = f.State();
  EXPECT_EQ(state.moduleCount, 3);
  EXPECT_EQ(state.builtCount, 3);
  EXPECT_EQ(state.stamp, f.host.GetRoutingGeneration());
  const int32_t offsets[] = {24, 72, 120}; // from the table's start at 72
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(state.Offsets()[i], offsets[i]);
    EXPECT_EQ(state.Record(i).plugin, modules[static_cast<size_t>(i)]->plugin.get());
    EXPECT_FALSE(state.Record(i).active);
  }
  ASSERT_NE(state.ownBuffers, nullptr);
  EXPECT_FALSE(state.ownBuffers->empty());
  f.Destroy();
  // Only the third module reports at least the minimum, so only its record is a CountedRecord.
  EXPECT_EQ(Voice(*modules[2]).destroyed.load(), 1);
}

TEST(NModularVoices, ABusyModuleOrAFailingRecordLeavesOnlyTheBuiltRecordsToDestroy) {
  VoiceFixture f;
  Module* modules[3] = {&f.Add(), &f.Add(), &f.Add()};
  for (Module* module : modules)
    Voice(*module).recordSize = 48;
  f.Route();

  std::atomic<bool> held{false}, release{false};
  // Another thread holds the third module's processing lock while the state is built, so the host
  // cannot take that module.
  std::thread holder([&] {
    modules[2]->plugin->GetProcessingLock().Acquire(true, true, false);
    held.store(true);
    while (!release.load())
      std::this_thread::yield();
    modules[2]->plugin->GetProcessingLock().Release(true);
  });
  while (!held.load())
    std::this_thread::yield();
  f.Build();
  release.store(true);
  holder.join();
  EXPECT_EQ(f.State().builtCount, 2);
  // A state that is not complete is stamped one generation back, so it counts as stale and
  // InitProcessingState refuses it.
  EXPECT_EQ(f.State().stamp, f.host.GetRoutingGeneration() - 1);
  EXPECT_FALSE(f.host.InitProcessingState(Note(0, 60, 1.0), f.memory.data()));
  f.Destroy();
  EXPECT_EQ(Voice(*modules[0]).destroyed.load(), 1);
  EXPECT_EQ(Voice(*modules[1]).destroyed.load(), 1);
  // Destroying stops at builtCount: the third record was never built, so its destructor must not
  // run.
  EXPECT_EQ(Voice(*modules[2]).destroyed.load(), 0);

  // A record that fails half-way: the built ones are destroyed, the failure
  // passes on.
  Voice(*modules[2]).failConstruction = true;
  f.memory.assign(static_cast<size_t>(f.host.GetProcessingStateSize(nullptr)), 0);
  // No Destroy follows: the failing call has already ended the two records it built, which raises
  // their counts from 1 to 2.
  EXPECT_THROW(f.host.GetProcessingStateSize(f.memory.data()), std::bad_alloc);
  EXPECT_EQ(Voice(*modules[0]).destroyed.load(), 2);
  EXPECT_EQ(Voice(*modules[1]).destroyed.load(), 2);
}

TEST(NModularVoices, ARoutingChangeMakesEveryOldStateStale) {
  VoiceFixture f;
  f.Add();
  f.Route();
  f.Build();
  EXPECT_TRUE(f.host.InitProcessingState(Note(0, 60, 1.0), f.memory.data()));
  std::vector<float> buffer(64, 0.25f);
  float* channels[] = {buffer.data(), buffer.data()};
  EXPECT_EQ(f.host.ProcessModule(0, f.memory.data(), channels, channels, 64, true), 0);

  // A new module and a new routing set move the generation on, so the stamp in the old state no
  // longer matches.
  f.Add();
  f.Route();
  EXPECT_FALSE(f.host.InitProcessingState(Note(0, 60, 1.0), f.memory.data()));
  // 3 is the answer for a stale state, where a processed block gives 0. The state can still be
  // destroyed afterwards.
  EXPECT_EQ(f.host.ProcessModule(0, f.memory.data(), channels, channels, 64, true), 3);
  f.Destroy();
}

TEST(NModularVoices, TheNoteFilterFollowsTheModulesMIDISettings) {
  struct Case {
    const char* name;
    int32_t midiChannel;
    int32_t noteMin, noteMax;
    bool sustainHeld, acceptWhileHeld;
    int32_t velocityMin;
    bool bypassed;
    NMIDINoteEvent note;
    bool accepted;
  };
  // Channel setting 0 takes every channel and n takes index n - 1, so 3 matches index 2. Both ends
  // of the note range are included. Velocity 0.5 is 63.5 of 127 and rounds to 64, which passes a
  // minimum of 64 and fails 65.
  const Case cases[] = {
      {"any channel, channel 16", 0, 0, 127, false, true, 0, false, Note(15, 60, 1.0), true},
      {"channel 3, index 2", 3, 0, 127, false, true, 0, false, Note(2, 60, 1.0), true},
      {"channel 3, index 3", 3, 0, 127, false, true, 0, false, Note(3, 60, 1.0), false},
      {"below the range", 0, 60, 72, false, true, 0, false, Note(0, 59, 1.0), false},
      {"range's low end", 0, 60, 72, false, true, 0, false, Note(0, 60, 1.0), true},
      {"range's high end", 0, 60, 72, false, true, 0, false, Note(0, 72, 1.0), true},
      {"above the range", 0, 60, 72, false, true, 0, false, Note(0, 73, 1.0), false},
      {"held, accept-while-held off", 0, 0, 127, true, false, 0, false, Note(0, 60, 1.0), false},
      {"held, accept-while-held on", 0, 0, 127, true, true, 0, false, Note(0, 60, 1.0), true},
      {"released, held switch off", 0, 0, 127, false, false, 0, false, Note(0, 60, 1.0), true},
      {"velocity 0.5 against 64", 0, 0, 127, false, true, 64, false, Note(0, 60, 0.5), true},
      {"velocity 0.5 against 65", 0, 0, 127, false, true, 65, false, Note(0, 60, 0.5), false},
      {"bypassed", 0, 0, 127, false, true, 0, true, Note(0, 60, 1.0), false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    VoiceFixture f;
    Module& module = f.Add();
    module.midiChannel = test.midiChannel;
    module.noteMin = test.noteMin;
    module.noteMax = test.noteMax;
    module.acceptWhileHeld = test.acceptWhileHeld;
    module.velocityMin = test.velocityMin;
    module.plugin->SetBypass(test.bypassed);
    // The pedal state belongs to the host, while acceptWhileHeld belongs to each module; a note is
    // refused only when the pedal is down and the switch is off.
    f.host.sustainDown = test.sustainHeld;
    f.Route();
    f.Build();
    // The voice starts even when its only module turns the note down; the refusal shows only in
    // the record's active flag.
    EXPECT_TRUE(f.host.InitProcessingState(test.note, f.memory.data()));
    EXPECT_EQ(f.State().Record(0).active, test.accepted);
    // The filter comes before the module, so a rejected note never reaches the module's own
    // InitProcessingState.
    EXPECT_EQ(Voice(module).starts, test.accepted ? 1 : 0);
    f.Destroy();
  }
}

TEST(NModularVoices, AModuleThatRefusesTheVoiceStaysSilentWithoutFailingTheOthers) {
  VoiceFixture f;
  Module& refusing = f.Add();
  Module& playing = f.Add();
  Voice(refusing).startResult = false;
  // The two modules run one after the other. If the refusing one played as well, the output would
  // be 5 x 2 = 10 times the input instead of 2 times.
  Recorder(refusing).gain = 5.0f;
  Recorder(playing).gain = 2.0f;
  f.Route();
  f.Build();
  EXPECT_TRUE(f.host.InitProcessingState(Note(0, 60, 1.0), f.memory.data()));
  EXPECT_FALSE(f.State().Record(0).active);
  EXPECT_TRUE(f.State().Record(1).active);
  // The inactive module passes its input on; the active one plays.
  BusBlock block(f.host, 1, 1, 64);
  EXPECT_EQ(
      f.host.ProcessModule(0, f.memory.data(), block.Inputs(), block.outputs.data(), 64, true), 0);
  EXPECT_FLOAT_EQ(block.Out(0, 0), 2.0f * block.In(0, 0));
  EXPECT_FLOAT_EQ(block.Out(0, 1), 2.0f * block.In(0, 1));
  f.Destroy();
}

// The host passes each of the four voice events to the modules whose record
// took the voice, with its argument and the module's own record; a module
// that refused the voice and a state left stale by a routing change get none.
TEST(NModularVoices, VoiceEventsReachEveryModuleThatTookTheVoiceWithItsOwnRecord) {
  VoiceFixture f;
  Module* modules[3] = {&f.Add(), &f.Add(), &f.Add()};
  Voice(*modules[1]).startResult = false;
  f.Route();
  f.Build();
  ASSERT_TRUE(f.host.InitProcessingState(Note(0, 60, 1.0), f.memory.data()));
  int argument = 0;
  f.host.VoiceEventA(&argument, f.memory.data());
  f.host.VoiceEventB(&argument, f.memory.data());
  f.host.VoiceEventC(&argument, f.memory.data());
  f.host.VoiceEventD(&argument, f.memory.data());
  // Modules 0 and 2 took the voice; module 1 refused it through startResult and is checked
  // separately below.
  for (int32_t i : {0, 2}) {
    void* record = &f.State().Record(i);
    const std::vector<VoiceModule::Event> expected = {{'A', &argument, record},
                                                      {'B', &argument, record},
                                                      {'C', &argument, record},
                                                      {'D', &argument, record}};
    EXPECT_EQ(Voice(*modules[i]).events, expected) << "module " << i;
  }
  EXPECT_TRUE(Voice(*modules[1]).events.empty());

  // A null state must be accepted and reach no module.
  f.host.VoiceEventA(&argument, nullptr);
  f.Add();
  f.Route();
  f.host.VoiceEventB(&argument, f.memory.data());
  // The counts stay at the four events from before: neither the call without a state nor the one
  // with the stale state added any.
  const size_t counts[] = {4, 0, 4};
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(Voice(*modules[i]).events.size(), counts[i])
        << "no state, or a stale one: module " << i;
  f.Destroy();
}

TEST(NModularVoices, AVoiceWithoutProcessorsCopiesTheBusesTheHostHas) {
  // Three input buses and two outputs, with no module placed: buses 0 and 1 are copied and the
  // third input has nowhere to go. An output left unwritten would still hold kGarbage.
  VoiceFixture f(3, 2);
  f.Build();
  BusBlock block(f.host, 3, 2, 64);
  EXPECT_EQ(
      f.host.ProcessModule(0, f.memory.data(), block.Inputs(), block.outputs.data(), 64, true), 0);
  for (int32_t b = 0; b < 2; ++b)
    for (int32_t c = 0; c < 2; ++c)
      EXPECT_FLOAT_EQ(block.Out(b, c), block.In(b, c)) << b << " " << c;
  f.Destroy();
}

TEST(NModularVoices, VariedBlocksAndVoicesOver45ModulesAllocateNothingOnTheAudioThread) {
  VoiceFixture f;
  f.host.SetUp(2, 4096);
  for (int32_t k = 0; k < 45; ++k) {
    // Fills six lanes row by row; the last module, k = 44, lands in lane 2, row 7.
    Module& module = f.host.Place(f.type, k % 6, k / 6);
    Voice(module).recordSize = k % 3 == 0 ? 64 : 0;
    // Every fifth module takes notes from 64 up only, so the voices on 40, 50 and 60 leave nine
    // modules inactive and the one on 70 plays them all.
    module.noteMin = k % 5 == 0 ? 64 : 0;
    module.plugin->SetupSubPlugin(*module.plugin, false);
  }
  f.host.Setup();
  f.Route();
  constexpr int kVoices = 4;
  std::vector<std::vector<unsigned char>> voices(kVoices);
  // Starts or restarts voice v. The old state is destroyed before assign overwrites its bytes; on
  // the first start the vector is empty and there is nothing to end.
  const auto start = [&](size_t v, int32_t note) {
    std::vector<unsigned char>& memory = voices[v];
    if (!memory.empty())
      reinterpret_cast<NModularVoiceState*>(memory.data())->~NModularVoiceState();
    memory.assign(static_cast<size_t>(f.host.GetProcessingStateSize(nullptr)), 0);
    f.host.GetProcessingStateSize(memory.data());
    EXPECT_TRUE(f.host.InitProcessingState(Note(0, note, 0.8), memory.data()));
  };
  for (size_t v = 0; v < kVoices; ++v)
    start(v, 40 + static_cast<int32_t>(v) * 10);

  std::vector<float> in(4096, 0.25f), left(4096), right(4096);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {left.data(), right.data()};
  int64_t allocations = 0;
  uint32_t seed = 7;
  for (int block = 0; block < 1000; ++block) {
    seed = seed * 1103515245u + 12345u;
    // Gives lengths from 0 to 4096, both included, the same in each run. The shift drops the low
    // bits, which repeat quickly in this kind of generator.
    const auto samples = static_cast<int32_t>((seed >> 8) % 4097);
    // Every 50 blocks one voice restarts, in turn: block 49 restarts voice 0 on note 79, block 99
    // voice 1 on note 69. This stays outside the measured part because building a state may
    // allocate.
    if (block % 50 == 49) start(static_cast<size_t>(block / 50 % kVoices), 30 + block % 60);
    allocations += allocationtest::AllocationsDuring([&] {
      f.host.ProcessBlock(inputs, outputs, samples, nullptr);
      // Readies the host for voice blocks of this length before the voices run, all of them on the
      // same routing set.
      f.host.PrepareBlock(samples);
      for (auto& voice : voices)
        EXPECT_EQ(f.host.ProcessModule(0, voice.data(), inputs, outputs, samples, block % 2 == 0),
                  0);
    });
  }
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  // The vectors free only bytes, so each state is ended by hand while the modules its records
  // refer to still exist.
  for (auto& voice : voices)
    reinterpret_cast<NModularVoiceState*>(voice.data())->~NModularVoiceState();
}

} // namespace
