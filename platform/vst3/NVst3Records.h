/*
 * Host and plug-in exchange these records as raw memory. The factory and class records say what
 * can be created, the bus, unit, program list and parameter records describe a component, and
 * ProcessData ties together one block's audio buffers, parameter changes, events and timing. None
 * has a constructor or default values, so a local record holds indeterminate fields until they are
 * written. Pointers inside are bare: copying a record copies the address, not what it points to,
 * and frees nothing.
 */
#pragma once
// The structures that cross the VST3 binary interface, in the plain C layout
// of x86-64 Linux. Each size and field offset is pinned against the
// interface's tables: a wrong one would shift every field a host reads.

#include <cstddef>

#include "platform/vst3/NVst3Types.h"

namespace vst3 {

// Declarations are enough here, since ProcessData stores only pointers to these and a pointer is 8
// bytes whatever the class holds.
class IParameterChanges;
class IEventList;

struct PFactoryInfo {
  // Text fields hold one unit less than their size: CopyAscii with capacity 64 writes at most 63
  // characters and the terminator.
  char vendor[64];
  char url[256];
  char email[128];
  int32_t flags;
};
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320 &&
              offsetof(PFactoryInfo, flags) == 448);

struct PClassInfo {
  // Sixteen raw bytes, not text: there is no terminator and a zero byte may occur inside, so
  // compare with Uid::Matches rather than a string function.
  char cid[16];
  int32_t cardinality;
  char category[32];
  char name[64];
};
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20 &&
              offsetof(PClassInfo, name) == 52);

// The first four fields repeat PClassInfo at the same offsets, filling bytes 0 to 115; the
// additions start at classFlags.
struct PClassInfo2 {
  char cid[16];
  int32_t cardinality;
  char category[32];
  char name[64];
  uint32_t classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);

// The name and the last three texts are UTF-16, while category and subCategories stay 8-bit. A
// 64-unit name takes 128 bytes here, which moves classFlags from 116 to 180.
struct PClassInfoW {
  char cid[16];
  int32_t cardinality;
  char category[32];
  char16 name[64];
  uint32_t classFlags;
  char subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);

struct ProcessSetup {
  int32_t processMode;
  // kSample32 or kSample64; it decides which pointer of the AudioBusBuffers union is valid.
  int32_t symbolicSampleSize;
  int32_t maxSamplesPerBlock;
  double sampleRate;
};
// The three integers end at 12 and the double needs 8-byte alignment, so 4 bytes of padding put
// sampleRate at 16.
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8 &&
              offsetof(ProcessSetup, sampleRate) == 16);

struct AudioBusBuffers {
  int32_t numChannels;
  // In a stereo bus 0x3 marks both channels silent and 0x2 only the second. The 64 bits cover
  // channels 0 to 63.
  uint64_t silenceFlags; // bit n: channel n is all zeros
  // Both members share one address, and nothing in this record tells which applies: read the one
  // that matches symbolicSampleSize. Each points to an array of numChannels channel pointers.
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16);

struct FrameRate {
  uint32_t framesPerSecond;
  uint32_t flags;
};
static_assert(sizeof(FrameRate) == 8);

struct Chord {
  uint8_t keyNote;
  uint8_t rootNote;
  int16_t chordMask;
};
static_assert(sizeof(Chord) == 4);

struct ProcessContext {
  // Bits that tell which later fields hold usable values, along with the transport state. For
  // example 1026 is kPlaying (2) plus kTempoValid (1024): tempo may be read, but without
  // kBarPositionValid (2048) barPositionMusic may not.
  uint32_t state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64_t systemTime; // ns
  TSamples continousTimeSamples;
  double projectTimeMusic; // quarter notes
  double barPositionMusic;
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo; // BPM
  int32_t timeSigNumerator;
  int32_t timeSigDenominator;
  Chord chord;
  int32_t smpteOffsetSubframes;
  FrameRate frameRate;
  int32_t samplesToNextClock;
};
// The last field ends at 108; 4 bytes of tail padding round the size up to the alignment of 8.
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, sampleRate) == 8 &&
              offsetof(ProcessContext, projectTimeSamples) == 16 &&
              offsetof(ProcessContext, systemTime) == 24 &&
              offsetof(ProcessContext, continousTimeSamples) == 32 &&
              offsetof(ProcessContext, projectTimeMusic) == 40 &&
              offsetof(ProcessContext, barPositionMusic) == 48 &&
              offsetof(ProcessContext, cycleStartMusic) == 56 &&
              offsetof(ProcessContext, cycleEndMusic) == 64 &&
              offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, timeSigDenominator) == 84 &&
              offsetof(ProcessContext, chord) == 88 &&
              offsetof(ProcessContext, smpteOffsetSubframes) == 92 &&
              offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);

struct ProcessData {
  int32_t processMode;
  int32_t symbolicSampleSize;
  // Frames per channel in this block, not a total over channels. Zero is possible when a host only
  // delivers parameter changes, and the buffers may then be absent.
  int32_t numSamples;
  int32_t numInputs;  // audio input buses in inputs
  int32_t numOutputs; // audio output buses in outputs
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};
// Five integers take 20 bytes, padding brings the first pointer to 24, and seven pointers of 8
// bytes end at 80.
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
static_assert(offsetof(ProcessData, numSamples) == 8 && offsetof(ProcessData, numInputs) == 12 &&
              offsetof(ProcessData, numOutputs) == 16 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, outputs) == 32 &&
              offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, outputParameterChanges) == 48 &&
              offsetof(ProcessData, inputEvents) == 56 &&
              offsetof(ProcessData, outputEvents) == 64 &&
              offsetof(ProcessData, processContext) == 72);

struct NoteOnEvent {
  int16_t channel;
  int16_t pitch;
  float tuning;   // cents
  float velocity; // 0..1
  int32_t length;
  int32_t noteId; // -1: none
};
static_assert(sizeof(NoteOnEvent) == 20 && offsetof(NoteOnEvent, velocity) == 8 &&
              offsetof(NoteOnEvent, noteId) == 16);

// The fields are not in NoteOnEvent's order: velocity sits at offset 4, where a note-on has
// tuning. Reading the wrong union member would therefore take one for the other.
struct NoteOffEvent {
  int16_t channel;
  int16_t pitch;
  float velocity;
  int32_t noteId;
  float tuning;
};
static_assert(sizeof(NoteOffEvent) == 16 && offsetof(NoteOffEvent, velocity) == 4 &&
              offsetof(NoteOffEvent, tuning) == 12);

struct DataEvent {
  uint32_t size;
  uint32_t type; // kMidiSysEx
  // The size bytes stay with the sender; a receiver that needs them after the call has to copy
  // them, not just the event.
  const uint8_t* bytes;
};
static_assert(sizeof(DataEvent) == 16 && offsetof(DataEvent, bytes) == 8);

struct PolyPressureEvent {
  int16_t channel;
  int16_t pitch;
  float pressure;
  int32_t noteId;
};
static_assert(sizeof(PolyPressureEvent) == 12 && offsetof(PolyPressureEvent, pressure) == 4);

struct LegacyMIDICCOutEvent {
  // Unsigned because kAfterTouch (128) and kPitchBend (129) lie beyond the 127 an int8_t can hold.
  uint8_t controlNumber;
  int8_t channel;
  int8_t value;
  int8_t value2;
};
static_assert(sizeof(LegacyMIDICCOutEvent) == 4);

struct Event {
  int32_t busIndex;
  int32_t sampleOffset; // frames from the block start
  double ppqPosition;
  uint16_t flags;
  // Selects the union member: kNoteOnEvent (0) means noteOn, kDataEvent (2) means data. It must
  // stay unsigned, since kLegacyMIDICCOutEvent is 65535 and would compare unequal as a
  // sign-extended -1.
  uint16_t type;
  union {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    DataEvent data;
    PolyPressureEvent polyPressure;
    LegacyMIDICCOutEvent midiCCOut;
    char unionBytes[24]; // the widest member of the interface's union
  };
};
// The header ends at 20, but the pointer in DataEvent gives the union 8-byte alignment, so it
// starts at 24 and its 24 bytes end at 48.
static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
static_assert(offsetof(Event, sampleOffset) == 4 && offsetof(Event, ppqPosition) == 8 &&
              offsetof(Event, flags) == 16 && offsetof(Event, type) == 18 &&
              offsetof(Event, noteOn) == 24);

struct ParameterInfo {
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32_t stepCount; // 0 continuous, n > 0: n + 1 values
  // On the 0..1 scale whatever stepCount says. No padding precedes it: the id and three 256-byte
  // texts plus stepCount end at 776, already a multiple of 8.
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32_t flags;
};
// Reordering the three titles would leave this size unchanged, which is why their offsets are
// checked as well.
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);

// Bus::getInfo writes the name, type, flags and channel count; mediaType and direction have to be
// set by its caller.
struct BusInfo {
  MediaType mediaType;
  BusDirection direction;
  int32_t channelCount; // event buses: MIDI channels
  String128 name;
  BusType busType;
  uint32_t flags;
};
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, channelCount) == 8 && offsetof(BusInfo, name) == 12 &&
              offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);

struct RoutingInfo {
  MediaType mediaType;
  int32_t busIndex;
  int32_t channel; // -1: all
};
static_assert(sizeof(RoutingInfo) == 12);

// Holds edges, not a size: left 100 and right 500 make a width of 400.
struct ViewRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(ViewRect) == 16);

// One entry of the host's context menu.
struct IContextMenuItem {
  // A static constant takes no storage in the record, so name still starts at offset 0.
  static constexpr int32_t kIsSeparator = 1;
  String128 name;
  int32_t tag;
  int32_t flags;
};
static_assert(sizeof(IContextMenuItem) == 264 && offsetof(IContextMenuItem, tag) == 256 &&
              offsetof(IContextMenuItem, flags) == 260);

// The parent id links units into a tree: a unit directly below the root has kRootUnitId (0) as its
// parent, so 0 does not mean "no parent".
struct UnitInfo {
  UnitID id;
  UnitID parentUnitId; // -1 for the root
  String128 name;
  ProgramListID programListId; // -1: none
};
static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, name) == 8 &&
              offsetof(UnitInfo, programListId) == 264);

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  // Number of programs in the list, so valid program indexes run from 0 to programCount - 1.
  int32_t programCount;
};
static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, name) == 4 &&
              offsetof(ProgramListInfo, programCount) == 260);

} // namespace vst3
