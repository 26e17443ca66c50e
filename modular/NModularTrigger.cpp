// A hosted module's MIDI triggers: note-offs, the sustain pedal and one
// controller start notes in the module plug-in, with a chance of firing and
// a velocity taken from the note-off, the note-on, a constant or the time
// the key was held.

#include <algorithm>
#include <cmath>

#include "core/containers/NRandomState.h"
#include "core/containers/NRounding.h"
#include "modular/NAudioPluginModular.h"
#include "platform/os/NMillisecondClock.h"

namespace {

constexpr int32_t kTriggeredNote = 60;
constexpr double kCertain = 0.9999999999;
constexpr double kSilentVelocity = 1e-5;

// The chance r in 0..1 of one draw of the shared generator.
double DrawChance() {
  const uint64_t high = NRandomState::Draw() >> 16;
  if (high == 0xFFFFFFFFu) return 0.0;
  return static_cast<double>(high) * 0x1p-32;
}

// Limited to 0..1; a stored rate that is not finite gives no NaN here.
double LimitVelocity(double velocity) {
  return velocity >= 0 ? std::min(velocity, 1.0) : 0.0;
}

// A velocity 0..1 as a MIDI data byte, halves to even.
uint8_t ToMIDIByte(double velocity) {
  return static_cast<uint8_t>(RoundHalfEven(LimitVelocity(velocity) * 127));
}

} // namespace

bool NAudioPluginModular::Module::TriggerNote(const NMIDINoteEvent& event) {
  const double probability = triggerProbability.load(std::memory_order_relaxed);
  if (probability < kCertain && probability < DrawChance()) return false;
  if (event.note < 0) return true;
  NoteOnTable& notes = modularHost->GetNoteOnTable();
  const auto note = static_cast<size_t>(event.note);
  if (event.kind == kMIDINoteOn) {
    notes.velocity[note].store(static_cast<float>(event.value), std::memory_order_relaxed);
    notes.time[note].store(GetMillisecondTime(), std::memory_order_relaxed);
    return triggerNoteOn.load(std::memory_order_relaxed) != 0;
  }
  if (event.kind != kMIDINoteOff || triggerNoteOff.load(std::memory_order_relaxed) == 0)
    return true;

  double velocity = event.value;
  if (triggerVelocityOverride.load(std::memory_order_relaxed) != 0 || velocity < kSilentVelocity) {
    switch (triggerVelocityBy.load(std::memory_order_relaxed)) {
    case 2: {
      const int32_t held = ElapsedMilliseconds(GetMillisecondTime(),
                                               notes.time[note].load(std::memory_order_relaxed));
      velocity = triggerVelocityPerSecond.load(std::memory_order_relaxed) * 0.001 * held;
      if (velocity < 0) velocity += 1;
      velocity = LimitVelocity(velocity);
      break;
    }
    case 1:
      velocity = 1.0;
      break;
    case 0:
      velocity = notes.velocity[note].load(std::memory_order_relaxed);
      break;
    default:
      break;
    }
  }
  NMIDINoteEvent on = event;
  on.kind = kMIDINoteOn;
  on.value = velocity;
  plugin->ProcessNotePerformCore(on, true);
  // The triggered note ends again; it reaches the module through its own
  // decoder, which does not consult this filter.
  const uint8_t off[4] = {static_cast<uint8_t>(0x80 | (event.channel & 0x0F)),
                          static_cast<uint8_t>(event.note), ToMIDIByte(velocity), 1};
  plugin->ScheduleMIDIEvent(event.position, off);
  return false;
}

void NAudioPluginModular::Module::PerformNote(NMIDINoteEvent event, bool on) {
  event.kind = on ? kMIDINoteOn : kMIDINoteOff;
  plugin->ProcessNotePerformCore(event, true);
}

bool NAudioPluginModular::Module::TriggerController(int32_t position, double time, int32_t channel,
                                                    int32_t controller, double value) {
  if (controller != triggerController.load(std::memory_order_relaxed)) return true;
  const bool state = value >= 0.5;
  if (state == controllerState) return true;
  controllerState = state;
  const NMIDINoteEvent event =
      MakeNoteEvent(position, time, channel, kTriggeredNote, kMIDINoteOff, 1.0);
  if (triggerControllerOn.load(std::memory_order_relaxed) != 0) PerformNote(event, state);
  if (triggerControllerOff.load(std::memory_order_relaxed) != 0) PerformNote(event, !state);
  return true;
}

bool NAudioPluginModular::Module::TriggerSustain(int32_t position, double time, int32_t channel,
                                                 bool down) {
  if (down == sustainState) return true;
  sustainState = down;
  const NMIDINoteEvent event =
      MakeNoteEvent(position, time, channel, kTriggeredNote, kMIDINoteOff, 1.0);
  if (triggerSustainOn.load(std::memory_order_relaxed) != 0) PerformNote(event, down);
  if (triggerSustainOff.load(std::memory_order_relaxed) != 0) PerformNote(event, !down);
  return true;
}
