// processReplacing with its transport and channel mapping, MIDI both ways,
// and the host's checklist: block sizes, rates, allocation, threads.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "WaitUntil.h"
#include "Vst2Fixture.h"
#include "formats/NFormatPluginCreator.h"
#include "formats/vst2/NVST2Dispatch.h"

namespace vst2test {
namespace {

// The fields not set here are zero. Status bytes such as 0x90 do not fit a signed char, but the
// cast keeps their bits, which is what the receiver reads.
VstMidiEvent Midi(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = sizeof(VstMidiEvent);
  event.deltaFrames = deltaFrames;
  event.midiData[0] = static_cast<char>(status);
  event.midiData[1] = static_cast<char>(data1);
  event.midiData[2] = static_cast<char>(data2);
  return event;
}

// A host's event list of up to 1100 events.
struct EventList {
  // The members must stay in this order, count, reserved, then the pointers, because Get passes
  // the struct off as a VstEvents, whose own array is declared much shorter.
  int32_t numEvents = 0;
  intptr_t reserved = 0;
  VstEvent* events[1100] = {};

  // Nothing checks the room here, so a caller stays within 1100 events; setting numEvents back to
  // 0 reuses the list.
  void Add(void* event) { events[numEvents++] = static_cast<VstEvent*>(event); }
  VstEvents* Get() { return reinterpret_cast<VstEvents*>(this); }
};

TEST_F(Vst2Test, NoFramesOrNoOutputsDoNothing) {
  gOptions.takesMIDI = true;
  ASSERT_NE(Open(), nullptr);
  Start();
  VstMidiEvent note = Midi(3, 0x90, 60, 100);
  EventList list;
  list.Add(&note);
  // The note waits in the queue while the three empty calls below go by. They must neither deliver
  // nor drop it, and the block of 8 frames at the end, which covers its offset of 3, receives it.
  EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, list.Get()), 1);
  // Clearing the log here means the zero counts below speak only of the three calls that must do
  // nothing.
  host.Clear();
  float buffer[4] = {};
  float* channels[2] = {buffer, buffer};
  effect->processReplacing(effect, channels, channels, 0);
  effect->processReplacing(effect, channels, nullptr, 4);
  effect->processReplacing(effect, channels, channels, -4);
  EXPECT_EQ(host.Count(audioMasterGetTime), 0);
  EXPECT_EQ(host.Count(audioMasterGetCurrentProcessLevel), 0);
  EXPECT_EQ(Plugin().Blocks(), 0);
  EXPECT_EQ(Plugin().NoteCount(), 0);
  Process(8);
  EXPECT_EQ(Plugin().NoteCount(), 1);
}

TEST_F(Vst2Test, TransportFollowsTheHostsTimeInfo) {
  ASSERT_NE(Open(), nullptr);
  Start();
  // The cycle flag is left out on purpose of the valid bits listed here, as the cycle cases below
  // set their flags themselves.
  constexpr int32_t kAll =
      kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid | kVstTransportPlaying;
  const struct {
    const char* name;
    // What the host reports. Its bar start is snapped to the nearest whole beat unit: with 4/4 the
    // unit is 1 quarter, so 3.3 becomes 3.0; with 6/8 it is 0.5, so 3.3 becomes 3.5.
    VstTimeInfo info;
    // Offline counts as playing even without the host's playing flag. At sample 0 with position 0
    // both positions are still unknown, while at sample 480 they are taken.
    bool offline;
    // What the adapter makes of it, with -1 for unknown. Tempo, position, bar start and signature
    // need their flag; the sample position does not. A signature with numerator 0 falls back to
    // 4/4 as a whole. The cycle goes by its ends and not by its flag: 8 to 8 with the flag is
    // none, 8 to 16 without it is taken. NaN and infinity become -1.
    NTransportInfo expected;
  } cases[] = {
      {"4/4 at 3.3",
       {1000, 48000, 0, 5.5, 120, 3.3, 0, 0, 4, 4, 0, 0, 0, kAll},
       false,
       {120, 5.5, 3.0, 1000, 4, 4, -1, -1, NTransportInfo::kPlaying}},
      {"6/8 at 3.3",
       {1000, 48000, 0, 5.5, 120, 3.3, 0, 0, 6, 8, 0, 0, 0, kAll},
       false,
       {120, 5.5, 3.5, 1000, 6, 8, -1, -1, NTransportInfo::kPlaying}},
      {"numerator 0",
       {0.4, 48000, 0, 1, 90, 0, 0, 0, 0, 8, 0, 0, 0, kAll},
       false,
       {90, 1, 0, 0, 4, 4, -1, -1, NTransportInfo::kPlaying}},
      {"tempo 0.5",
       {0, 48000, 0, 0, 0.5, 0, 0, 0, 4, 4, 0, 0, 0, kVstTempoValid},
       false,
       {-1, -1, -1, 0, 4, 4, -1, -1, 0}},
      {"flags off",
       {10, 48000, 0, 2, 100, 1, 0, 0, 3, 4, 0, 0, 0, 0},
       false,
       {-1, -1, -1, 10, 4, 4, -1, -1, 0}},
      {"cycle 8 to 8",
       {0, 48000, 0, 0, 0, 0, 8, 8, 4, 4, 0, 0, 0, kVstCyclePosValid},
       false,
       {-1, -1, -1, 0, 4, 4, -1, -1, 0}},
      {"cycle 8 to 16",
       {0, 48000, 0, 0, 0, 0, 8, 16, 4, 4, 0, 0, 0, 0},
       false,
       {-1, -1, -1, 0, 4, 4, 8, 16, 0}},
      {"offline at 0",
       {0, 48000, 0, 0, 120, 0, 0, 0, 4, 4, 0, 0, 0, kVstPpqPosValid},
       true,
       {-1, -1, -1, -1, 4, 4, -1, -1, NTransportInfo::kPlaying}},
      {"offline later",
       {480, 48000, 0, 0.5, 120, 0, 0, 0, 4, 4, 0, 0, 0, kVstPpqPosValid},
       true,
       {-1, 0.5, -1, 480, 4, 4, -1, -1, NTransportInfo::kPlaying}},
      {"not a number",
       {NAN, 48000, 0, NAN, NAN, INFINITY, NAN, INFINITY, 4, 4, 0, 0, 0, kAll},
       false,
       {-1, -1, -1, -1, 4, 4, -1, -1, NTransportInfo::kPlaying}},
  };
  for (const auto& c : cases) {
    VstTimeInfo info = c.info;
    host.timeInfo = &info;
    host.processLevel.store(c.offline ? kVstProcessLevelOffline : kVstProcessLevelRealtime);
    // The log is emptied in each round, so the single time request checked below belongs to this
    // block.
    host.Clear();
    Process(32);
    const NTransportInfo& t = Adapter().GetTransport();
    EXPECT_EQ(t.tempo, c.expected.tempo) << c.name;
    EXPECT_EQ(t.position, c.expected.position) << c.name;
    EXPECT_DOUBLE_EQ(t.barStart, c.expected.barStart) << c.name;
    EXPECT_EQ(t.samplePosition, c.expected.samplePosition) << c.name;
    EXPECT_EQ(t.numerator, c.expected.numerator) << c.name;
    EXPECT_EQ(t.denominator, c.expected.denominator) << c.name;
    EXPECT_EQ(t.cycleStart, c.expected.cycleStart) << c.name;
    EXPECT_EQ(t.cycleEnd, c.expected.cycleEnd) << c.name;
    // Only the playing bit is compared; other flags may be set as well.
    EXPECT_EQ(t.flags & NTransportInfo::kPlaying, c.expected.flags) << c.name;
    const auto asked = host.Calls(audioMasterGetTime);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].value, 16071);
  }
  // The pointer still names the last round's copy, which ended with the loop, so it is cleared
  // before another block runs. Without time info the position is unknown again and nothing plays.
  host.timeInfo = nullptr;
  host.processLevel.store(kVstProcessLevelRealtime);
  Process(32);
  EXPECT_EQ(Adapter().GetTransport().position, -1);
  EXPECT_EQ(Adapter().GetTransport().flags & NTransportInfo::kPlaying, 0);
}

// The offline switch the audio thread sees is set up on the next main-thread
// entry, never inside the block.
TEST_F(Vst2Test, AnOfflineSwitchSeenInABlockAppliesOnTheMainThread) {
  ASSERT_NE(Open(), nullptr);
  Start();
  host.processLevel.store(kVstProcessLevelOffline);
  Process(32);
  EXPECT_FALSE(Plugin().IsOffline());
  Dispatch(effEditIdle);
  EXPECT_TRUE(Plugin().IsOffline());
}

TEST_F(Vst2Test, MIDIEventsArriveInOrderAndSysExIsSkipped) {
  gOptions.takesMIDI = true;
  ASSERT_NE(Open(), nullptr);
  Start();
  VstMidiEvent first = Midi(5, 0x90, 60, 100);
  VstMidiEvent second = Midi(10, 0x90, 62, 100);
  VstMidiEvent third = Midi(20, 0x91, 64, 100);
  // A system exclusive event at offset 7, between the notes at 5 and 10, so skipping it must not
  // disturb the notes around it.
  struct {
    int32_t type = kVstSysExType;
    int32_t byteSize = 48;
    int32_t deltaFrames = 7;
    int32_t flags = 0;
    int32_t dumpBytes = 3;
    intptr_t resvd1 = 0;
    const char* dump = "\xF0\x7E\xF7";
    intptr_t resvd2 = 0;
  } sysex;
  EventList list;
  list.Add(&first);
  list.Add(&sysex);
  list.Add(&second);
  // A null entry is passed over like the system exclusive one, and the note behind it still
  // arrives.
  list.Add(nullptr);
  list.Add(&third);
  EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, list.Get()), 1);
  // An empty list is accepted too and leaves the events queued before it in place.
  EventList empty;
  EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, empty.Get()), 1);
  Process(64);
  ASSERT_EQ(Plugin().NoteCount(), 3);
  const int32_t positions[3] = {5, 10, 20};
  const int32_t notes[3] = {60, 62, 64};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Plugin().NoteAt(i).position, positions[i]);
    EXPECT_EQ(Plugin().NoteAt(i).note, notes[i]);
  }
  // A second block delivers nothing more, since the first one used up the queue.
  Process(64);
  EXPECT_EQ(Plugin().NoteCount(), 3);
}

TEST_F(Vst2Test, ThePluginsMIDIReachesTheHostAtTheEndOfTheBlock) {
  gOptions.sendsMIDI = true;
  ASSERT_NE(Open(), nullptr);
  Start();
  Process(40);
  const auto received = host.MidiReceived();
  ASSERT_EQ(received.size(), 2u);
  // Both events travel in one call to the host.
  EXPECT_EQ(host.Count(audioMasterProcessEvents), 1);
  EXPECT_EQ(received[0].deltaFrames, 0);
  // In a block of 40 frames the last offset is 39.
  EXPECT_EQ(received[1].deltaFrames, 39);
  const uint8_t first[4] = {0xB0, 7, 100, 0};
  const uint8_t last[4] = {0xB1, 10, 64, 0};
  EXPECT_EQ(std::memcmp(received[0].bytes, first, 4), 0);
  EXPECT_EQ(std::memcmp(received[1].bytes, last, 4), 0);
  for (const auto& event : received) {
    EXPECT_EQ(event.type, kVstMidiType);
    EXPECT_EQ(event.byteSize, 32);
  }
}

TEST_F(Vst2Test, AMonoTrackFeedsBothChannelsAndTakesTheirOutput) {
  ASSERT_NE(Open(), nullptr);
  VstSpeakerArrangement mono = Arrangement(1);
  // The same mono arrangement serves as input and as output.
  ASSERT_EQ(Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &mono), 1);
  Start();
  effect->setParameter(effect, 0, 1.0f); // x2
  std::vector<float> input(32, 0.25f);
  std::vector<float> output(32, -9.0f);
  float* inputs[1] = {input.data()};
  float* outputs[1] = {output.data()};
  // The first block lets the new gain take effect, and the output checked is that of the second.
  // Each plugin channel then carries 0.25 x 2 = 0.5, and the mono output must be that 0.5, not the
  // sum of 1.0.
  for (int block = 0; block < 2; ++block)
    effect->processReplacing(effect, inputs, outputs, 32);
  EXPECT_EQ(Plugin().LastMainSample(), 0.25f);
  for (float sample : output)
    ASSERT_EQ(sample, 0.5f);
  EXPECT_EQ(inputs[0], input.data()); // the host's array stays as it was
}

TEST_F(Vst2Test, AMissingSideChainReadsAsSilence) {
  // With a second input bus the whole layout has four inputs, so a stereo arrangement covers only
  // the main bus.
  gOptions.inputBuses = 2;
  ASSERT_NE(Open(), nullptr);
  VstSpeakerArrangement stereo = Arrangement(2);
  ASSERT_EQ(Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&stereo), &stereo), 1);
  EXPECT_FALSE(Adapter().IsFullLayout());
  Start();
  std::vector<float> main(16, 0.5f);
  std::vector<float> loud(16, 7.0f); // beyond the channels the host gave
  std::vector<float> left(16), right(16);
  // All four pointers are valid although the host announced two channels, so reading too far would
  // show as 7.0 in the side-chain instead of 0.
  float* inputs[4] = {main.data(), main.data(), loud.data(), loud.data()};
  float* outputs[2] = {left.data(), right.data()};
  effect->processReplacing(effect, inputs, outputs, 16);
  EXPECT_EQ(Plugin().LastMainSample(), 0.5f);
  EXPECT_EQ(Plugin().LastSideChainSample(), 0.0f);
  // With the whole layout the side-chain is read.
  VstSpeakerArrangement quad = Arrangement(4);
  ASSERT_EQ(Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&quad), &stereo), 1);
  EXPECT_TRUE(Adapter().IsFullLayout());
  effect->processReplacing(effect, inputs, outputs, 16);
  EXPECT_EQ(Plugin().LastSideChainSample(), 7.0f);
}

TEST_F(Vst2Test, NullInputsGiveSilenceNotTheOldOutputs) {
  ASSERT_NE(Open(), nullptr);
  Start();
  // The outputs start at 3.0, so a buffer left as it was would fail the check for silence.
  std::vector<float> left(16, 3.0f), right(16, 3.0f);
  float* outputs[2] = {left.data(), right.data()};
  float* inputs[2] = {nullptr, nullptr};
  effect->processReplacing(effect, nullptr, outputs, 16);
  // An array of null channels is a case of its own beside the null array above.
  effect->processReplacing(effect, inputs, outputs, 16);
  for (size_t i = 0; i < 16; ++i)
    ASSERT_TRUE(left[i] == 0.0f && right[i] == 0.0f) << i;
  // Input that is no number is silenced at the entry.
  std::vector<float> broken(16, std::numeric_limits<float>::quiet_NaN());
  std::vector<float> huge(16, std::numeric_limits<float>::infinity());
  float* hostile[2] = {broken.data(), huge.data()};
  effect->processReplacing(effect, hostile, outputs, 16);
  for (size_t i = 0; i < 16; ++i)
    ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
}

// The host's checklist: every rate sets up, every block length renders the
// same samples as one block, outputs are finite, the FPU mode comes back.
TEST_F(Vst2Test, BlocksOfEveryLengthRenderAsOneBlockAtEveryRate) {
  const float rates[] = {22050, 44100, 48000, 88200, 96000, 192000};
  const int32_t lengths[] = {1, 2, 3, 31, 32, 33, 64, 511, 512, 1024, 2048};
  for (float rate : rates) {
    ASSERT_NE(Open(), nullptr);
    // The announced block size is 1024 while the lengths go up to 2048, so blocks longer than
    // announced are covered as well.
    Start(rate, 1024);
    effect->setParameter(effect, 0, 0.75f);
    // One frame is enough for the new gain to take effect; without it the first render could
    // differ from the later ones.
    Process(1);
    for (int32_t length : lengths) {
      std::vector<float> input(static_cast<size_t>(length));
      for (int32_t i = 0; i < length; ++i)
        input[static_cast<size_t>(i)] = std::sin(0.01f * i);
      std::vector<float> whole(input.size()), split(input.size());
      float* in[2] = {input.data(), input.data()};
      // Both output channels share one buffer. That works here because both get the same input and
      // so the same samples.
      float* out[2] = {whole.data(), whole.data()};
      // The whole control and status register is compared, so the rounding and denormal modes as
      // well as the exception flags must come back as they were.
      const unsigned int mxcsr = _mm_getcsr();
      effect->processReplacing(effect, in, out, length);
      EXPECT_EQ(_mm_getcsr(), mxcsr);
      for (int32_t at = 0; at < length;) {
        // The pieces are 1, 2 and 4 frames long in turn: at 0 takes 1, at 1 takes 2, at 3 takes 4,
        // and at 7 it starts over. The minimum cuts the last piece to what is left.
        const int32_t n = std::min(length - at, 1 + at % 7);
        float* part[2] = {input.data() + at, input.data() + at};
        float* into[2] = {split.data() + at, split.data() + at};
        effect->processReplacing(effect, part, into, n);
        at += n;
      }
      for (int32_t i = 0; i < length; ++i) {
        ASSERT_TRUE(std::isfinite(whole[static_cast<size_t>(i)]));
        ASSERT_EQ(whole[static_cast<size_t>(i)], split[static_cast<size_t>(i)]) << length;
        // A value of 0.75 is a gain of 1.5, as the gain is twice the value.
        ASSERT_FLOAT_EQ(whole[static_cast<size_t>(i)], 1.5f * input[static_cast<size_t>(i)]);
      }
    }
  }
  // A rate of 0 sets nothing up and leaves the instance working.
  ASSERT_NE(Open(), nullptr);
  Start(0, 512);
  Dispatch(effMainsChanged, 0, 0);
  Close();
}

// A host that processes before it gave a usable rate hears silence, and the
// block makes no buffers on the audio thread.
TEST_F(Vst2Test, BlocksBeforeAUsableRateAreSilentAndAllocateNothing) {
  ASSERT_NE(Open(), nullptr);
  Dispatch(effSetSampleRate, 0, 0, nullptr, 50.0f);
  Dispatch(effMainsChanged, 0, 1);
  std::vector<float> input(256, 0.5f), left(256, 3.0f), right(256, 3.0f);
  float* in[2] = {input.data(), input.data()};
  float* out[2] = {left.data(), right.data()};
  // Only the block itself is counted; the buffers are made beforehand, as their vectors allocate.
  const int64_t allocations =
      allocationtest::AllocationsDuring([&] { effect->processReplacing(effect, in, out, 256); });
  // The count means something only in builds where the counter sees each allocation.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  for (size_t i = 0; i < left.size(); ++i)
    ASSERT_TRUE(left[i] == 0.0f && right[i] == 0.0f) << i;
  // The silence comes from the adapter: the plugin has not been asked for a block.
  EXPECT_EQ(Plugin().Blocks(), 0);
}

TEST_F(Vst2Test, InPlaceEqualsOutOfPlace) {
  ASSERT_NE(Open(), nullptr);
  Start();
  effect->setParameter(effect, 0, 0.3f);
  Process(1);
  std::vector<float> input(256), separate(256), inPlace(256);
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = inPlace[i] = std::cos(0.05f * static_cast<float>(i));
  // The copy shows at the end that rendering out of place did not write to the host's input.
  const std::vector<float> original = input;
  float* in[2] = {input.data(), input.data()};
  float* out[2] = {separate.data(), separate.data()};
  effect->processReplacing(effect, in, out, 256);
  float* both[2] = {inPlace.data(), inPlace.data()};
  // Inputs and outputs are the same pointers, so input overwritten before it is read would make
  // the two results differ.
  effect->processReplacing(effect, both, both, 256);
  EXPECT_EQ(separate, inPlace);
  EXPECT_EQ(input, original);
}

TEST_F(Vst2Test, ThousandVariedBlocksWithMIDIBothWaysAllocateNothing) {
  gOptions.takesMIDI = gOptions.sendsMIDI = true;
  ASSERT_NE(Open(), nullptr);
  Start(48000, 512);
  // The flags are 16071 in decimal, the value the effect passes when it asks for the time, so the
  // host reports everything asked for as valid.
  VstTimeInfo info{0, 48000, 0, 0, 120, 0, 0, 0, 4, 4, 0, 0, 0, 0x3EC7};
  host.timeInfo = &info;
  std::vector<float> input(1024, 0.1f), left(1024), right(1024);
  float* in[2] = {input.data(), input.data()};
  float* out[2] = {left.data(), right.data()};
  std::vector<VstMidiEvent> notes;
  // Everything the loop hands in is built here, outside the count. The offsets run up to 511, so
  // in short blocks some events lie past the last frame.
  for (int32_t i = 0; i < 1100; ++i)
    notes.push_back(Midi(i % 512, (i % 2 ? 0x80 : 0x90), 40 + i % 40, 90));
  auto list = std::make_unique<EventList>();
  // The fixed seed gives the same block lengths and event counts on each run.
  std::mt19937 random(7);
  Process(512); // the first block may settle what set-up left
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int block = 0; block < 1000; ++block) {
      // Lengths from 1 to 1024, up to twice the announced block size.
      const int32_t frames = 1 + static_cast<int32_t>(random() % 1024);
      list->numEvents = 0;
      // Every hundredth block brings a full list of 1100 events, the others between 0 and 7.
      const int32_t count = block % 100 == 0 ? 1100 : static_cast<int32_t>(random() % 8);
      for (int32_t e = 0; e < count; ++e)
        list->Add(&notes[static_cast<size_t>(e)]);
      effect->dispatcher(effect, effProcessEvents, 0, 0, list->Get(), 0);
      effect->processReplacing(effect, in, out, frames);
      effect->setParameter(effect, 0, static_cast<float>(block % 10) / 10);
      info.samplePos += frames;
    }
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_GT(host.MidiReceived().size(), 1000u);
}

// A host thread hands events in while the audio thread runs blocks: the
// block never waits for the queue (the debug trees' contract hook fails a
// wait), and every note arrives, in the order it was sent.
TEST_F(Vst2Test, EventsFedFromAnotherThreadBesideBlocksAllArrive) {
  gOptions.takesMIDI = true;
  ASSERT_NE(Open(), nullptr);
  Start(48000, 256);
  // The number of notes sent is the plugin's room for them, so each one can be looked up
  // afterwards.
  constexpr int32_t kFed = Vst2TestEffect::kNoteRoom;
  std::thread feeder([&] {
    // Controller changes around each note keep the queue's lock held for a
    // while at each hand-in.
    std::vector<VstMidiEvent> controllers(200, Midi(3, 0xB0, 1, 64));
    auto list = std::make_unique<EventList>();
    for (int32_t i = 0; i < kFed; ++i) {
      // The note number is the index, which is how the order is checked at the end.
      VstMidiEvent note = Midi(i % 256, 0x90, static_cast<uint8_t>(i), 100);
      list->numEvents = 0;
      for (size_t k = 0; k < controllers.size(); ++k) {
        // The note goes in after 100 controllers and before the other 100, so a list holds 201
        // events.
        if (k == controllers.size() / 2) list->Add(&note);
        list->Add(&controllers[k]);
      }
      effect->dispatcher(effect, effProcessEvents, 0, 0, list->Get(), 0);
      // The next note is sent only once this one has arrived. If it does not arrive in time the
      // thread ends, so the join below still returns.
      if (!WaitUntil([&] { return Plugin().NoteCount() > i; })) return;
    }
  });
  std::vector<float> input(256, 0.2f), left(256), right(256);
  float* in[2] = {input.data(), input.data()};
  float* out[2] = {left.data(), right.data()};
  // The deadline ends the loop if a note is lost, so the test fails on the count instead of
  // running forever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Plugin().NoteCount() < kFed && std::chrono::steady_clock::now() < deadline)
    effect->processReplacing(effect, in, out, 256);
  feeder.join();
  ASSERT_EQ(Plugin().NoteCount(), kFed);
  for (int32_t i = 0; i < kFed; ++i)
    EXPECT_EQ(Plugin().NoteAt(i).note, i);
}

// A GUI thread reads and sets parameters and texts while the audio thread
// runs blocks, at least 500 and until the GUI thread has made 200 rounds
// beside them (ThreadSanitizer checks the pair).
TEST_F(Vst2Test, AGuiThreadWorksBesideTheAudioThread) {
  gOptions.sendsMIDI = true;
  ASSERT_NE(Open(), nullptr);
  Start();
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::thread gui([&] {
    char text[64];
    // The counter supplies the next index, so the rounds go through parameters 0, 1 and 2 in turn
    // while the audio thread watches the same count.
    for (int i = 0; !done.load(); i = ++rounds) {
      effect->setParameter(effect, i % 3, static_cast<float>(i % 100) / 100);
      (void)effect->getParameter(effect, i % 3);
      effect->dispatcher(effect, effGetParamDisplay, i % 3, 0, text, 0);
      effect->dispatcher(effect, effGetParamName, i % 3, 0, text, 0);
    }
  });
  std::vector<float> input(256, 0.2f), left(256), right(256);
  float* in[2] = {input.data(), input.data()};
  float* out[2] = {left.data(), right.data()};
  // Both conditions have to be met: a fast audio thread goes on past 500 blocks until the other
  // thread has made its 200 rounds.
  for (int block = 0; block < 500 || rounds.load() < 200; ++block) {
    effect->processReplacing(effect, in, out, 256);
    // The gain is at most 2, so an input of 0.2 cannot give more than 0.4; the largest value set,
    // 0.99, gives 0.396.
    ASSERT_TRUE(std::isfinite(left[0]) && left[0] >= 0.0f && left[0] <= 0.4f);
  }
  done.store(true);
  gui.join();
}

} // namespace
} // namespace vst2test
