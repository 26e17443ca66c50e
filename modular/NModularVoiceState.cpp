/*
 * Computes the layout of a voice's memory block and destroys or applies the records built in it.
 */
#include "modular/NModularVoiceState.h"

#include <algorithm>

namespace {

int32_t Aligned(int32_t bytes) {
  const int32_t align = NModularVoiceState::kMaxAlign;
  return (bytes + align - 1) / align * align;
}

} // namespace

int32_t NModularVoiceState::FirstRecordOffset(int32_t modules) {
  // With an alignment of 16, three modules need 72 + 12 = 84 bytes, so the first record starts at
  // 96.
  return Aligned(kHeaderSize + 4 * modules);
}

int32_t NModularVoiceState::RecordSpace(int32_t recordSize) {
  return Aligned(std::max(recordSize, static_cast<int32_t>(NVoiceRecord::kMinimumSize)));
}

NModularVoiceState::NModularVoiceState(NAudioPlugin& host, int32_t stamp, int32_t modules,
                                       std::unique_ptr<std::vector<NModularLaneBuffer>> buffers)
    : stamp(stamp), moduleCount(modules), ownBuffers(std::move(buffers)) {
  plugin = &host;
}

NModularVoiceState::~NModularVoiceState() {
  // Explicit destructor calls, as the records lie in memory the voice doesn't own.
  for (int32_t i = builtCount - 1; i >= 0; --i)
    Record(i).~NVoiceRecord();
}

void NModularVoiceState::Apply() {
  for (int32_t i = 0; i < builtCount; ++i)
    Record(i).Apply();
}
