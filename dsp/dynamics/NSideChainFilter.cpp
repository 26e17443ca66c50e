/*
 * Conditions a signal before level detection: two optional weighting cascades, a low-pass and a
 * high-pass limit, an equaliser, a rectified quadrature sum and a gain, applied in that order by
 * Process. The coefficients and settings are shared by the channels, while the filter memories
 * live in one ChannelState per channel. SetSampleRate designs everything for a rate; UpdateBand
 * and UpdateEqualizer refresh their own part after a settings change. PrepareChannel and
 * ReserveWork get memory ahead of the blocks that will need it.
 */
#include "dsp/dynamics/NSideChainFilter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <utility>

#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "dsp/mixing/NSignalMerger.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "platform/ipp/NIppVector.h"

namespace {

// Turns a base-10 logarithm into a frequency through exp: 1.973123 * kLn10 gives about 94 Hz.
constexpr double kLn10 = 2.302585092994046;
// The projections of the quadrature pair on the phases 45 degrees apart, and
// the scale that brings the sum of four magnitudes near 1 for a unit sine.
constexpr float kHalfRoot2 = 0.70710677f;
constexpr float kThreePhaseScale = 0.35355338f;

struct PsychoAcousticSection {
  BiquadType type;
  double q;
  double logFrequency; // log10 of Hz
  double gainDb;
};

const PsychoAcousticSection kPsychoAcoustic[NSideChainFilter::kPsychoAcousticSections] = {
    {BiquadType::HighPass, 0.273167, 1.973123, 0},
    {BiquadType::LowShelf, 0.457839, 1.347759, -17.494531},
    {BiquadType::Peak, 2.248291, 3.137128, -3.0},
    {BiquadType::HighShelf, 0.41, 3.805944, 13.152},
};

// b0 = 1 and every other coefficient 0.
void SetPassThrough(NBiquadFilter& filter) {
  filter.b0 = 1;
  filter.b1 = filter.b2 = filter.a1 = filter.a2 = 0;
  filter.dirty = true;
}

// A band limit designs only at a frequency and Q a filter can stand on.
bool IsDesignable(double frequency, double q) {
  return frequency > 0 && std::isfinite(frequency) && q > 0 && std::isfinite(q);
}

// A limit filter at its default (within 1 Hz) or above 0.499 of the rate is
// off; otherwise it is designed.
bool SetupLimit(NBiquadFilter& filter, BiquadType type, double frequency, double defaultFrequency,
                double q, double sr) {
  // A NaN frequency fails this comparison and falls through to the next line, whose negated test
  // rejects it. At 44100 Hz the upper limit there is 22005.9 Hz.
  if (std::fabs(frequency - defaultFrequency) < 1) return false;
  if (!(frequency <= 0.499 * sr) || !IsDesignable(frequency, q)) return false;
  filter.Setup(static_cast<int32_t>(type), 0, frequency, sr, q);
  return true;
}

// A NaN or infinity would leave the filter memories at their limit for long
// after it: the block enters with such samples as 0, copied to destination.
// Returns the samples to filter.
const float* FiniteInput(const float* source, float* destination, int32_t n) {
  // One comparison catches both cases: it is false for a NaN, and an infinity exceeds the largest
  // float.
  const auto finite = [](float x) { return std::fabs(x) <= std::numeric_limits<float>::max(); };
  // Clean blocks are not copied. Otherwise the loop also works when source and destination are the
  // same buffer, since each sample is read before its place is written.
  if (std::all_of(source, source + n, finite)) return source;
  for (int32_t i = 0; i < n; ++i)
    destination[i] = finite(source[i]) ? source[i] : 0.0f;
  return destination;
}

} // namespace

// The assignment deletes the equalizer held so far, so this relies on that pointer starting out
// null.
NSideChainFilter::ChannelState::ChannelState(ChannelState&& other) noexcept {
  *this = std::move(other);
}

NSideChainFilter::ChannelState&
NSideChainFilter::ChannelState::operator=(ChannelState&& other) noexcept {
  // Without this test a self-move would delete the equalizer and then keep the dangling pointer.
  if (this == &other) return *this;
  delete equalizer;
  lowPass = other.lowPass;
  highPass = other.highPass;
  // The equaliser state has a single owner: the source is left with null, so its destructor frees
  // nothing. The filter memories around it are plain copies.
  equalizer = std::exchange(other.equalizer, nullptr);
  std::copy(std::begin(other.psychoAcoustic), std::end(other.psychoAcoustic), psychoAcoustic);
  std::copy(std::begin(other.kWeighting), std::end(other.kWeighting), kWeighting);
  std::copy(std::begin(other.quadrature), std::end(other.quadrature), quadrature);
  return *this;
}

NSideChainFilter::ChannelState::~ChannelState() {
  delete equalizer;
}

NSideChainFilter::NSideChainFilter() {
  SetDefaults();
}

void NSideChainFilter::SetDefaults() {
  EnabledSideChain = false;
  SideChainMinF = kDefaultMinF;
  SideChainMaxF = kDefaultMaxF;
  SideChainResonance = kDefaultResonance;
  SideChainMaxQ = kDefaultMaxQ;
  SideChainGain = 1;
  DynamicsPsychoAcousticPrefiltering = false;
  DynamicsPsychoAcousticPrefilteringITU1770 = false;
  ThreePhaseFiltering = false;
  SideChainEqEnabled = false;
}

// The zero rate stands until SetSampleRate or UpdateBand supplies one. At a rate of 0 no limit
// filter can be switched on, as the highest permitted frequency is then 0.
void NSideChainFilter::Init(NParameterOwner* owner) {
  SetDefaults();
  equalizer.InitBands(owner, kEqualizerBands);
  sampleRate = 0;
}

// Without withBand the limits, their Q values and the gain are neither written nor read and keep
// what they hold. A load changes settings only: new limit frequencies act after the next
// UpdateBand or SetSampleRate.
void NSideChainFilter::Store(const NStoreContext& context, bool withBand) {
  static const NXmlKey kEnabled("EnabledSideChain"), kMinF("SideChainMinF"), kMaxF("SideChainMaxF"),
      kResonance("SideChainResonance"), kMaxQ("SideChainMaxQ"), kGain("SideChainGain"),
      kPsycho("DynamicsPsychoAcousticPrefiltering"),
      kItu("DynamicsPsychoAcousticPrefilteringITU1770"), kThreePhase("ThreePhaseFiltering"),
      kEqEnabled("SideChainEqEnabled");
  StoreScalar(context, kEnabled, EnabledSideChain, false);
  if (withBand) {
    StoreScalar(context, kMinF, SideChainMinF, kDefaultMinF);
    StoreScalar(context, kMaxF, SideChainMaxF, kDefaultMaxF);
    StoreScalar(context, kResonance, SideChainResonance, kDefaultResonance);
    StoreScalar(context, kMaxQ, SideChainMaxQ, kDefaultMaxQ);
    StoreScalar(context, kGain, SideChainGain, 1.0);
    // A gain beyond 1e15 would overflow the detector's float squares. Only a
    // load writes it: a save runs beside the blocks that read it.
    if (!context.IsWriting()) {
      // The NaN has to go first, since clamp would return it unchanged; an infinity ends at the
      // bound of its sign. At 1e15 a full-scale sample squares to 1e30, still below the float
      // maximum of about 3.4e38.
      if (std::isnan(SideChainGain)) SideChainGain = 1;
      SideChainGain = std::clamp(SideChainGain, -1e15, 1e15);
    }
  }
  StoreScalar(context, kPsycho, DynamicsPsychoAcousticPrefiltering, false);
  StoreScalar(context, kItu, DynamicsPsychoAcousticPrefilteringITU1770, false);
  StoreScalar(context, kThreePhase, ThreePhaseFiltering, false);
  StoreScalar(context, kEqEnabled, SideChainEqEnabled, false);
  // Tests the flag just read or written above, so the order matters. With the equaliser off, a
  // save adds no element and a load leaves the bands as they are.
  if (SideChainEqEnabled)
    equalizer.Store(context.ForElement(context.element->GetOrAddSubItem(NString("SideChainEq"))));
}

void NSideChainFilter::SetSampleRate(double sr) {
  sampleRate = sr;
  // Written so that a NaN rate also returns. Such a rate is recorded, but the earlier designs stay
  // in place.
  if (!(sr >= 1)) return;
  DesignPsychoAcoustic(sr);
  SetupKWeighting(kWeighting, sr);
  PrepareCascadePairs(kWeighting, kWeightingCount);
  SetupAllPassPair(quadrature, 0);
  equalizer.SetSampleRate(1, sr);
  // Raised before UpdateEqualizer at the end of this method, because the bands depend on the rate.
  // The relaxed store orders no other memory access.
  equalizer.rebuildPending.store(true, std::memory_order_relaxed);
  UpdateBand(sr);
  UpdateEqualizer();
}

void NSideChainFilter::DesignPsychoAcoustic(double sr) {
  for (int32_t k = 0; k < psychoAcousticCount; ++k) {
    const PsychoAcousticSection& section = kPsychoAcoustic[k];
    const double f = std::exp(section.logFrequency * kLn10);
    // A section above half the rate becomes an identity, so the cascade keeps its length and each
    // section its own memory. At 8000 Hz this happens to the high shelf, which sits near 6397 Hz.
    if (f > 0.5 * sr)
      SetPassThrough(psychoAcoustic[k]);
    else
      psychoAcoustic[k].Setup(static_cast<int32_t>(section.type), section.gainDb, f, sr, section.q);
  }
  PrepareCascadePairs(psychoAcoustic, psychoAcousticCount);
}

// The two flags are what Process and IsActive look at. When a limit is off its old coefficients
// remain in the filter but are not run.
void NSideChainFilter::UpdateBand(double sr) {
  sampleRate = sr;
  lowPassActive = EnabledSideChain && SetupLimit(lowPass, BiquadType::LowPass, SideChainMaxF,
                                                 kDefaultMaxF, SideChainResonance, sr);
  highPassActive = EnabledSideChain && SetupLimit(highPass, BiquadType::HighPass, SideChainMinF,
                                                  kDefaultMinF, SideChainMaxQ, sr);
}

void NSideChainFilter::UpdateEqualizer() {
  equalizer.Update();
}

// Uses the same gain tolerance as Process. The comparison is negated so that a NaN gain counts as
// active, and the limit flags are those of the last UpdateBand.
bool NSideChainFilter::IsActive() const {
  return DynamicsPsychoAcousticPrefiltering || DynamicsPsychoAcousticPrefilteringITU1770 ||
         ThreePhaseFiltering || SideChainEqEnabled || lowPassActive || highPassActive ||
         !(std::fabs(SideChainGain - 1) < 1e-10);
}

// Clears the signal history only; an equaliser state that was already allocated stays with the
// channel.
void NSideChainFilter::ResetChannel(ChannelState& state) {
  state.lowPass = NBiquadState{};
  state.highPass = NBiquadState{};
  if (state.equalizer) equalizer.ResetChannelState(*state.equalizer);
  for (NBiquadState& s : state.psychoAcoustic)
    s = NBiquadState{};
  for (NBiquadState& s : state.kWeighting)
    s = NBiquadState{};
  for (NBiquadState& s : state.quadrature)
    s = NBiquadState{};
}

// The pointer input tracks where the latest signal is. It starts at the source, or at the cleaned
// copy, and moves to destination after the first stage that runs, so later stages work in place.
void NSideChainFilter::Process(ChannelState& state, const float* source, float* destination,
                               int32_t n, bool allowQuadrature) noexcept {
  if (n <= 0) return;
  const float* input = FiniteInput(source, destination, n);
  if (DynamicsPsychoAcousticPrefiltering) {
    gSimdKernels.BiquadCascadeProcess(psychoAcoustic, state.psychoAcoustic, psychoAcousticCount,
                                      input, destination, n, true);
    input = destination;
  }
  if (DynamicsPsychoAcousticPrefilteringITU1770) {
    gSimdKernels.BiquadCascadeProcess(kWeighting, state.kWeighting, kWeightingCount, input,
                                      destination, n, true);
    input = destination;
  }
  if (lowPassActive) {
    gSimdKernels.BiquadProcessF(&lowPass, &state.lowPass, input, destination, n);
    input = destination;
  }
  if (highPassActive) {
    gSimdKernels.BiquadProcessF(&highPass, &state.highPass, input, destination, n);
    input = destination;
  }
  if (SideChainEqEnabled) {
    RunEqualizer(state, input, destination, n);
    input = destination;
  }
  // If the sum reports failure, input stays where it was and the block continues without
  // rectification.
  if (allowQuadrature && ThreePhaseFiltering && ThreePhaseSum(state, input, destination, n))
    input = destination;
  // At unity gain a copy is needed only when no stage has written to destination yet; otherwise
  // the result is already there.
  if (std::fabs(SideChainGain - 1) < 1e-10) {
    if (input != destination) ippsCopy_32f(input, destination, n);
  } else {
    ippsMulC_32f(input, static_cast<float>(SideChainGain), destination, n);
  }
}

// Call it again after the equaliser is switched on, since with it off nothing is allocated. An
// existing state is reused, and false means that memory for the equaliser could not be had.
bool NSideChainFilter::PrepareChannel(ChannelState& state) noexcept {
  if (!SideChainEqEnabled) return true;
  if (!state.equalizer) state.equalizer = new (std::nothrow) NEqualizer::ChannelState();
  return state.equalizer && equalizer.ReserveState(*state.equalizer);
}

bool NSideChainFilter::ReserveWork(int32_t blockLength) noexcept {
  // The first result is kept in a variable and the equaliser is asked on the left of the &&, so
  // both reservations are attempted even if one fails.
  const bool rectifier = mRectifierWork.Reserve(blockLength);
  return equalizer.ReserveWork(blockLength) && rectifier;
}

// The cascade runs as it is: a rebuild happens on the set-up path only.
void NSideChainFilter::RunEqualizer(ChannelState& state, const float* input, float* destination,
                                    int32_t n) {
  if (!state.equalizer) {
    // Reached when PrepareChannel has not given this channel a state. The nothrow form yields null
    // on exhaustion, which the test below turns into a plain copy.
    state.equalizer = new (std::nothrow) NEqualizer::ChannelState();
    if (!state.equalizer) {
      // No memory for the channel's equaliser state: this block passes unequalised.
      if (input != destination) ippsCopy_32f(input, destination, n);
      return;
    }
  }
  equalizer.Process(0, *state.equalizer, input, destination, n);
}

// Sums the magnitudes of p, q, (p + q) / √2 and (p - q) / √2, where p and q are the outputs of the
// two all-pass chains. This gives a level with far less ripple than a single rectified sine.
bool NSideChainFilter::ThreePhaseSum(ChannelState& state, const float* input, float* destination,
                                     int32_t n) {
  return mRectifierWork.With(n, [&](float* const* work) {
    float* p = work[0];
    float* q = work[1];
    float* r = work[2];
    RunAllPassChain(quadrature, state.quadrature, 0, input, p, n);
    // Both chains read input before destination is first written, so the two may be the same
    // buffer.
    RunAllPassChain(quadrature, state.quadrature, 1, input, q, n);
    ippsMulC_32f(p, kHalfRoot2, r, n);
    gSimdKernels.VecMulAdd(r, q, n, kHalfRoot2);
    ippsAbs_32f(r, destination, n);
    // The projections are built in r because p and q are still needed unchanged; their own
    // magnitudes are taken in place only afterwards.
    ippsMulC_32f(p, kHalfRoot2, r, n);
    gSimdKernels.VecMulAdd(r, q, n, -kHalfRoot2);
    ippsAbs_32f_I(r, n);
    ippsAdd_32f_I(r, destination, n);
    ippsAbs_32f_I(p, n);
    ippsAdd_32f_I(p, destination, n);
    ippsAbs_32f_I(q, n);
    ippsAdd_32f_I(q, destination, n);
    // For a unit pair with p = 1 and q = 0 the sum is 1 + 0.7071 + 0.7071 + 0 = 2.4142, scaled to
    // about 0.854. Midway between two projections, at 22.5 degrees, it is 2.6131, scaled to about
    // 0.924.
    ippsMulC_32f_I(kThreePhaseScale, destination, n);
  });
}
