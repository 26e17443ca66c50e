#pragma once
// One voice of a modular host: a header, a table of record offsets and a
// record per module of the processing order, all in one block of memory the
// voice owner provides (aligned for any object). The header sits at the
// start, the table after HeaderSize bytes, every record on a MaxAlign
// boundary, each at least NVoiceRecord::kMinimumSize bytes long.
//
// The header keeps how many records were built, so destroying or applying
// it touches only those. Stamp is the routing generation it was built for;
// any other generation makes it stale. The voice's own lane buffers are made
// with it, off the audio thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/midi/NVoiceRecord.h"

// A lane's two buffers per channel (the halves): a module may read one and
// write the other in the same row.
struct NModularLaneBuffer {
  std::vector<float> half[2];
};

class NModularVoiceState : public NVoiceRecord {
public:
  static constexpr int32_t kHeaderSize = 72;
  static constexpr int32_t kMaxAlign = static_cast<int32_t>(alignof(std::max_align_t));

  // Where the first record starts, from the block's start, for a number of
  // modules; the space a record of recordSize bytes takes.
  static int32_t FirstRecordOffset(int32_t modules);
  static int32_t RecordSpace(int32_t recordSize);

  NModularVoiceState(NAudioPlugin& host, int32_t stamp, int32_t modules,
                     std::unique_ptr<std::vector<NModularLaneBuffer>> ownBuffers);
  // Destroys the built records in reverse order, then the own buffers.
  ~NModularVoiceState() override;
  // Applies every built record in table order.
  void Apply() override;

  int32_t* Offsets() {
    return reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(this) + kHeaderSize);
  }
  // The memory of record index, from the table's start.
  unsigned char* RecordMemory(int32_t offset) {
    return reinterpret_cast<unsigned char*>(Offsets()) + offset;
  }
  NVoiceRecord& Record(int32_t index) {
    return *reinterpret_cast<NVoiceRecord*>(RecordMemory(Offsets()[index]));
  }

  int32_t stamp = 0;
  int32_t moduleCount = 0;
  int32_t builtCount = 0;
  std::unique_ptr<std::vector<NModularLaneBuffer>> ownBuffers;
};

static_assert(sizeof(NModularVoiceState) <= NModularVoiceState::kHeaderSize);
