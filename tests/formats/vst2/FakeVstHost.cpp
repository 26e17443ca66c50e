/*
 * Plays the host for a plug-in under test: a call arrives at the static Dispatch, which finds the
 * current instance through a global pointer and hands it to Answer. Answer logs the call, runs the
 * onCall hook and only then picks the reply by opcode from the public fields the test has set. One
 * mutex guards the call log and the MIDI store, and tests read both as copies.
 */
#include "FakeVstHost.h"

#include <cstring>

namespace {

// Reserved capacity and ceiling alike: past 65536 entries a call is still answered but no longer
// logged, so the vectors never reallocate.
constexpr size_t kLogRoom = 1 << 16;
std::atomic<FakeVstHost*> gCurrent{nullptr};

} // namespace

FakeVstHost::FakeVstHost() {
  mCalls.reserve(kLogRoom);
  mMidi.reserve(kLogRoom);
  gCurrent.store(this);
}

FakeVstHost::~FakeVstHost() {
  gCurrent.store(nullptr);
}

intptr_t FakeVstHost::Dispatch(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                               void* ptr, float opt) {
  FakeVstHost* host = gCurrent.load();
  return host ? host->Answer(effect, opcode, index, value, ptr, opt) : 0;
}

intptr_t FakeVstHost::Answer(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                             void* ptr, float opt) {
  {
    // Released before onCall and the switch: the mutex is not recursive, and
    // audioMasterProcessEvents locks it again.
    std::lock_guard<std::mutex> lock(mMutex);
    if (mCalls.size() < kLogRoom) mCalls.push_back({opcode, index, value, opt});
  }
  if (const auto call = onCall.load()) call(opcode);
  switch (opcode) {
  case audioMasterVersion:
    return version;
  case audioMasterGetProductString:
    std::strncpy(static_cast<char*>(ptr), product.c_str(), 63);
    return 1;
  case audioMasterGetCurrentProcessLevel:
    return processLevel.load();
  case audioMasterGetTime:
    return reinterpret_cast<intptr_t>(timeInfo);
  case audioMasterIOChanged:
    return ioChangedAnswer.load();
  case audioMasterSizeWindow:
    return sizeWindowAnswer.load();
  case audioMasterAutomate:
    if (onAutomate) onAutomate(effect, index, opt);
    return 0;
  case audioMasterProcessEvents: {
    const auto* events = static_cast<const VstEvents*>(ptr);
    std::lock_guard<std::mutex> lock(mMutex);
    // The list runs past the record's declared two entries.
    VstEvent* const* list = events->events;
    // Events beyond the store's room are dropped, yet the answer stays 1.
    for (int32_t i = 0; i < events->numEvents && mMidi.size() < kLogRoom; ++i) {
      const auto* event = reinterpret_cast<const VstMidiEvent*>(list[i]);
      MidiOut out;
      out.deltaFrames = event->deltaFrames;
      std::memcpy(out.bytes, event->midiData, 4);
      out.type = event->type;
      out.byteSize = event->byteSize;
      mMidi.push_back(out);
    }
    return 1;
  }
  default:
    return 0;
  }
}

std::vector<FakeVstHost::Call> FakeVstHost::Calls(int32_t opcode) const {
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<Call> found;
  for (const Call& call : mCalls)
    if (call.opcode == opcode) found.push_back(call);
  return found;
}

int FakeVstHost::Count(int32_t opcode) const {
  return static_cast<int>(Calls(opcode).size());
}

std::vector<FakeVstHost::MidiOut> FakeVstHost::MidiReceived() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMidi;
}

void FakeVstHost::Clear() {
  std::lock_guard<std::mutex> lock(mMutex);
  // clear() keeps the capacity, so the constructor's reservation still holds afterwards.
  mCalls.clear();
  mMidi.clear();
}
