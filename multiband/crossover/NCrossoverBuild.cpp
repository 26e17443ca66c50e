/*
 * Rebuilds a crossover set for one type and band count: block buffers and delay lines first, then
 * the band masks and whatever the type splits with, and the split template last. Frequency types
 * turn the split values into hertz, while the others turn them into positions and levels in dB.
 * State objects already in the set can be reused, and are cleared when a reset is asked for.
 * CarryCrossoverState works on two sets that are both built, and moves the running state of the
 * old one into the new one.
 */
#include "multiband/crossover/NCrossoverBuild.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/containers/NRounding.h"

namespace {

constexpr double kLog10Of20 = 1.3010299956639813;
constexpr double kMinSplitHz = 20;
constexpr double kMaxSplitHz = 20000;

void DeleteBandStates(NCrossoverSet& set) {
  // The lists hold raw pointers, so the states are deleted through ResetBands before the lists
  // themselves go.
  for (NResamplerChannelList& list : set.bandStates)
    ResetBands(list, false, true);
  set.bandStates.clear();
}

// With spectral false the spectral crossovers stay, so that BuildSpectral can set them up again
// instead of creating new ones.
void DeleteFamilies(NCrossoverSet& set, bool spectral) {
  set.banks.clear();
  DeleteBandStates(set);
  if (spectral) set.spectral.clear();
}

// All bits from position `slots` up, plus bit `band`.
int32_t BandMask(int32_t band, int32_t slots) {
  // With 4 slots and band 1 this gives 0xFFFFFFF0 | 0x2 = 0xFFFFFFF2. Shifting a 32-bit value by
  // 32 or more is undefined, hence the separate case; band itself must stay below 32 for the same
  // reason.
  const uint32_t above = slots >= 32 ? 0u : ~((1u << slots) - 1u);
  return static_cast<int32_t>(above | (1u << band));
}

void SetBandMasks(NCrossoverSet& set, const NCrossoverInputs& in) {
  set.bandMasks.resize(static_cast<size_t>(in.bandCount));
  for (int32_t i = 0; i < in.bandCount; ++i)
    set.bandMasks[static_cast<size_t>(i)] = BandMask(i, in.bandSlots);
}

// One state per band, each able to take a block of the largest length and
// the kernel's transform without growing.
void PrepareBandStates(NResamplerChannelList& list, int32_t bands, int32_t fftSize,
                       int32_t largestBlock) {
  // Surplus states are deleted before the truncation drops the pointers to them.
  for (int32_t i = bands; i < list.Count(); ++i)
    delete list[i];
  if (list.Count() > bands) list.Truncate(bands);
  while (list.Count() < bands) {
    auto state = std::make_unique<NResampler::ChannelState>();
    // The unique_ptr lets go only after Add has returned, so a state is not leaked if Add throws.
    list.Add(state.get());
    state.release();
  }
  for (int32_t i = 0; i < bands; ++i) {
    NResampler::ChannelState& state = *list[i];
    state.input.Reserve(fftSize + largestBlock);
    state.output.Reserve(fftSize + largestBlock);
    // An overlap that is already long enough is left alone, so its contents last through a rebuild
    // without reset.
    if (state.overlap.Count() < fftSize / 2) state.overlap.SetCount(fftSize / 2);
  }
}

void BuildIIR(NCrossoverSet& set, const NCrossoverInputs& in, const double* f, int32_t slots,
              bool reset) {
  set.latency = 0;
  set.iir.Design(in.bandCount, f, in.sampleRate, in.analogMode);
  // Banks of the slots that remain are kept, and only the new, empty entries get one below.
  set.banks.resize(static_cast<size_t>(slots));
  for (auto& bank : set.banks) {
    if (!bank) bank = std::make_unique<NCrossoverStateBank>();
    if (reset) bank->Empty();
    bank->SizeFor(in.bandCount);
    if (bank->work.Count() < in.largestBlock) bank->work.SetCount(in.largestBlock);
  }
  // The band states belong to the kernel types, which the IIR bands do not use.
  DeleteBandStates(set);
}

void BuildFIR(NCrossoverSet& set, const NCrossoverInputs& in, int32_t type, const double* f,
              int32_t slots, bool reset) {
  if (!set.linearPhase) set.linearPhase = std::make_unique<NLinearPhaseCrossover>();
  const int32_t n = in.bandCount;
  // The kernels of this type are derived from the IIR sections, so those have to be designed
  // first.
  if (type == kCrossoverAnalogLP) {
    set.iir.Design(n, f, in.sampleRate, in.analogMode);
    set.linearPhase->DesignFromIIR(n, set.iir, AnalogLPKernelLength(in.analogMode, in.sampleRate));
  } else {
    set.linearPhase->Design(n, f, in.sampleRate, LinearPhaseKernelLength(in.sampleRate),
                            type == kCrossoverHybrid);
  }
  const NResampler& first = *set.linearPhase->kernels[0];
  // Half the kernel plus half the transform: 2048 coefficients with a transform of 4096 give 3072
  // samples. The first kernel stands for all bands, here and for the size of the states below.
  set.latency = (first.coefficients.Count() + first.fftSize) / 2;
  set.banks.clear();
  set.bandStates.resize(static_cast<size_t>(slots));
  for (NResamplerChannelList& list : set.bandStates) {
    if (reset) ResetBands(list, false, true);
    PrepareBandStates(list, n, first.fftSize, in.largestBlock);
  }
}

void BuildFrequencyType(NCrossoverSet& set, const NCrossoverInputs& in, int32_t type, bool reset) {
  set.spectral.clear();
  // Below kAnalogMode12db the linear-phase analog type is built as the plain analog one. builtType
  // records that result, so later comparisons between sets see what was really built.
  const bool staysAnalog = type == kCrossoverAnalogLP && in.analogMode < kAnalogMode12db;
  const int32_t effective = staysAnalog ? kCrossoverAnalog : type;
  // Needs at least two bands; BuildCrossover handles one band or fewer before it gets here.
  std::vector<double> f(static_cast<size_t>(in.bandCount - 1));
  // Split values are decimal logarithms of hertz: 3 becomes 1000 Hz, while 1 would be 10 Hz and is
  // raised to 20.
  for (size_t i = 0; i < f.size(); ++i)
    f[i] = std::clamp(std::pow(10.0, in.splitValues[i]), kMinSplitHz, kMaxSplitHz);
  const int32_t slots = in.inputBuses * in.stride;
  if (effective == kCrossoverAnalog)
    BuildIIR(set, in, f.data(), slots, reset);
  else
    BuildFIR(set, in, effective, f.data(), slots, reset);
  set.builtType = effective;
}

void BuildSpectral(NCrossoverSet& set, const NCrossoverInputs& in, int32_t type,
                   const std::vector<double>& levels, bool reset) {
  NCrossoverSettings settings;
  settings.mode =
      type == kCrossoverSpectrum ? kSpectralCrossoverLevel : kSpectralCrossoverTransient;
  settings.channels = in.channels;
  settings.stride = in.stride;
  settings.frameLength = SpectralFrameLength(in.sampleRate, in.spectralResolution);
  settings.bandCount = in.bandCount;
  settings.sampleRate = in.sampleRate;
  // Runs from 0.6 at resolution 0 to 0.9 at resolution 1.
  settings.overlap = 0.6 + 0.3 * in.spectralResolution;
  for (double level : levels)
    settings.crossingLevels.Add(level);
  // The cube gives fine control at the low end and the 0.1 keeps the slope above zero at setting
  // 0; a setting of 0.5 gives 1.35.
  settings.slope = 10 * in.levelSlope * in.levelSlope * in.levelSlope + 0.1;
  settings.tone = in.tone;
  // Smoothing 0.5 with a frame of 2048 gives 0.25 * 0.25 * 2048 = 128.
  settings.smoothingWidth = static_cast<int32_t>(
      RoundHalfEven(in.smoothing * in.smoothing * 0.25 * settings.frameLength));
  settings.transientTime = in.transientResolution;
  settings.transientRelease = in.transientRelease;
  set.spectral.resize(static_cast<size_t>(std::max(in.inputBuses, 0)));
  for (auto& crossover : set.spectral) {
    if (!crossover) crossover = std::make_unique<NCrossover>();
    // Setup runs for reused crossovers too, since any of the settings may have changed.
    crossover->Setup(settings);
    if (reset) crossover->Reset();
    // The block's band buffers for the largest block, so no block grows them.
    crossover->bandBuffers.Resize(in.bandCount, in.channels, in.stride,
                                  std::max(in.largestBlock, 1));
  }
  // Every bus gets the same settings, so the first one's frame length serves for all; without
  // input buses there is no delay.
  set.latency = set.spectral.empty() ? 0 : set.spectral[0]->frameLength;
}

void BuildOtherType(NCrossoverSet& set, const NCrossoverInputs& in, int32_t type, bool reset) {
  DeleteFamilies(set, type <= kCrossoverParallel);
  const int32_t n = in.bandCount;
  std::vector<double> x(static_cast<size_t>(n - 1));
  std::vector<double> levels(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    // One position and one level per split, so n bands have n - 1 of each.
    x[i] = SplitPosition(in.splitValues[i]);
    levels[i] = PositionLevel(x[i]);
  }
  set.latency = 0;
  switch (type) {
  case kCrossoverLevel:
    set.levelEdges.Set(n, levels.data(), 10 * std::pow(in.levelSlope, 3) + 0.1);
    break;
  case kCrossoverPanorama:
  case kCrossoverMidSide:
    // Forgetting the band count keeps Compute from starting a ramp from the weights before the
    // reset.
    if (reset) set.weights.Reset();
    set.weights.Compute(n, x.data(), type == kCrossoverMidSide);
    break;
  case kCrossoverSpectrum:
  case kCrossoverTonalTransient:
    BuildSpectral(set, in, type, levels, reset);
    break;
  default: // "Parallel", "Serial": every band takes the whole input
    break;
  }
  set.builtType = type;
}

} // namespace

// Types that split by frequency fall to the default and get no template.
NSplitTemplate SplitTemplateFor(int32_t type) {
  switch (type) {
  case kCrossoverLevel:
  case kCrossoverSpectrum:
    return NSplitTemplate::kLevel;
  case kCrossoverPanorama:
    return NSplitTemplate::kPanorama;
  case kCrossoverMidSide:
  case kCrossoverParallel:
  case kCrossoverTonalTransient:
  case kCrossoverSerial:
    return NSplitTemplate::kPercent;
  default:
    return NSplitTemplate::kNone;
  }
}

int32_t NearestPowerOfTwo(int32_t m) {
  if (m < 3) return m;
  const auto p = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(m)));
  // A tie goes to the lower power: 1536 lies 512 from both neighbours and gives 1024, and 3 gives
  // 2. An exact power is returned unchanged.
  return p - m < m - p / 2 ? p : p / 2;
}

int32_t LinearPhaseKernelLength(double sampleRate) {
  // At 48000 Hz this is 2048; at 44100 Hz the product rounds to 1882, whose nearest power is again
  // 2048.
  return NearestPowerOfTwo(static_cast<int32_t>(RoundHalfEven(0.042666666666666665 * sampleRate)));
}

int32_t AnalogLPKernelLength(int32_t analogMode, double sampleRate) {
  // At 48000 Hz, modes up to 4 give 2048 and mode 5 gives 4096. Mode 6 gives 6144, a tie that
  // NearestPowerOfTwo also takes down to 4096.
  const double taps = (std::max(analogMode, 4) * 2048 - 6144) * sampleRate / 48000;
  return NearestPowerOfTwo(static_cast<int32_t>(RoundHalfEven(taps)));
}

int32_t SpectralFrameLength(double sampleRate, double resolution) {
  // Rounding the exponent leaves whole steps: at 48000 Hz, resolution 0 gives 512, 0.5 gives 2048
  // and 1 gives 8192.
  const double power = RoundHalfEven(4 * resolution) + 9;
  return NearestPowerOfTwo(
      static_cast<int32_t>(RoundHalfEven(sampleRate / 48000 * std::exp2(power))));
}

double SplitPosition(double value) {
  // Maps the three decades from 20 Hz to 20000 Hz onto 0 to 1; 1000 Hz, a value of 3, lands at
  // about 0.566.
  return (value - kLog10Of20) / 3;
}

double PositionLevel(double position) {
  // Position 1 is 0 dB and 0.5 about -12 dB. The floor keeps the logarithm finite at position 0
  // and ends the scale at -80 dB.
  return 20 * std::log10(std::max(position * position, 0.0001));
}

void ResetBands(NResamplerChannelList& list, bool keep, bool release) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    // With keep set the states live on, so the caller must hold other pointers to them.
    if (!keep) delete list[i];
    list[i] = nullptr;
  }
  list.Clear(false, release);
}

NCrossoverSet::~NCrossoverSet() {
  DeleteBandStates(*this);
}

namespace {

// What every type runs with: the block's buffers and the latency lines.
void BuildBlockResources(NCrossoverSet& set, const NCrossoverInputs& in) {
  const int32_t n = std::max(in.bandCount, 1);
  set.bandCount = n;
  set.buffers.Size(in.inputBuses, in.outputBuses, in.channels, std::max(in.largestBlock, 1));
  const bool on = in.latencyCompensation;
  const int32_t across = in.channels * in.inputBuses;
  const int32_t longest = on ? in.longestBandLatency : 0;
  // Zero bands reserve no lines at all. A single band needs no input alignment, yet its dry path
  // may still need a delay, so the next line does not test n.
  set.bandInputDelays.Reserve(on && n > 1 ? n : 0, across, longest);
  set.dryDelays.Reserve(on && in.dryWet ? n : 0, across, longest);
}

void CarryBanks(NCrossoverSet& from, NCrossoverSet& to) {
  // The filter memories only fit sections designed for the same analog mode.
  if (from.iir.analogMode != to.iir.analogMode) return;
  const size_t slots = std::min(from.banks.size(), to.banks.size());
  for (size_t i = 0; i < slots; ++i) {
    NCrossoverStateBank* a = from.banks[i].get();
    NCrossoverStateBank* b = to.banks[i].get();
    if (!a || !b || a->RecordCount() != b->RecordCount() || a->BandCount() != b->BandCount())
      continue;
    // The records are copied, not swapped, so the old set keeps its own.
    std::copy_n(a->Record(0), a->RecordCount(), b->Record(0));
  }
}

void CarryBandStates(NCrossoverSet& from, NCrossoverSet& to) {
  // Overlaps fit only a transform of equal size, and states from a set with a smaller block
  // capacity were reserved for shorter blocks, so both cases keep the new states.
  if (!from.linearPhase || !to.linearPhase || from.linearPhase->kernels.empty() ||
      to.linearPhase->kernels.empty() ||
      from.linearPhase->kernels[0]->fftSize != to.linearPhase->kernels[0]->fftSize ||
      from.buffers.capacity < to.buffers.capacity)
    return;
  const size_t slots = std::min(from.bandStates.size(), to.bandStates.size());
  for (size_t i = 0; i < slots; ++i) {
    NResamplerChannelList& a = from.bandStates[i];
    NResamplerChannelList& b = to.bandStates[i];
    if (a.Count() != b.Count()) continue;
    // Swapping pointers allocates nothing and leaves each state with exactly one owning list; the
    // new set's unused states are deleted with the old set.
    for (int32_t k = 0; k < a.Count(); ++k)
      std::swap(a[k], b[k]);
  }
}

// The new weights start where the old ones stand: their previous values,
// while a ramp to them has not run yet.
void CarryWeights(NCrossoverSet& from, NCrossoverSet& to) {
  const size_t n = std::min(from.weights.bands.size(), to.weights.bands.size());
  for (size_t i = 0; i < n; ++i) {
    const NBandWeight& a = from.weights.bands[i];
    NBandWeight& b = to.weights.bands[i];
    b.previousA = a.ramp ? a.previousA : a.a;
    b.previousB = a.ramp ? a.previousB : a.b;
    // Going from 0.5 to 0.4 ramps from 0.5; a band whose weights did not change needs no ramp.
    b.ramp = b.previousA != b.a || b.previousB != b.b;
  }
}

} // namespace

void NMultibandBuffers::Size(int32_t inputs, int32_t outputs, int32_t channelCount,
                             int32_t samples) {
  inputBuses = std::max(inputs, 0);
  outputBuses = std::max(outputs, 0);
  channels = std::max(channelCount, 0);
  // 100 samples become 104 floats, which is 13 rows of 8.
  capacity = (std::max(samples, 1) + 7) / 8 * 8; // whole 32-byte rows
  // One stereo input and one stereo output take (2 + 1) * 2 + 4 = 10 rows.
  const int32_t rows = (2 * outputBuses + inputBuses) * channels + 4;
  block.SetCount(0);
  block.SetCount(rows * capacity);
}

void CarryCrossoverState(NCrossoverSet& from, NCrossoverSet& to) noexcept {
  // The delay lines depend on shape and reserve, not on the type, so their history is taken over
  // before the type test and outlasts a change of type.
  to.bandInputDelays.TakeOver(from.bandInputDelays);
  to.dryDelays.TakeOver(from.dryDelays);
  if (from.builtType != to.builtType || from.bandCount != to.bandCount) return;
  switch (to.builtType) {
  case kCrossoverAnalog:
    CarryBanks(from, to);
    break;
  case kCrossoverAnalogLP:
  case kCrossoverLinearPhase:
  case kCrossoverHybrid:
    CarryBandStates(from, to);
    break;
  case kCrossoverPanorama:
  case kCrossoverMidSide:
    CarryWeights(from, to);
    break;
  // The remaining types go on with the state their own build gave them.
  default:
    break;
  }
}

void BuildCrossover(NCrossoverSet& set, const NCrossoverInputs& in, int32_t type, bool reset) {
  BuildBlockResources(set, in);
  if (in.bandCount <= 1) {
    // One band takes everything: a mask of -1 has every bit set, and no filter or spectral
    // crossover is kept.
    set.bandMasks.assign(1, -1);
    DeleteFamilies(set, true);
    set.latency = 0;
    set.builtType = type;
  } else {
    SetBandMasks(set, in);
    if (type <= kCrossoverHybrid)
      BuildFrequencyType(set, in, type, reset);
    else
      BuildOtherType(set, in, type, reset);
  }
  set.splitTemplate = SplitTemplateFor(set.builtType);
}
