/*
 * Turns the level of a detector signal into a gain and applies it to the audio. Setup and
 * SetupChannel prepare curves, gains and buffers ahead of time; Process then picks the detector
 * sources, filters or copies them where needed, writes the audio to the outputs and lets
 * LinkedGains scale it there. Within that, ComputeGain turns the levels in a work array into gains
 * by way of MapThroughCurve. lookAheadActive, curveDomain and wetGain are derived at set-up, so a
 * change to what they rest on needs another Setup.
 */
#include "dsp/dynamics/NDynamicsProcessor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/containers/NRounding.h"
#include "core/containers/NVariant.h"
#include "core/memory/NTryGrow.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr double kLinkTolerance = 1e-10;
constexpr float kLevelFloor = 1e-15f;
constexpr double kQuietLevel = 0.00001;
constexpr double kQuietFall = 1e-8;
constexpr double kLogDomainFloor = 1e-30;
constexpr double kLogDomainRange = 690;
constexpr double kLongestLookAhead = 4194304; // samples

// Sizes a buffer to n values without giving back storage; false when it could
// not grow.
bool SizeBuffer(NDynamicsProcessor::BlockBuffer& buffer, int32_t n) {
  return TryGrow([&] {
    buffer.Clear(false, false);
    buffer.SetCount(n);
  });
}

void CopyWhereDifferent(const float* source, float* destination, int32_t n) {
  if (source != destination) ippsMove_32f(source, destination, n);
}

// The gain is curve output over level: a level of 0.5 mapped to 0.25 gives 0.5. The floor keeps
// the division away from zero.
double LinearGain(NEnvelopeCurve& curve, double level) {
  level = std::max(level, double{kLevelFloor});
  return curve.ValueAt(level) / level;
}

// Here the curve works on the level's square root: 0.25 is looked up at 0.5, and a curve value of
// 0.4 gives 0.16 / 0.25 = 0.64.
double SquareRootGain(NEnvelopeCurve& curve, double level) {
  level = std::max(level, double{kLevelFloor});
  const double y = curve.ValueAt(std::sqrt(level));
  return y * y / level;
}

// The curve takes and returns natural logarithms. The early return also keeps zero and negative
// levels out of the logarithm.
double LogarithmicGain(NEnvelopeCurve& curve, double level) {
  if (level <= 1e-10) return 1;
  return std::exp(curve.ValueAt(std::log(level))) / level;
}

NDynamicsProcessor::GainLookup LookupFor(int32_t domain) {
  switch (domain) {
  case kCurveLinear:
    return LinearGain;
  case kCurveSquareRoot:
    return SquareRootGain;
  default:
    return LogarithmicGain;
  }
}

// Any domain but the linear and the square-root one is the logarithmic one.
int32_t DomainOf(int32_t domain) {
  return domain == kCurveLinear || domain == kCurveSquareRoot ? domain : kCurveLogarithmic;
}

// The points are replaced where they stand, so a curve must be converted only once: 0.0625 becomes
// 0.25 in the square-root domain, and a second pass would make it 0.5.
void ConvertPoints(NEnvelope& curve, int32_t domain) {
  if (domain == kCurveLinear) return;
  for (int32_t i = 0; i < curve.PointCount(); ++i) {
    NEnvelopePoint& point = curve.Point(i);
    if (domain == kCurveSquareRoot) {
      point.X = std::sqrt(point.X);
      point.Y = std::sqrt(point.Y);
    } else {
      point.X = std::log(std::max(point.X, kLogDomainFloor));
      point.Y = std::log(std::max(point.Y, kLogDomainFloor));
    }
  }
  // Levels below 1 have negative logarithms, so the bounds are widened before ClampPoints; a point
  // at the floor lands at ln(1e-30), about -69.1, well inside them.
  if (domain == kCurveLogarithmic) {
    curve.MinX = curve.MinY = -kLogDomainRange;
    curve.MaxX = curve.MaxY = kLogDomainRange;
    curve.ClampPoints();
  }
  curve.BumpVersion(); // the points moved: a compiled copy must rebuild
}

// A stored value that is always written and, when absent on reading, leaves
// the field unchanged; read(value) converts a present one.
template <class Read>
void StoreAlways(const NStoreContext& context, const NXmlKey& key, const NVariant& written,
                 Read&& read) {
  NXmlElement& element = *context.element;
  if (context.IsWriting())
    element.SetAttribute(key, written);
  else if (element.HasAttribute(key))
    read(element.GetAttribute());
}

bool IsFloating(const NVariant& value) {
  return value.GetType() == NVariant::kFloat || value.GetType() == NVariant::kDouble;
}

// An empty line: its ring holds zeros, so that growing it later stretches
// silence.
void ClearLookAhead(NDelayLine& line) {
  if (line.StorageCount() > 0)
    std::fill(line.Storage(), line.Storage() + line.StorageCount(), 0.0f);
}

} // namespace

void NDynamicsProcessor::Channel::FreeState() {
  NLevelDetector::Channel::FreeState();
  envelopeCopy.Free();
  gainCopy.Free();
  sideChain = NSideChainFilter::ChannelState{}; // destroys the equaliser state
  detectorInput.Free();
  lookAhead = NDelayLine{};
}

NDynamicsProcessor::NDynamicsProcessor() : transferLookup(LinearGain), secondLookup(LinearGain) {}

bool NDynamicsProcessor::FullyLinked(double link) const {
  return std::fabs(link - 1) < kLinkTolerance;
}

// The detector fields must be in settings before SetupGain reads them. Outside the linear domain
// the curves in settings are converted in place, so each call needs unconverted ones.
void NDynamicsProcessor::Setup(NDynamicsSettings& settings, bool withEqualizer) {
  settings.trueRMS = TrueRMS;
  settings.floorLevel = SuperFastAttack ? settings.threshold : 0;
  SetupGain(settings);
  // A bypassed engine is sized as well: the reset that ends the bypass runs
  // on the audio thread and finds every buffer and equaliser state in place.
  sideChain.UpdateBand(settings.sampleRate);
  if (withEqualizer && sideChain.SideChainEqEnabled) sideChain.UpdateEqualizer();
  // Blocks read these two copies, not the parameters behind them, so a new LookAheadDelay takes
  // hold through Setup and SetupChannel.
  lookAheadActive = !bypass && LookAheadDelay > 0;
  sideChainSourceInUse = SideChainSecondaryChannel;
  // The equaliser was rebuilt: the channels' states follow it here.
  for (int32_t c = 0; c < channels.Count(); ++c)
    ReserveChannel(channels[c]);
}

void NDynamicsProcessor::ReserveChannel(Channel& channel) {
  sideChain.PrepareChannel(channel.sideChain);
  TryGrow([&] { mDetected.SetCount(std::max<int32_t>(mDetected.Count(), channels.Count())); });
  if (maxBlockLength <= 0) return;
  sideChain.ReserveWork(maxBlockLength);
  mLevelWork.Reserve(maxBlockLength);
  mCurveWork.Reserve(maxBlockLength);
  for (BlockBuffer* buffer :
       {&channel.detectorInput, keepEnvelope ? &channel.envelopeCopy : nullptr,
        keepGain ? &channel.gainCopy : nullptr})
    if (buffer && buffer->Capacity() < maxBlockLength) SizeBuffer(*buffer, maxBlockLength);
}

void NDynamicsProcessor::SetupGain(NDynamicsSettings& settings) {
  NLevelDetector::Setup(settings);
  mix = settings.mix;
  dry = 1 - mix;
  inputGain = settings.inputGain;
  outputGain = settings.outputGain;
  // The make-up must run after outputGain is set, before e is formed from it, and before
  // ConvertCurves, since it reads the curve at a linear level of 1.
  ApplyMakeUp(settings);
  // The final multiplier is curve gain * wetGain + dry. With mix 0.75 and e = 2, wetGain is 1.5
  // and dry 0.25, so a curve gain of 0.5 ends as 1.0. Inversion flips the wet part alone.
  const double e = inputGain * settings.gainFactor * outputGain;
  wetGain = settings.invert ? -mix * e : mix * e;
  inverseGain = std::fabs(e) < 1e-15 ? 0 : 1 / e;
  curveDomain = DomainOf(settings.curveDomain);
  ConvertCurves(settings);
  transferLookup = secondLookup = LookupFor(curveDomain);
  transferCurve.Build(settings.transferCurve, 0, true);
  if (settings.secondCurve) {
    // The first curve is already converted here, so the copy must not go through ConvertPoints
    // again.
    if (settings.secondTransferCurve.PointCount() == 0)
      settings.secondTransferCurve.Assign(settings.transferCurve);
    secondTransferCurve.Build(settings.secondTransferCurve, 0, false);
  }
}

// The make-up reads the unconverted curve at full scale through the kept
// compiled curve, which the domain's build then replaces.
void NDynamicsProcessor::ApplyMakeUp(NDynamicsSettings& settings) {
  const double f = settings.makeUpAmount;
  if (!(f > 1e-8) || settings.transferCurve.PointCount() == 0) return;
  transferCurve.Build(settings.transferCurve, 0, true);
  // A curve value of 0.25 at full scale gives a factor of 4 for f = 1 and 0.5 / 0.25 + 0.5 = 2.5
  // for f = 0.5. The floor of 0.00001 caps the factor at about 100000.
  const double v = std::max(transferCurve.ValueAt(1.0), kQuietLevel);
  outputGain *= f / v + (1 - f);
}

void NDynamicsProcessor::ConvertCurves(NDynamicsSettings& settings) const {
  ConvertPoints(settings.transferCurve, curveDomain);
  if (settings.secondCurve) ConvertPoints(settings.secondTransferCurve, curveDomain);
}

void NDynamicsProcessor::SetSideChainSampleRate(double sampleRate) {
  sideChain.SetSampleRate(sampleRate);
}

void NDynamicsProcessor::SetLock(NLockable* lock) {
  if (sideChain.equalizer.lock != lock) sideChain.equalizer.lock = lock;
}

void NDynamicsProcessor::ResetSideChain(NParameterOwner* owner) {
  sideChain.Init(owner);
}

// A hostile state can neither link beyond 0 .. 1 nor ask for a look-ahead
// line of gigabytes; a NaN counts as absent.
void NDynamicsProcessor::Store(const NStoreContext& context, bool withBand) {
  StoreAlways(context, "LinkChannels", NVariant(LinkChannels), [this](const NVariant& value) {
    const double link = value.ToDouble();
    if (!std::isnan(link)) LinkChannels = std::clamp(link, 0.0, 1.0);
  });
  StoreAlways(context, "SideChainPlay", NVariant(SideChainPlay),
              [this](const NVariant& value) { SideChainPlay = value.ToBool(); });
  StoreAlways(context, "SideChainSecondaryChannel", NVariant(SideChainSecondaryChannel),
              [this](const NVariant& value) { SideChainSecondaryChannel = value.ToBool(); });
  const int32_t lookAhead = LookAheadDelay.load(std::memory_order_relaxed);
  StoreAlways(context, "LookAheadDelay", NVariant(lookAhead), [this](const NVariant& value) {
    if (!IsFloating(value)) {
      LookAheadDelay = std::clamp(value.ToInt(), 0, static_cast<int32_t>(kLongestLookAhead));
      return;
    }
    // Clamping before rounding keeps the value in int32 range for the cast, even for an infinite
    // delay.
    const double delay = value.ToDouble();
    if (!std::isnan(delay))
      LookAheadDelay =
          static_cast<int32_t>(RoundHalfEven(std::clamp(delay, 0.0, kLongestLookAhead)));
  });
  StoreScalar(context, "TrueRMS", TrueRMS, true);
  StoreScalar(context, "SuperFastAttack", SuperFastAttack, false);
  sideChain.Store(context, withBand);
}

// A bypassed engine is sized as well, so that the reset on the audio thread
// that ends the bypass finds the line and the buffers in place.
void NDynamicsProcessor::SetupChannel(Channel& channel) {
  NLevelDetector::SetupChannel(channel);
  // SetLength retimes what the line still holds, so a new look-ahead keeps the pending audio. Only
  // a delay of zero empties it; otherwise the last sample would be stretched into sound when the
  // delay returns.
  channel.lookAhead.SetLength(LookAheadDelay);
  if (LookAheadDelay <= 0) ClearLookAhead(channel.lookAhead);
  ReserveChannel(channel);
}

void NDynamicsProcessor::ResetChannel(Channel& channel) {
  NLevelDetector::ResetChannel(channel);
  sideChain.ResetChannel(channel.sideChain);
  ClearLookAhead(channel.lookAhead);
}

// With gainOnly the outputs receive the gains themselves instead of processed audio. states must
// hold a channel for each of the count inputs.
void NDynamicsProcessor::Process(const float* const* inputs, float* const* outputs,
                                 const float* const* sideChainInputs, int32_t n, int32_t count,
                                 Channel* const* states, bool gainOnly) noexcept {
  if (n <= 0 || count <= 0) return;
  // Taken ahead of the bypass test, so bypassed blocks make this call too.
  sideChain.equalizer.TakeDesign();
  if (bypass) {
    Bypass(inputs, outputs, n, count, states, gainOnly);
    return;
  }
  ProcessBlock(inputs, outputs, sideChainInputs, n, count, states, gainOnly);
}

void NDynamicsProcessor::Bypass(const float* const* inputs, float* const* outputs, int32_t n,
                                int32_t count, Channel* const* states, bool gainOnly) {
  // Mix, gains and inversion still apply: mix 0.75 with e = 2 gives 1.75, or -1.25 when inverted.
  const auto k = static_cast<float>(dry + wetGain); // the gain of a unit curve
  if (gainOnly) {
    ippsSet_32f(k, outputs[0], n);
    return;
  }
  for (int32_t c = 0; c < count; ++c)
    ippsMulC_32f(inputs[c], k, outputs[c], n);
  // The lines are not fed during bypass, so the delay stays off until Setup turns it on again,
  // rather than playing old audio.
  lookAheadActive = false;
  gainChannelCount = 1;
  Channel& first = *states[0];
  if (keepEnvelope && SizeBuffer(first.envelopeCopy, n))
    ippsZero_32f(first.envelopeCopy.Items(), n);
  if (keepGain && SizeBuffer(first.gainCopy, n)) ippsSet_32f(1.0f, first.gainCopy.Items(), n);
}

void NDynamicsProcessor::ProcessBlock(const float* const* inputs, float* const* outputs,
                                      const float* const* sideChainInputs, int32_t n, int32_t count,
                                      Channel* const* states, bool gainOnly) {
  const float* const* sources =
      sideChainSourceInUse && sideChainInputs != nullptr ? sideChainInputs : inputs;
  if (mDetected.Count() < count && !TryGrow([&] { mDetected.SetCount(count); })) {
    PassUnchanged(inputs, outputs, n, count, gainOnly);
    return;
  }
  const float** detected = mDetected.Items();
  std::copy(sources, sources + count, detected);
  // This must come before the audio path, whose writes to the outputs may destroy a source.
  if (!DetectFromOwnBuffers(detected, inputs, outputs, n, count, states, gainOnly)) {
    PassUnchanged(inputs, outputs, n, count, gainOnly);
    return;
  }
  if (!gainOnly) {
    for (int32_t c = 0; c < count; ++c) {
      if (lookAheadActive)
        states[c]->lookAhead.Process(inputs[c], outputs[c], n);
      else
        CopyWhereDifferent(inputs[c], outputs[c], n);
    }
  }
  // The outputs hold the plain or delayed audio by now. Detection reads undelayed sources, so with
  // look-ahead the gain moves before the audio it answers to arrives.
  ComputeLinkedGains(detected, outputs, n, count, states, LinkChannels, gainOnly);
  // SideChainPlay forces detection through the channels' own buffers, so the detector signal is
  // still intact here and can replace the audio just computed.
  if (!gainOnly && sideChain.EnabledSideChain && SideChainPlay) {
    for (int32_t c = 0; c < count; ++c)
      CopyWhereDifferent(detected[c], outputs[c], n);
  }
}

// Runs the side-chain stage into the channels' detector input buffers, or
// copies there the sources that the audio path or the gains would overwrite
// before detection has read them. False when a buffer could not grow.
bool NDynamicsProcessor::DetectFromOwnBuffers(const float** detected, const float* const* inputs,
                                              float* const* outputs, int32_t n, int32_t count,
                                              Channel* const* states, bool gainOnly) {
  const bool filter = sideChain.IsActive() || SideChainPlay;
  const bool copy = !filter && SourcesMeetWrites(detected, inputs, outputs, count, gainOnly);
  if (!filter && !copy) return true;
  // All buffers are sized before the first is filled, so a failure leaves detected and the filter
  // states untouched.
  for (int32_t c = 0; c < count; ++c) {
    if (!SizeBuffer(states[c]->detectorInput, n)) return false;
  }
  for (int32_t c = 0; c < count; ++c) {
    float* own = states[c]->detectorInput.Items();
    if (filter)
      sideChain.Process(states[c]->sideChain, detected[c], own, n, !SideChainPlay);
    else
      ippsCopy_32f(detected[c], own, n);
    detected[c] = own;
  }
  return true;
}

// Whether some detector source is an output buffer that is written before
// detection reads it for the last time: by the audio path (look-ahead delay,
// input copy) or by the gains of an earlier channel.
bool NDynamicsProcessor::SourcesMeetWrites(const float* const* sources, const float* const* inputs,
                                           float* const* outputs, int32_t count,
                                           bool gainOnly) const {
  const bool independent = count == 1 || std::fabs(LinkChannels) < kLinkTolerance;
  for (int32_t c = 0; c < count; ++c) {
    for (int32_t k = 0; k < count; ++k) {
      if (sources[c] != outputs[k]) continue;
      // The audio path runs before detection, so an output it writes cannot serve as a source.
      // Equal input and output pointers without look-ahead mean no write at all.
      if (!gainOnly && (lookAheadActive || inputs[k] != outputs[k])) return true;
      if (FullyLinked(LinkChannels)) continue;
      // Partly linked channels each read all sources, so a shared buffer needs a copy. Independent
      // ones read just their own: if channel 1 reads outputs[0], channel 0 has already scaled it,
      // while channel 0 finishes reading outputs[0] before writing there.
      if (!independent || k < c) return true;
    }
  }
  return false;
}

// The fall-back of a block whose buffers could not grow: unit gains.
void NDynamicsProcessor::PassUnchanged(const float* const* inputs, float* const* outputs, int32_t n,
                                       int32_t count, bool gainOnly) {
  for (int32_t c = 0; c < count; ++c) {
    if (gainOnly)
      ippsSet_32f(1.0f, outputs[c], n);
    else
      CopyWhereDifferent(inputs[c], outputs[c], n);
  }
}

// Unless gainOnly is set, the outputs must already hold the audio to be scaled.
void NDynamicsProcessor::ComputeLinkedGains(const float* const* sources, float* const* outputs,
                                            int32_t n, int32_t count, Channel* const* states,
                                            double link, bool gainOnly) noexcept {
  if (n <= 0 || count <= 0) return;
  // Without memory for the work array the outputs stay unchanged.
  mLevelWork.With(n, [&](float* const* work) {
    LinkedGains(sources, outputs, n, count, states, link, gainOnly, work[0]);
  });
}

void NDynamicsProcessor::LinkedGains(const float* const* sources, float* const* outputs, int32_t n,
                                     int32_t count, Channel* const* states, double link,
                                     bool gainOnly, float* w) {
  const double g = inputGain;
  if (FullyLinked(link)) {
    // Detector on, w carries mean power; off, the mean of the plain values. For g = 2 and two
    // channels at 0.3 and 0.4, these are 4 / 2 * 0.25 = 0.5 and 2 / 2 * 0.7 = 0.7.
    if (detectorOn) {
      gSimdKernels.VecPowerSumScaled(w, sources, count, n, static_cast<float>(g * g / count));
    } else {
      ippsCopy_32f(sources[0], w, n);
      for (int32_t c = 1; c < count; ++c)
        gSimdKernels.VecAdd(w, sources[c], n);
      ippsMulC_32f_I(static_cast<float>(g / count), w, n);
    }
    // All channels share the first one's detector state and gain; the other detector states do not
    // advance.
    ComputeGain(*states[0], w, n);
    gainChannelCount = 1;
    for (int32_t c = 0; c < count; ++c)
      ApplyGain(w, outputs[c], n, gainOnly);
    return;
  }
  gainChannelCount = count;
  const bool independent = count == 1 || std::fabs(link) < kLinkTolerance;
  // Powers scale by g squared, levels (detector off) by g.
  const double d = detectorOn ? g * g : g;
  // The weights add up to d, so equal channels give the same level at any link. Two channels
  // linked by 0.5 give own = 0.75 d and other = 0.25 d.
  const auto own = static_cast<float>(independent ? d : ((1 - link) + link / count) * d);
  const auto other = static_cast<float>(d * link / count);
  for (int32_t c = 0; c < count; ++c) {
    if (detectorOn)
      gSimdKernels.VecMulMulScalar(w, sources[c], sources[c], n, own);
    else
      ippsMulC_32f(sources[c], own, w, n);
    for (int32_t k = 0; k < count && !independent; ++k) {
      if (k == c) continue;
      if (detectorOn)
        gSimdKernels.VecMulMulAddScalar(w, sources[k], sources[k], n, other);
      else
        gSimdKernels.VecMulAdd(w, sources[k], n, other);
    }
    ComputeGain(*states[c], w, n);
    ApplyGain(w, outputs[c], n, gainOnly);
  }
}

void NDynamicsProcessor::ApplyGain(const float* gains, float* output, int32_t n, bool gainOnly) {
  if (gainOnly)
    CopyWhereDifferent(gains, output, n);
  else
    ippsMul_32f_I(gains, output, n);
}

void NDynamicsProcessor::ComputeGain(Channel& channel, float* w, int32_t n) noexcept {
  if (n <= 0) return;
  if (detectorOn) {
    NLevelDetector::ProcessBlock(channel, w, n);
  } else {
    // With the detector off, levels may be zero or negative; the threshold lifts those to 1e-15.
    // The envelope is simply the block's last level.
    ZeroNonFinite(w, n);
    ippsThreshold_LT_32f_I(w, n, kLevelFloor);
    channel.envelope = w[n - 1];
  }
  if (keepEnvelope && SizeBuffer(channel.envelopeCopy, n))
    ippsCopy_32f(w, channel.envelopeCopy.Items(), n);
  // The added floor keeps the division and the logarithm below defined at silence.
  ippsAddC_32f_I(kLevelFloor, w, n);
  // For a reserved block length, w lies in mLevelWork's storage, and With hands out the same
  // memory each time, so the curve needs arrays of its own.
  const bool mapped = mCurveWork.With(n, [&](float* const* work) {
    MapThroughCurve(w, work[0], n);
    ippsDiv_32f(w, work[0], w, n); // curve / level: the static gain
  });
  if (!mapped) {
    ippsSet_32f(static_cast<float>(dry + wetGain), w, n); // a unit curve's gain
    return;
  }
  // The kept gain is the curve's gain blended by mix, without input, make-up or output gain: 0.5
  // at mix 0.75 is kept as 0.625. It must be taken before w is rescaled.
  if (keepGain && SizeBuffer(channel.gainCopy, n))
    gSimdKernels.VecScaleOffset(channel.gainCopy.Items(), w, n, static_cast<float>(mix),
                                static_cast<float>(1 - mix));
  gSimdKernels.VecScaleOffset(w, w, n, static_cast<float>(wetGain), static_cast<float>(dry));
}

// t = the curve's output level at every level of w, through the domain.
void NDynamicsProcessor::MapThroughCurve(const float* w, float* t, int32_t n) {
  // The curve's points were converted at set-up, so levels take the same conversion on the way in
  // and its inverse on the way out.
  switch (curveDomain) {
  case kCurveLinear:
    transferCurve.Evaluate(t, w, n);
    break;
  case kCurveSquareRoot:
    ippsSqrt_32f(w, t, n);
    transferCurve.Evaluate(t, t, n);
    ippsSqr_32f_I(t, n);
    break;
  default:
    ippsLn_32f(w, t, n);
    transferCurve.Evaluate(t, t, n);
    ippsExp_32f_I(t, n);
    break;
  }
}

// Feeding zeros lets the detector go on through silence as in a normal block. The kept gain is set
// to 1 without consulting the curve.
void NDynamicsProcessor::IdleChannel(Channel& channel, int32_t n) noexcept {
  if (n <= 0) return;
  mLevelWork.With(n, [&](float* const* work) {
    float* t = work[0];
    ippsZero_32f(t, n);
    if (detectorOn)
      NLevelDetector::ProcessBlock(channel, t, n);
    else
      channel.envelope = 0;
    if (keepEnvelope && SizeBuffer(channel.envelopeCopy, n))
      ippsCopy_32f(t, channel.envelopeCopy.Items(), n);
  });
  if (keepGain && SizeBuffer(channel.gainCopy, n)) ippsSet_32f(1.0f, channel.gainCopy.Items(), n);
}

// Advances the detectors by n silent samples; no output is written and the look-ahead lines stay
// as they are.
void NDynamicsProcessor::ProcessSilence(int32_t n, int32_t count, Channel* const* states) noexcept {
  if (bypass || n <= 0 || count <= 0) return;
  // The filters are not run over the silence; clearing their memories keeps an old tail from
  // reaching the detector later.
  if (sideChain.IsActive()) {
    for (int32_t c = 0; c < count; ++c)
      ClearStageStates(states[c]->sideChain);
  }
  if (FullyLinked(LinkChannels)) {
    gainChannelCount = 1;
    IdleChannel(*states[0], n);
    return;
  }
  gainChannelCount = count;
  for (int32_t c = 0; c < count; ++c)
    IdleChannel(*states[c], n);
}

// The memories of the stages that are on, all but the equaliser's.
void NDynamicsProcessor::ClearStageStates(NSideChainFilter::ChannelState& state) const {
  const NBiquadState zero{};
  if (sideChain.DynamicsPsychoAcousticPrefiltering)
    std::fill(std::begin(state.psychoAcoustic), std::end(state.psychoAcoustic), zero);
  if (sideChain.DynamicsPsychoAcousticPrefilteringITU1770)
    std::fill(std::begin(state.kWeighting), std::end(state.kWeighting), zero);
  if (sideChain.lowPassActive) state.lowPass = zero;
  if (sideChain.highPassActive) state.highPass = zero;
  if (sideChain.ThreePhaseFiltering)
    std::fill(std::begin(state.quadrature), std::end(state.quadrature), zero);
}

void NDynamicsProcessor::SyncChannels(int32_t count, Channel* const* states) {
  for (int32_t c = 1; c < count; ++c) {
    // Under full linking only the first channel's detector runs, so the others are reset, which
    // also empties their look-ahead lines. Otherwise they take over the first channel's envelope
    // and go on from the same level.
    if (FullyLinked(LinkChannels)) {
      ResetChannel(*states[c]);
    } else {
      states[c]->envelope = states[0]->envelope;
      states[c]->logState = states[0]->logState;
      states[c]->releaseTime = states[0]->releaseTime;
    }
  }
}

// Returns false while some channel's envelope is at least 0.00001 and has fallen by more than 1e-8
// since the last call. After a marker of 0.5, an envelope of 0.4 is not quiet; still 0.4 at the
// next call, it is.
bool NDynamicsProcessor::IsQuiet(int32_t count, Channel* const* states) {
  if (bypass || count <= 0) return true;
  bool quiet = true;
  // There is no early exit, because each channel's marker must move on for the next call to
  // compare against. A negative marker counts as falling.
  for (int32_t c = 0; c < count; ++c) {
    Channel& channel = *states[c];
    const bool falling =
        channel.quietMarker < 0 || channel.envelope < channel.quietMarker - kQuietFall;
    if (falling && channel.envelope >= kQuietLevel) quiet = false;
    channel.quietMarker = channel.envelope;
  }
  return quiet;
}

void NDynamicsProcessor::ClearChannels(bool keepBuffers, bool releaseArray) {
  if (!keepBuffers) {
    for (int32_t i = 0; i < channels.Count(); ++i)
      channels[i].FreeState();
  }
  channels.Clear(releaseArray);
}

void NDynamicsProcessor::SetChannelCount(int32_t count, bool keepBuffers) {
  count = std::max(count, 0);
  // The count can only shrink: with 2 channels, a request for 4 changes nothing and one for -1
  // leaves none.
  if (count >= channels.Count()) return;
  if (!keepBuffers) {
    for (int32_t i = count; i < channels.Count(); ++i)
      channels[i].FreeState();
  }
  channels.SetCount(count);
}
