#pragma once
// The AAX binary interface as this library speaks it: result codes,
// four-character codes, stem formats and the records that cross between the
// host and an effect (chunks, MIDI packets, the algorithm context). No
// framework types: hosts and tests use these as they are.

#include <cstddef>
#include <cstdint>

namespace aax {

using Result = int32_t;
using FourCharCode = uint32_t;

constexpr Result kSuccess = 0;
constexpr Result kErrorInvalidParameterId = -20001;
constexpr Result kErrorInvalidChunkIndex = -20002;
constexpr Result kErrorInvalidChunkId = -20003;
constexpr Result kErrorNullObject = -20004;
constexpr Result kErrorIncorrectChunkSize = -20005;
constexpr Result kErrorUnimplemented = -20006;
constexpr Result kErrorNullArgument = -20007;
constexpr Result kErrorDescriptionFailed = -20008;
// What an ACF export answers when its routine raised.
constexpr int32_t kAcfUnexpected = static_cast<int32_t>(0x8000FFFF);

constexpr FourCharCode FourChars(const char code[5]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// Low 16 bits: the channel count; high 16 bits: the layout.
using StemFormat = uint32_t;
constexpr StemFormat kStemNone = 0xFF9C0000;
constexpr StemFormat kStemStereo = 0x00010002;
constexpr int32_t StemChannelCount(StemFormat stem) {
  return static_cast<int32_t>(stem & 0xFFFF);
}

// One chunk as the host hands it over: on entry size says how many data
// bytes the record holds; a getter leaves there how many it wrote.
struct ChunkRecord {
  int32_t size;
  int32_t version;
  FourCharCode manufacturer;
  FourCharCode product;
  FourCharCode plugin;
  FourCharCode chunkId;
  char name[32];
  char data[8]; // size bytes in fact
};
static_assert(offsetof(ChunkRecord, data) == 56);

// One MIDI message, both ways.
struct MidiPacket {
  uint32_t timestamp; // sample offset in the block
  uint32_t length;
  uint8_t data[4];
  uint32_t immediate;
};
static_assert(sizeof(MidiPacket) == 16);

// The host's packets of one block for an input node.
struct MidiStream {
  uint32_t count;
  const MidiPacket* packets;
};

// A MIDI node of the algorithm context: an input node holds the block's
// packets, an output node takes packets for the host. Audio thread.
class MidiNode {
public:
  virtual ~MidiNode() = default;
  virtual const MidiStream* GetNodeBuffer() const = 0;
  virtual Result PostMIDIPacket(const MidiPacket* packet) = 0;
};

// The fields an effect's components declare, by index.
enum ContextField : int32_t {
  kFieldAudioInput = 0,   // float**: main channels, then the side chain
  kFieldSideChain = 1,    // int32_t*: the side chain's index in the input table
  kFieldAudioOutput = 2,  // float**
  kFieldBufferLength = 3, // int32_t*
  kFieldBypassPacket = 4, // the master bypass packet
  kFieldMidiInput = 5,    // MidiNode*
  kFieldMidiOutput = 6,   // MidiNode*
  kFieldPrivateData = 7,  // 8 bytes: the instance's pointer
  kFieldCount = 8
};

// What the host hands the process procedure for one instance: a pointer per
// field (index n at byte 8 n), then how many pointers the two channel tables
// hold.
struct AlgorithmContext {
  void* fields[kFieldCount];
  int32_t inputTableLength;
  int32_t outputTableLength;
};
static_assert(offsetof(AlgorithmContext, fields) == 0);

using ProcessProc = void (*)(AlgorithmContext* const* first, AlgorithmContext* const* end);

} // namespace aax

// The effect's figures the description reads, as they cross the exported
// information query. Little-endian, fixed offsets; bytes 0 to 17 only.
struct NPluginInformation {
  int32_t inputBusCount;
  int32_t outputBusCount;
  int32_t minChannels;
  int32_t maxChannels;
  uint8_t midiInput;
  uint8_t midiOutput;
};
static_assert(offsetof(NPluginInformation, maxChannels) == 12);
static_assert(offsetof(NPluginInformation, midiInput) == 16);
static_assert(offsetof(NPluginInformation, midiOutput) == 17);
