/*
 * Builds an envelope curve from the settings or the drawn shapes and plays it per voice, with a
 * tremolo on top. Update and TryUpdate build a shared template; ProcessVoice starts a note with a
 * copy of it, or with a curve of its own when a modulation source is given. NextValue then returns
 * one value per call and moves the voice on. ReleaseVoice merely arms a countdown, and NextValue
 * carries out the release when it has run down. Settings are in seconds, while stage limits and
 * voice times are in samples.
 */
#include "signal/adsr/NADSR.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NRandomState.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "params/sets/NADSRParameters.h"
#include "signal/generator/NSignalGenerator.h"

namespace {

using S = NADSRSettings;
constexpr double kTolerance = 1e-10;
constexpr int32_t kTable = kOscTableSize;

// The smallest start * 2^k not below x - 1e-10, k any integer.
double Ladder(double x, double start) {
  // Both arguments must be above 0, or the loops may not end; SnapTime filters x. With start 0.5
  // and x 0.3, d falls to 0.25 and is doubled back to 0.5. The tolerance keeps an x that lies on a
  // step from moving up to the next.
  double d = start;
  while (x < d)
    d *= 0.5;
  while (x - kTolerance > d)
    d *= 2;
  return d;
}

NEnvelopePoint& AddStagePoint(NEnvelope& envelope, double x, double y, double curvature) {
  NEnvelopePoint& point = *envelope.AddNewPoint(x, y, curvature);
  point.PointFlags &= static_cast<uint8_t>(~(kPointLockSides | kPointProportional));
  return point;
}

} // namespace

void NADSRVoice::ResetToIdle() noexcept {
  Released = ReleasePending = Finished = false;
  FadeInActive = TremoloFade < 0.5;
  // Far below the -1e10 that StartTime and ReleaseVoice take as "not started". NextValue returns 0
  // for any negative time.
  Time = -1e50;
  ReleaseCountdown = 1e50;
  ReleaseScale = 1;
  TremoloPhase = TremoloFade = 0;
}

// Sets the default settings and shapes but builds no curve; Update or TryUpdate does that.
NADSR::NADSR() {
  static constexpr double kDefaults[S::kSettingCount] = {
      0, 0.01, 0, 0.01, 0.05, 0, 0.5, 0, 1, 0, 0, 0, 0, 0.7781512503836436};
  for (int32_t i = 0; i < S::kSettingCount; ++i)
    Settings.Edited(i) = kDefaults[i];
  Settings.CommitEdited();
  // A build refills these from their spares.
  Envelope.ReservePoints(16);
  mReleaseCopy.ReservePoints(16);
  ResetDrawnShapes();
  PresetManager.SetTarget(this, NString("NADSR"), nullptr, NString());
}

NADSR::~NADSR() = default;

void NADSR::ResetDrawnShapes() {
  EnvelopeAttack.DeleteAllPoints();
  EnvelopeAttack.Reset(0, 0.5);
  NEnvelopePoint* peak = EnvelopeAttack.AddNewPoint(0.5, 1, 0);
  // The new peak is taken from the end of the list and put at index 1. Since this edits the list
  // directly, the slots and the version have to be renewed by hand.
  EnvelopeAttack.Points.RemoveAt(EnvelopeAttack.PointCount() - 1, true);
  EnvelopeAttack.Points.Insert(1, peak);
  EnvelopeAttack.RefreshPointSlots();
  EnvelopeAttack.BumpVersion();
  EnvelopeRelease.MinX = 0;
  EnvelopeRelease.MaxX = 1;
  EnvelopeRelease.Reset(1, 0);
}

double NADSR::SnapTime(double x) const {
  if (ADSRTempoSync == 0) return x;
  // Written as a negation so that NaN is caught as well as 0 and negative times, none of which may
  // reach Ladder.
  if (!(x > 0)) return 0;
  // The length of a beat in seconds: 0.5 at 120 bpm.
  const double b = 60 / Tempo;
  switch (ADSRTempoSync) {
  case 1:
    return Ladder(x, b);
  case 2:
  case 3:
  case 4: {
    // At 120 bpm mode 3 has a base of 0.333 s. A time of 0.4 lies above it and snaps on the plain
    // beat ladder to 0.5; 0.2 lies above half the base and gives 0.333; 0.1 goes to the ladder of
    // the halved base and gives 0.167.
    const double base = b * (ADSRTempoSync == 2 ? 4.0 / 3 : ADSRTempoSync == 3 ? 2.0 / 3 : 1.0 / 3);
    if (x > base + kTolerance) return Ladder(x, b);
    if (x - kTolerance > base / 2) return base;
    return Ladder(x, base / 2);
  }
  default: {
    // These modes round up to an even grid instead of doubling: mode 5 at 120 bpm has steps of
    // 0.125 s, so 0.3 becomes 0.375.
    const double q = ADSRTempoSync == 5 ? b / 4 : ADSRTempoSync == 6 ? b / 2 : b;
    return std::ceil(x / q) * q;
  }
  }
}

void NADSR::BuildEnvelope(NADSRVoice& target, NEnvelope& envelope, const NADSRSettings::Block& s) {
  const double r = SampleRate;
  const double attack = SnapTime(s[S::kAttack]) * r;
  const double release = SnapTime(s[S::kRelease]) * r;
  if (CustomShape)
    BuildCustomShape(target, envelope, attack, release);
  else
    BuildStages(target, envelope, s, attack, release);
  target.TremoloOn = s[S::kTremolo] > 1e-5;
  // Counts at least one sample, so a release of 0 does not divide by zero.
  target.ReleaseRate = 1 / std::max(release, 1.0);
  envelope.BumpVersion();
}

void NADSR::BuildCustomShape(NADSRVoice& t, NEnvelope& envelope, double attack, double release) {
  t.DelayEnd = 0;
  // A drawn shape has no delay, hold or decay, so these stages end together with the attack.
  t.AttackEnd = t.HoldEnd = t.DecayEnd = std::max(attack, 1.0);
  // Leaves 50 ms between attack and release: at 48000 Hz an attack of 4800 samples puts the
  // release start at 7200.
  t.ReleaseStart = t.AttackEnd + 0.05 * SampleRate;
  t.ReleaseEnd = t.ReleaseStart + release;
  envelope.Assign(EnvelopeAttack);
  envelope.ScaleX(t.AttackEnd, true);
  envelope.MinX = 0;
  envelope.MaxX = t.ReleaseEnd;
  NEnvelope& tail = mReleaseCopy;
  tail.Assign(EnvelopeRelease);
  tail.ScaleX(release, true);
  tail.Offset(t.ReleaseStart, 0, false);
  if (envelope.PointCount() > 0 && tail.PointCount() > 0) {
    const double first = tail.Point(0).Y;
    const double last = envelope.Point(envelope.PointCount() - 1).Y;
    // Scales the release to begin at the level where the attack ends: 0.5 against 1 halves it.
    // Levels near 0 are left alone, as the ratio would explode or flatten the release.
    if (first >= 1e-5 && last >= 1e-5) tail.ScaleY(last / first, true);
  }
  tail.NormalizeY(true);
  for (int32_t i = 0; i < tail.PointCount(); ++i) {
    const NEnvelopePoint& from = tail.Point(i);
    NEnvelopePoint& to = *envelope.AddNewPoint(from.X, from.Y, from.Curvature);
    // AddNewPoint was given position and curvature only; the assignment brings over the rest of
    // the point.
    to = from;
  }
  envelope.Update();
}

void NADSR::BuildStages(NADSRVoice& t, NEnvelope& envelope, const NADSRSettings::Block& s,
                        double attack, double release) {
  const double r = SampleRate;
  t.DelayEnd = SnapTime(s[S::kDelay]) * r;
  t.AttackEnd = t.DelayEnd + attack;
  // A hold that is set lasts at least a thousandth of the attack; a hold of 0 is left out.
  const double hold =
      s[S::kHold] - kTolerance > 0 ? std::max(0.001 * attack, SnapTime(s[S::kHold]) * r) : 0;
  t.HoldEnd = t.AttackEnd + hold;
  t.DecayEnd = std::max(SnapTime(s[S::kDecay]) * r + t.HoldEnd, 1.0);
  // The stretch from decay end to release start is the plateau on which NextValue parks a held
  // voice.
  t.ReleaseStart = t.DecayEnd + SnapTime(0.05) * r;
  t.ReleaseEnd = t.ReleaseStart + release;

  const double smoothing = s[S::kSmoothing];
  const auto smooth = [smoothing](NEnvelopePoint& point) {
    point.SmoothX1 = point.SmoothX2 = smoothing;
  };
  const double sustain = s[S::kSustain], holdLevel = s[S::kHoldLevel];
  envelope.DeleteAllPoints();
  // Each point carries the shape of the stage that starts at it. Without a delay this one starts
  // the attack, hence the attack shape.
  AddStagePoint(envelope, 0, 0, -s[S::kAttackShape]);
  if (t.DelayEnd > 0) smooth(AddStagePoint(envelope, t.DelayEnd, 0, -s[S::kAttackShape]));
  smooth(AddStagePoint(envelope, t.AttackEnd, 1, s[S::kDecayShape]));
  if (t.HoldEnd - kTolerance > t.AttackEnd)
    smooth(AddStagePoint(envelope, t.HoldEnd, holdLevel, s[S::kDecayShape]));
  // With sustain and hold level both 1 the curve stays flat up to the release, so the decay needs
  // no point.
  if (std::abs(sustain - 1) >= kTolerance || std::abs(holdLevel - 1) >= kTolerance)
    AddStagePoint(envelope, t.DecayEnd, sustain, 0).SmoothX1 = smoothing;
  // Set just before the release start so that the extra point for a sustain of 0 can follow at a
  // greater x.
  AddStagePoint(envelope, t.ReleaseStart - kTolerance, sustain, s[S::kReleaseShape]);
  // Gives the release a shape to replay scaled when the sustain is 0.
  if (sustain < 1e-5) AddStagePoint(envelope, t.ReleaseStart, 0.5, s[S::kReleaseShape]);
  AddStagePoint(envelope, t.ReleaseEnd, 0, 0);
  envelope.MinX = 0;
  envelope.MaxX = t.ReleaseEnd;
}

// Creates the tremolo generator as well, which TryUpdate does not; until it exists TremoloWave
// returns 0.
void NADSR::Update() {
  const NScopedLock hold = NScopedLock::NScopedLockOptional(Lock, true, true);
  TremoloGenerator();
  RebuildHeld();
}

// False tells that the rebuild did not run; SetTempo then remembers it as pending.
bool NADSR::TryUpdate() {
  // Shared: every other writer takes the lock exclusively.
  return RunUnderTriedLock(Lock, [this] { RebuildHeld(); });
}

NSignalGenerator& NADSR::TremoloGenerator() {
  if (!TremoloShapeGenerator) {
    TremoloShapeGenerator = std::make_unique<NSignalGenerator>();
    // Handed over on creation only, so Lock has to be set before the first call.
    if (Lock != nullptr) TremoloShapeGenerator->LockReference = Lock;
  }
  return *TremoloShapeGenerator;
}

// Expects the caller to hold the lock, if there is one.
void NADSR::RebuildHeld() {
  Settings.ReadActive(mEffective);
  BuildEnvelope(Template, Envelope, mEffective);
  // Forced: the drawn form's copy takes a drawn version, which two builds in
  // a row can leave equal, so the version cannot tell a new build.
  Template.Curve.Build(Envelope, false, true);
  SetTempo(Template, Tempo);
}

void NADSR::SetTempo(NADSRVoice& target, double bpm) noexcept {
  const bool changed = std::abs(bpm - Tempo) >= kTolerance;
  // Stored before the rebuild, because SnapTime reads it to snap the stage times.
  Tempo = bpm;
  // Stage times depend on the tempo only when synced. A rebuild that failed earlier is tried again
  // here even if the tempo is unchanged.
  if ((changed || mRebuildPending) && ADSRTempoSync != 0) {
    // Cleared first: the rebuild sets the template's tempo through here again.
    mRebuildPending = false;
    try {
      mRebuildPending = !TryUpdate();
    } catch (...) {
      mRebuildPending = true; // the old template plays on
    }
  }
  if (changed) {
    NEventData record;
    record.source = this;
    TempoChanged.PostCoalesced(NEventQueue::ProcessQueue(), record);
  }
  // Runs in any case, as target may be a voice whose tremolo follows the tempo although its curve
  // does not.
  ComputeTremolo(target, bpm);
}

// Must follow the build of the curve, which sets TremoloOn. A voice with modulated settings uses
// its own values, the others those of the last template build.
void NADSR::ComputeTremolo(NADSRVoice& target, double bpm) noexcept {
  const double r = SampleRate;
  if (!target.TremoloOn || !(r > 0)) {
    target.TremoloIncrement = target.TremoloDepth = 0;
    target.FadeInRate = target.ReleaseRate = 1;
    return;
  }
  const NADSRSettings::Block& s = mEffective;
  const bool own = target.VoiceTremolo;
  const double rate = own ? target.VoiceTremoloRate : s[S::kTremoloRate];
  const double depth = own ? target.VoiceTremoloDepth : s[S::kTremolo];
  const double sustain = own ? target.VoiceSustain : s[S::kSustain];
  // Odd settings are powers of two, even ones 1.5 times as fast. Setting 11 gives j = 5 and f = 1,
  // one cycle in four beats: at 120 bpm and 48000 Hz the increment is 1/96000, a cycle of 2 s. A
  // negative bpm selects the free rate.
  if (bpm >= 0 && TremoloSync != 0) {
    const int32_t j = (TremoloSync - 1) / 2;
    const double f = std::ldexp(1.0, j - 5) * (TremoloSync % 2 == 0 ? 1.5 : 1.0);
    target.TremoloIncrement = f * bpm / (240 * r);
  } else {
    // The rate is stored as a decimal logarithm of Hz: 0 means 1 Hz, 1 means 10 Hz.
    target.TremoloIncrement = std::exp(rate * 2.302585092994046) / r;
  }
  target.TremoloDepth = depth * (TremoloBySustain ? sustain : 1.0);
  double fade = own ? target.VoiceFadeIn : s[S::kTremoloFadeIn];
  // A wave that starts at a random point would set in with a jump, so it is faded in over at least
  // 20 ms.
  if (TremoloRandomPhase) fade = std::max(fade, 0.02);
  target.FadeInRate = 1 / std::max(fade * r, 1.0);
}

// Finds where a retriggered voice enters its curve so that the level carries on. A fresh, finished
// or delayed voice starts at -offset, and NextValue gives 0 until the time reaches 0.
double NADSR::StartTime(NADSRVoice& v, double offset) noexcept {
  if (v.DelayEnd >= 1 || v.Finished || v.Time >= v.ReleaseEnd || v.Time <= -1e10) return -offset;
  if (v.Time < v.HoldEnd) return std::max(v.Time, -offset);
  // A step of 0 reads the present level without moving the time.
  const double y = NextValue(v, 0);
  double lo = v.DelayEnd, hi = v.AttackEnd;
  int32_t steps = 20;
  if (CustomShape) {
    // The search below needs a rising attack; a drawn one that does not rise starts from the
    // beginning.
    if (v.Curve.ValueAt(0) >= v.Curve.ValueAt(v.AttackEnd)) return 0;
    steps = 40;
  } else if (std::abs(mEffective[S::kAttackShape]) < kTolerance) {
    // A straight attack is inverted directly: level 0.4 in an attack of 0 to 1000 gives 400.
    return v.DelayEnd + y * (v.AttackEnd - v.DelayEnd);
  }
  // Halves the range towards the point where the attack reaches y. 20 steps bring an attack of
  // 48000 samples to within 0.05 of a sample.
  for (int32_t i = 0; i < steps; ++i) {
    const double mid = (lo + hi) / 2;
    (v.Curve.ValueAt(mid) < y ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// Copies what a build produces and leaves time, phase, fade and release flags alone, as StartTime
// still needs the voice's old position.
void NADSR::CopyTemplate(NADSRVoice& v) noexcept {
  const NADSRVoice& t = Template;
  v.DelayEnd = t.DelayEnd, v.AttackEnd = t.AttackEnd, v.HoldEnd = t.HoldEnd;
  v.DecayEnd = t.DecayEnd, v.ReleaseStart = t.ReleaseStart, v.ReleaseEnd = t.ReleaseEnd;
  v.FadeInRate = t.FadeInRate, v.ReleaseRate = t.ReleaseRate;
  v.TremoloIncrement = t.TremoloIncrement, v.TremoloDepth = t.TremoloDepth;
  v.TremoloOn = t.TremoloOn, v.VoiceTremolo = t.VoiceTremolo;
  v.VoiceTremoloRate = t.VoiceTremoloRate, v.VoiceTremoloDepth = t.VoiceTremoloDepth;
  v.VoiceSustain = t.VoiceSustain, v.VoiceFadeIn = t.VoiceFadeIn;
  v.Curve.CopyFrom(t.Curve);
}

namespace {

// The settings of the per-voice path in the order they draw from the source.
constexpr int32_t kVoiceOrder[] = {
    S::kDelay,     S::kAttack,     S::kAttackShape,   S::kHold,       S::kHoldLevel,
    S::kDecay,     S::kDecayShape, S::kSustain,       S::kRelease,    S::kReleaseShape,
    S::kSmoothing, S::kTremolo,    S::kTremoloFadeIn, S::kTremoloRate};
constexpr int32_t kReleaseOrder[] = {S::kRelease, S::kReleaseShape};

// The table is indexed by the setting numbers of NADSRSettings, so its order must follow theirs.
NParameterDouble& OwnerParameter(NADSRParameters& p, int32_t setting) {
  NParameterDouble* const parameters[S::kSettingCount] = {
      &p.delay,         &p.attack,     &p.hold,         &p.decay,      &p.release,
      &p.tremoloFadeIn, &p.sustain,    &p.smoothing,    &p.holdLevel,  &p.tremolo,
      &p.attackShape,   &p.decayShape, &p.releaseShape, &p.tremoloRate};
  return *parameters[setting];
}

} // namespace

// Draws just the listed settings; the rest of VoiceSettings keeps the values from the note's
// start, so a release rebuilds with those.
void NADSR::ModulateVoice(NADSRVoice& v, NModulationContext& source, const int32_t* settings,
                          int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    v.VoiceSettings[settings[i]] =
        OwnerParameter(*OwnerParameters, settings[i]).GetModulatedValue(source, 1);
  v.VoiceTremolo = true;
  v.VoiceTremoloRate = v.VoiceSettings[S::kTremoloRate];
  v.VoiceTremoloDepth = v.VoiceSettings[S::kTremolo];
  v.VoiceSustain = v.VoiceSettings[S::kSustain];
  v.VoiceFadeIn = v.VoiceSettings[S::kTremoloFadeIn];
  BuildVoiceCurve(v);
}

void NADSR::BuildVoiceCurve(NADSRVoice& v) {
  // Building also uses the drawn shapes and the shared mReleaseCopy, which two builds must not use
  // at once.
  const NScopedLock hold = NScopedLock::NScopedLockOptional(Lock, true, true);
  NEnvelope envelope;
  BuildEnvelope(v, envelope, v.VoiceSettings);
  v.Curve.Build(envelope, false, true);
  ComputeTremolo(v, Tempo);
}

void NADSR::ProcessVoice(NADSRVoice& v, double offset, NModulationContext* source) noexcept {
  bool modulated = false;
  if (source != nullptr && OwnerParameters != nullptr) {
    try {
      ModulateVoice(v, *source, kVoiceOrder, S::kSettingCount);
      modulated = true;
    } catch (...) {
    }
  }
  // Also the way out when modulation raised: the template replaces whatever a broken-off build
  // left in the voice.
  if (!modulated) CopyTemplate(v);
  // Must come before the resets below, since it reads the old time and flags.
  const double start = StartTime(v, offset);
  v.Released = v.ReleasePending = v.Finished = false;
  v.FadeInActive = v.TremoloFade < 0.5;
  v.ReleaseCountdown = 1e50;
  v.ReleaseScale = 1;
  v.TremoloPhase = 0;
  v.Time = start;
  if (TremoloRandomPhase) {
    const uint64_t k = NRandomState::Draw() >> 16;
    // The factor is 1/4294967295, so that draw would give exactly 1; a phase has to stay below 1
    // and becomes 0.
    v.TremoloPhase = k == 4294967295u ? 0 : static_cast<double>(k) * 2.3283064370807974e-10;
  }
  // A rate above 0.5 means a fade of less than two samples, which is skipped.
  v.TremoloFade = v.FadeInRate > 0.5 ? 1 : 0;
}

void NADSR::ReleaseVoice(NADSRVoice& v, double offset, bool allowImmediate,
                         NModulationContext* source) noexcept {
  if (v.Released || v.ReleasePending || v.Finished) return;
  // A voice that never started or has run past its end has nothing to release.
  if (v.Time >= v.ReleaseEnd || v.Time <= -1e10) {
    v.Finished = true;
    return;
  }
  v.ReleasePending = true;
  const bool immediate = allowImmediate && ImmediateRelease;
  // Unless released at once, the voice first plays to the end of its decay: at time 1000 with the
  // decay ending at 3000 and an offset of 16 it waits 2016 samples.
  v.ReleaseCountdown = offset + (immediate ? 0 : std::max(0.0, v.DecayEnd - v.Time));
  if (source == nullptr || OwnerParameters == nullptr) return;
  // Without modulation on these two parameters the curve would not change, so the rebuild is
  // spared.
  if (OwnerParameters->release.GetActiveModulation() == nullptr &&
      OwnerParameters->releaseShape.GetActiveModulation() == nullptr)
    return;
  try {
    ModulateVoice(v, *source, kReleaseOrder, 2);
  } catch (...) {
    // The voice keeps the curve it has.
  }
}

double NADSR::TremoloWave(double phase) const noexcept {
  if (!TremoloShapeGenerator) return 0;
  const float* table = TremoloShapeGenerator->Wavetable.Cycle();
  const double p = kTable * phase;
  const double whole = std::floor(p);
  // The mask wraps the index, which takes a table size that is a power of two. The last index
  // reads one entry further, so the cycle must hold kTable + 1 values.
  const int32_t i = static_cast<int32_t>(whole) & (kTable - 1);
  const float f = static_cast<float>(p - whole);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// Returns the level at the present time and then advances by dt samples. The order matters at the
// release, where the value just read sets the scale.
double NADSR::NextValue(NADSRVoice& v, double dt) noexcept {
  if (v.Time < 0) {
    v.Time += dt;
    return 0;
  }
  const double y = v.Curve.ValueAt(v.Time);
  const auto advancePhase = [&v, dt] {
    v.TremoloPhase += v.TremoloIncrement * dt;
    v.TremoloPhase -= std::floor(v.TremoloPhase); // only the fraction matters
    // Catches NaN and a fraction rounded up to 1.
    if (!(v.TremoloPhase >= 0 && v.TremoloPhase < 1)) v.TremoloPhase = 0;
  };
  if (v.Released) {
    v.Time += dt;
    double out = v.ReleaseScale * y;
    if (!(v.TremoloOn && TremoloInReleaseStage)) return out;
    out -= v.TremoloDepth * v.TremoloFade * TremoloWave(v.TremoloPhase);
    advancePhase();
    // A fade-in that was still active goes on during the release; otherwise the tremolo fades out
    // over the release time.
    if (v.FadeInActive) {
      v.TremoloFade += v.FadeInRate * dt;
      if (v.TremoloFade >= 1) v.TremoloFade = 1, v.FadeInActive = false;
    } else {
      v.TremoloFade = std::max(0.0, v.TremoloFade - v.ReleaseRate * dt);
    }
    return std::max(out, 0.0);
  }
  bool tremolo = v.TremoloOn;
  if (v.Time < v.DecayEnd) {
    // Once the time has reached the decay end it stands still, which holds the sustain. The limit
    // keeps a large step from running into the release part.
    v.Time = std::min(v.Time + dt, v.ReleaseStart);
    // Until the decay ends the tremolo is heard only after the hold, and only if
    // TremoloInDecayStage is set.
    tremolo = tremolo && TremoloInDecayStage && v.Time >= v.HoldEnd;
  }
  double out = y;
  if (tremolo) {
    out = std::max(y - v.TremoloDepth * v.TremoloFade * TremoloWave(v.TremoloPhase), 0.0);
    advancePhase();
    v.TremoloFade = std::min(v.TremoloFade + v.FadeInRate * dt, 1.0);
  }
  if (v.ReleasePending) {
    v.ReleaseCountdown -= dt;
    if (v.ReleaseCountdown < 0) {
      v.Released = true;
      v.Time = v.ReleaseStart;
      const double y0 = v.Curve.ValueAt(v.ReleaseStart);
      // Scales the release to go on from the present level: 0.8 now against 0.5 on the curve gives
      // 1.6. If the tremolo continues in the release, the level without it is used, as the release
      // branch subtracts it again; otherwise the level with it, to avoid a jump.
      v.ReleaseScale = y0 > 1e-5 ? (TremoloInReleaseStage ? y : out) / y0 : 1;
    }
  }
  return out;
}
