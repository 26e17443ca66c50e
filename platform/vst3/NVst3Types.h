#pragma once
// The plain types, result codes and constants of the VST3 binary interface on
// Linux x86-64. Every number here is fixed by the interface: hosts built
// against it pass and compare exactly these values.

#include <cstdint>
#include <cstring>

namespace vst3 {

using tresult = int32_t;
using TBool = uint8_t;
using char16 = char16_t; // one UTF-16 unit; never wchar_t, which is 4 bytes here
using String128 = char16[128];
using FIDString = const char*;
using ParamID = uint32_t;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64_t;
using MediaType = int32_t;
using BusDirection = int32_t;
using BusType = int32_t;
using IoMode = int32_t;
using UnitID = int32_t;
using ProgramListID = int32_t;
using CtrlNumber = int16_t;
using SpeakerArrangement = uint64_t;
using KnobMode = int32_t;
using TimerInterval = uint64_t; // ms

// Result codes: a plain enumeration on Linux, not the COM values of Windows.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

// A 16-byte interface or class id. On Linux each of the four 32-bit words is
// laid out most significant byte first, so the bytes read as the hex digits.
struct Uid {
  char bytes[16];

  static constexpr Uid FromWords(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4) {
    Uid uid{};
    const uint32_t words[4] = {w1, w2, w3, w4};
    for (int w = 0; w < 4; ++w)
      for (int b = 0; b < 4; ++b)
        uid.bytes[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
    return uid;
  }
  // Compares with 16 raw bytes; a null pointer matches nothing.
  bool Matches(const void* other) const {
    return other != nullptr && std::memcmp(bytes, other, sizeof(bytes)) == 0;
  }
};
static_assert(sizeof(Uid) == 16);

// Media types, bus directions and types, bus flags.
inline constexpr MediaType kAudio = 0;
inline constexpr MediaType kEvent = 1;
inline constexpr BusDirection kInput = 0;
inline constexpr BusDirection kOutput = 1;
inline constexpr BusType kMain = 0;
inline constexpr BusType kAux = 1;
inline constexpr uint32_t kDefaultActive = 1;

// Process modes and sample sizes.
inline constexpr int32_t kRealtime = 0;
inline constexpr int32_t kPrefetch = 1;
inline constexpr int32_t kOffline = 2;
inline constexpr int32_t kSample32 = 0;
inline constexpr int32_t kSample64 = 1;

inline constexpr uint32_t kNoTail = 0;
inline constexpr uint32_t kInfiniteTail = 0xFFFFFFFF;

// Factory and class records.
inline constexpr int32_t kManyInstances = 0x7FFFFFFF;
inline constexpr int32_t kFactoryUnicode = 16;

// Parameter flags.
inline constexpr int32_t kNoParameterFlags = 0;
inline constexpr int32_t kCanAutomate = 1;
inline constexpr int32_t kIsReadOnly = 2;
inline constexpr int32_t kIsList = 8;
inline constexpr int32_t kIsHidden = 16;
inline constexpr int32_t kIsProgramChange = 0x8000;
inline constexpr int32_t kIsBypass = 0x10000;
inline constexpr ParamID kNoParamId = 0xFFFFFFFF;

// restartComponent flags.
inline constexpr int32_t kReloadComponent = 1;
inline constexpr int32_t kIoChanged = 2;
inline constexpr int32_t kParamValuesChanged = 4;
inline constexpr int32_t kLatencyChanged = 8;
inline constexpr int32_t kParamTitlesChanged = 16;

// ProcessContext state bits.
inline constexpr uint32_t kPlaying = 2;
inline constexpr uint32_t kCycleActive = 4;
inline constexpr uint32_t kRecording = 8;
inline constexpr uint32_t kSystemTimeValid = 256;
inline constexpr uint32_t kProjectTimeMusicValid = 512;
inline constexpr uint32_t kTempoValid = 1024;
inline constexpr uint32_t kBarPositionValid = 2048;
inline constexpr uint32_t kCycleValid = 4096;
inline constexpr uint32_t kTimeSigValid = 8192;

// Event types and flags.
inline constexpr uint16_t kNoteOnEvent = 0;
inline constexpr uint16_t kNoteOffEvent = 1;
inline constexpr uint16_t kDataEvent = 2;
inline constexpr uint16_t kPolyPressureEvent = 3;
inline constexpr uint16_t kLegacyMIDICCOutEvent = 65535;
inline constexpr uint16_t kIsLive = 1;
inline constexpr uint32_t kMidiSysEx = 0; // DataEvent type

// MIDI controller numbers beyond the 128 control changes.
inline constexpr CtrlNumber kAfterTouch = 128;
inline constexpr CtrlNumber kPitchBend = 129;
inline constexpr CtrlNumber kCountCtrlNumber = 130;

// Units and program lists.
inline constexpr UnitID kRootUnitId = 0;
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;

// Stream seek modes.
inline constexpr int32_t kIBSeekSet = 0;
inline constexpr int32_t kIBSeekCur = 1;
inline constexpr int32_t kIBSeekEnd = 2;

// Speaker arrangements used here; channel order is by increasing bit.
inline constexpr SpeakerArrangement kEmptyArrangement = 0;
inline constexpr SpeakerArrangement kMonoArrangement = 0x80000;
inline constexpr SpeakerArrangement kStereoArrangement = 0x3;

// The channel count of an arrangement: its set bits.
constexpr int32_t ChannelCount(SpeakerArrangement arrangement) {
  int32_t count = 0;
  for (; arrangement != 0; arrangement &= arrangement - 1)
    ++count;
  return count;
}

inline constexpr const char kAudioEffectClass[] = "Audio Module Class";
inline constexpr const char kEditorViewType[] = "editor";

} // namespace vst3
