#pragma once
// A host adapter for tests: it records every host-bound call of the plug-in
// interface with the millisecond clock's time, in order, from any thread.
// Storage for 1024 calls is made up front, so recording that many from the
// audio thread allocates nothing.

#include <cstdint>
#include <mutex>
#include <vector>

#include "plugin/registry/NAudioPluginInterface.h"

class FakeHostInterface : public NAudioPluginInterface {
public:
  enum class Kind {
    BeginEdit,
    PerformEdit,
    PerformEditDirect,
    EndEdit,
    SendBypassAutomation,
    GenerateMIDIEvent,
    ReportLatency,
    UpdateParameterNames,
    NotifyPresetChanged,
    ChangeEditorSize,
  };

  struct Call {
    Kind kind = Kind::BeginEdit;
    int32_t index = -1;    // parameter index; MIDI: sample position; editor: width
    double value = 0;      // normalised value; bypass 0/1; latency; editor height
    uint8_t bytes[4] = {}; // MIDI event
    uint32_t time = 0;     // GetMillisecondTime at the call
  };

  FakeHostInterface();
  // Stops the idle timer itself: a tick may not run into the recording
  // parts once they are gone.
  ~FakeHostInterface() override;

  void BeginEdit(int32_t index) override;
  void PerformEdit(int32_t index, double value) override;
  void PerformEditDirect(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation(bool bypassed) override;
  void GenerateMIDIEvent(int32_t position, const uint8_t bytes[4]) override;
  void ReportLatency(int32_t latency) override;
  void UpdateParameterNames() override;
  void NotifyPresetChanged() override;
  int32_t ChangeEditorSize(int32_t width, int32_t height) override;

  // Copies, so other threads may go on recording.
  std::vector<Call> Calls() const;
  std::vector<Call> Calls(Kind kind) const;
  // The value fields of the calls of one kind (latencies, for one).
  std::vector<double> Values(Kind kind) const;
  int Count(Kind kind) const;
  void Clear();

private:
  void Record(Call call);

  mutable std::mutex mMutex;
  std::vector<Call> mCalls;
};
