#pragma once
// A scripted VST2 host: its callback answers the version, the product name,
// the process level and the transport it is given, and logs every other
// call (automation, edits, IO changes, MIDI sent to it). One host is
// current at a time; its callback is a plain function, as hosts pass one.
// The log and the event store are reserved up front, so the audio thread's
// calls allocate nothing.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vst2/VstRecords.h"

class FakeVstHost {
public:
  struct Call {
    int32_t opcode = 0;
    int32_t index = 0;
    intptr_t value = 0;
    float opt = 0;
  };
  struct MidiOut {
    int32_t deltaFrames = 0;
    uint8_t bytes[4] = {};
    int32_t type = 0;
    int32_t byteSize = 0;
  };

  // Becomes the current host.
  FakeVstHost();
  ~FakeVstHost();

  static audioMasterCallback Callback() { return &Dispatch; }

  int32_t version = 2400;
  std::string product = "Fake Host";
  std::atomic<int32_t> processLevel{kVstProcessLevelRealtime};
  // Null: no transport.
  VstTimeInfo* timeInfo = nullptr;
  std::atomic<int32_t> ioChangedAnswer{1};
  // audioMasterSizeWindow: 1 when the host resized the editor's window.
  std::atomic<int32_t> sizeWindowAnswer{1};
  // Called for audioMasterAutomate (the host echoing a value), or null.
  void (*onAutomate)(AEffect* effect, int32_t index, float value) = nullptr;
  // Called first for every call, or null.
  std::atomic<void (*)(int32_t opcode)> onCall{nullptr};

  std::vector<Call> Calls(int32_t opcode) const;
  int Count(int32_t opcode) const;
  std::vector<MidiOut> MidiReceived() const;
  void Clear();

private:
  static intptr_t Dispatch(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                           void* ptr, float opt);
  intptr_t Answer(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                  float opt);

  mutable std::mutex mMutex;
  std::vector<Call> mCalls;
  std::vector<MidiOut> mMidi;
};
