/*
 * Designs biquad section sets from split frequencies and runs them over audio in place. Design
 * fills the sets for one slope; the Render methods pick sets, pair each section with its memory in
 * a state bank and hand the pairs to ChainRunner. The design holds no signal state, so channels
 * can share it with one bank each. Design resizes the vectors the Render methods read, so the two
 * must not overlap.
 */
#include "multiband/crossover/NIIRCrossover.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/table/NSimdKernelTable.h"

namespace {

// The first-order all-pass whose pole is the bilinear low-pass pole, so the
// phase it adds matches the 12 dB/oct sections' at every frequency:
// H = (p - z^-1) / (1 - p z^-1), p = (1 - tan(w/2)) / (1 + tan(w/2)).
void SetupBilinearAllPass(NBiquadFilter& filter, double f, double sr) {
  // Setup runs first because the pole is computed from filter.w; the lines below then replace its
  // coefficients. At a quarter of the rate tan(w/2) is 1, so the pole is 0 and an inverted
  // one-sample delay remains.
  filter.Setup(static_cast<int32_t>(BiquadType::OnePoleAllPass), 0, f, sr, 0.5);
  const double t = std::tan(filter.w / 2);
  const double pole = (1 - t) / (1 + t);
  filter.b0 = pole;
  filter.b1 = -1;
  filter.a1 = pole;
}

void SetupSet(NCrossoverSectionSet& set, BiquadType type, double f, double sr, int32_t count,
              const double* q) {
  set.count = count;
  for (int32_t j = 0; j < count; ++j)
    set.sections[j].Setup(static_cast<int32_t>(type), 0, f, sr, q[j]);
}

// Gathers (section, memory) pairs and runs them as one cascade, in chunks
// when a chain is longer than the list.
class ChainRunner {
public:
  ChainRunner(float* buffer, int32_t count) : mBuffer(buffer), mCount(count) {}

  // Stores pointers only, so nothing is filtered before Flush and both arguments must stay in
  // place until then. A chain of 70 sections runs as 64, then 6 on that output.
  void Add(NCrossoverSectionSet& set, NCrossoverStateRecord& memories) {
    for (int32_t k = 0; k < set.count; ++k) {
      if (mSize == kMaxSections) Flush();
      mFilters[mSize] = &set.sections[k];
      mStates[mSize] = &memories.state[k];
      ++mSize;
    }
  }

  void Flush() {
    if (mSize > 0)
      gSimdKernels.BiquadCascadeProcessIndirect(mFilters, mStates, mSize, mBuffer, mBuffer, mCount,
                                                false);
    mSize = 0;
  }

private:
  static constexpr int32_t kMaxSections = 64;
  NBiquadFilter* mFilters[kMaxSections];
  NBiquadState* mStates[kMaxSections];
  int32_t mSize = 0;
  float* mBuffer;
  int32_t mCount;
};

} // namespace

double HeldBelowNyquist(double f, double sr) {
  return std::min(f, 0.499 * sr);
}

void NCrossoverStateBank::SizeFor(int32_t bandCount) {
  // Render calls in a running stream leave here, keeping their memories; another count drops them,
  // and above six bands (4 x 36 = 144 records) it needs heap storage.
  if (bandCount == mBandCount && mRecords.Count() == 4 * bandCount * bandCount) return;
  const int32_t n = std::max(bandCount, 0);
  mRecords.SetCount(0);
  mRecords.SetCount(4 * n * n);
  mBandCount = n;
}

void NCrossoverStateBank::Empty() {
  mRecords.Free();
  mBandCount = 0;
  work.Free();
}

void NIIRCrossover::Design(int32_t n, const double* f, double sr, int32_t mode) {
  analogMode = std::clamp(mode, 0, static_cast<int32_t>(kAnalogMode120db));
  bandCount = n;
  const size_t splits = static_cast<size_t>(std::max(n - 1, 0));
  highPass.resize(splits);
  lowPass.resize(splits);
  allPass.resize(static_cast<size_t>(std::max(n, 0)));
  static constexpr double kHalfQ[1] = {0.5};
  for (size_t i = 0; i < splits; ++i) {
    const double split = HeldBelowNyquist(f[i], sr);
    switch (analogMode) {
    case kAnalogMode6dbA:
      SetupSet(highPass[i], BiquadType::BilinearHighPass, split, sr, 1, kHalfQ);
      SetupSet(lowPass[i], BiquadType::BilinearLowPass, split, sr, 1, kHalfQ);
      allPass[i].count = 0;
      break;
    case kAnalogMode6dbB:
      SetupSet(highPass[i], BiquadType::OnePoleHighPassZero, split, sr, 1, kHalfQ);
      SetupSet(lowPass[i], BiquadType::OnePoleLowPassZero, split, sr, 1, kHalfQ);
      allPass[i].count = 0;
      break;
    case kAnalogMode12db:
      SetupSet(highPass[i], BiquadType::HighPass, split, sr, 1, kHalfQ);
      SetupSet(lowPass[i], BiquadType::LowPass, split, sr, 1, kHalfQ);
      SetupBilinearAllPass(allPass[i].sections[0], split, sr);
      allPass[i].count = 1;
      break;
    default: {
      // Mode 3 takes row 0, mode 7 row 4. The all-pass set runs once although the other two run
      // twice: the squared low- and high-pass add up to one all-pass with the same Q values.
      const ButterworthSectionSet& butterworth = ButterworthSections[analogMode - 3];
      SetupSet(highPass[i], BiquadType::HighPass, split, sr, butterworth.count, butterworth.q);
      SetupSet(lowPass[i], BiquadType::LowPass, split, sr, butterworth.count, butterworth.q);
      SetupSet(allPass[i], BiquadType::AllPass, split, sr, butterworth.count, butterworth.q);
      break;
    }
    }
  }
}

// Band a: the high-pass of split point a - 1, then the low-passes of split
// points a .. N - 2. From 24 dB/oct on every set runs twice (a Linkwitz-Riley
// pair); at 12 dB/oct the odd bands come out inverted.
void NIIRCrossover::RenderBand(NCrossoverStateBank& states, int32_t band, float* buffer,
                               int32_t count) {
  const int32_t n = bandCount;
  if (n < 2 || band < 0 || band >= n || count <= 0) return;
  states.SizeFor(n);
  // Each pass needs its own memories. With three bands, band 1 owns records 12 to 23: its
  // high-pass uses 12 and 13, the low-pass of split point 1 uses 19 and 22.
  const int32_t passes = analogMode >= kAnalogMode24db ? 2 : 1;
  ChainRunner chain(buffer, count);
  if (band >= 1)
    for (int32_t p = 0; p < passes; ++p)
      chain.Add(highPass[static_cast<size_t>(band - 1)], *states.Record(4 * band * n + p));
  for (int32_t j = band; j < n - 1; ++j)
    for (int32_t p = 0; p < passes; ++p)
      chain.Add(lowPass[static_cast<size_t>(j)], *states.Record((4 * band + 2 + p) * n + j));
  chain.Flush();
  // Second-order high- and low-pass outputs are in opposite phase at the split, so neighbouring
  // bands would cancel there without the sign change.
  if (analogMode == kAnalogMode12db && band % 2 == 1) gSimdKernels.VecNegate(buffer, count);
}

// Runs the set once; a second pass is another call with another record. An edge without a split
// point leaves the buffer untouched, but record is not checked.
void NIIRCrossover::RenderHighPass(NCrossoverStateBank& states, int32_t edge, int32_t record,
                                   float* buffer, int32_t count) {
  if (edge < 0 || edge >= bandCount - 1 || count <= 0) return;
  states.SizeFor(bandCount);
  ChainRunner chain(buffer, count);
  chain.Add(highPass[static_cast<size_t>(edge)], *states.Record(record));
  chain.Flush();
}

void NIIRCrossover::RenderLowPass(NCrossoverStateBank& states, int32_t edge, int32_t record,
                                  float* buffer, int32_t count) {
  if (edge < 0 || edge >= bandCount - 1 || count <= 0) return;
  states.SizeFor(bandCount);
  ChainRunner chain(buffer, count);
  chain.Add(lowPass[static_cast<size_t>(edge)], *states.Record(record));
  chain.Flush();
}

// An empty range leaves the buffer as it is. With four bands, band 0 and the range 1 to 3 use
// records 5 and 6.
void NIIRCrossover::RenderAllPass(NCrossoverStateBank& states, int32_t band, int32_t first,
                                  int32_t last, float* buffer, int32_t count) {
  const int32_t n = bandCount;
  if (n < 2 || band < 0 || band >= n || count <= 0) return;
  states.SizeFor(n);
  ChainRunner chain(buffer, count);
  for (int32_t k = std::max(first, 0); k < std::min(last, n - 1); ++k)
    chain.Add(allPass[static_cast<size_t>(k)], *states.Record((4 * band + 1) * n + k));
  chain.Flush();
}
