#pragma once
// One cycle of a waveform in 8192 single-precision entries with three guard
// entries around them (entry -1, entries 8192 and 8193), as its signal
// generator renders it. The oscillator kernels receive the record through a
// pointer to its first member; ValueAt reads it on the processing side. Only
// the owning generator writes it, under its lock.

#include <cstddef>
#include <cstdint>

#include "dsp/kernels/oscillator/NOscTable.h"

struct NWavetable {
  NWavetable() { Table.entries = Entries + 1; }
  NWavetable(const NWavetable&) = delete;
  NWavetable& operator=(const NWavetable&) = delete;

  // The table value at a phase in cycles, linear between neighbouring
  // entries. Any phase wraps into one cycle (below 0 too); NaN and infinities
  // read as phase 0. Reads only entries -1 .. 8193; takes no lock, allocates
  // and throws nothing.
  double ValueAt(double phase) const;

  float* Cycle() { return Entries + 1; }
  const float* Cycle() const { return Entries + 1; }

  NOscTable Table;          // the kernels' record: entry 0, never changed
  double CycleRatio = 1.0;  // second ratio term / first
  double IndexScale = 8192; // entries per cycle
  double MorphFraction = 0; // of the last shape-mode rendering
  float Entries[kOscTableSize + 3] = {};
  double RatioTerms[2] = {1.0, 1.0};
};

static_assert(offsetof(NWavetable, Table) == 0, "the kernels read the table through its start");
