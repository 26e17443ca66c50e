/*
 * Designs the band cascade on the set-up side and runs it, followed by the cuts, on each channel's
 * block. A design reaches the blocks in one of two ways: Update writes the played cascade directly
 * under the owner's exclusive lock, while PrepareDesign fills a spare that TakeDesign swaps in at
 * a block's start. mBuilding admits one builder at a time and guards the list of reserved states,
 * and mSpareState says which side may touch the spare. Process takes no lock and matches each
 * channel's filter states to whatever cascade length it finds.
 */
#include "dsp/equalizer/NSideChainEqualizer.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "core/containers/NVariant.h"
#include "core/threads/NScopedLock.h"
#include "dsp/equalizer/NEqualizerSlopes.h"
#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr double kLogMinFrequency = NEqualizer::kLogFrequencyMin;
constexpr double kLogMaxFrequency = NEqualizer::kLogFrequencyMax;
// Index 2 is "HP 12" or "LP 12". A stored "Off" is a known name with index 0, so it does not fall
// back to this.
constexpr int32_t kDefaultSlope = 2;
// A band's own section and its further cascade or harmonic sections.
constexpr int32_t kMostBandSections = EqBand::kHarmonicItems + 1;

// One cut: its frequency (log10 Hz) and its slope as a name of the table.
// A missing, empty or unknown name reads as the default slope.
using SlopeFinder = int32_t (*)(const NString& name);
using SlopeNamer = NString (*)(int32_t index);

void StoreCut(const NStoreContext& context, NEqualizerSetting& frequency, NEqualizerSetting& slope,
              const NXmlKey& frequencyKey, const NXmlKey& typeKey, double defaultFrequency,
              SlopeNamer name, SlopeFinder find) {
  NXmlElement& element = *context.element;
  double f = frequency.GetSettingValue();
  StoreScalar(context, frequencyKey, f, defaultFrequency);
  if (context.IsWriting()) {
    // The slope is stored as its name, not its number: a setting of 3.9 gives index 3 and writes
    // "HP 24" for the low cut.
    element.SetAttribute(typeKey, NVariant(name(SlopeIndexOf(slope.GetSettingValue()))));
    return;
  }
  frequency.SetSettingValue(f);
  const int32_t index = find(element.GetAttributeText(typeKey, NString()));
  slope.SetSettingValue(index < 0 ? kDefaultSlope : index);
}

// Room for count section states; the ones in use stay. False without memory.
bool GrowSectionStates(NEqualizer::ChannelState& state, int32_t count) noexcept {
  // The array never shrinks here: its Count() is the room available, while sectionCount is the
  // part in use.
  if (state.sections.Count() >= count) return true;
  try {
    state.sections.SetCount(count);
  } catch (...) {
    // Callers are noexcept and run in audio blocks too, so a failed allocation has to end here as
    // a result, not as an exception.
    return false;
  }
  return true;
}

// The state's array holds count entries: new ones zero, dropped ones zeroed
// (the storage stays for a later longer cascade). False without memory.
bool SyncSectionStates(NEqualizer::ChannelState& state, int32_t count) {
  if (!GrowSectionStates(state, count)) return false;
  // Going from 5 sections to 3 zeroes entries 3 and 4, so a later return to 5 starts them without
  // the tail of old audio.
  if (count < state.sectionCount)
    std::fill(state.sections.Items() + count, state.sections.Items() + state.sectionCount,
              NBiquadState{});
  state.sectionCount = count;
  return true;
}

} // namespace

// Defined beside the list it leaves.
NEqualizer::ChannelState::~ChannelState() {
  if (reservedBy) reservedBy->ForgetState(*this);
}

NSideChainEqualizer::~NSideChainEqualizer() {
  const std::lock_guard<std::mutex> building(mBuilding);
  // Each state is unlinked because it may outlive the equaliser: its own destructor would
  // otherwise call ForgetState through a dangling reservedBy.
  while (ChannelState* state = mReserved) {
    mReserved = state->nextReserved;
    state->reservedBy = nullptr;
    state->previousReserved = state->nextReserved = nullptr;
  }
}

void NSideChainEqualizer::InitBands(NParameterOwner* bandOwner, int32_t bandCount) {
  owner = bandOwner;
  SetBandCount(bandCount);
  UpdateBands(false);
  parallel = false;
  soloMode = momentarySolo = false;
  soloBand = -1;
  audition = false;
}

void NSideChainEqualizer::Update() {
  // The negated test turns away NaN as well as rates below 1.
  if (!(sampleRate >= 1)) return;
  // The owner's lock comes before mBuilding, the same order as in PrepareDesign, whose caller
  // already holds the owner's lock. Reversing it in one place could deadlock the two.
  NScopedLock held = NScopedLock::NScopedLockOptional(lock, true, true);
  const std::lock_guard<std::mutex> building(mBuilding);
  // Withdraws an older design first; left handed over, it would replace the newer cascade at the
  // next block start.
  ClaimSpare();
  NEqualizer::Update();
  const bool oneSided = Design(cascade, cascadeCount);
  if (perChannelTracking) perChannelBands = oneSided;
  // Runs after the design because the room needed depends on the new cascadeCount as well as on
  // the band count.
  SizeReservedStates();
  Changed().store(true);
  rebuildPending.store(false, std::memory_order_relaxed);
}

void NSideChainEqualizer::PrepareDesign() {
  if (!(sampleRate >= 1)) return;
  const std::lock_guard<std::mutex> building(mBuilding);
  ClaimSpare();
  mSpareOneSided = Design(mSpare, mSpareCount);
  // The release store publishes the sections, their count and the one-sided flag together; the
  // acquire in TakeDesign sees all three complete. Nothing may write the spare after this until
  // ClaimSpare has it back.
  mSpareState.store(kSpareHandedOver, std::memory_order_release);
  Changed().store(true);
}

void NSideChainEqualizer::TakeDesign() noexcept {
  int32_t handedOver = kSpareHandedOver;
  // The plain read comes first so that a block with nothing waiting does no atomic exchange. If a
  // builder withdraws the design between the read and the exchange, the exchange fails and the
  // present cascade plays on.
  if (mSpareState.load(std::memory_order_relaxed) != kSpareHandedOver ||
      !mSpareState.compare_exchange_strong(handedOver, kSpareTaking, std::memory_order_acquire))
    return;
  // The old cascade moves into the spare, where the builder reuses it. The channels' states are
  // not touched here; Process adapts them to the new count.
  cascade.Swap(mSpare);
  std::swap(cascadeCount, mSpareCount);
  if (perChannelTracking) perChannelBands = mSpareOneSided;
  mSpareState.store(kSpareBuilding, std::memory_order_release);
}

void NSideChainEqualizer::ClaimSpare() {
  for (;;) {
    int32_t state = mSpareState.load(std::memory_order_acquire);
    if (state == kSpareBuilding) return;
    // The weak exchange may fail even when the state matches, or because a block start took the
    // design first; either way the loop reads the state again.
    if (state == kSpareHandedOver &&
        mSpareState.compare_exchange_weak(state, kSpareBuilding, std::memory_order_acquire))
      return;
    std::this_thread::yield(); // a block start is exchanging the lists
  }
}

int32_t NSideChainEqualizer::MostSections() const {
  // At least 1, since the audition needs one section even when there are no bands.
  return std::max(1, GetBandCount() * kMostBandSections);
}

bool NSideChainEqualizer::Design(EqFilterSectionList& sections, int32_t& count) {
  count = 0;
  if (!audition) return BuildBands(sections, count);
  sections.SetCount(1, true);
  EqFilterSection& section = sections[0];
  const double width = std::clamp(auditionWidth, 0.0, 1.0);
  // The centre stays just under half the sample rate: at 48000 Hz it is held to 23952 Hz.
  section.filter.Setup(static_cast<int32_t>(BiquadType::BandPass), 0,
                       std::min(0.499 * sampleRate, auditionFrequency), sampleRate,
                       EqBand::QualityOf(width));
  section.enabled[0] = section.enabled[1] = true;
  section.band = nullptr;
  count = 1;
  return false;
}

bool NSideChainEqualizer::BuildBands(EqFilterSectionList& sections, int32_t& count) {
  bool oneSided = false;
  NEqBandList& bands = GetBands();
  const int32_t used = std::min(GetBandCount(), bands.Count());
  // With the gain scaled to practically nothing the count stays 0, and Process then skips the band
  // stage.
  if (gainScale > 1e-10 && used > 0) {
    int32_t first = 0;
    int32_t last = used - 1;
    // The clamp keeps the solo index within the bands in use: with 4 of them, index 7 solos band
    // 3.
    if (SoloApplies()) first = last = std::clamp(soloBand, 0, used - 1);
    for (int32_t i = first; i <= last; ++i) {
      EqBand& band = bands[i];
      if (!band.enabled || band.mute) continue;
      AddBandSections(band, sections, count, 0, gainScale);
      // A band with L on and R off makes the two channels differ. With one channel there is
      // nothing to tell apart, so the result stays false.
      if (channelCount >= 2 && (!band.L || !band.R)) oneSided = true;
    }
  }
  return oneSided;
}

bool NSideChainEqualizer::ReserveState(ChannelState& state) noexcept {
  if (state.reservedBy != this) Enlist(state);
  // The played cascade can be longer than the present band count allows, when bands were removed
  // and no new design has been taken, so the larger figure counts.
  if (!GrowSectionStates(state, std::max(MostSections(), cascadeCount))) return false;
  return SyncSectionStates(state, cascadeCount);
}

// An owner's reset on the audio thread may reserve again: a state on the
// list takes no lock, and a new one is not kept waiting for a builder (it
// then grows in a block, as an unlisted state does).
void NSideChainEqualizer::Enlist(ChannelState& state) noexcept {
  // Leaves another equaliser's list before this one's mutex is tried, so the two mutexes are never
  // held together here.
  if (state.reservedBy) state.reservedBy->ForgetState(state);
  std::unique_lock<std::mutex> building(mBuilding, std::try_to_lock);
  if (!building.owns_lock()) return;
  state.reservedBy = this;
  state.nextReserved = mReserved;
  if (mReserved) mReserved->previousReserved = &state;
  mReserved = &state;
}

void NSideChainEqualizer::ForgetState(ChannelState& state) noexcept {
  const std::lock_guard<std::mutex> building(mBuilding);
  // Checked under the lock, so a state that is not on this list leaves its links alone.
  if (state.reservedBy != this) return;
  if (state.previousReserved)
    state.previousReserved->nextReserved = state.nextReserved;
  else
    mReserved = state.nextReserved;
  if (state.nextReserved) state.nextReserved->previousReserved = state.previousReserved;
  state.reservedBy = nullptr;
  state.previousReserved = state.nextReserved = nullptr;
}

void NSideChainEqualizer::SizeReservedStates() noexcept {
  const int32_t most = std::max(MostSections(), cascadeCount);
  for (ChannelState* state = mReserved; state; state = state->nextReserved)
    GrowSectionStates(*state, most);
}

void NSideChainEqualizer::Process(int32_t channel, ChannelState& state, const float* source,
                                  float* destination, int32_t n) noexcept {
  if (n <= 0) return;
  const float* input = source;
  // Done for every block because TakeDesign may have changed the count since this channel last
  // ran.
  if (!SyncSectionStates(state, cascadeCount)) {
    if (source != destination) ippsCopy_32f(source, destination, n);
    return;
  }
  if (cascadeCount > 0 && processingEnabled) {
    const int32_t side = channel & 1;
    // Mode 0 runs in series even with parallel on. A parallel run without work memory has touched
    // nothing, so the series run can still start from the same source and states.
    if (!parallel || combinationMode == 0 ||
        !RunBandsParallel(side, source, destination, n, state.sections.Items()))
      RunBands(side, source, destination, n, state.sections.Items());
    input = destination;
  }
  if (lowCutActive) {
    gSimdKernels.BiquadCascadeProcess(lowCut, state.lowCutStates, lowCutCount, input, destination,
                                      n, true);
    input = destination;
  }
  // The last stage has to leave the result in destination: if neither bands nor cuts ran, input is
  // still source and is copied, unless both are the same buffer.
  if (highCutActive)
    gSimdKernels.BiquadCascadeProcess(highCut, state.highCutStates, highCutCount, input,
                                      destination, n, true);
  else if (input != destination)
    ippsCopy_32f(input, destination, n);
}

// In series: the first section from source, the others in place; a section
// off for this side passes its input.
void NSideChainEqualizer::RunBands(int32_t side, const float* source, float* destination, int32_t n,
                                   NBiquadState* states) {
  for (int32_t k = 0; k < cascadeCount; ++k) {
    EqFilterSection& section = cascade[k];
    const float* in = k == 0 ? source : destination;
    // Both sides share the section's coefficients; the history is the caller's, one set of states
    // for each channel.
    if (section.enabled[side])
      gSimdKernels.BiquadProcessF(&section.filter, &states[k], in, destination, n);
    else if (in != destination)
      ippsCopy_32f(in, destination, n);
  }
}

// In parallel: every section filters the source on its own (one off for
// this side gives the source) and the results are summed, then averaged
// unless the mode sums. False, touching nothing, without work memory.
bool NSideChainEqualizer::RunBandsParallel(int32_t side, const float* source, float* destination,
                                           int32_t n, NBiquadState* states) {
  // Destination is written only after the last section has read source, which is what lets the two
  // be the same buffer.
  return mParallelWork.With(n, [&](float* const* work) {
    float* sum = work[0];
    float* one = work[1];
    for (int32_t k = 0; k < cascadeCount; ++k) {
      EqFilterSection& section = cascade[k];
      // The first section writes straight into sum, so sum needs no clearing.
      float* out = k == 0 ? sum : one;
      if (section.enabled[side])
        gSimdKernels.BiquadProcessF(&section.filter, &states[k], source, out, n);
      else
        ippsCopy_32f(source, out, n);
      if (k > 0) ippsAdd_32f_I(one, sum, n);
    }
    // The average divides by all sections, including those off for this side, which added the
    // plain source: 4 sections give a factor of 0.25. Process calls this only with a count above
    // 0.
    if (combinationMode == 2)
      ippsCopy_32f(sum, destination, n);
    else
      ippsMulC_32f(sum, 1.0f / static_cast<float>(cascadeCount), destination, n);
  });
}

void NSideChainEqualizer::Store(const NStoreContext& context) {
  static const NXmlKey kAutoListen("AutoListenEnabled"), kHighPassF("HighPassF"),
      kHighPassType("HighPassType"), kLowPassF("LowPassF"), kLowPassType("LowPassType");
  NXmlElement& element = *context.element;
  const bool reading = !context.IsWriting();
  if (reading) {
    UpdateBands(true);
    // Bands are switched off before the read so that their earlier enabled state does not carry
    // into the loaded settings.
    for (int32_t i = 0; i < GetBands().Count(); ++i)
      GetBands()[i].enabled = false;
  }
  GetBands().Store(context.ForElement(element.GetOrAddSubItem(NString("Graph"))));
  GetAreas().Store(context.ForElement(element.GetOrAddSubItem(NString("Areas"))));
  UpdateBands(false);
  StoreScalar(context, kAutoListen, autoListen, false);
  // The names cross over: the low cut is a high-pass filter and is stored under the HighPass keys,
  // the high cut under the LowPass keys. Their default frequencies are the opposite ends of the
  // range. A cut lacking either setting is skipped, in reading as in writing.
  if (lowCutFrequency && lowCutSlope)
    StoreCut(context, *lowCutFrequency, *lowCutSlope, kHighPassF, kHighPassType, kLogMinFrequency,
             HighPassSlopeName, FindHighPassSlope);
  if (highCutFrequency && highCutSlope)
    StoreCut(context, *highCutFrequency, *highCutSlope, kLowPassF, kLowPassType, kLogMaxFrequency,
             LowPassSlopeName, FindLowPassSlope);
  if (reading) RefreshAppliedCopies();
}
