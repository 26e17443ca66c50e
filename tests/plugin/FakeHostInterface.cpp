/*
 * Turns the plug-in's host-bound calls into an ordered log that tests read back. The overrides
 * pack their arguments into a Call and hand it to Record, which stamps the time and appends it
 * under the mutex. The readers take the same mutex, so they can run while other threads record.
 */
#include "FakeHostInterface.h"

#include <algorithm>
#include <cstring>

#include "platform/os/NMillisecondClock.h"

FakeHostInterface::FakeHostInterface() {
  mCalls.reserve(1024);
}

FakeHostInterface::~FakeHostInterface() {
  Stop();
}

void FakeHostInterface::Record(Call call) {
  // Read before the lock is taken: the log's order is that of the appends, and times from two
  // threads may differ slightly from it.
  call.time = GetMillisecondTime();
  const std::lock_guard lock(mMutex);
  mCalls.push_back(call);
}

void FakeHostInterface::BeginEdit(int32_t index) {
  Record({Kind::BeginEdit, index});
}

void FakeHostInterface::PerformEdit(int32_t index, double value) {
  Record({Kind::PerformEdit, index, value});
}

void FakeHostInterface::PerformEditDirect(int32_t index, double value) {
  Record({Kind::PerformEditDirect, index, value});
}

void FakeHostInterface::EndEdit(int32_t index) {
  Record({Kind::EndEdit, index});
}

void FakeHostInterface::SendBypassAutomation(bool bypassed) {
  Record({Kind::SendBypassAutomation, -1, bypassed ? 1.0 : 0.0});
}

void FakeHostInterface::GenerateMIDIEvent(int32_t position, const uint8_t bytes[4]) {
  Call call{Kind::GenerateMIDIEvent, position};
  // The size is taken from the member array, 4 bytes; the parameter is only a pointer.
  std::memcpy(call.bytes, bytes, sizeof(call.bytes));
  Record(call);
}

void FakeHostInterface::ReportLatency(int32_t latency) {
  NAudioPluginInterface::ReportLatency(latency);
  Record({Kind::ReportLatency, -1, static_cast<double>(latency)});
}

void FakeHostInterface::UpdateParameterNames() {
  Record({Kind::UpdateParameterNames});
}

void FakeHostInterface::NotifyPresetChanged() {
  Record({Kind::NotifyPresetChanged});
}

int32_t FakeHostInterface::ChangeEditorSize(int32_t width, int32_t height) {
  // A request for 800 by 600 is logged as index 800, value 600.0.
  Record({Kind::ChangeEditorSize, width, static_cast<double>(height)});
  return 0;
}

std::vector<FakeHostInterface::Call> FakeHostInterface::Calls() const {
  const std::lock_guard lock(mMutex);
  return mCalls;
}

std::vector<FakeHostInterface::Call> FakeHostInterface::Calls(Kind kind) const {
  // Filters a copy, with the mutex already released.
  std::vector<Call> calls = Calls();
  std::erase_if(calls, [&](const Call& call) { return call.kind != kind; });
  return calls;
}

std::vector<double> FakeHostInterface::Values(Kind kind) const {
  std::vector<double> values;
  for (const Call& call : Calls(kind))
    values.push_back(call.value);
  return values;
}

int FakeHostInterface::Count(Kind kind) const {
  const std::lock_guard lock(mMutex);
  return static_cast<int>(std::count_if(mCalls.begin(), mCalls.end(),
                                        [&](const Call& call) { return call.kind == kind; }));
}

void FakeHostInterface::Clear() {
  const std::lock_guard lock(mMutex);
  // Keeps the vector's capacity, so later recording still needs no allocation up to the reserved
  // count.
  mCalls.clear();
}
