/*
 * Feeds raw MIDI messages to the processor and checks what it decodes, counts and passes on.
 * ProcessMIDIEvent turns four bytes into calls of virtual operations, which Recorder overrides to
 * log one token each. The tests compare that log and the public counters with hand-worked values.
 * The counters must agree at all times: active per channel and note adds up to sumActive,
 * channelActive and totalActive, while note-offs deferred by the sustain pedal are kept apart.
 * Further tests cover children, filters, locks, timing, allocation and the building of outgoing
 * notes.
 */
#include "midi/NMIDIProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "core/threads/NSRWLock.h"

namespace {

// Writes every call that reaches the receiver's operations to a shared log,
// one short token each, after the base has served the children.
class Recorder : public NMIDIProcessor {
public:
  Recorder(std::string& log, const char* tag) : mLog(log), mTag(tag) {}

  // Unlike the other overrides this one does not call the base. Children still get their notes,
  // and their tokens still precede the parent's, so delivery does not hang on this call. In the
  // token, a is the count for this channel and note, c the count for the channel, both after the
  // event.
  void ProcessNote(NMIDINoteEvent& e) override {
    Write("%sN%d:%d%s/%g a%d c%d%s", mTag, e.channel, e.note, e.kind == kMIDINoteOn ? "on" : "off",
          e.value, e.activeCount, e.channelActive, e.heldByPedal ? " held" : "");
  }
  void ProcessAftertouch(NMIDINoteEvent& e) override {
    NMIDIProcessor::ProcessAftertouch(e);
    Write("%sT%d:%d=%.6g", mTag, e.channel, e.note, e.value);
  }
  void ProcessProgramChange(int32_t p, double t, int32_t channel, uint8_t program) override {
    NMIDIProcessor::ProcessProgramChange(p, t, channel, program);
    Write("%sG%d:%d", mTag, channel, program);
  }
  void ProcessVolume(int32_t p, double t, int32_t channel, double value) override {
    NMIDIProcessor::ProcessVolume(p, t, channel, value);
    Write("%sV=%.6g", mTag, value);
  }
  void ProcessPanorama(int32_t p, double t, int32_t channel, double value) override {
    NMIDIProcessor::ProcessPanorama(p, t, channel, value);
    Write("%sP=%.6g", mTag, value);
  }
  void ProcessPitchBend(int32_t p, double t, int32_t channel, double value) override {
    NMIDIProcessor::ProcessPitchBend(p, t, channel, value);
    Write("%sB=%.6g", mTag, value);
  }
  bool ProcessMIDIController(int32_t p, double t, int32_t channel, uint8_t controller,
                             double value) override {
    // The base comes first and its answer is handed back unchanged. It also calls the volume,
    // panorama and pedal handling, so a V, P or released note stands before its C token.
    const bool handled = NMIDIProcessor::ProcessMIDIController(p, t, channel, controller, value);
    Write("%sC%d=%.6g", mTag, controller, value);
    return handled;
  }

  bool Send(uint8_t status, uint8_t data1, uint8_t data2) {
    // The tests set the fourth byte to 1 throughout; the position in the block is 0.
    const uint8_t bytes[4] = {status, data1, data2, 1};
    return ProcessMIDIEvent(0, bytes);
  }

private:
  template <class... Args>
  void Write(const char* format, Args... args) {
    // snprintf cuts a token at 95 characters, well above the longest one logged here.
    char token[96];
    std::snprintf(token, sizeof token, format, args...);
    if (!mLog.empty()) mLog += ' ';
    mLog += token;
  }

  // A reference, so that a parent and its children can write to one log and their order shows.
  std::string& mLog;
  const char* mTag;
};

struct Message {
  uint8_t status, data1, data2;
};

struct DecodeCase {
  const char* what;
  std::vector<Message> messages;
  const char* results; // one digit per message: what ProcessMIDIEvent answered
  const char* log;
};

TEST(NMIDIProcessor, DecodesAndCountsMessages) {
  // Note velocities are divided by 127, so 100 logs as 0.787402. Controllers use (value - 1) / 126
  // and never go below 0, which puts 64 at exactly 0.5. Aftertouch uses (value - 1) / 127, so 127
  // gives 0.992126. Pitch bend is (value - 8192) / 8192 on 14 bits, so the top is 8191 / 8192 =
  // 0.999878. In the bank case 1 and 0 join to 128, giving 127 / 16382 = 0.00775241; the coarse
  // value is then used up, and the next fine one logs as C32.
  const DecodeCase cases[] = {
      {"two note-ons, then note-offs down to nothing and one more",
       {{0x91, 60, 100}, {0x91, 60, 127}, {0x81, 60, 0}, {0x91, 60, 0}, {0x81, 60, 64}},
       "11111",
       "N1:60on/0.787402 a1 c1 N1:60on/1 a2 c2 N1:60off/0 a1 c1 N1:60off/0 a0 c0 "
       "N1:60off/0.503937 a0 c0 held"},
      {"sustain defers the note-off until the pedal comes up",
       {{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}, {0xB0, 64, 0}},
       "1111",
       "C64=1 N0:60on/0.787402 a1 c1 held N0:60off/0 a1 c1 held N0:60off/0 a0 c0 C64=0"},
      {"sostenuto holds what sounded when it went down, not what came after",
       {{0x90, 60, 100},
        {0xB0, 66, 127},
        {0x80, 60, 0},
        {0x90, 62, 100},
        {0x80, 62, 0},
        {0xB0, 66, 0}},
       "111111",
       "N0:60on/0.787402 a1 c1 C66=1 N0:60off/0 a1 c1 held N0:62on/0.787402 a1 c2 "
       "N0:62off/0 a0 c1 N0:60off/0 a0 c0 C66=0"},
      {"volume and panorama: 0 and 1 both give 0, 64 gives the middle",
       {{0xB0, 7, 0}, {0xB0, 7, 1}, {0xB0, 7, 64}, {0xB0, 10, 64}, {0xB0, 10, 127}},
       "11111",
       "V=0 C7=0 V=0 C7=0 V=0.5 C7=0.5 P=0 C10=0.5 P=1 C10=1"},
      {"a bank select's fine partner reports the coarse controller again with 14 bits",
       {{0xB0, 0, 1}, {0xB0, 32, 0}, {0xB0, 32, 5}},
       "000",
       "C0=0 C0=0.00775241 C32=0.031746"},
      {"a fine controller without its coarse value is itself", {{0xB0, 33, 127}}, "0", "C33=1"},
      {"pitch bend: centre, bottom, top; aftertouch of a note and of the channel",
       {{0xE0, 0x00, 0x40},
        {0xE0, 0x00, 0x00},
        {0xE0, 0x7F, 0x7F},
        {0xA0, 60, 127},
        {0xA0, 60, 0},
        {0xD0, 64, 0}},
       "111111",
       "B=0 B=-1 B=0.999878 T0:60=0.992126 T0:60=0 T0:-1=0.496063"},
      {"system messages, a data byte as status and a program change answer false",
       {{0xF8, 0, 0}, {0xF0, 1, 2}, {0x40, 60, 100}, {0xC3, 5, 0}},
       "0000",
       "G3:5"},
      {"all notes off releases every sounding note and clears the counts",
       {{0x90, 60, 127}, {0x90, 60, 127}, {0x95, 64, 127}, {0xB0, 123, 0}, {0x90, 60, 127}},
       "11111",
       "N0:60on/1 a1 c1 N0:60on/1 a2 c2 N5:64on/1 a1 c1 N0:60off/0 a1 c1 N0:60off/0 a0 c0 "
       "N5:64off/0 a0 c0 C123=0 N0:60on/1 a1 c1"},
      {"mono mode turns all notes off too",
       {{0x90, 60, 127}, {0xB2, 126, 0}},
       "11",
       "N0:60on/1 a1 c1 N0:60off/0 a0 c0 C126=0"},
  };
  // Every case gets a fresh processor and log, so no count, pedal or coarse value carries over.
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log, results;
    Recorder processor(log, "");
    for (const Message& m : c.messages)
      results += processor.Send(m.status, m.data1, m.data2) ? '1' : '0';
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(log, c.log);
  }
}

TEST(NMIDIProcessor, KeepsSumsBanksAndLastValues) {
  std::string log;
  Recorder processor(log, "");
  // Key 60 sounds on channels 0 and 3, key 61 on channel 3: two notes on key 60, two on channel 3,
  // three in all.
  processor.Send(0x90, 60, 100);
  processor.Send(0x93, 60, 100);
  processor.Send(0x93, 61, 100);
  EXPECT_EQ(processor.sumActive[60], 2);
  EXPECT_EQ(processor.channelActive[3], 2);
  EXPECT_EQ(processor.totalActive, 3);

  // The pedal goes down on channel 0 yet defers a note-off on channel 3, so its state is shared by
  // all channels. Velocity 0 makes the second message a note-off.
  processor.Send(0xB0, 64, 127);
  processor.Send(0x93, 61, 0);
  EXPECT_EQ(processor.sumSustainedOffs[61], 1);
  processor.Send(0xB0, 64, 0); // the release frees channel 3's note too
  EXPECT_EQ(processor.sumSustainedOffs[61], 0);
  EXPECT_EQ(processor.totalActive, 2);

  // The coarse value alone is stored as it is; once the fine one arrives it moves up seven bits: 1
  // * 128 + 0 = 128. Likewise 64 gives 8192 further down.
  processor.Send(0xB2, 0, 1);
  EXPECT_EQ(processor.bank[2], 1);
  processor.Send(0xB2, 32, 0);
  EXPECT_EQ(processor.bank[2], 128);
  processor.Send(0xB0, 7, 64);
  EXPECT_EQ(processor.lastVolume, 0.5); // exactly
  processor.Send(0xE0, 0x00, 0x40);
  EXPECT_EQ(processor.lastPitchBend, 0.0);
  processor.Send(0xB0, 0, 64);
  processor.Send(0xB0, 32, 0);
  EXPECT_EQ(processor.bank[0], 8192);
}

// A note-off under the sustain pedal for a key that never sounded is owed at
// the release, but it may not take a sounding note's share of the channel.
TEST(NMIDIProcessor, APedalReleaseKeepsTheChannelCountTheSumOfItsNotes) {
  std::string log;
  Recorder processor(log, "");
  processor.Send(0x90, 60, 127);
  processor.Send(0xB0, 64, 127);
  processor.Send(0x80, 61, 0);
  processor.Send(0xB0, 64, 0);
  // Had the owed note-off for key 61 been taken from the channel, channelActive would be 0 here
  // while key 60 still sounds, and the three counters would contradict each other.
  EXPECT_EQ(processor.active[0][60], 1);
  EXPECT_EQ(processor.channelActive[0], 1);
  EXPECT_EQ(processor.totalActive, 1);
  processor.Send(0x90, 60, 127); // no contradiction, so no hard reset
  EXPECT_EQ(log, "N0:60on/1 a1 c1 C64=1 N0:61off/0 a0 c1 held N0:61off/0 a0 c1 C64=0 "
                 "N0:60on/1 a2 c2");
}

// The sostenuto pedal latched the note the sustain pedal deferred: releasing
// the sustain pedal owes nothing, yet the deferred count is gone from the sums.
TEST(NMIDIProcessor, ASustainReleaseUnderSostenutoClearsTheDeferredSum) {
  std::string log;
  Recorder processor(log, "");
  processor.Send(0x90, 62, 100);
  processor.Send(0xB0, 64, 127);
  processor.Send(0x80, 62, 0);
  // The order matters: the key is already up, but the deferred note still counts as sounding and
  // is therefore latched. A value of 64 is enough to put the pedal down.
  processor.Send(0xB0, 66, 64);
  processor.Send(0xB0, 64, 0);
  EXPECT_EQ(processor.sustainedOffs[0][62], 0);
  EXPECT_EQ(processor.sumSustainedOffs[62], 0);
  EXPECT_EQ(processor.active[0][62], 1); // still held by the sostenuto pedal
  EXPECT_EQ(processor.sumActive[62], 1);
}

// The note sums follow each note by its change alone; after every event of a
// long mixed run they still equal the sums over the channels, in the
// processor and in a child that takes part of the channels and notes.
TEST(NMIDIProcessor, NoteSumsMatchTheChannelsAfterEveryEvent) {
  // Adds up the channels from scratch and compares the results with the running sums. An ASSERT
  // inside a lambda leaves only the lambda, so the loop below has to ask for a fatal failure
  // itself.
  const auto expectSums = [](const NMIDIProcessorBase& p) {
    int32_t total = 0;
    for (int32_t n = 0; n < NMIDIProcessorBase::kNotes; ++n) {
      int32_t sounding = 0, deferred = 0;
      for (int32_t ch = 0; ch < NMIDIProcessorBase::kChannels; ++ch) {
        sounding += p.active[ch][n];
        deferred += p.sustainedOffs[ch][n];
      }
      ASSERT_EQ(p.sumActive[n], sounding) << "note " << n;
      ASSERT_EQ(p.sumSustainedOffs[n], deferred) << "note " << n;
      total += sounding;
    }
    ASSERT_EQ(p.totalActive, total);
  };
  NMIDIProcessor processor, child;
  // Of the channels used below, 0, 5, 10 and 15, the child takes 0 and 5. Of the twelve keys from
  // 30 to 107 it takes the nine from 37 to 93. Events on both sides of its limits thus occur all
  // the time.
  child.channelMask = 0x00FF;
  child.minNote = 36;
  child.maxNote = 96;
  processor.children.Add(&child);
  // A fixed seed: the standard defines this generator's sequence, so a failure comes back at the
  // same event number.
  std::mt19937 random(11);
  int32_t mostSounding = 0, mostDeferred = 0; // the run reaches held and deferred notes
  for (int32_t i = 0; i < 20000; ++i) {
    const auto channel = static_cast<uint8_t>(random() % 4 * 5);
    const auto note = static_cast<uint8_t>(30 + random() % 12 * 7);
    const uint32_t pick = random() % 100;
    // Starts as a note-on, which 47 picks in 100 leave alone. Of the others, 40 turn it into a
    // note-off, 5 set its velocity to 0, 7 move a pedal and 1 ends all notes.
    uint8_t bytes[4] = {static_cast<uint8_t>(0x90 | channel), note, 100, 1};
    if (pick < 40) {
      bytes[0] = static_cast<uint8_t>(0x80 | channel); // note-off
    } else if (pick < 45) {
      bytes[2] = 0; // a note-on of velocity 0
    } else if (pick < 52) {
      bytes[0] = static_cast<uint8_t>(0xB0 | channel);
      bytes[1] = random() % 2 ? 64 : 66; // sustain or sostenuto
      bytes[2] = random() % 2 ? 127 : 0;
    } else if (pick == 52) {
      bytes[0] = static_cast<uint8_t>(0xB0 | channel);
      bytes[1] = 123; // all notes off
    }
    processor.ProcessMIDIEvent(0, bytes);
    SCOPED_TRACE(i);
    expectSums(processor);
    expectSums(child);
    if (HasFatalFailure()) return;
    mostSounding = std::max(mostSounding, processor.totalActive);
    mostDeferred = std::max(mostDeferred, processor.sumSustainedOffs[note]);
  }
  // Guards against an empty success: the sums would also match if hardly anything sounded or no
  // note-off was ever deferred.
  EXPECT_GE(mostSounding, 8);
  EXPECT_GE(mostDeferred, 2);
}

TEST(NMIDIProcessor, EventTimeFollowsTheTransport) {
  struct Timed : NMIDIProcessor {
    void ProcessNote(NMIDINoteEvent& event) override { time = event.time; }
    double time = -1;
  } processor;
  processor.tempo = 90;
  processor.sampleRate = 44100;
  processor.songPosition = 8;
  const uint8_t on[4] = {0x90, 60, 100, 1};
  // The event's time is in beats: 44100 samples / 44100 * 90 / 60 = 1.5, added to the song
  // position of 8.
  processor.ProcessMIDIEvent(44100, on); // one second at 90 bpm: 1.5 beats
  EXPECT_DOUBLE_EQ(processor.time, 9.5);
}

TEST(NMIDIProcessor, ChildrenAreServedFirstAndOnlyWhatTheyTake) {
  std::string log;
  Recorder parent(log, "");
  Recorder all(log, "a:"), low(log, "l:"), second(log, "s:"), off(log, "o:");
  // The top note is included in the range, so low takes key 40 and leaves key 60 alone. The mask
  // has one bit per channel: bit 1 lets second hear channel 1 only.
  low.maxNote = 59;
  second.channelMask = 1u << 1;
  off.enabled = false;
  for (Recorder* child : {&all, &low, &second, &off})
    parent.children.Add(child);

  parent.Send(0x90, 60, 127);
  parent.Send(0x91, 40, 127);
  // Volume reaches a child twice. The parent's controller call runs each child's whole controller
  // handling, volume included; then the parent handles its own volume, and that call serves the
  // children again. The note range of low does not keep controllers away from it.
  parent.Send(0xB0, 7, 127);
  EXPECT_EQ(log, "a:N0:60on/1 a1 c1 N0:60on/1 a1 c1 "
                 "a:N1:40on/1 a1 c1 l:N1:40on/1 a1 c1 s:N1:40on/1 a1 c1 N1:40on/1 a1 c1 "
                 // the children get the controller, then the volume from the parent
                 "a:V=1 a:C7=1 l:V=1 l:C7=1 a:V=1 l:V=1 V=1 C7=1");

  // An owner switch seen through enabledRef takes the child out.
  std::atomic<bool> ownerSwitch{false};
  // The child's own enabled flag is left as it was; the referenced switch is read when an event
  // arrives, so the owner can turn the child off later without touching it.
  all.enabledRef = &ownerSwitch;
  log.clear();
  // low gets the aftertouch for key 60 although its notes end at 59: the note range applies to
  // notes. The value 1 gives (1 - 1) / 127 = 0.
  parent.Send(0xA0, 60, 1);
  EXPECT_EQ(log, "l:T0:60=0 T0:60=0");
}

// Lets every note but key 60 through and refuses all the rest, so whatever else shows up in the
// child's log has bypassed the filter.
class RejectingFilter : public NMIDIFilter {
public:
  bool AcceptNote(const NMIDINoteEvent& event) override { return event.note != 60; }
  bool AcceptController(int32_t, double, int32_t, uint8_t, double) override { return false; }
  bool AcceptSustain(int32_t, double, int32_t, bool, double) override { return false; }
  bool AcceptSostenuto(int32_t, double, int32_t, bool, double) override { return false; }
  bool AcceptMonoMode(int32_t, double, int32_t) override { return false; }
  bool AcceptAftertouch(const NMIDINoteEvent&) override { return false; }
  bool AcceptProgramChange(int32_t, double, int32_t, uint8_t) override { return false; }
  bool AcceptVolume(int32_t, double, int32_t, double) override { return false; }
  bool AcceptPanorama(int32_t, double, int32_t, double) override { return false; }
  bool AcceptPitchBend(int32_t, double, int32_t, double) override { return false; }
};

TEST(NMIDIProcessor, AFilterDecidesForItsChild) {
  std::string log;
  Recorder parent(log, ""), child(log, "c:");
  RejectingFilter filter;
  child.filter = &filter;
  parent.children.Add(&child);
  parent.Send(0x90, 60, 127);
  parent.Send(0x90, 61, 127);
  parent.Send(0xB0, 1, 127);
  // Key 60 and the controller are missing from the child's tokens only. The parent counts both
  // notes and reaches c2, while the child stays at c1, as a refused note is not counted there
  // either.
  EXPECT_EQ(log, "N0:60on/1 a1 c1 c:N0:61on/1 a1 c1 N0:61on/1 a1 c2 C1=1");
}

TEST(NMIDIProcessor, ControllerResultIsWhatTheChildrenAnswer) {
  struct Handling : NMIDIProcessor {
    bool ProcessMIDIController(int32_t, double, int32_t, uint8_t, double) override { return true; }
  } child;
  NMIDIProcessor parent;
  const uint8_t modulation[4] = {0xB0, 1, 64, 1};
  // With no child to answer, an ordinary controller is reported as not handled.
  EXPECT_FALSE(parent.ProcessMIDIEvent(0, modulation));
  parent.children.Add(&child);
  EXPECT_TRUE(parent.ProcessMIDIEvent(0, modulation));
}

// A lockable that never grants, as a lock taken in an impossible mode.
class RefusingLock : public NLockable {
public:
  bool Acquire(bool, bool, bool) override { return false; }
  void Release(bool) override {}
};

TEST(NMIDIProcessor, ALockThatCannotBeTakenDropsTheEvent) {
  NMIDIProcessor processor;
  RefusingLock lock;
  processor.SetLock(&lock);
  const uint8_t on[4] = {0x90, 60, 100, 1};
  EXPECT_FALSE(processor.ProcessMIDIEvent(0, on));
  // Nothing may be counted without the lock, or the counters would change unprotected.
  EXPECT_EQ(processor.totalActive, 0);
  EXPECT_FALSE(processor.ProcessMIDIEvent(0, nullptr));
}

TEST(NMIDIProcessor, ResetAllClearsNotesAndPedals) {
  NMIDIProcessor processor, child;
  processor.children.Add(&child);
  // Note and pedal are on channel 7, so a reset that stopped at channel 0 would be noticed. The
  // child got both events through the parent and has to be cleared with it.
  const uint8_t on[4] = {0x97, 60, 100, 1}, pedal[4] = {0xB7, 64, 127, 1};
  processor.ProcessMIDIEvent(0, on);
  processor.ProcessMIDIEvent(0, pedal);
  processor.ResetAll();
  for (const NMIDIProcessor* p : {&processor, &child}) {
    EXPECT_FALSE(p->sustainDown);
    EXPECT_EQ(p->active[7][60], 0);
    EXPECT_EQ(p->channelActive[7], 0);
    EXPECT_EQ(p->sumActive[60], 0);
    EXPECT_EQ(p->totalActive, 0);
  }
}

// The block holds the parameter lock shared while MIDI arrives; the processor
// takes the same lock exclusively on that thread.
TEST(NMIDIProcessor, NotesOnSixteenChannelsAllocateNothing) {
  NSRWLock parameterLock;
  NMIDIProcessor processor, child;
  processor.children.Add(&child);
  processor.SetLock(&parameterLock);
  child.SetLock(&parameterLock);
  // Taken in shared mode before the measurement, so the processor asks for the exclusive mode
  // while this thread is already a reader. It is released only after the lambda has ended.
  ASSERT_TRUE(parameterLock.Acquire(true, false, false));
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (uint8_t ch = 0; ch < 16; ++ch) {
      const uint8_t sustain[4] = {static_cast<uint8_t>(0xB0 | ch), 64, 127, 1};
      const uint8_t sostenuto[4] = {static_cast<uint8_t>(0xB0 | ch), 66, 127, 1};
      processor.ProcessMIDIEvent(0, sustain);
      for (uint8_t note = 0; note < 128; note += 7) {
        const uint8_t on[4] = {static_cast<uint8_t>(0x90 | ch), note, 100, 1};
        const uint8_t off[4] = {static_cast<uint8_t>(0x80 | ch), note, 0, 1};
        processor.ProcessMIDIEvent(ch, on);
        processor.ProcessMIDIEvent(ch, on);
        processor.ProcessMIDIEvent(ch, off);
      }
      processor.ProcessMIDIEvent(0, sostenuto);
    }
    // The keys 0, 7 up to 126 are 19. Each gets two note-ons and one note-off, and the sustain
    // pedal defers the note-off, so two stay counted on each of the 16 channels: 608.
    EXPECT_EQ(processor.totalActive, 16 * 19 * 2);
    // The pedal release arrives on channel 3 and the all-notes-off on channel 0, yet together they
    // must end the notes of all 16 channels. Both paths are measured too, since they send many
    // note-offs at once.
    const uint8_t release[4] = {0xB3, 64, 0, 1}, allOff[4] = {0xB0, 123, 0, 1};
    processor.ProcessMIDIEvent(0, release);
    processor.ProcessMIDIEvent(0, allOff);
  });
  parameterLock.Release(false);
  EXPECT_EQ(blocks, 0);
  EXPECT_EQ(processor.totalActive, 0);
  EXPECT_EQ(child.totalActive, 0);
}

TEST(NMIDIOutput, SendNoteBuildsTheRawEvent) {
  struct Capture : NMIDIOutput {
    void SendMIDIEvent(int32_t position, const uint8_t bytes[4]) override {
      events.push_back({position, bytes[0], bytes[1], bytes[2], bytes[3]});
    }
    std::vector<std::vector<int>> events;
  } output;
  // The status byte joins the message type with the channel: 0x90 and 3 give 0x93, 0x80 and 15
  // give 0x8F. The velocity is scaled by 127 and rounded, so 0.5 gives 63.5 and becomes 64. The
  // last byte is 1, as in the incoming events above.
  output.SendNote(5, 3, 60, 0.5, true);
  output.SendNote(6, 15, 61, 1.0, false);
  EXPECT_EQ(output.events,
            (std::vector<std::vector<int>>{{5, 0x93, 60, 64, 1}, {6, 0x8F, 61, 127, 1}}));
}

} // namespace
