#pragma once
// The analog-style crossover: per split point a high-pass, a low-pass and a
// phase all-pass section set, and the band chain that runs one band's
// sections as a single cascade. Designs run off the audio thread;
// NIIRCrossover::RenderBand runs on it and allocates nothing once the bank is
// sized for the band count.

#include <cstdint>
#include <vector>

#include "core/containers/NArray.h"
#include "dsp/kernels/filter/NBiquadFilter.h"

// A split at or above half the rate (20 kHz below a 40 kHz rate) would give
// unstable sections or a folded FIR kernel: every frequency design holds it
// just below.
double HeldBelowNyquist(double f, double sr);

enum NAnalogMode : int32_t {
  kAnalogMode6dbA = 0,
  kAnalogMode6dbB = 1,
  kAnalogMode12db = 2,
  kAnalogMode24db = 3,
  kAnalogMode120db = 7,
};

// Up to five sections of one kind at one split point; `count` are in use.
struct NCrossoverSectionSet {
  static constexpr int32_t kSections = 5;
  NBiquadFilter sections[kSections];
  int32_t count = kSections;
};

// The memories of one section set (one per section).
struct NCrossoverStateRecord {
  NBiquadState state[NCrossoverSectionSet::kSections];
};

// The filter memories of one channel: 4 N^2 records for N bands, band a
// owning records 4aN .. 4aN + 4N - 1; the first 144 (six bands) live inside.
class NCrossoverStateBank {
public:
  // Zeroes every record when the band count changes; the same count keeps them.
  void SizeFor(int32_t bandCount);
  // Silences every memory and gives back the heap storage and the work buffer.
  void Empty();

  NCrossoverStateRecord* Record(int32_t index) { return mRecords.Items() + index; }
  int32_t BandCount() const { return mBandCount; }
  int32_t RecordCount() const { return mRecords.Count(); }

  // A block-length work area of the band split, owned with the memories.
  NAlignedArray<float> work;

private:
  NArray<NCrossoverStateRecord, 144> mRecords;
  int32_t mBandCount = 0;
};

class NIIRCrossover {
public:
  // Fills the section sets for n bands split at f[0 .. n-2] Hz at rate sr, in
  // analog mode `mode` (0 .. 7). Set-up only.
  void Design(int32_t n, const double* f, double sr, int32_t mode);
  // Runs count samples in place through band `band`'s chain with the memories
  // of `states`, which is sized for the band count first. Audio thread.
  void RenderBand(NCrossoverStateBank& states, int32_t band, float* buffer, int32_t count);
  // One split point's high-pass or low-pass set over buffer in place, with
  // the memories of record `record`. Audio thread.
  void RenderHighPass(NCrossoverStateBank& states, int32_t edge, int32_t record, float* buffer,
                      int32_t count);
  void RenderLowPass(NCrossoverStateBank& states, int32_t edge, int32_t record, float* buffer,
                     int32_t count);
  // The all-pass sets of split points first .. last - 1 as one cascade, in
  // place, with band `band`'s spare records (its second set, by split
  // point), which the band chains leave alone. Audio thread.
  void RenderAllPass(NCrossoverStateBank& states, int32_t band, int32_t first, int32_t last,
                     float* buffer, int32_t count);

  int32_t bandCount = 0;
  int32_t analogMode = kAnalogMode24db;
  std::vector<NCrossoverSectionSet> highPass; // one per split point
  std::vector<NCrossoverSectionSet> lowPass;  // one per split point
  std::vector<NCrossoverSectionSet> allPass;  // one per band (the last unused)
};
