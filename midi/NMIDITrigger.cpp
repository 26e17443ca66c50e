/*
 * Decides from the settings whether a counted note restarts the owner, and stores those settings.
 * The first-note and last-note tests read the event's channel count, so ProcessNote must run after
 * the perform core has filled it.
 */
#include "midi/NMIDITrigger.h"

#include <cmath>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

// Velocities at a bound still trigger.
constexpr double kVelocityTolerance = 1e-10;

void StoreFiniteDouble(const NStoreContext& context, const char* key, double& value,
                       double defaultValue) {
  // A NaN bound would make its comparison in Passes false and so no longer limit the velocity.
  context.StoreDouble(NXmlKey(NString::FromAnsi(key)), value, defaultValue);
  if (!context.IsWriting() && !std::isfinite(value)) value = defaultValue;
}

} // namespace

NMIDITrigger::NMIDITrigger() {
  name = NString("MIDI reset - (Re)Trigger");
}

bool NMIDITrigger::Passes(const NMIDINoteEvent& event) const {
  const Settings& s = settings;
  if (!s.Enabled) return false;
  if (event.kind != kMIDINoteOff) {
    // The count already includes this event: the first note-on sees 1, a second while it sounds
    // sees 2, and the last note-off sees 0.
    if (!s.NoteOn || (s.NoteOnOnlyFirst && event.channelActive > 1)) return false;
  } else if (!s.NoteOff || (s.NoteOffOnlyLast && event.channelActive > 0)) {
    return false;
  }
  if (event.note < s.MinNote || event.note > s.MaxNote) return false;
  // The setting counts from 1, the event from 0: setting 10 matches event channel 9.
  if (s.Channel > 0 && s.Channel != event.channel + 1) return false;
  // Note-offs must meet the velocity range too.
  return !(s.MinVelocity - kVelocityTolerance > event.value ||
           event.value - kVelocityTolerance > s.MaxVelocity);
}

void NMIDITrigger::ProcessNote(NMIDINoteEvent& event) {
  NMIDIProcessorBase::ProcessNote(event);
  if (Passes(event)) OnTrigger();
}

void NMIDITrigger::Store(const NStoreContext& context) {
  const auto key = [](const char* text) { return NXmlKey(NString::FromAnsi(text)); };
  Settings& s = settings;
  // These defaults repeat the initialisers in Settings; if they differed, an absent attribute
  // would load a value other than a new trigger's.
  context.StoreBool(key("Enabled"), s.Enabled, false);
  context.StoreBool(key("NoteOn"), s.NoteOn, true);
  context.StoreBool(key("NoteOnOnlyFirst"), s.NoteOnOnlyFirst, false);
  context.StoreBool(key("NoteOff"), s.NoteOff, false);
  context.StoreBool(key("NoteOffOnlyLast"), s.NoteOffOnlyLast, false);
  StoreFiniteDouble(context, "MinVelocity", s.MinVelocity, 0.0);
  StoreFiniteDouble(context, "MaxVelocity", s.MaxVelocity, 1.0);
  context.StoreInt(key("Channel"), s.Channel, 0);
  context.StoreInt(key("MinNote"), s.MinNote, 0);
  context.StoreInt(key("MaxNote"), s.MaxNote, 127);
  StoreFiniteDouble(context, "Phase", s.Phase, 0.0);
  context.StoreBool(key("SingleShot"), s.SingleShot, false);
  context.StoreBool(key("SingleShotReset"), s.SingleShotReset, true);
}
