// The modulator's set-up and block: the LFO phase with tempo sync, the
// phase-sync group and the MIDI trigger, the mode's value and its output
// through the links; the randomizer; the note entry and the display update.
#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NRandomState.h"
#include "modulation/NLFO.h"
#include "modulation/NLFOEnvelopeRules.h"
#include "modulation/NLFORandomValues.h"

namespace {

// A negative transport position counts as not playing, so RandomPosition then runs on its own
// clock.
bool Plays(const NTransportInfo& transport) {
  return (transport.flags & NTransportInfo::kPlaying) != 0 && transport.position >= 0;
}

} // namespace

// Reads the shape table at x, counted in cycles. It uses entry i and the one after it, so the
// table has to supply kOscTableSize + 1 entries.
double NAudioPlugin::NLFO::ShapeAt(double x) const noexcept {
  const float* t = shape.Wavetable.Cycle();
  const double p = x * kOscTableSize;
  // Casting NaN, infinity or a value beyond int32_t would be undefined, so such positions read the
  // first entry.
  if (!(std::fabs(p) < 2e9)) return t[0];
  int32_t i = static_cast<int32_t>(p);
  const float f = static_cast<float>(p - i);
  i %= kOscTableSize;
  if (i < 0) i += kOscTableSize;
  return t[i] + f * (t[i + 1] - t[i]);
}

// Returns the modulator to its starting state and builds the detector and the pitch analyzer if
// the current settings need them, so that the blocks find them ready. The detector is set up
// before UpdateDetector runs.
void NAudioPlugin::NLFO::Setup() {
  // A lock reference that is already set is kept.
  if (!shape.LockReference) shape.LockReference = &shape.OwnLock;
  phase = 1.0;
  followerLevel = envelopeLevel = 0;
  const double rate = GetOwner().GetProcessingRate();
  if (HasAudioInput()) {
    if (!detector && NeedsProcessor()) BuildProcessor();
    if (detector) SetupDetector();
    for (NTimeGraph* graph : {&follower.graph, &envelope.graph}) {
      graph->Setup(1, rate);
      graph->Reset();
    }
  }
  NLFOEnvelope& e = envelope;
  e.adsr.SampleRate = rate;
  e.voice.ResetToIdle();
  e.gate = 0;
  e.lastTrigger = e.Trigger.GetState();
  e.adsr.Update();
  UpdateDetector();
  followerSetupPending = envelopeSetupPending = false;
  randomizer.position = 0;
  const uint32_t points = NLFORandom::Draw();
  // Four equal points make the TrueRandom curve flat until changes of step have shifted new draws
  // in.
  std::fill(std::begin(randomizer.points), std::end(randomizer.points), uint64_t{points});
  randomizer.value = NLFORandom::DrawDouble();
  if (HasAudioInput()) SetupPitch();
}

// Runs one block. The clock settles the increment, the shape is read at the phase the block starts
// with, the mode turns that LFO value into the output, and the phase moves on last. The links are
// driven once per block, not per sample.
void NAudioPlugin::NLFO::Process(float* const* inputs, int32_t sampleCount,
                                 int32_t channelCount) noexcept {
  sampleCount = std::max(sampleCount, 0);
  // Without inputs the block counts as zero samples, so the advance of the phase below adds
  // nothing.
  if (!inputs) sampleCount = 0;
  channelCount = std::max(channelCount, 0);
  const double rate = GetOwner().GetProcessingRate();
  const bool isRandom = Mode == kLFORandom;
  // True only in random mode, the one mode that fills values; in the others the array stays
  // uninitialised and must not reach the links.
  const bool eachDifferent = isRandom && randomizer.EachTargetDifferent;
  // Below 1 Hz of sample rate nothing moves: the increment stays 0.
  double increment = rate >= 1 ? Frequency.GetProcessingValue() / rate : 0.0;
  if (!std::isfinite(increment)) increment = 0;
  tempoSync.UpdateLength();
  AdvanceClock(increment, sampleCount, rate);
  UpdateShapeTable();
  const double x = ShapePosition();
  const double lfo = ShapeAt(x);
  shape.HighlightPosition.store(x, std::memory_order_relaxed);

  double values[NLFORandom::kTargetCount];
  double m = lfo;
  switch (Mode) {
  case kLFONormal:
    break;
  case kLFOEnvelope:
  case kLFOMIDIEnvelope:
  case kLFOPitch:
    m = DetectionModeValue(inputs, sampleCount, channelCount, lfo);
    break;
  case kLFORandom:
    m = RandomizerValue(lfo, sampleCount, values, eachDifferent);
    break;
  default:
    m = 0;
    break;
  }
  if (rate >= 1) phase += sampleCount * phaseIncrement;
  // A phase that is not a number would survive every later addition, so it restarts at the value
  // Setup gives it.
  if (!std::isfinite(phase)) phase = 1.0;
  if (eachDifferent) {
    DriveLinksBipolar(values, NLFORandom::kTargetCount);
  } else {
    DriveLinksBipolar(m);
  }
}

// Settles phase and phaseIncrement for the block. The phase-sync group is left out while tempo
// sync is on.
void NAudioPlugin::NLFO::AdvanceClock(double increment, int32_t sampleCount, double rate) noexcept {
  if (PhaseSyncGroup >= 1 && !tempoSync.IsSyncOn())
    SyncPhase(GetOwner().GetSharedRecord().phaseSync, PhaseSyncGroup - 1, phase, increment,
              sampleCount);
  const NTransportInfo& transport = GetOwner().GetTransport();
  if (settings.Enabled) {
    // With the MIDI trigger enabled, tempo sync works on a copy, which leaves the real phase to
    // the MIDI reset below.
    double copy = phase;
    if (rate >= 1) tempoSync.Apply(transport, copy, increment, rate);
    const bool reset = MIDIResetParameter.GetState();
    // Acts on the change from off to on only; a reset parameter that stays on would otherwise pin
    // the phase at its start in every block.
    if (reset && !lastMIDIReset) phase = settings.Phase;
    lastMIDIReset = reset;
  } else if (rate >= 1) {
    tempoSync.Apply(transport, phase, increment, rate);
  }
  phaseIncrement = std::isfinite(increment) ? increment : 0.0;
}

void NAudioPlugin::NLFO::UpdateShapeTable() noexcept {
  // The mark is cleared before the update, so an edit made while the table renders sets it again
  // and is not lost.
  if (!shape.TableDirty.exchange(false)) return;
  bool updated = false;
  try {
    updated = shape.TryUpdate();
  } catch (...) {
  }
  // A busy lock or a failed render: the old table plays and the edit stays
  // marked for the next block.
  if (!updated) shape.TableDirty.store(true);
}

double NAudioPlugin::NLFO::ShapePosition() const noexcept {
  // A single shot does not wrap: the position follows the phase up to the gate level and is held
  // there. Otherwise just the fraction counts, so a phase of 2.25 reads at 0.25.
  if (settings.Enabled && settings.SingleShot)
    return std::max(0.0, std::min(GetGateLevel(), phase));
  return phase - std::floor(phase);
}

double NAudioPlugin::NLFO::Project(bool project, double level, const NLFOPhaseParameter& offset,
                                   const NLFOPhaseParameter& interval) const noexcept {
  // With an interval of 0.5 and an offset of 0.75, level 0.5 reads the shape at 1.0, which wraps
  // to its start. Without projection, level 0.75 simply becomes 0.5.
  if (project) return ShapeAt(level * interval.GetProcessingValue() + offset.GetProcessingValue());
  return std::min(std::max(2 * level - 1, -1.0), 1.0);
}

// Fills values with one random level per target, brings them to the output range and blends them
// with the LFO. Unless eachDifferent is set, only entry 0 is worked out and the rest copy it.
double NAudioPlugin::NLFO::RandomizerValue(double lfo, int32_t sampleCount, double* values,
                                           bool eachDifferent) noexcept {
  NLFORandomizer& r = randomizer;
  // The audio thread reads the count the last replacement published: another
  // thread may be swapping the list itself.
  const int32_t n = eachDifferent ? std::min(GetPublishedLinkCount(), NLFORandom::kTargetCount) : 1;
  std::fill(values, values + NLFORandom::kTargetCount, r.value);
  const double smoothness = r.Smoothness.GetProcessingValue();
  if (r.mode == kRandomOnNote) {
    // The value drawn at the last note-on becomes an integer key, and target i adds i * 256 to it.
    // The targets so differ from each other but hold still until the next note; entry 0 keeps the
    // drawn value itself.
    const uint64_t key = static_cast<uint64_t>(NLFORandom::RoundHalfAway(r.value * 2147483647));
    for (int32_t i = 1; i < n; ++i)
      values[i] = NLFORandom::Hashed(key + (static_cast<uint64_t>(i) << 8));
  } else {
    const double s = RandomPosition(sampleCount);
    // A negative position, or one too large for uint64_t, would make the cast undefined, so it
    // counts as step 0.
    const uint64_t step = s > 0 && s < 1.8e19 ? static_cast<uint64_t>(s) : 0;
    // Neighbouring steps share three points, so the smooth curve joins up where one step passes
    // into the next.
    uint64_t points[4] = {step, step + 1, step + 2, step + 3};
    if (r.TrueRandom) {
      // A change of step shifts in one new draw, whatever the size or direction of the jump.
      if (step != r.lastStep) {
        r.lastStep = step;
        std::copy(r.points + 1, r.points + 4, r.points);
        r.points[3] = NLFORandom::Draw();
      }
      std::copy(r.points, r.points + 4, points);
    }
    const double t = s - std::floor(s);
    for (int32_t i = 0; i < n; ++i) {
      const uint64_t a = static_cast<uint64_t>(i) << 8;
      values[i] = r.mode == kRandomSteps ? NLFORandom::Steps(points[0] + a, smoothness)
                                         : NLFORandom::Smooth(points, a, t, smoothness);
    }
  }
  const double modulation = r.LFOModulation.GetProcessingValue();
  for (int32_t i = 0; i < n; ++i) {
    // The smooth curve stops at 0 from below but can overshoot 1, so the plain form needs a limit
    // only at the top.
    double y = r.Project ? Project(true, values[i], r.Phase, r.IntervalSize)
                         : std::min(2 * values[i] - 1, 1.0);
    // Modulation 0 keeps the random value and 1 gives the LFO: y = 1, lfo = -1 and modulation 0.25
    // give 0.5.
    values[i] = y + (lfo - y) * modulation;
  }
  // The targets past n read entry 0's value, as a single value would.
  std::fill(values + n, values + NLFORandom::kTargetCount, values[0]);
  return values[0];
}

// Takes the position from the LFO phase, the playing transport or its own clock, in that order of
// preference. Speed is an exponent of two, so 1 doubles the rate; synced to the LFO, speed 0
// already gives two steps per cycle.
double NAudioPlugin::NLFO::RandomPosition(int32_t sampleCount) noexcept {
  NLFORandomizer& r = randomizer;
  double position, speed = r.Speed.GetProcessingValue();
  const NTransportInfo& transport = GetOwner().GetTransport();
  if (r.SyncToLFO) {
    position = phase;
    speed += 1;
  } else if (Plays(transport)) {
    position = transport.position;
  } else {
    position = std::max(r.position, 0.0);
    const double rate = GetOwner().GetProcessingRate();
    // Two beats a second while the host gives no position.
    if (rate >= 1) r.position += sampleCount / (rate * 0.5);
  }
  const double s = position * std::exp2(speed);
  return std::isfinite(s) ? s : 0.0;
}

// A disabled modulator ignores notes altogether. The trigger sees each remaining note first,
// whatever the mode.
void NAudioPlugin::NLFO::ProcessNote(NMIDINoteEvent& event) {
  if (!Enabled.GetState()) return;
  NMIDITrigger::ProcessNote(event);
  const bool noteOn = event.kind == kMIDINoteOn;
  if (Mode == kLFORandom && noteOn && randomizer.mode == kRandomOnNote)
    randomizer.value = NLFORandom::DrawDouble();
  if (Mode == kLFOMIDIEnvelope) EnvelopeNote(event);
}

void NAudioPlugin::NLFO::EnvelopeNote(const NMIDINoteEvent& event) noexcept {
  NLFOEnvelope& e = envelope;
  // Trigger source 1 leaves the envelope to something other than notes.
  if (e.triggerSource == 1) return;
  // MIDIChannel 0 accepts every channel, and event channels count from 0, so a setting of 1
  // matches channel 0.
  if (e.MIDIChannel >= 1 && event.channel + 1 != e.MIDIChannel) return;
  if (event.note < e.MIDINoteMin || event.note > e.MIDINoteMax) return;
  const bool noteOn = event.kind == kMIDINoteOn;
  if (!noteOn && event.kind != kMIDINoteOff) return;
  const int32_t action = noteOn ? e.ActionOn : e.ActionOff;
  // The gate doubles as the held-note counter of the single actions here, so whatever resets it
  // also resets that count.
  if (NLFOEnvelopeRules::NoteReachesAction(noteOn, action, event.activeCount, e.gate))
    NLFOEnvelopeRules::ApplyAction(e.adsr, e.voice, action, event.position);
}

// Lets both graphs process and announces the shape's new position. The handler swallows an
// NException, so the caller does not see it.
void NAudioPlugin::NLFO::ProcessUpdate() {
  NGuardedCall(
      "NAudioPlugin::NLFO::ProcessUpdate",
      [&] {
        if (HasAudioInput()) {
          follower.graph.Process();
          envelope.graph.Process();
        }
        NEventData record;
        record.source = &shape;
        shape.PositionChanged.PostCoalesced(NEventQueue::ProcessQueue(), record);
        return 0;
      },
      [](NException&) { return 0; }, 0);
}
