/*
 * Measures blocks of audio and turns them into meter readouts and history points. Fed samples
 * reach ProcessBlock, which hands AnalyzeChunk the whole block when there is no ring, or else
 * pieces of exactly one point's length, each followed by PushHistory. The multi-channel source
 * reduces a chunk to one value per channel, updates the records and folds the values into the
 * combined channel; the gain source changes that measure and the readouts. Setup must come before
 * feeding, because it sizes the buffers and sets the channel count the audio path relies on.
 */
#include "analysis/NMeterSource.h"

#include <algorithm>
#include <cmath>

#include "analysis/NTimeGraph.h"
#include "core/threads/NLockable.h"
#include "platform/ipp/NIppVector.h"
#include "text/format/NUnits.h"

namespace {

// The decay of the squared level: exp(-10) per second, 43.4 dB per second
// in amplitude; 0 for a rate that rounds to nothing.
double DecayFor(double sampleRate) {
  // The factor applies per sample: at 48000 Hz it is exp(-10 / 48000), about 0.99979. The test
  // keeps a zero rate out of the division; a factor of 0 then makes the level follow the newest
  // chunk.
  return std::fabs(0.1 * sampleRate) >= 1e-10 ? std::exp(-10.0 / sampleRate) : 0.0;
}

// Two seconds, bounded to what an int32 counter holds.
int32_t HoldFor(double sampleRate) {
  const double samples = 2.0 * sampleRate;
  // Written as a negated comparison so that NaN also ends here. A hold of 0 lets every Accumulate
  // replace the held peak.
  if (!(samples > 0)) return 0;
  return samples >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(samples);
}

// The owner's lock taken by trying, or the host's own lock while the owner
// has set none. No host: nothing to take.
class TriedRingLock {
public:
  explicit TriedRingLock(NTimeGraph* host)
      : mLock(host ? &host->GetLock() : nullptr),
        mHeld(!mLock || mLock->Acquire(false, true, false)) {}
  ~TriedRingLock() {
    if (mLock && mHeld) mLock->Release(true);
  }
  TriedRingLock(const TriedRingLock&) = delete;
  TriedRingLock& operator=(const TriedRingLock&) = delete;
  bool Held() const { return mHeld; }

private:
  // Must stay declared before mHeld, whose initializer reads it. Without a host mLock is null and
  // mHeld true, so callers go ahead unlocked.
  NLockable* mLock;
  bool mHeld;
};

} // namespace

bool NMeterSource::HasSettings(const NStoreContext& context) const {
  (void)context;
  return false;
}

void NMeterSource::StoreSettings(const NStoreContext& context) {
  (void)context;
}

void NMeterSource::Setup(int32_t channelCount, double sampleRate) {
  mChannelCount = std::clamp(channelCount, 0, NTimeGraph::kMaxChannelCount);
  mSampleRate = sampleRate;
  mCombined.decay = DecayFor(sampleRate);
  mCombined.holdLength = HoldFor(sampleRate);
  if (mCombined.GetWritePosition() > 0) mCombined.EmptyHistory();
  mFillPosition = 0;
  // Set before the copy buffers, which are sized by it and which FeedChannel indexes with it as
  // the stride between channels.
  mBlockCapacity = mHost ? mHost->GetMaxBlockLength() : NTimeGraph::kDefaultBlockLength;
  mBlockPointers.SetCount(mChannelCount);
  mCopyBuffers.SetCount(mChannelCount * mBlockCapacity);
  mChunkPointers.SetCount(mChannelCount);
  mReading.SetCount(mChannelCount);
  // Comes last because the gathering buffers are sized by the channel count set above and the loop
  // there writes into mChunkPointers.
  SetSamplesPerPoint(mHost ? mHost->GetSamplesPerPoint() : 1);
}

void NMeterSource::SetSamplesPerPoint(int32_t samplesPerPoint) {
  mSamplesPerPoint = std::clamp(samplesPerPoint, 1, NTimeGraph::kMaxSamplesPerPoint);
  // A half-gathered point is dropped: its samples lie at the old spacing and would be misread with
  // the new one.
  mFillPosition = 0;
  // Sizing may move the storage, so the chunk pointers are derived afresh afterwards.
  mGatherBuffers.SetCount(mChannelCount * mSamplesPerPoint);
  for (int32_t i = 0; i < mChannelCount; ++i)
    mChunkPointers[i] = mGatherBuffers.Items() + i * mSamplesPerPoint;
}

void NMeterSource::Reset() noexcept {
  mCombined.Reset(neutral);
}

void NMeterSource::ClearHistory() noexcept {
  mCombined.ClearHistory(neutral);
}

void NMeterSource::SetWritePosition(int32_t position) noexcept {
  // Samples gathered for the old position would otherwise end up in the first point after the
  // jump.
  mFillPosition = 0;
  mCombined.Rephase(position);
}

// Channels before the last are just copied and remembered, so their samples need not outlive the
// call. The last channel's count serves for the whole block, hence all channels of a block must be
// fed with the same count.
void NMeterSource::FeedChannel(int32_t channel, const float* samples, int32_t count) noexcept {
  if (channel < 0 || channel >= mChannelCount) return;
  count = std::max(count, 0);
  // A block longer than set up keeps its first part; the rest counts as
  // silence, so that the points keep their rate.
  const int32_t kept = std::min(count, mBlockCapacity);
  if (samples) {
    float* copy = mCopyBuffers.Items() + channel * mBlockCapacity;
    ippsCopy_32f(samples, copy, kept);
    mBlockPointers[channel] = copy;
  } else {
    mBlockPointers[channel] = nullptr;
  }
  if (channel != mChannelCount - 1) return;
  if (!samples) {
    ProcessBlock(nullptr, count, mChannelCount);
    return;
  }
  ProcessBlock(mBlockPointers.Items(), kept, mChannelCount);
  // With room for 512 samples, a block of 700 is processed as 512 real samples and 188 of silence.
  if (count > kept) ProcessBlock(nullptr, count - kept, mChannelCount);
}

void NMeterSource::ProcessBlock(const float* const* channels, int32_t count,
                                int32_t channelCount) noexcept {
  if (count <= 0) return;
  channelCount = std::clamp(channelCount, 0, mChannelCount);
  // Without a ring there are no points to fill, so the block is measured in one piece whatever its
  // length and the fill position stays put.
  if (mCombined.GetHistoryLength() == 0) {
    AnalyzeChunk(channels, count, channelCount);
    return;
  }
  const int32_t s = mSamplesPerPoint;
  // These are cursors that move through the block, so the caller's pointer array stays unchanged.
  // Without channels each cursor is null and AnalyzeChunk receives an array of nulls, whereas the
  // path above passes a null array; overrides must accept both.
  for (int32_t i = 0; i < channelCount; ++i)
    mReading[i] = channels ? channels[i] : nullptr;
  for (int32_t left = count; left > 0;) {
    // With 64 samples per point and 40 already gathered, a block of 200 is cut into 24, 64, 64 and
    // 48: three points are finished and 48 samples wait for the next block. The lower bound of 1
    // guarantees that the loop advances.
    const int32_t take = std::max(std::min(left, s - mFillPosition), 1);
    if (take < s) GatherChunk(take, channelCount);
    mFillPosition += take;
    if (mFillPosition >= s) {
      // A full take is possible just when nothing was gathered before, so the chunk can be
      // measured in place without a copy.
      const bool direct = take == s;
      AnalyzeChunk(direct ? mReading.Items() : mChunkPointers.Items(), s, channelCount);
      PushHistory();
      mFillPosition = 0;
    }
    for (int32_t i = 0; i < channelCount; ++i)
      if (mReading[i]) mReading[i] += take;
    left -= take;
  }
}

void NMeterSource::GatherChunk(int32_t take, int32_t channelCount) noexcept {
  for (int32_t i = 0; i < channelCount; ++i) {
    // Each channel has its own row of mSamplesPerPoint floats, filled from mFillPosition on. A
    // silent channel gets the neutral value, since zeros would read as full reduction in a gain
    // source.
    float* to = mGatherBuffers.Items() + i * mSamplesPerPoint + mFillPosition;
    if (mReading[i])
      ippsCopy_32f(mReading[i], to, take);
    else
      ippsSet_32f(neutral, to, take);
  }
}

NString& NMeterSource::FormatValue(NString& text, double value, bool withUnit) const {
  text = withUnit ? FormatDecibels(value) : FormatDecibelNumber(value);
  return text;
}

bool NMeterSource::SetHistoryLength(int32_t length) {
  length = std::max(length, 0);
  // An unchanged length returns without touching the lock, so repeated calls cost little.
  if (length == mCombined.GetHistoryLength()) return true;
  return ConfigureRings(length);
}

bool NMeterSource::ConfigureRings(int32_t length) {
  return ResizeRings(mCombined, nullptr, length);
}

bool NMeterSource::ResizeRings(NMeterChannel& first, NMeterChannel* second, int32_t length) {
  length = std::max(length, 0);
  // Allocated before the lock is taken, to keep the time the audio thread may find it busy short.
  NAlignedArray<float> rings[2];
  rings[0].SetCount(length);
  if (second) rings[1].SetCount(length);
  {
    TriedRingLock lock(mHost);
    // Nothing has been changed yet, so a failed attempt leaves both rings as they were.
    if (!lock.Held()) return false;
    const bool isStatic = mHost ? mHost->IsStatic() : false;
    // BuildRing runs first as an argument: it fills the new buffer and yields the write position
    // that SwapRing then installs. Both happen under the lock because a point pushed in between
    // would be lost.
    first.SwapRing(rings[0], first.BuildRing(rings[0], length, neutral, isStatic));
    if (second) second->SwapRing(rings[1], second->BuildRing(rings[1], length, neutral, isStatic));
  }
  return true; // the old rings are freed here, after the lock
}

double NMeterSource::ToMeterScale(double x) const noexcept {
  return x;
}

double NMeterSource::ToGraphScale(double x) const noexcept {
  return x;
}

double NMeterSource::GetLevel() const noexcept {
  return std::sqrt(mCombined.level);
}

double NMeterSource::GetPeak() const noexcept {
  return mCombined.heldPeak;
}

double NMeterSource::GetMaximum() const noexcept {
  return mCombined.maximum;
}

void NMeterSource::CopyHistory(NAlignedFloatArray& floats, int32_t& position) {
  position = mCombined.CopyHistory(floats);
  // In static mode the host keeps the position and the caller gets 0, so the floats are to be read
  // from index 0 as they lie.
  if (mHost && mHost->IsStatic()) {
    mHost->SetStaticWritePosition(position);
    position = 0;
  }
}

void NMeterSource::GetHistory(int32_t which, NAlignedFloatArray& floats, int32_t& position) {
  (void)which;
  CopyHistory(floats, position);
}

double NMeterSource::GetChannelLevel(int32_t channel) const noexcept {
  (void)channel;
  return -1;
}

double NMeterSource::GetChannelPeak(int32_t channel) const noexcept {
  (void)channel;
  return -1;
}

double NMeterSource::GetChannelMaximum(int32_t channel) const noexcept {
  (void)channel;
  return -1;
}

// The level is that of the latest chunk, without decay, while the maximum only grows until a
// reset. The combined held peak is not touched here, which is why the multi-channel source
// overrides GetPeak.
void NMeterSource::SetCombined(double value, int32_t count) noexcept {
  (void)count;
  mCombined.level = value * value;
  mCombined.maximum = std::max(mCombined.maximum, value);
}

void NMeterSource::AnalyzeChunk(const float* const* channels, int32_t count,
                                int32_t channelCount) noexcept {
  (void)channels, (void)count, (void)channelCount;
}

void NMeterSource::PushHistory() noexcept {
  // Both calls are virtual, so a derived source's readout and scale decide what the ring stores; a
  // gain source pushes scaled gains, not the reductions it keeps.
  mCombined.PushHistory(static_cast<float>(ToGraphScale(GetLevel())));
}

void NMeterSource::FeedValues(int32_t offset, const float* values, int32_t count) noexcept {
  (void)offset; // the points follow one another; the offset only places the piece
  const float* const one[1] = {values};
  FeedUnderOwnLock(one, count, 1);
}

void NMeterSource::FeedChannels(float* const* channels, int32_t count,
                                int32_t channelCount) noexcept {
  FeedUnderOwnLock(channels, count, channelCount);
}

void NMeterSource::FeedUnderOwnLock(const float* const* channels, int32_t count,
                                    int32_t channelCount) noexcept {
  // Owners that feed by kind may hold no lock of their own: the host's serves.
  if (mHost && !mHost->GetOwnerLock()) {
    TriedRingLock lock(mHost);
    // A busy lock drops the block: the audio thread does not wait, and neither the levels nor the
    // fill position advance.
    if (lock.Held()) ProcessBlock(channels, count, channelCount);
    return;
  }
  ProcessBlock(channels, count, channelCount);
}

// NMeterSourceMulti

void NMeterSourceMulti::Setup(int32_t channelCount, double sampleRate) {
  // The base goes first: the code below uses its clamped channel count and the new decay and hold
  // length.
  NMeterSource::Setup(channelCount, sampleRate);
  if (mChannelCount > mRecordCapacity) {
    const int32_t capacity = NArray<float>::CanonicalCapacity(mChannelCount);
    // Records are not copyable, so the values worth keeping are carried over one by one. Rings are
    // not among them; decay and hold length are set for all records below.
    std::unique_ptr<NMeterChannel[]> records(new NMeterChannel[capacity]);
    for (int32_t i = 0; i < mRecordCount; ++i) {
      records[i].level = mRecords[i].level;
      records[i].heldPeak = mRecords[i].heldPeak;
      records[i].holdCounter = mRecords[i].holdCounter;
      records[i].maximum = mRecords[i].maximum;
    }
    mRecords = std::move(records);
    mRecordCapacity = capacity;
  }
  // Also covers channels that return: going from 2 to 1 and back to 2 finds old values in record
  // 1, which must not show up again.
  for (int32_t i = mRecordCount; i < mChannelCount; ++i) {
    mRecords[i].Reset(0);
    mRecords[i].EmptyHistory();
  }
  mRecordCount = mChannelCount;
  for (int32_t i = 0; i < mRecordCount; ++i) {
    NMeterChannel& record = mRecords[i];
    record.decay = mCombined.decay;
    record.holdLength = mCombined.holdLength;
    if (record.GetWritePosition() > 0) record.EmptyHistory();
  }
}

void NMeterSourceMulti::Reset() noexcept {
  NMeterSource::Reset();
  for (int32_t i = 0; i < mRecordCount; ++i)
    mRecords[i].Reset(neutral);
}

void NMeterSourceMulti::ClearHistory() noexcept {
  NMeterSource::ClearHistory();
  for (int32_t i = 0; i < mRecordCount; ++i)
    mRecords[i].ClearHistory(neutral);
}

void NMeterSourceMulti::SetWritePosition(int32_t position) noexcept {
  NMeterSource::SetWritePosition(position);
  for (int32_t i = 0; i < mRecordCount; ++i)
    mRecords[i].Rephase(position);
}

bool NMeterSourceMulti::HasRecord(int32_t channel) const noexcept {
  return channel >= 0 && channel < mRecordCount;
}

double NMeterSourceMulti::GetPeak() const noexcept {
  double peak = 0;
  for (int32_t i = 0; i < mRecordCount; ++i)
    peak = std::max(peak, GetChannelPeak(i));
  return peak;
}

double NMeterSourceMulti::GetChannelLevel(int32_t channel) const noexcept {
  return HasRecord(channel) ? std::sqrt(mRecords[channel].level) : -1;
}

double NMeterSourceMulti::GetChannelPeak(int32_t channel) const noexcept {
  return HasRecord(channel) ? mRecords[channel].heldPeak : -1;
}

double NMeterSourceMulti::GetChannelMaximum(int32_t channel) const noexcept {
  return HasRecord(channel) ? mRecords[channel].maximum : -1;
}

void NMeterSourceMulti::AnalyzeChunk(const float* const* channels, int32_t count,
                                     int32_t channelCount) noexcept {
  if (mRecordCount == 0) return;
  // Channel 0 is measured even without channels given (as silence).
  const int32_t given = std::clamp(channelCount, 0, mRecordCount);
  const int32_t measured = std::max(given, 1);
  double combined = 0;
  for (int32_t i = 0; i < measured; ++i) {
    const float* samples = channels && i < given ? channels[i] : nullptr;
    double value = ChannelBlockValue(i, samples, count);
    if (!std::isfinite(value)) value = neutral; // a NaN or infinite block is not measured
    UpdateChannel(i, value, count);
    // The first value starts the fold instead of 0, because a combination by minimum, as for
    // gains, would otherwise stay at 0.
    combined = i == 0 ? value : CombineChannels(combined, value);
  }
  SetCombined(combined, count);
}

float NMeterSourceMulti::ChannelBlockValue(int32_t channel, const float* samples,
                                           int32_t count) noexcept {
  (void)channel;
  if (!samples) return neutral;
  if (count <= 0) return 0;
  float peak = 0;
  ippsMaxAbs_32f(samples, count, &peak);
  return peak;
}

// Keeps the newest value without decay or hold. Sources that want those override this and call
// Accumulate, which is what count is for.
void NMeterSourceMulti::UpdateChannel(int32_t channel, double value, int32_t count) noexcept {
  (void)count;
  if (!HasRecord(channel)) return;
  NMeterChannel& record = mRecords[channel];
  record.level = value * value;
  record.maximum = std::max(record.maximum, value);
}

double NMeterSourceMulti::CombineChannels(double a, double b) const noexcept {
  return std::max(a, b);
}

// NGainReductionSource

namespace {

constexpr double kDecibelsPerNeper = 8.685889638065037; // 20 / ln 10
constexpr double kLog10PerNeper = 0.43429448190325187;  // 1 / ln 10

// The reduction factor of a gain: gains within 1e-5 of 1 are no reduction,
// and at most 100 dB of it.
double ReductionOf(double gain) {
  // A gain of 0.5 gives 2, 0.999995 and anything above 1 give 1, and 0 gives 100000, so there is
  // no division by zero.
  gain = gain > 0.99999 ? 1.0 : gain;
  return 1.0 / std::max(std::min(gain, 1.0), 1e-5);
}

// A reduction factor back as a gain.
double GainOf(double reduction) {
  // The lower bound covers a record whose level or peak is still 0: it reads as gain 1, no
  // reduction, instead of dividing by zero.
  return 1.0 / std::clamp(reduction, 1.0, 1e10);
}

} // namespace

NGainReductionSource::NGainReductionSource() {
  // Silence here means an untouched signal. The base uses this value for missing samples, new ring
  // points and resets, and on the graph scale gain 1 also maps to 1, so filled points lie at the
  // line of no reduction.
  neutral = 1.0f;
}

double NGainReductionSource::ToMeterScale(double x) const noexcept {
  // This is log10(x) + 1: gain 1 shows at 1 and gain 0.1, or -20 dB, at 0; smaller gains go below
  // 0.
  return std::log(std::max(x, 1e-20)) * kLog10PerNeper + 1;
}

double NGainReductionSource::ToGraphScale(double x) const noexcept {
  // The range is a floor in whole decibels below 0.
  const double range = mHost ? std::min(mHost->GetGraphRange(), -1) : -40;
  return (range - std::log(std::max(x, 1e-20)) * kDecibelsPerNeper) / range;
}

double NGainReductionSource::GetLevel() const noexcept {
  return GainOf(std::sqrt(mCombined.level));
}

double NGainReductionSource::GetPeak() const noexcept {
  if (GetChannelRecords() == 0) return 1;
  double peak = 0;
  // The largest held reduction is the smallest gain, so the maximum is taken before converting
  // back.
  for (int32_t i = 0; i < GetChannelRecords(); ++i)
    peak = std::max(peak, GetChannel(i).heldPeak);
  return GainOf(peak);
}

double NGainReductionSource::GetMaximum() const noexcept {
  return GainOf(mCombined.maximum);
}

double NGainReductionSource::GetChannelLevel(int32_t channel) const noexcept {
  return HasRecord(channel) ? GainOf(std::sqrt(GetChannel(channel).level)) : -1;
}

double NGainReductionSource::GetChannelPeak(int32_t channel) const noexcept {
  return HasRecord(channel) ? GainOf(GetChannel(channel).heldPeak) : -1;
}

double NGainReductionSource::GetChannelMaximum(int32_t channel) const noexcept {
  return HasRecord(channel) ? GainOf(GetChannel(channel).maximum) : -1;
}

// The value arrives as a gain and must be inverted first; keeping the maximum of raw gains would
// record the least reduction instead of the most.
void NGainReductionSource::SetCombined(double value, int32_t count) noexcept {
  (void)count;
  const double reduction = ReductionOf(value);
  mCombined.level = reduction * reduction;
  mCombined.maximum = std::max(mCombined.maximum, reduction);
}

float NGainReductionSource::ChannelBlockValue(int32_t channel, const float* samples,
                                              int32_t count) noexcept {
  (void)channel;
  if (!samples || count <= 0) return neutral;
  float smallest = 1;
  ippsMin_32f(samples, count, &smallest);
  return smallest;
}

void NGainReductionSource::UpdateChannel(int32_t channel, double value, int32_t count) noexcept {
  if (!HasRecord(channel)) return;
  // A gain of 0.001 gives a reduction of 1000: the level takes 100, stored as 10000, while the
  // held peak and the maximum take 1000.
  const double reduction = ReductionOf(value);
  // The level shows at most 40 dB, the peak and maximum all of it.
  Channel(channel).Accumulate(std::min(reduction, 100.0), reduction, count);
}

// Works on gains, before inversion, so the smaller one is the channel with more reduction: 0.5 and
// 0.8 combine to 0.5.
double NGainReductionSource::CombineChannels(double a, double b) const noexcept {
  return std::min(a, b);
}
