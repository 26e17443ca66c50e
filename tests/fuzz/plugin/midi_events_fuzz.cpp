// libFuzzer target of the raw MIDI events a host hands to the processor: the
// input is a run of four-byte events (sample position, status, data 1, data
// 2). Nothing may fail; after every event no count is negative, each channel's
// total is the sum of its notes and every sum matches its parts, in the
// processor and in a child that takes part of the channels and notes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "midi/NMIDIProcessor.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckCounts(const NMIDIProcessorBase& p) {
  int32_t total = 0;
  for (int32_t ch = 0; ch < NMIDIProcessorBase::kChannels; ++ch) {
    int32_t channelSum = 0;
    for (int32_t n = 0; n < NMIDIProcessorBase::kNotes; ++n) {
      Check(p.active[ch][n] >= 0 && p.sustainedOffs[ch][n] >= 0 && p.sostenutoLatched[ch][n] >= 0);
      channelSum += p.active[ch][n];
    }
    Check(p.channelActive[ch] == channelSum);
    total += channelSum;
  }
  Check(p.totalActive == total);
  for (int32_t n = 0; n < NMIDIProcessorBase::kNotes; ++n) {
    int32_t sounding = 0, deferred = 0;
    for (int32_t ch = 0; ch < NMIDIProcessorBase::kChannels; ++ch) {
      sounding += p.active[ch][n];
      deferred += p.sustainedOffs[ch][n];
    }
    Check(p.sumActive[n] == sounding && p.sumSustainedOffs[n] == deferred);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NMIDIProcessor processor, child;
  child.channelMask = 0x00FF;
  child.minNote = 36;
  child.maxNote = 96;
  processor.children.Add(&child);
  for (size_t i = 0; i + 4 <= size; i += 4) {
    processor.ProcessMIDIEvent(data[i], data + i + 1);
    CheckCounts(processor);
    CheckCounts(child);
  }
  return 0;
}
