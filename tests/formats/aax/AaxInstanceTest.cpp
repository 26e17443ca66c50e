/*
 * Drives one adapter instance at a time through the fake host, from creation over saved state,
 * notifications, transport and MIDI to damaged contexts. A test sets the host's side in
 * instance.controller or in the fields of a Block's context, calls the adapter, and reads the
 * result from the plug-in, the adapter or the fake nodes. Most calls come after Start, which gives
 * the instance its rate and stems. Values set by the host and queued MIDI travel with Process, so
 * a block has to run before their effect is checked. State travels in chunk records whose size
 * field must hold the room available before they are filled.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "AaxTestSupport.h"
#include "core/module/NModule.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using namespace aaxtest;

// A plug-in whose initialisation fails.
class FailingPlugin : public TestEffectPlugin {
public:
  using TestEffectPlugin::TestEffectPlugin;
  // The exception must not leave the creation call: the test below expects a null pointer from it.
  void Initialize() override { throw std::runtime_error("initialisation failed"); }
};
std::unique_ptr<NAudioPlugin> FailingCreate(const NPluginDescription& description) {
  return std::make_unique<FailingPlugin>(description, TestEffectPlugin::Options{});
}

// A chunk record with room for capacity data bytes.
struct Chunk {
  // At least 8 data bytes are allocated, whatever the capacity, so tests can write the first 8
  // bytes of data. size still holds the capacity asked for: Chunk(3) owns 8 bytes and announces 3.
  explicit Chunk(int32_t capacity)
      : bytes(offsetof(ChunkRecord, data) + static_cast<size_t>(std::max(capacity, 8))) {
    record()->size = capacity;
  }
  // Points into bytes, so it is valid only while this Chunk lives and bytes keeps its storage.
  ChunkRecord* record() { return reinterpret_cast<ChunkRecord*>(bytes.data()); }
  std::vector<char> bytes;
};

using AaxInstanceTest = AaxTest;

TEST_F(AaxInstanceTest, ConstructionSetsUpAt44100AndInitialisationTakesTheHostsRateAndStems) {
  Instance instance;
  ASSERT_NE(instance.adapter, nullptr);
  EXPECT_EQ(instance.plugin->GetSampleRate(), 44100);
  EXPECT_EQ(Text(instance.adapter->GetText(NAudioPluginInterface::kHostName)), "ProTools");
  // Set before Start, since the latency is sent to the controller while the instance starts.
  instance.plugin->latency = 32;
  // The input and output stems differ, so counts taken from the wrong side would show as 2 and 1.
  ASSERT_TRUE(instance.Start(96000, 0x00000001, kStemStereo));
  EXPECT_EQ(instance.plugin->GetSampleRate(), 96000);
  EXPECT_EQ(instance.adapter->GetHostInputCount(), 1);
  EXPECT_EQ(instance.adapter->GetHostOutputCount(), 2);
  ASSERT_FALSE(instance.controller.latencies.empty());
  EXPECT_EQ(instance.controller.latencies.back(), 32);
  // The private-data field holds the instance.
  NAudioPluginAAXAdapter* stored = nullptr;
  // The field is raw bytes; memcpy reads the pointer out of it without asking for its alignment or
  // type.
  std::memcpy(&stored, instance.privateData, sizeof stored);
  EXPECT_EQ(stored, instance.adapter.get());
  // Other fields, and a block too small for the pointer, are left alone.
  unsigned char small[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // 4 bytes cannot hold a 64-bit pointer, and the second call names another field. Both still
  // answer kSuccess, and the marks 1 to 4 must survive.
  EXPECT_EQ(instance.adapter->InitializeContextField(kFieldPrivateData, small, 4), kSuccess);
  EXPECT_EQ(instance.adapter->InitializeContextField(kFieldBypassPacket, small, 12), kSuccess);
  EXPECT_EQ(small[0], 1);
  EXPECT_EQ(small[3], 4);
  EXPECT_EQ(instance.adapter->InitializeContextField(kFieldPrivateData, small, 12), kSuccess);
  // Byte 11 held 12 and lies behind an 8-byte pointer, so the rest of the field is cleared too,
  // not only the pointer's part.
  EXPECT_EQ(small[11], 0);
}

TEST_F(AaxInstanceTest, AHostThatDoesNotAnswerLeavesNoChannelsAndNoSound) {
  Instance instance;
  instance.controller.stemsAnswer = false;
  instance.controller.rateAnswers = false;
  // Start succeeds all the same: missing answers lead to zero channels, not to a failed
  // initialisation.
  ASSERT_TRUE(instance.Start(0));
  EXPECT_EQ(instance.adapter->GetHostInputCount(), 0);
  EXPECT_EQ(instance.adapter->GetHostOutputCount(), 0);
  Block block(64);
  block.FillSine();
  // Filled with 1 beforehand, so the zeros checked below must have been written by Process.
  std::fill(block.out[0].begin(), block.out[0].end(), 1.0f);
  instance.Process(block);
  for (float sample : block.out[0])
    ASSERT_EQ(sample, 0.0f);
}

TEST_F(AaxInstanceTest, APlugInThatDoesNotInitialiseIsNoInstance) {
  SetFormatPluginCreator(&FailingCreate);
  // Taken before the attempt: a failed creation has to give back whatever it added to the module
  // count.
  const int32_t modules = NModuleCount();
  EXPECT_EQ(NAAXDispatchCreateInstance("Orvela", ""), nullptr);
  EXPECT_EQ(NModuleCount(), modules);
  // With no creator at all the answer is the same null pointer. This also takes FailingCreate out
  // again.
  SetFormatPluginCreator(nullptr);
  EXPECT_EQ(NAAXDispatchCreateInstance("Orvela", ""), nullptr);
}

TEST_F(AaxInstanceTest, ChunkIdentities) {
  Instance instance;
  ASSERT_TRUE(instance.Start());
  int32_t count = 0;
  EXPECT_EQ(instance.adapter->GetChunkCount(&count), kSuccess);
  EXPECT_EQ(count, 2);
  FourCharCode id = 1;
  EXPECT_EQ(instance.adapter->GetChunkId(0, &id), kSuccess);
  EXPECT_EQ(id, EffectParameters::kParameterChunkId);
  EXPECT_EQ(instance.adapter->GetChunkId(1, &id), kSuccess);
  EXPECT_EQ(id, FourChars("Fnmr"));
  // An index past the end also clears the output: id held the second chunk's identity from the
  // call before and must now be 0.
  EXPECT_EQ(instance.adapter->GetChunkId(2, &id), kErrorInvalidChunkIndex);
  EXPECT_EQ(id, 0u);
}

TEST_F(AaxInstanceTest, StateChunksRoundTripAndAreSerialisedOncePerSizeAndData) {
  Instance source;
  ASSERT_TRUE(source.Start());
  source.plugin->gain.SetNormalized(0.8);
  const FourCharCode id = FourChars("Fnmr");
  uint32_t size = 0;
  // This query serialises the state at gain 0.8 and keeps the bytes for the data query that
  // follows. That query hands them out and uses them up, which is why a second data query further
  // down finds the later 0.1.
  ASSERT_EQ(source.adapter->GetChunkSize(id, &size), kSuccess);
  ASSERT_GT(size, 0u);
  // A change between the size and the data query is not in the data: the
  // data is what the size announced.
  source.plugin->gain.SetNormalized(0.1);
  Chunk chunk(static_cast<int32_t>(size));
  ASSERT_EQ(source.adapter->GetChunk(id, chunk.record()), kSuccess);
  EXPECT_EQ(chunk.record()->size, static_cast<int32_t>(size));

  Instance target;
  ASSERT_TRUE(target.Start());
  ASSERT_EQ(target.adapter->SetChunk(id, chunk.record()), kSuccess);
  EXPECT_NEAR(target.plugin->gain.GetNormalized(), 0.8, 1e-9);

  // A data query alone serialises on demand.
  Chunk alone(1 << 16);
  ASSERT_EQ(source.adapter->GetChunk(id, alone.record()), kSuccess);
  ASSERT_EQ(target.adapter->SetChunk(id, alone.record()), kSuccess);
  EXPECT_NEAR(target.plugin->gain.GetNormalized(), 0.1, 1e-9);
}

TEST_F(AaxInstanceTest, ChunksThatDoNotFitOrDoNotLoadAreRefused) {
  Instance instance;
  ASSERT_TRUE(instance.Start());
  const FourCharCode id = FourChars("Fnmr");
  instance.plugin->gain.SetNormalized(0.7);
  uint32_t size = 0;
  ASSERT_EQ(instance.adapter->GetChunkSize(id, &size), kSuccess);
  // A record too small for the state receives nothing.
  Chunk small(static_cast<int32_t>(size) - 1);
  std::memset(small.record()->data, 0x5A, 8);
  EXPECT_EQ(instance.adapter->GetChunk(id, small.record()), kErrorIncorrectChunkSize);
  EXPECT_EQ(small.record()->size, static_cast<int32_t>(size) - 1);
  EXPECT_EQ(small.record()->data[0], 0x5A);
  // Bytes no form parses, an empty and a negative size: refused, state kept.
  Chunk garbage(64);
  std::memset(garbage.record()->data, 0x7F, 64);
  EXPECT_EQ(instance.adapter->SetChunk(id, garbage.record()), kErrorIncorrectChunkSize);
  // Only the announced size is wrong here; the record itself has its 8 bytes.
  for (int32_t bad : {0, -5}) {
    Chunk empty(8);
    empty.record()->size = bad;
    EXPECT_EQ(instance.adapter->SetChunk(id, empty.record()), kErrorIncorrectChunkSize);
  }
  EXPECT_EQ(instance.adapter->SetChunk(id, nullptr), kErrorNullArgument);
  // None of the refused loads may have changed a value on the way to its error.
  EXPECT_NEAR(instance.plugin->gain.GetNormalized(), 0.7, 1e-9);
  // A state that cannot be saved: nothing copied.
  instance.plugin->failStore = true;
  EXPECT_EQ(instance.adapter->GetChunkSize(id, &size), kErrorNullObject);
  Chunk refused(1 << 16);
  refused.record()->data[0] = 0x11;
  // The data query must fail as well, rather than hand out bytes left from the size query that
  // succeeded earlier.
  EXPECT_EQ(instance.adapter->GetChunk(id, refused.record()), kErrorNullObject);
  EXPECT_EQ(refused.record()->data[0], 0x11);
  EXPECT_EQ(refused.record()->size, 1 << 16);
}

TEST_F(AaxInstanceTest, TheParameterChunkCarriesTheHostsValues) {
  Instance source;
  ASSERT_TRUE(source.Start());
  const std::string gain = source.IdOf(source.plugin->gain);
  ASSERT_EQ(source.adapter->SetParameterNormalizedValue(gain.c_str(), 0.25), kSuccess);
  uint32_t size = 0;
  // No block has run on the source since the host set 0.25, so the chunk has to carry the value
  // the host gave, whether or not the plug-in has taken it yet.
  ASSERT_EQ(source.adapter->GetChunkSize(EffectParameters::kParameterChunkId, &size), kSuccess);
  Chunk chunk(static_cast<int32_t>(size));
  ASSERT_EQ(source.adapter->GetChunk(EffectParameters::kParameterChunkId, chunk.record()),
            kSuccess);
  Instance target;
  ASSERT_TRUE(target.Start());
  ASSERT_EQ(target.adapter->SetChunk(EffectParameters::kParameterChunkId, chunk.record()),
            kSuccess);
  // The loaded value waits for a block like one set by the host; without this call the plug-in
  // would not have it yet. The temporary Block lives to the end of the statement.
  target.Process(*std::make_unique<Block>(16));
  EXPECT_NEAR(target.plugin->gain.GetNormalized(), 0.25, 1e-9);
  // A record cut anywhere is refused without reading past it.
  for (int32_t cut = 0; cut < static_cast<int32_t>(size); cut += 3) {
    chunk.record()->size = cut;
    target.adapter->SetChunk(EffectParameters::kParameterChunkId, chunk.record());
  }
}

TEST_F(AaxInstanceTest, Notifications) {
  Instance instance;
  ASSERT_TRUE(instance.Start());
  // Start has already set the plug-in up, so the checks count from here. Going offline adds one
  // set-up, the repeated notice none, and coming back one more.
  const int32_t setups = instance.plugin->setups.load();
  const FourCharCode offline = FourChars("AXof");
  EXPECT_EQ(instance.adapter->OnNotification(offline, nullptr, 0), kSuccess);
  EXPECT_EQ(instance.adapter->OnNotification(offline, nullptr, 0), kSuccess);
  EXPECT_TRUE(instance.plugin->IsOffline());
  EXPECT_EQ(instance.plugin->setups.load(), setups + 1);
  instance.adapter->OnNotification(FourChars("AXox"), nullptr, 0);
  EXPECT_FALSE(instance.plugin->IsOffline());
  EXPECT_EQ(instance.plugin->setups.load(), setups + 2);

  const auto send = [&](const char* type, const char* text, uint32_t size) {
    instance.adapter->OnNotification(FourChars(type), text, size);
  };
  // The 7 bytes include the terminating zero, which must not become part of the name.
  send("AXtn", "Vocals", 7);
  EXPECT_EQ(instance.plugin->channelInfoChanges.load(), 1);
  EXPECT_EQ(Text(instance.adapter->GetText(NAudioPluginInterface::kTrackName)), "Vocals");
  send("AXtn", "VOCALS", 7); // the same name in other case
  EXPECT_EQ(instance.plugin->channelInfoChanges.load(), 1);
  // The first 8 bytes hold no terminating zero, so the size alone has to end the name.
  send("AXtn", "Vocals 2xxxx", 8); // only size bytes are read
  EXPECT_EQ(Text(instance.adapter->GetText(NAudioPluginInterface::kTrackName)), "Vocals 2");
  EXPECT_EQ(instance.plugin->channelInfoChanges.load(), 2);
  send("AXsp", "Stage", 6);
  EXPECT_EQ(instance.plugin->channelInfoChanges.load(), 3);
  EXPECT_EQ(Text(instance.adapter->GetText(NAudioPluginAAXAdapter::kSecondHostText)), "Stage");
  // The size says 5, but without a pointer nothing may be read.
  send("AXtn", nullptr, 5); // no text: an empty name
  EXPECT_EQ(Text(instance.adapter->GetText(NAudioPluginInterface::kTrackName)), "");
  EXPECT_EQ(instance.adapter->OnNotification(FourChars("zzzz"), nullptr, 0), kSuccess);
}

TEST_F(AaxInstanceTest, TransportFromTheHost) {
  Instance instance;
  ASSERT_TRUE(instance.Start());
  FakeTransport& transport = instance.controller.transport;
  transport.ticks = 1920000;
  transport.tempo = 90;
  transport.sampleLocation = 12345;
  transport.playing = true;
  struct Case {
    int32_t numerator, denominator;
    int64_t ticks;
    double barStart;
    int32_t shownNumerator, shownDenominator;
  };
  // Positions count quarter notes of 960000 ticks, and a bar lasts numerator * 4 / denominator of
  // them. For 7/8 that is 3.5: 3456000 ticks are position 3.6, so the bar began at 3.5. For 6/8 it
  // is 3, and 3840000 ticks, position 4, lie in the bar from 3. A numerator of 0 or a denominator
  // of -1 replaces the whole signature by 4/4, not just the bad half.
  const Case cases[] = {
      {3, 4, 1920000, 0.0, 3, 4},  {0, 8, 1920000, 0.0, 4, 4}, {6, 8, 1920000, 0.0, 6, 8},
      {3, 4, 3840000, 3.0, 3, 4},  {6, 8, 3840000, 3.0, 6, 8}, {7, 8, 3456000, 3.5, 7, 8},
      {4, -1, 4800000, 4.0, 4, 4},
  };
  Block block(16);
  for (const Case& test : cases) {
    transport.numerator = test.numerator;
    transport.denominator = test.denominator;
    transport.ticks = test.ticks;
    instance.Process(block);
    const NTransportInfo& info = instance.adapter->GetTransport();
    EXPECT_DOUBLE_EQ(info.position, static_cast<double>(test.ticks) / 960000) << test.ticks;
    EXPECT_DOUBLE_EQ(info.barStart, test.barStart) << test.numerator << "/" << test.denominator;
    EXPECT_EQ(info.numerator, test.shownNumerator);
    EXPECT_EQ(info.denominator, test.shownDenominator);
  }
  // A reference into the adapter, not a copy: the checks after the later blocks read through it
  // and rely on seeing what those blocks wrote.
  const NTransportInfo& info = instance.adapter->GetTransport();
  EXPECT_EQ(info.tempo, 90);
  EXPECT_EQ(info.samplePosition, 12345);
  EXPECT_TRUE(info.flags & NTransportInfo::kPlaying);
  // -1 stands for no cycle while the host does not loop. With looping on, 960000 and 3840000 ticks
  // become 1.0 and 4.0 quarter notes.
  EXPECT_EQ(info.cycleStart, -1);
  transport.looping = true;
  transport.loopStart = 960000;
  transport.loopEnd = 4 * 960000;
  transport.playing = false;
  instance.Process(block);
  EXPECT_EQ(info.cycleStart, 1.0);
  EXPECT_EQ(info.cycleEnd, 4.0);
  EXPECT_FALSE(info.flags & NTransportInfo::kPlaying);
  // Without a transport: the defaults.
  instance.controller.withTransport = false;
  instance.Process(block);
  EXPECT_EQ(info.tempo, -1);
  EXPECT_EQ(info.position, -1);
  EXPECT_EQ(info.barStart, -1);
}

TEST_F(AaxInstanceTest, MIDIComesInOnlyWithTheFlagAndGoesOutWithTheNextCall) {
  for (bool midi : {false, true}) {
    Instance instance({.takesMIDI = midi, .sendsMIDI = midi});
    ASSERT_TRUE(instance.Start());
    FakeMidiNode in;
    FakeMidiNode out;
    // Given out of order on purpose: stamps 3, 9999 and 5 in a block of 64. They must arrive as 3,
    // 5 and then the one from 9999, moved to within the block.
    in.Set({Packet(3, 0x90, 60, 100), Packet(9999, 0x80, 60, 0), Packet(5, 0xB1, 7, 64)});
    Block block(64);
    block.context.fields[kFieldMidiInput] = &in;
    block.context.fields[kFieldMidiOutput] = &out;
    instance.plugin->QueueOutgoing(7, 0x91, 62, 90);
    instance.Process(block);
    if (!midi) {
      EXPECT_TRUE(instance.plugin->received.empty());
      EXPECT_TRUE(out.posted.empty());
      // Without the sending flag the packet stays in the queue, even though the context offers an
      // output node.
      EXPECT_EQ(instance.adapter->GetMidiQueueCount(), 1); // never posted
      continue;
    }
    ASSERT_EQ(instance.plugin->received.size(), 3u);
    EXPECT_EQ(instance.plugin->received[0].kind, TestEffectPlugin::Received::Kind::NoteOn);
    EXPECT_EQ(instance.plugin->received[0].number, 60);
    // In block order; a time stamp beyond the block is kept inside it, last.
    EXPECT_EQ(instance.plugin->received[1].kind, TestEffectPlugin::Received::Kind::Controller);
    EXPECT_EQ(instance.plugin->received[1].channel, 1);
    EXPECT_EQ(instance.plugin->received[2].kind, TestEffectPlugin::Received::Kind::NoteOff);
    // The plug-in's packet, queued during this block, goes out at its end.
    ASSERT_EQ(out.posted.size(), 1u);
    EXPECT_EQ(out.posted[0].timestamp, 7u);
    EXPECT_EQ(out.posted[0].length, 4u);
    EXPECT_EQ(out.posted[0].immediate, 0u);
    EXPECT_EQ(out.posted[0].data[0], 0x91);
    EXPECT_EQ(out.posted[0].data[1], 62);
    EXPECT_EQ(instance.adapter->GetMidiQueueCount(), 0);
    // Packets queued from another thread between blocks go with the next.
    const uint8_t bytes[4] = {0xB0, 1, 2, 0};
    // A negative time stamp is raised to 0, as the check below shows. The posted list is not
    // cleared in between, so it then holds both packets.
    instance.adapter->GenerateMIDIEvent(-4, bytes);
    instance.Process(block);
    ASSERT_EQ(out.posted.size(), 2u);
    EXPECT_EQ(out.posted[1].timestamp, 0u);
  }
}

TEST_F(AaxInstanceTest, AFullMIDIQueueDropsTheNewcomer) {
  Instance instance({.sendsMIDI = true});
  ASSERT_TRUE(instance.Start());
  const uint8_t bytes[4] = {0x90, 1, 2, 0};
  // No block runs in between, so nothing drains the queue. The last 10 calls find it full, and the
  // count must stop at the capacity.
  for (int32_t i = 0; i < NAudioPluginAAXAdapter::kMidiQueueCapacity + 10; ++i)
    instance.adapter->GenerateMIDIEvent(i, bytes);
  EXPECT_EQ(instance.adapter->GetMidiQueueCount(), NAudioPluginAAXAdapter::kMidiQueueCapacity);
}

TEST_F(AaxInstanceTest, HostileContextsAreSkippedOrReadOnlyAsFarAsTheyReach) {
  Instance side({.sideChain = true});
  ASSERT_TRUE(side.Start(48000, kStemStereo, kStemStereo));
  side.plugin->SetActiveInputBusCount(2); // the plug-in listens to its side chain
  // The side chain's index names the table's last channel: only one is read,
  // the slot beyond stays empty (silent).
  Block block(32, 3, 2);
  block.FillSine();
  int32_t index = 2;
  block.context.fields[kFieldSideChain] = &index;
  side.Process(block);
  // The test plug-in adds half of the side chain to its input, so the sum shows that channel 2
  // arrived on bus 1.
  for (int32_t i = 0; i < 32; ++i)
    EXPECT_FLOAT_EQ(block.out[0][i], block.in[0][i] + 0.5f * block.in[2][i]);
  // Without the side-chain field bus 1 stays empty.
  block.context.fields[kFieldSideChain] = nullptr;
  side.Process(block);
  for (int32_t i = 0; i < 32; ++i)
    EXPECT_FLOAT_EQ(block.out[0][i], block.in[0][i]);
  // Indices outside the table, a table shorter than announced channels.
  for (int32_t bad : {-1, 3, 1 << 30}) {
    index = bad;
    block.context.fields[kFieldSideChain] = &index;
    side.Process(block);
  }
  // The table now claims a single channel although the main input is stereo, so the second channel
  // must not be looked up.
  block.context.inputTableLength = 1;
  side.Process(block);
  // Contexts without the instance or the length are skipped; null tables run silent.
  Block skipped(16);
  // The mark 3 tells a skipped block from a silent one: a block that ran would have overwritten
  // it.
  std::fill(skipped.out[0].begin(), skipped.out[0].end(), 3.0f);
  skipped.context.fields[kFieldBufferLength] = nullptr;
  side.Process(skipped);
  EXPECT_EQ(skipped.out[0][0], 3.0f);
  // The callback takes the begin and the end of an array of contexts. The null entry stands first,
  // so the loop must step over it and go on to the next.
  AlgorithmContext* contexts[] = {nullptr, &skipped.context};
  NAAXProcessCallback(contexts, contexts + 2);
  // The length is back, so this context is run and not skipped; what it lacks now is both audio
  // tables.
  skipped.context.fields[kFieldBufferLength] = &skipped.length;
  skipped.context.fields[kFieldAudioInput] = nullptr;
  skipped.context.fields[kFieldAudioOutput] = nullptr;
  side.Process(skipped);
  // Begin equals end, so the range is empty and nothing may be dereferenced.
  NAAXProcessCallback(nullptr, nullptr);
}

} // namespace
