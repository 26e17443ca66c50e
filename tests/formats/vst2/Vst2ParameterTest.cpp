// Parameters, their texts, chunks, speaker arrangements, rate and resume.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "Vst2Fixture.h"
#include "WaitUntil.h"

namespace vst2test {
namespace {

TEST_F(Vst2Test, SetParameterClampsAndIgnoresWhatIsNoValue) {
  ASSERT_NE(Open(), nullptr);
  Start();
  const struct {
    int32_t index;
    float value;
    float expected;
  } cases[] = {{0, 1.5f, 1.0f},
               {0, -0.5f, 0.0f},
               {0, 0.75f, 0.75f},
               {0, std::numeric_limits<float>::quiet_NaN(), 0.75f},
               {0, std::numeric_limits<float>::infinity(), 1.0f},
               {1, -std::numeric_limits<float>::infinity(), 0.0f},
               {3, 0.2f, 0.0f},
               {-1, 0.2f, 0.0f}};
  for (const auto& c : cases) {
    effect->setParameter(effect, c.index, c.value);
    Process(16);
    EXPECT_EQ(effect->getParameter(effect, c.index), c.expected) << c.index << " " << c.value;
  }
}

// The host answers the adapter's automation with setParameter of its own.
TEST_F(Vst2Test, TheHostsEchoInsideAnEditChangesNothing) {
  ASSERT_NE(Open(), nullptr);
  Start();
  // The echo runs inside the adapter's own call to the host, on the same thread, before
  // PerformEdit has returned.
  host.onAutomate = [](AEffect* self, int32_t index, float) {
    self->setParameter(self, index, 0.9f);
  };
  // PerformEdit reports 0.3 to the host. The value read afterwards is still the starting 0.5, so
  // neither the reported 0.3 nor the echoed 0.9 has reached the parameter.
  Adapter().PerformEdit(0, 0.3);
  Process(16);
  EXPECT_EQ(effect->getParameter(effect, 0), 0.5f);
  const auto automated = host.Calls(audioMasterAutomate);
  ASSERT_EQ(automated.size(), 1u);
  EXPECT_EQ(automated[0].index, 0);
  EXPECT_FLOAT_EQ(automated[0].opt, 0.3f);
  // The suppression is a count and must be back at 0 once the edit is over; the 0.9 set below
  // shows that host changes get through again.
  EXPECT_EQ(Plugin().GetAutomationSuppression(), 0);
  // Afterwards the host's changes apply again.
  effect->setParameter(effect, 0, 0.9f);
  Process(16);
  EXPECT_EQ(effect->getParameter(effect, 0), 0.9f);
}

TEST_F(Vst2Test, EditGesturesAndDisplayUpdatesReachTheHost) {
  ASSERT_NE(Open(), nullptr);
  Adapter().BeginEdit(2);
  Adapter().EndEdit(2);
  Adapter().UpdateParameterNames();
  Adapter().NotifyPresetChanged();
  ASSERT_EQ(host.Count(audioMasterBeginEdit), 1);
  EXPECT_EQ(host.Calls(audioMasterBeginEdit)[0].index, 2);
  ASSERT_EQ(host.Count(audioMasterEndEdit), 1);
  EXPECT_EQ(host.Calls(audioMasterEndEdit)[0].index, 2);
  // One update comes from the changed names and one from the changed preset.
  EXPECT_EQ(host.Count(audioMasterUpdateDisplay), 2);
}

// A control's gesture ended on one thread while its begin still waits in
// the host on another reaches the host as begin, then end: the ending
// thread returns at once, and the waiting one hands the end on.
std::atomic<bool> gBeginWaits{false};
std::atomic<bool> gBeginMayReturn{false};
std::mutex gEditOrderLock;
std::vector<int32_t> gEditOrder;

// The host takes a begin only once it may return (its own lock, say), and
// logs the edits in the order it took them.
void HoldBeginInTheHost(int32_t opcode) {
  if (opcode != audioMasterBeginEdit && opcode != audioMasterEndEdit) return;
  if (opcode == audioMasterBeginEdit) {
    // The flag goes up before the wait, so the test knows the begin is inside the host. The opcode
    // is logged only after the wait, so an end that overtook the begin would stand first in
    // gEditOrder.
    gBeginWaits = true;
    while (!gBeginMayReturn)
      std::this_thread::yield();
  }
  const std::lock_guard<std::mutex> hold(gEditOrderLock);
  gEditOrder.push_back(opcode);
}

TEST_F(Vst2Test, AGestureEndedBesideItsBeginWaitingInTheHostReachesItInOrder) {
  ASSERT_NE(Open(), nullptr);
  // These globals outlive the test, so a repeated run in the same process would otherwise start
  // with the begin already let go and old entries in the log.
  gBeginWaits = gBeginMayReturn = false;
  gEditOrder.clear();
  host.onCall = &HoldBeginInTheHost;
  NParameterGestureData touch;
  touch.gesture = NAudioPluginInterface::kGestureTouched;
  std::thread toucher([&] { Adapter().TouchAutomation(2, touch); });
  ASSERT_TRUE(WaitUntil([] { return gBeginWaits.load(); }));
  NParameterGestureData release;
  release.gesture = NAudioPluginInterface::kGestureReleased;
  // This must return while the begin is still held: the flag that lets the begin go is set only on
  // the next line, so an end that waited for its begin would hang here.
  Adapter().TouchAutomation(2, release);
  gBeginMayReturn = true;
  // After the join both edits are in the log, and it can be read without its lock.
  toucher.join();
  host.onCall = nullptr;
  EXPECT_EQ(gEditOrder, (std::vector<int32_t>{audioMasterBeginEdit, audioMasterEndEdit}));
  ASSERT_EQ(host.Count(audioMasterEndEdit), 1);
  EXPECT_EQ(host.Calls(audioMasterEndEdit)[0].index, 2);
}

// While another thread holds the parameter lock (a set-up, a state load)
// the readers answer at once: the value last known, and the texts last read.
TEST_F(Vst2Test, ABusyParameterLockGivesTheLastValueAndTheLastTexts) {
  ASSERT_NE(Open(), nullptr);
  Start();
  // These first reads, made with the lock free, are the values and texts that the same reads must
  // give again while the lock is held.
  EXPECT_EQ(effect->getParameter(effect, 0), 0.5f);
  EXPECT_EQ(Text(effGetParamName, 0), "Gain");
  EXPECT_EQ(Text(effGetParamLabel, 0), "dB");
  EXPECT_EQ(Text(effGetParamDisplay, 0), "50");
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread holder([&] {
    Plugin().GetParameterLock().Acquire(true, true, false);
    held.store(true);
    while (!release.load())
      std::this_thread::yield();
    Plugin().GetParameterLock().Release(true);
  });
  WaitUntil([&] { return held.load(); });
  EXPECT_EQ(effect->getParameter(effect, 0), 0.5f);
  EXPECT_EQ(Text(effGetParamName, 0), "Gain");
  EXPECT_EQ(Text(effGetParamLabel, 0), "dB");
  EXPECT_EQ(Text(effGetParamDisplay, 0), "50");
  // A name never asked for before: the one read at the set-up.
  const std::string other = Text(effGetParamName, 1);
  // The lock is let go before the name is checked, because the comparison below reads the name
  // once more, now with the lock free, and the two must agree.
  release.store(true);
  holder.join();
  EXPECT_NE(other, "");
  EXPECT_EQ(other, Text(effGetParamName, 1));
  EXPECT_EQ(effect->getParameter(effect, 0), 0.5f);
}

// Each text stays inside its field: the bytes past it are the host's.
TEST_F(Vst2Test, EveryTextKeepsItsBoundWithTheZero) {
  ASSERT_NE(Open(), nullptr);
  // The bound counts the closing zero: a field of 24 holds 23 characters, as in
  // "Band1LowShelfFrequOffse", and a label field of 8 just holds "Percent". An index without a
  // parameter gives an empty text.
  const struct {
    int32_t opcode;
    int32_t index;
    size_t bound;
    const char* expected;
  } cases[] = {
      {effGetParamName, 1, 24, "Band1LowShelfFrequOffse"},
      {effGetParamDisplay, 2, 24, "a value text far longer"},
      {effGetParamLabel, 2, 8, "Percent"},
      {effGetParamName, 3, 24, ""},
      {effGetParamDisplay, 7, 24, ""},
      {effGetParamLabel, -1, 8, ""},
      {effGetEffectName, 0, 32, "Orvela"},
      {effGetVendorString, 0, 64, "Vantorix"},
      {effGetProductString, 0, 64, "Orvela"},
  };
  for (const auto& c : cases) {
    char buffer[128];
    // The buffer is larger than the largest bound, 64, and filled with a byte other than zero, so
    // both a missing end and a write past the bound show up.
    std::memset(buffer, 0x7F, sizeof buffer);
    Dispatch(c.opcode, c.index, 0, buffer);
    EXPECT_STREQ(buffer, c.expected) << c.opcode << " " << c.index;
    for (size_t i = c.bound; i < sizeof buffer; ++i)
      ASSERT_EQ(buffer[i], 0x7F) << c.opcode << " wrote byte " << i;
  }
  // The program name is an option taken at creation, so it needs a second Open, which closes the
  // first instance.
  gOptions.programName = "a program name that goes on and on";
  ASSERT_NE(Open(), nullptr);
  char buffer[64];
  std::memset(buffer, 0x7F, sizeof buffer);
  Dispatch(effGetProgramName, 0, 0, buffer);
  EXPECT_STREQ(buffer, "a program name that goe");
  for (size_t i = 24; i < sizeof buffer; ++i)
    ASSERT_EQ(buffer[i], 0x7F);
}

TEST_F(Vst2Test, ChunksRestoreTheStateAsPresetAndAsBank) {
  ASSERT_NE(Open(), nullptr);
  Start();
  // Round 0 saves and loads a bank, round 1 a preset; both must bring back the same value.
  for (int32_t isPreset : {0, 1}) {
    effect->setParameter(effect, 0, 0.25f);
    Process(16);
    void* data = nullptr;
    const intptr_t size = Dispatch(effGetChunk, isPreset, 0, &data);
    ASSERT_GT(size, 0);
    ASSERT_NE(data, nullptr);
    // The bytes are copied out at once, so the test does not depend on how long the effect keeps
    // its chunk memory unchanged over the calls that follow.
    const std::vector<uint8_t> saved(static_cast<uint8_t*>(data),
                                     static_cast<uint8_t*>(data) + size);
    // Moving the value away to 0.8 gives the chunk something to restore; without it the 0.25
    // expected below would hold even if effSetChunk did nothing.
    effect->setParameter(effect, 0, 0.8f);
    Process(16);
    ASSERT_EQ(effect->getParameter(effect, 0), 0.8f);
    // The effect gets a copy, so the bytes in saved stay the reference for the comparison below.
    std::vector<uint8_t> copy = saved;
    EXPECT_EQ(Dispatch(effSetChunk, isPreset, static_cast<intptr_t>(copy.size()), copy.data()), 1);
    Process(16);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.25f) << isPreset;
    // A chunk of one kind reads back as the other.
    void* again = nullptr;
    const intptr_t size2 = Dispatch(effGetChunk, 1 - isPreset, 0, &again);
    EXPECT_EQ(
        std::vector<uint8_t>(static_cast<uint8_t*>(again), static_cast<uint8_t*>(again) + size2),
        saved);
  }
  EXPECT_TRUE(gBoxes.empty());
}

TEST_F(Vst2Test, AForeignChunkAnswersZeroAndKeepsTheState) {
  ASSERT_NE(Open(), nullptr);
  Start();
  effect->setParameter(effect, 0, 0.25f);
  Process(16);
  void* data = nullptr;
  const intptr_t size = Dispatch(effGetChunk, 0, 0, &data);
  // Half of a genuine chunk starts like a valid state and then breaks off, which the plainly
  // foreign text does not cover.
  std::vector<uint8_t> truncated(static_cast<uint8_t*>(data),
                                 static_cast<uint8_t*>(data) + size / 2);
  char foreign[] = "not a state at all";
  // Pointer and size are wrong separately: 12 bytes at null, and a size of 0 or -5 at a valid
  // address. Both have to be checked before a byte is read.
  const struct {
    void* bytes;
    intptr_t size;
  } cases[] = {{foreign, sizeof foreign},
               {truncated.data(), static_cast<intptr_t>(truncated.size())},
               {foreign, 0},
               {nullptr, 12},
               {foreign, -5}};
  for (const auto& c : cases)
    EXPECT_EQ(Dispatch(effSetChunk, 0, c.size, c.bytes), 0) << c.size;
  Process(16);
  EXPECT_EQ(effect->getParameter(effect, 0), 0.25f);
  // At least one refusal raises a message box; how many of the five do is left open.
  EXPECT_GE(gBoxes.size(), 1u);
}

TEST_F(Vst2Test, GetChunkAnswersZeroWhenTheStateCannotBeSaved) {
  gOptions.failStore = true;
  ASSERT_NE(Open(), nullptr);
  // The pointer starts as something other than null, so the null expected below proves that the
  // effect wrote it.
  void* data = &host;
  EXPECT_EQ(Dispatch(effGetChunk, 0, 0, &data), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(gBoxes.size(), 1u);
}

TEST_F(Vst2Test, SpeakerArrangementsWithinTheLayoutAreTaken) {
  // With one input bus the whole layout is two inputs and two outputs, so mono in is a part of it
  // and three channels are beyond it.
  gOptions.inputBuses = 1;
  ASSERT_NE(Open(), nullptr);
  VstSpeakerArrangement mono = Arrangement(1);
  VstSpeakerArrangement stereo = Arrangement(2);
  VstSpeakerArrangement wide = Arrangement(3);
  VstSpeakerArrangement negative = Arrangement(-1);
  // The input arrangement travels as an integer in the value argument, the output arrangement in
  // the pointer argument.
  const auto set = [&](VstSpeakerArrangement* in, VstSpeakerArrangement* out) {
    return Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(in), out);
  };
  EXPECT_EQ(set(&mono, &stereo), 1);
  EXPECT_FALSE(Adapter().IsFullLayout());
  EXPECT_EQ(Adapter().GetHostInputCount(), 1);
  EXPECT_EQ(Adapter().GetHostOutputCount(), 2);
  // Refused: nothing changes.
  EXPECT_EQ(set(&wide, &stereo), 0);
  EXPECT_EQ(set(&stereo, &wide), 0);
  EXPECT_EQ(set(&stereo, nullptr), 0);
  // Arrangement marks every count but 1 as stereo, so -1 and 3 carry a plausible type and have to
  // be refused by their channel count.
  EXPECT_EQ(set(&negative, &stereo), 0);
  // Still the mono input accepted before the four refusals.
  EXPECT_EQ(Adapter().GetHostInputChannels(), 1);
  EXPECT_FALSE(Adapter().IsFullLayout());
  EXPECT_EQ(set(&stereo, &stereo), 1);
  EXPECT_TRUE(Adapter().IsFullLayout());
  EXPECT_EQ(Adapter().GetHostInputCount(), 2);
  // No input arrangement: no inputs.
  EXPECT_EQ(set(nullptr, &mono), 1);
  EXPECT_EQ(Adapter().GetHostInputChannels(), 0);
  EXPECT_EQ(Adapter().GetHostInputCount(), 0);
  EXPECT_EQ(Adapter().GetHostOutputCount(), 1);
}

TEST_F(Vst2Test, RatesOf100HzAndBelowOnlyReachTheBase) {
  ASSERT_NE(Open(), nullptr);
  Start(48000);
  // 50 is stored as the adapter's rate, but the plugin stays at 48000; the later 96000 reaches the
  // plugin again.
  Dispatch(effSetSampleRate, 0, 0, nullptr, 50.0f);
  EXPECT_EQ(Adapter().getSampleRate(), 50.0f);
  EXPECT_EQ(Plugin().GetSampleRate(), 48000.0);
  Dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
  EXPECT_EQ(Plugin().GetSampleRate(), 96000.0);
}

TEST_F(Vst2Test, TheOfflineLevelSwitchesThePluginUnlessTheHostIsExcepted) {
  for (const char* product : {"Fake Host", "Dream II"}) {
    host.product = product;
    host.processLevel.store(kVstProcessLevelOffline);
    ASSERT_NE(Open(), nullptr);
    // The level was set to offline before this call, so setting the rate is enough to switch the
    // plugin. For the excepted product the same level leaves it in realtime.
    Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    EXPECT_EQ(Plugin().IsOffline(), std::string(product) == "Fake Host") << product;
    host.processLevel.store(kVstProcessLevelRealtime);
    // A resume under a realtime level leaves either product's plugin out of offline mode.
    Dispatch(effMainsChanged, 0, 1);
    EXPECT_FALSE(Plugin().IsOffline());
  }
}

TEST_F(Vst2Test, ResumeAsksForMIDIOnlyWhenThePluginTakesIt) {
  for (bool midi : {false, true}) {
    gOptions.takesMIDI = midi;
    ASSERT_NE(Open(), nullptr);
    // Calls logged while the instance was opened are dropped, so the count covers only what Start
    // causes.
    host.Clear();
    Start();
    EXPECT_EQ(host.Count(audioMasterWantMidi), midi ? 1 : 0);
  }
}

TEST_F(Vst2Test, InitialDelayIsTheLatencyAndChangesAreAnnounced) {
  gOptions.latency = 64;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(effect->initialDelay, 64);
  EXPECT_EQ(host.Count(audioMasterIOChanged), 0);
  // Reporting the latency already in force, 64, announces nothing. The change to 128 updates the
  // record and calls the host once.
  Adapter().ReportLatency(64);
  EXPECT_EQ(host.Count(audioMasterIOChanged), 0);
  Adapter().ReportLatency(128);
  EXPECT_EQ(effect->initialDelay, 128);
  EXPECT_EQ(host.Count(audioMasterIOChanged), 1);
  EXPECT_EQ(Adapter().GetReportedLatency(), 128);
}

} // namespace
} // namespace vst2test

namespace vst2test {
namespace {

// A chunk carried to a fresh instance makes it render as the one it came from.
TEST_F(Vst2Test, AFreshInstanceWithTheChunkRendersTheSame) {
  ASSERT_NE(Open(), nullptr);
  Start();
  effect->setParameter(effect, 0, 0.2f);
  // This block lets the new value take effect before the render that is kept; the second instance
  // gets a block of the same length after its chunk.
  Process(16);
  const std::vector<float> first = Process(64, 0.3f);
  void* data = nullptr;
  const intptr_t size = Dispatch(effGetChunk, 0, 0, &data);
  std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  // Open closes the first instance, which is why the chunk was copied out before it.
  ASSERT_NE(Open(), nullptr);
  Start();
  ASSERT_EQ(Dispatch(effSetChunk, 0, size, chunk.data()), 1);
  Process(16);
  // Samples are compared exactly, on both channels.
  EXPECT_EQ(Process(64, 0.3f), first);
}

} // namespace
} // namespace vst2test
