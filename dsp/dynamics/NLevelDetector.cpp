/*
 * Turns a block of powers into an envelope, in place, one channel at a time. The block is smoothed
 * as power, square-rooted to levels, optionally held over a window, then followed sample by sample
 * by an attack law while it rises and a release law otherwise. Setup turns the settings into
 * coefficients and function pointers that the channels share; SetupChannel then copies a channel's
 * share into its state and sizes its windows, so it has to follow Setup. The power, envelope, log
 * state and release time live in the channel and carry over from block to block.
 */
#include "dsp/dynamics/NLevelDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/containers/NRounding.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

using Channel = NLevelDetector::Channel;

// Keeps the logarithm finite at silence: ln(1e-15) is about -34.5.
constexpr double kLogOffset = 1e-15;
// One short of the period, so the first sample after a set-up or reset already recomputes the
// release time instead of waiting out a whole period.
constexpr int8_t kPrimedCounter = NLevelDetector::kReleaseTimePeriod - 1;

// The one-pole coefficient of a time in samples; 0 (instant) below 1e-10.
double PoleOf(double samples) {
  // After that many steps 1/e of the distance is left: 480 samples give about 0.9979. A result of
  // 0 makes a one-pole step land on its input at once, and the test keeps the division away from
  // zero.
  return std::fabs(samples) < 1e-10 ? 0.0 : std::exp(-1.0 / samples);
}

// Samples rounded to the nearest, ties to even, saturated so that one more
// still fits.
int32_t RoundedSamples(double samples) {
  // A NaN would pass through std::clamp, and converting it to an integer is undefined.
  if (std::isnan(samples)) return 0;
  constexpr double kLeast = std::numeric_limits<int32_t>::min();
  // The spare sample is used by SetupChannel, which sizes the hold window to holdLength + 1.
  constexpr double kMost = std::numeric_limits<int32_t>::max() - 1;
  return static_cast<int32_t>(RoundHalfEven(std::clamp(samples, kLeast, kMost)));
}

// The t a log-domain law reads for the value x: ln(x + 1e-15) in float.
double LogOf(float x) {
  // The sum is taken in float, so the offset counts only very close to zero; at 0.5 it vanishes in
  // the rounding.
  return std::log(x + static_cast<float>(kLogOffset));
}

// One-pole steps toward x in the linear, root, square and log domains.
double LinearStep(double e, double x, double c) {
  // c is the share of the old envelope that stays: with c = 0.9 a step from 0 toward 1 gives 0.1,
  // and one from 1 toward 0 gives 0.9.
  return c * e + (1 - c) * x;
}

// Averages the roots, which favours the lower value: with c = 0.9, 0 toward 1 gives 0.01 and 1
// toward 0 gives 0.81. Both values must be non-negative.
double RootStep(double e, double x, double c) {
  const double r = c * std::sqrt(e) + (1 - c) * std::sqrt(x);
  return r * r;
}

// Averages the squares, which favours the higher value: with c = 0.9, 0 toward 1 gives 0.316 and 1
// toward 0 gives 0.949.
double SquareStep(double e, double x, double c) {
  return std::sqrt(c * e * e + (1 - c) * x * x);
}

// The memory is logState, not the envelope, so the caller must bring it up to date after steps in
// another domain. Falls are fast and rises slow: with c = 0.9, one step from 1 toward silence
// moves the state from 0 to about -3.45, an envelope of 0.03.
double LogStep(double c, double t, double& logState) {
  logState = c * logState + (1 - c) * t;
  return std::exp(logState);
}

// A log-domain step of its own speed k.
double AdaptiveLogStep(double k, double t, double& logState) {
  // Equals LogStep for k = 1 - c. Callers cap k at 1, so the state cannot overshoot t.
  logState += k * (t - logState);
  return std::exp(logState);
}

// The speed of the custom laws: the shape's factor at the level difference d.
double CustomSpeed(NEnvelopeCurve& shape, double d, double c) {
  // A shape value of 1 gives the plain speed 1 - c, and 2 gives four times that. The small term
  // keeps the envelope moving where the shape is 0; the cap stops a step from passing its target.
  const double v = shape.ValueAt(d);
  return std::min((v * v + 1e-10) * (1 - c), 1.0);
}

// The laws share one signature so that they fit StepFunction; each ignores the arguments it has no
// use for.
double AttackSlowest(Channel&, double, double, double c, double t, double& logState) {
  return LogStep(c, t, logState);
}
double AttackSlow(Channel&, double e, double x, double c, double, double&) {
  return RootStep(e, x, c);
}
// Larger jumps go faster: a distance of 0.1 gives the plain speed 1 - c, and 0.6 gives 1.5 times
// that.
double AttackMedium(Channel&, double e, double x, double c, double t, double& logState) {
  return AdaptiveLogStep(std::min((0.9 + x - e) * (1 - c), 1.0), t, logState);
}
double AttackFast(Channel&, double e, double x, double c, double, double&) {
  return LinearStep(e, x, c);
}
double AttackFastest(Channel&, double e, double x, double c, double, double&) {
  return SquareStep(e, x, c);
}
// Like the medium law but steeper: a distance of 0.6 gives 3.3 times the plain speed.
double AttackExtreme(Channel&, double e, double x, double c, double t, double& logState) {
  return AdaptiveLogStep(std::min((1 - c) * (4 * (x - e) + 0.9), 1.0), t, logState);
}

// A linear step whose speed is read from the shape at the height of the jump.
double AttackCustom(Channel& channel, double e, double x, double c, double, double&) {
  const double d = x - e;
  return e + CustomSpeed(channel.detector->attackShapeCurve, d, c) * d;
}
double AttackCustomLog(Channel& channel, double e, double x, double c, double t, double& logState) {
  return AdaptiveLogStep(CustomSpeed(channel.detector->attackShapeCurve, x - e, c), t, logState);
}

double ReleaseSlowest(Channel&, double e, double x, double c, double, double&) {
  return SquareStep(e, x, c);
}
double ReleaseSlow(Channel&, double e, double x, double c, double, double&) {
  return LinearStep(e, x, c);
}
double ReleaseMedium(Channel&, double e, double x, double c, double, double&) {
  return RootStep(e, x, c);
}
double ReleaseFast(Channel&, double, double, double c, double t, double& logState) {
  return LogStep(c, t, logState);
}
// Mirrors the medium attack: the deeper the drop, the faster the fall.
double ReleaseFastest(Channel&, double e, double x, double c, double t, double& logState) {
  return AdaptiveLogStep(std::min((1 - c) * (e + 0.9 - x), 1.0), t, logState);
}
// The factor is squared, so a drop of 1 falls 2.8 * 2.8 = 7.84 times as fast as the plain speed.
// The lower bound of 0.9 holds for drops up to about 0.095.
double ReleaseExtreme(Channel&, double e, double x, double c, double t, double& logState) {
  const double speed = std::max(2.1 * (e - x) + 0.7, 0.9);
  return AdaptiveLogStep(std::min((1 - c) * speed * speed, 1.0), t, logState);
}

// The difference is taken as e - x, so the shape is read at the depth of the drop. The branch-free
// loop also calls this on rising samples, with d negative, and discards the result.
double ReleaseCustom(Channel& channel, double e, double x, double c, double, double&) {
  const double d = e - x;
  return e - CustomSpeed(channel.detector->releaseShapeCurve, d, c) * d;
}
double ReleaseCustomLog(Channel& channel, double e, double x, double c, double t,
                        double& logState) {
  return AdaptiveLogStep(CustomSpeed(channel.detector->releaseShapeCurve, e - x, c), t, logState);
}

// The flags tell FollowLoop which step reads t and moves the log state, so they must agree with
// the functions beside them.
struct Law {
  NLevelDetector::StepFunction attack;
  NLevelDetector::StepFunction release;
  bool attackInLog;
  bool releaseInLog;
};

// Indexed by the attack and release modes of the settings, so the order of the rows matters. The
// two columns are looked up independently; a row does not tie its attack to its release.
const Law kLaws[kDetectorLawCount] = {
    {AttackSlowest, ReleaseSlowest, true, false}, {AttackSlow, ReleaseSlow, false, false},
    {AttackMedium, ReleaseMedium, true, false},   {AttackFast, ReleaseFast, false, true},
    {AttackFastest, ReleaseFastest, false, true}, {AttackExtreme, ReleaseExtreme, true, true},
    {AttackCustom, ReleaseCustom, false, false},  {AttackCustomLog, ReleaseCustomLog, true, true},
};

// An index outside the table selects the fast law.
const Law& LawAt(int32_t index) {
  return kLaws[index >= 0 && index < kDetectorLawCount ? index : kLawFast];
}

// True on every 16th call of a signal-dependent mode.
bool ReleaseTimeDue(Channel& channel) {
  if (++channel.releaseTimeCounter < NLevelDetector::kReleaseTimePeriod) return false;
  channel.releaseTimeCounter = 0;
  return true;
}

// Its address also marks a fixed release time: Follow compares against it to choose a loop that
// skips the release update.
double KeepRelease(const NLevelDetector&, Channel&, double coefficient, double) {
  return coefficient;
}

// The automatic modes' release time (samples) after one recomputation: up
// toward Tmax above the threshold by rise(e), down toward Tmin below it by
// fall(e).
template <class Rise, class Fall>
double MoveReleaseTime(const NLevelDetector& detector, Channel& channel, double coefficient,
                       double e, Rise rise, Fall fall) {
  // Between recomputations the coefficient passes through unchanged, which saves an exponential on
  // those samples.
  if (!ReleaseTimeDue(channel)) return coefficient;
  const NLevelDetector::ReleaseTimeParameters& p = detector.releaseTimeParameters;
  // Held in samples in the channel, so the time goes on moving from where the last block left it.
  double& r = channel.releaseTime;
  if (e > p.threshold)
    r = std::min(r + rise(p, e), p.tMax);
  else
    r = std::max(r - fall(p, e), p.tMin);
  return PoleOf(r);
}

using Parameters = NLevelDetector::ReleaseTimeParameters;

// The step grows with the distance from the threshold: with k1 = 16, a threshold of 0.5 and a
// level of 0.8, each recomputation adds 4.8 samples.
double AutomaticRelease(const NLevelDetector& detector, Channel& channel, double coefficient,
                        double e) {
  return MoveReleaseTime(
      detector, channel, coefficient, e,
      [](const Parameters& p, double level) { return p.k1 * (level - p.threshold); },
      [](const Parameters& p, double level) { return p.k1 * (p.threshold - level); });
}

// Moves by a constant step however far the level is from the threshold. k0 is set to -k1, so the
// time falls as fast as it rises.
double AutomaticFastRelease(const NLevelDetector& detector, Channel& channel, double coefficient,
                            double e) {
  return MoveReleaseTime(
      detector, channel, coefficient, e, [](const Parameters& p, double) { return p.k1; },
      [](const Parameters& p, double) { return -p.k0; });
}

double Linear1Release(const NLevelDetector& detector, Channel& channel, double coefficient,
                      double e) {
  if (!ReleaseTimeDue(channel)) return coefficient;
  const NLevelDetector::ReleaseTimeParameters& p = detector.releaseTimeParameters;
  // k0 scales the distance to 0..1 for levels up to 1, and k1 is the range of times in seconds.
  // With a threshold of 0.5, a level of 0.625 gives sqrt(0.25), half the range above tMin.
  const double above = e > p.threshold ? std::sqrt((e - p.threshold) * p.k0) * p.k1 : 0.0;
  return PoleOf((p.tMin + above) * p.sampleRate);
}

// "Linear 2" and "Opto": the release time moves in proportion to the level
// above the threshold, from Tmin by K0 per unit.
double ProportionalRelease(const NLevelDetector& detector, Channel& channel, double coefficient,
                           double e) {
  if (!ReleaseTimeDue(channel)) return coefficient;
  const NLevelDetector::ReleaseTimeParameters& p = detector.releaseTimeParameters;
  if (std::fabs(p.threshold) < 1e-10)
    return PoleOf((std::min(e, 1.0) * p.k0 + p.tMin) * p.sampleRate);
  const double above = e > p.threshold ? std::min(e - p.threshold, 1.0) * p.k0 : 0.0;
  // k0 is negative for the opto mode, and a high level over a high threshold could push the time
  // below zero; the bound keeps it at 0.1 ms or more.
  return PoleOf(std::max(p.tMin + above, 0.0001) * p.sampleRate);
}

// A new window length clears the window; a shrinking one keeps its storage.
void SizeRmsWindow(NMovingAverage& window, double length) {
  // A length of 0 means there is no earlier window to resize, so it is set outright.
  const int32_t before = window.Length();
  if (before == 0) {
    window.SetLength(length);
    return;
  }
  window.Resize(length);
  // The old contents belong to another length. An unchanged length keeps its running average
  // across a set-up.
  if (window.Length() != before) window.Reset();
}

// A floor takes precedence: with one above 0.00001 the limit at 1 is not applied. The clamp acts
// on the envelope, while the log state runs on without it.
double Clamped(const NLevelDetector& detector, double r) {
  if (detector.floorLevel > 0.00001) return std::max(r, detector.floorLevel);
  return detector.limitLevel ? std::min(r, 1.0) : r;
}

// The laws' steps through the detector's pointers.
struct SetUpSteps {
  // An indirect call per sample, for the law pairs that have no inlined loop.
  static double Attack(const NLevelDetector& detector, Channel& channel, double e, double x,
                       double c, double t, double& logState) {
    return detector.attackStep(channel, e, x, c, t, logState);
  }
  static double Release(const NLevelDetector& detector, Channel& channel, double e, double x,
                        double c, double t, double& logState) {
    return detector.releaseStep(channel, e, x, c, t, logState);
  }
};

// A pair of laws whose steps the loop inlines.
template <NLevelDetector::StepFunction kAttack, NLevelDetector::StepFunction kRelease>
struct InlinedSteps {
  // Takes the detector, unused, so that FollowLoop can call either kind of step in the same way.
  static double Attack(const NLevelDetector&, Channel& channel, double e, double x, double c,
                       double t, double& logState) {
    return kAttack(channel, e, x, c, t, logState);
  }
  static double Release(const NLevelDetector&, Channel& channel, double e, double x, double c,
                        double t, double& logState) {
    return kRelease(channel, e, x, c, t, logState);
  }
};

// The follower over n values. kLinearDomains: neither law moves the log
// state, so both steps run and the comparison only picks one (no branch on
// the signal). kFixedRelease: "Manual", whose release coefficient stays. A
// step in the log domain takes the logarithm of its value; the others need
// none.
template <class Steps, bool kLinearDomains, bool kFixedRelease>
void FollowLoop(const NLevelDetector& detector, Channel& channel, float* x, int32_t n) {
  // A law outside the log domain leaves the log state behind; the other
  // direction's log law then starts from the envelope.
  const bool refreshAfterAttack = !detector.attackInLog && detector.releaseInLog;
  // At most one of the two flags is set: with both laws in the log domain, or neither, the state
  // needs no refresh.
  const bool refreshAfterRelease = !detector.releaseInLog && detector.attackInLog;
  const bool attackInLog = detector.attackInLog;
  const bool releaseInLog = detector.releaseInLog;
  const double attack = channel.attackCoefficient;
  double release = channel.releaseCoefficient;
  double e = channel.envelope;
  double logState = channel.logState;
  // The refresh waits until the log law reads the state: a run of steps in
  // the other domain then takes one logarithm, of its last envelope.
  bool stale = false;
  // After 100 rising samples of a linear attack, the first falling sample calls this once, not 100
  // times.
  const auto refresh = [&] {
    logState = std::log(e + kLogOffset);
    stale = false;
  };
  for (int32_t i = 0; i < n; ++i) {
    const double v = x[i];
    if constexpr (kLinearDomains) {
      // Passing 0 for t is fine here because neither law reads it; logState goes back to the
      // channel as it came.
      const double up = Steps::Attack(detector, channel, e, v, attack, 0.0, logState);
      const double down = Steps::Release(detector, channel, e, v, release, 0.0, logState);
      e = Clamped(detector, e < v ? up : down);
    } else {
      // An equal value counts as release.
      if (e < v) {
        // Refreshes only if the attack is the law that reads the log state; otherwise the state
        // stays stale until a release step needs it.
        if (stale && !refreshAfterAttack) refresh();
        const double t = attackInLog ? LogOf(x[i]) : 0.0;
        e = Clamped(detector, Steps::Attack(detector, channel, e, v, attack, t, logState));
        stale = refreshAfterAttack;
      } else {
        if (stale && !refreshAfterRelease) refresh();
        const double t = releaseInLog ? LogOf(x[i]) : 0.0;
        e = Clamped(detector, Steps::Release(detector, channel, e, v, release, t, logState));
        stale = refreshAfterRelease;
      }
    }
    // The coefficient comes from the new envelope and takes effect with the next sample.
    if constexpr (!kFixedRelease)
      release = detector.releaseTimeFunction(detector, channel, release, e);
    x[i] = static_cast<float>(e);
  }
  // The stale flag is not kept in the channel, so the state must match the envelope before the
  // block ends.
  if (stale) refresh();
  channel.envelope = e;
  channel.releaseCoefficient = release;
  channel.logState = logState;
}

using FollowFunction = void (*)(const NLevelDetector& detector, Channel& channel, float* x,
                                int32_t n);

// The law pairs whose loops inline both steps (the custom ones aside), for a
// fixed and for a signal-dependent release time: every pair outside the log
// domain, and the linear attacks with the log releases (the default pair
// among them).
struct InlinedPair {
  NLevelDetector::StepFunction attack;
  NLevelDetector::StepFunction release;
  FollowFunction fixedRelease;
  FollowFunction movingRelease;
};

// kLinearDomains has to be false if either law works in the log domain, because the branch-free
// loop hands both steps a t of 0.
template <NLevelDetector::StepFunction kAttack, NLevelDetector::StepFunction kRelease,
          bool kLinearDomains = true>
constexpr InlinedPair Inlined() {
  using Steps = InlinedSteps<kAttack, kRelease>;
  return {kAttack, kRelease, FollowLoop<Steps, kLinearDomains, true>,
          FollowLoop<Steps, kLinearDomains, false>};
}

// Pairs with a log-domain attack or a custom law are absent and take the SetUpSteps loops in
// Follow.
constexpr InlinedPair kInlinedPairs[] = {
    Inlined<AttackSlow, ReleaseSlowest>(),
    Inlined<AttackSlow, ReleaseSlow>(),
    Inlined<AttackSlow, ReleaseMedium>(),
    Inlined<AttackFast, ReleaseSlowest>(),
    Inlined<AttackFast, ReleaseSlow>(),
    Inlined<AttackFast, ReleaseMedium>(),
    Inlined<AttackFastest, ReleaseSlowest>(),
    Inlined<AttackFastest, ReleaseSlow>(),
    Inlined<AttackFastest, ReleaseMedium>(),
    Inlined<AttackSlow, ReleaseFast, false>(),
    Inlined<AttackSlow, ReleaseFastest, false>(),
    Inlined<AttackSlow, ReleaseExtreme, false>(),
    Inlined<AttackFast, ReleaseFast, false>(),
    Inlined<AttackFast, ReleaseFastest, false>(),
    Inlined<AttackFast, ReleaseExtreme, false>(),
    Inlined<AttackFastest, ReleaseFast, false>(),
    Inlined<AttackFastest, ReleaseFastest, false>(),
    Inlined<AttackFastest, ReleaseExtreme, false>(),
};

} // namespace

// Starts with windows of one sample and a primed counter; SetupChannel sizes the windows that the
// settings call for.
NLevelDetector::Channel::Channel() {
  rmsWindow.SetLength(1);
  holdWindow.Setup(1, false);
  releaseTimeCounter = kPrimedCounter;
}

// Gives back the windows' storage and clears the coefficients, so SetupChannel has to run before
// the channel is used again.
void NLevelDetector::Channel::FreeState() {
  envelope = 0;
  power = 0;
  attackCoefficient = 0;
  releaseCoefficient = 0;
  releaseTime = 0;
  releaseTimeCounter = 0;
  quietMarker = -1.0;
  logState = kSilentLogState;
  rmsWindow.FreeStorage();
  holdWindow.Free();
}

// Starts with the fast laws and a fixed release, so the function pointers are valid before the
// first Setup.
NLevelDetector::NLevelDetector()
    : releaseTimeFunction(KeepRelease), attackStep(LawAt(kLawFast).attack),
      releaseStep(LawAt(kLawFast).release), attackInLog(LawAt(kLawFast).attackInLog),
      releaseInLog(LawAt(kLawFast).releaseInLog) {
  ResetShapes();
}

void NLevelDetector::ResetShapes() {
  for (NEnvelope* shape : {&attackShape, &releaseShape}) {
    // The custom laws square the shape's value, so the top of 4 stands for 16 times the plain
    // speed.
    shape->MinY = 0;
    shape->MaxY = 4;
    shape->Reset(1.0, 1.0);
  }
  // The laws read the compiled curves, not the envelopes they are built from.
  CompileShapes();
}

// Changes the detector alone: channels keep their old coefficients and window sizes until
// SetupChannel runs. It does not compile the shapes either, so an edited shape needs
// CompileShapes.
void NLevelDetector::Setup(const NLevelDetectorSettings& settings) {
  const double sr = settings.sampleRate;
  sampleRate = sr;
  attackCoefficient = PoleOf(settings.attack * sr);
  floorLevel = settings.floorLevel;

  rmsLength = settings.rmsLength * sr;
  rmsOff = std::fabs(rmsLength) < 1e-10;
  rmsByAverage = settings.trueRMS;
  if (!rmsOff && !rmsByAverage) {
    rmsPole = PoleOf(rmsLength);
    // The two coefficients add up to 1, so a steady power passes through unchanged.
    rmsInputCoefficient = 1 - rmsPole;
  }

  holdCoefficient = PoleOf(settings.peakHold * sr);
  holdLength = RoundedSamples(settings.peakHold * sr);
  // A hold shorter than two samples falls back to the peak decay in ProcessPower.
  trueHold = holdLength >= 2 && settings.trueHold;
  limitLevel = settings.limitLevel;

  const Law& attackLaw = LawAt(settings.attackMode);
  const Law& releaseLaw = LawAt(settings.releaseMode);
  attackStep = attackLaw.attack;
  attackInLog = attackLaw.attackInLog;
  releaseStep = releaseLaw.release;
  releaseInLog = releaseLaw.releaseInLog;

  SetupReleaseTime(settings);
}

void NLevelDetector::CompileShapes() {
  attackShapeCurve.Build(attackShape, false, false);
  releaseShapeCurve.Build(releaseShape, false, false);
}

void NLevelDetector::SetupReleaseTime(const NLevelDetectorSettings& settings) {
  const double sr = settings.sampleRate;
  ReleaseTimeParameters& p = releaseTimeParameters;
  // Clears what another mode left behind, since each mode fills only the factors it uses.
  p = ReleaseTimeParameters{};
  // The shortest release is never below the attack time or 1 ms.
  p.tMin = std::max({settings.attack, 0.001, settings.releaseMin});
  p.tMax = settings.release;
  p.threshold = settings.threshold;
  p.sampleRate = sr;
  // Keeps the divisions below finite for a threshold of 1 or more.
  const double span = std::max(1 - p.threshold, 1e-10); // of the levels above the threshold
  const bool known =
      settings.releaseTimeMode >= 0 && settings.releaseTimeMode < kReleaseTimeModeCount;
  releaseTimeMode = known ? settings.releaseTimeMode : kReleaseManual;
  switch (releaseTimeMode) {
  case kReleaseAutomatic:
  case kReleaseAutomaticFast:
    // The automatic modes count in samples; the other signal-dependent modes stay in seconds and
    // multiply by the rate in their laws.
    p.tMax = settings.release * sr;
    p.tMin *= sr;
    // The time moves once in 16 samples, so the factor makes the speed a rate per sample.
    p.k1 = 16 * settings.autoReleaseSpeed;
    p.k0 = -p.k1;
    releaseTimeFunction =
        releaseTimeMode == kReleaseAutomatic ? AutomaticRelease : AutomaticFastRelease;
    break;
  case kReleaseLinear1:
    p.k0 = 1 / span;
    p.k1 = std::max(0.0, p.tMax - p.tMin);
    releaseTimeFunction = Linear1Release;
    break;
  case kReleaseLinear2:
    // Reaches tMax at level 1: with times of 0.1 and 0.5 s and a threshold of 0.5, k0 is 0.8 and a
    // level of 0.75 gives 0.3 s.
    p.k0 = (p.tMax - p.tMin) / span;
    releaseTimeFunction = ProportionalRelease;
    break;
  case kReleaseOpto:
    // The opto law starts from the full release time and shortens it.
    p.k0 = (p.tMin - p.tMax) / span;
    // Must come after k0, which still needs the shortest time. With a threshold of 0 and times of
    // 0.05 and 0.2 s, silence gives 0.2 s and level 1 gives 0.05 s.
    p.tMin = p.tMax;
    releaseTimeFunction = ProportionalRelease;
    break;
  default:
    manualReleaseCoefficient = PoleOf(settings.release * sr);
    releaseTimeFunction = KeepRelease;
    break;
  }
}

int32_t NLevelDetector::SetupChannel(Channel& channel) {
  channel.releaseTimeCounter = kPrimedCounter;
  // The custom laws reach their shape curves through this pointer, so the detector must stay in
  // place while the channel uses it.
  channel.detector = this;
  // The laws may have changed: the log state starts again from the envelope.
  channel.logState = std::log(channel.envelope + kLogOffset);
  channel.attackCoefficient = attackCoefficient;
  // A window that the current settings do not use is left as it is.
  if (!rmsOff && rmsByAverage) SizeRmsWindow(channel.rmsWindow, rmsLength);
  // One more than the hold, so the window spans the current sample and the holdLength samples
  // before it.
  if (trueHold) channel.holdWindow.Setup(holdLength + 1, false);
  // The automatic modes build up their time again from 0. The linear and opto modes need nothing
  // here: the primed counter sets their coefficient after the first sample.
  if (releaseTimeMode == kReleaseAutomatic || releaseTimeMode == kReleaseAutomaticFast)
    channel.releaseTime = 0;
  else if (releaseTimeMode == kReleaseManual)
    channel.releaseCoefficient = manualReleaseCoefficient;
  return releaseTimeMode;
}

// Clears the history but resets the windows rather than freeing them. The coefficients become 0
// too, so SetupChannel must run before the set times apply again.
void NLevelDetector::ResetChannel(Channel& channel) const {
  channel.quietMarker = -1.0;
  channel.power = 0;
  channel.envelope = 0;
  channel.releaseTimeCounter = kPrimedCounter;
  channel.blockMaximum = 0;
  channel.attackCoefficient = 0;
  channel.releaseCoefficient = 0;
  channel.releaseTime = 0;
  channel.logState = kSilentLogState;
  channel.rmsWindow.Reset();
  channel.holdWindow.Reset();
}

// A single NaN or infinity would otherwise stay in the recursive power and envelope and spoil
// every later block.
void NLevelDetector::ZeroNonFinite(float* x, int32_t n) noexcept {
  constexpr float kLargest = std::numeric_limits<float>::max();
  for (int32_t i = 0; i < n; ++i)
    x[i] = std::fabs(x[i]) <= kLargest ? x[i] : 0.0f; // false for NaN
}

// Takes powers and leaves the envelope in x. The order matters: cleaning comes before any state is
// touched, averaging works on powers, and the hold and the laws work on levels after the square
// root.
void NLevelDetector::ProcessBlock(Channel& channel, float* x, int32_t n) noexcept {
  if (n <= 0) return;
  ZeroNonFinite(x, n);
  ProcessPower(channel, x, n);
  ippsSqrt_32f_I(x, n);
  if (trueHold) channel.holdWindow.Process(x, n);
  Follow(channel, x, n);
  Ipp32f maximum = 0;
  ippsMax_32f(x, n, &maximum);
  channel.blockMaximum = maximum;
}

void NLevelDetector::ProcessPower(Channel& channel, float* x, int32_t n) const {
  // A hold without the true-hold window becomes an exponential decay of the peaks, applied to the
  // power.
  const bool peakDecay = holdLength > 0 && !trueHold;
  double p = channel.power;
  const double decay = holdCoefficient;
  if (rmsOff) {
    if (!peakDecay) return;
    for (int32_t i = 0; i < n; ++i) {
      // With a decay of 0.9, a peak of 1 followed by silence gives 0.9, then 0.81.
      p = std::max(static_cast<double>(x[i]), p * decay);
      x[i] = static_cast<float>(p);
    }
  } else if (rmsByAverage) {
    // The window keeps its own history, so channel.power is left alone on this path.
    if (!peakDecay) {
      channel.rmsWindow.Process(x, x, n);
      return;
    }
    const double scale = channel.rmsWindow.InverseLength();
    for (int32_t i = 0; i < n; ++i) {
      const double sum = channel.rmsWindow.Step(x[i]);
      // The bound at 0 keeps the power fit for the square root even if the running sum rounds to
      // slightly below zero.
      p = std::max(std::max(p * decay, 0.0), sum * scale);
      x[i] = static_cast<float>(p);
    }
  } else if (peakDecay) {
    // Scales the whole block first, so the loop has just the recursive part left to compute.
    ippsMulC_32f_I(static_cast<float>(rmsInputCoefficient), x, n);
    for (int32_t i = 0; i < n; ++i) {
      // The slower of the two falls wins, so the decay can lengthen the RMS tail but not shorten
      // it.
      p = std::max(p * rmsPole + x[i], p * decay);
      x[i] = static_cast<float>(p);
    }
  } else {
    // The kernel returns the last power, which becomes the start of the next block.
    p = gSimdKernels.OnePoleProcess(x, x, n, rmsInputCoefficient, rmsPole, p);
  }
  channel.power = p;
}

// Chooses the loop once per block, so the search through the pairs costs nothing per sample.
void NLevelDetector::Follow(Channel& channel, float* x, int32_t n) const {
  const bool fixedRelease = releaseTimeFunction == KeepRelease;
  for (const InlinedPair& pair : kInlinedPairs) {
    if (pair.attack == attackStep && pair.release == releaseStep) {
      (fixedRelease ? pair.fixedRelease : pair.movingRelease)(*this, channel, x, n);
      return;
    }
  }
  // Reached by custom laws outside the log domain, which can still use the branch-free loop.
  if (!attackInLog && !releaseInLog) {
    if (fixedRelease)
      FollowLoop<SetUpSteps, true, true>(*this, channel, x, n);
    else
      FollowLoop<SetUpSteps, true, false>(*this, channel, x, n);
  } else if (fixedRelease) {
    // At least one law works in the log domain here, so the loop branches on each sample and keeps
    // the log state current.
    FollowLoop<SetUpSteps, false, true>(*this, channel, x, n);
  } else {
    FollowLoop<SetUpSteps, false, false>(*this, channel, x, n);
  }
}
