#pragma once
// The record that carries a note or an aftertouch event between MIDI
// processors; the perform core fills its last three fields.

#include <cstdint>

enum NMIDINoteKind : uint8_t { kMIDINoteOff = 0, kMIDINoteOn = 1, kMIDIAftertouch = 2 };

struct NMIDINoteEvent {
  int32_t position = 0; // sample offset in the current block
  double time = 0.0;    // quarter notes on the song's time line
  int8_t channel = 0;   // 0..15
  int8_t note = 0;      // 0..127; -1 (byte 0xFF) for channel pressure: every note
  uint8_t kind = kMIDINoteOff;
  double value = 0.0; // velocity or pressure, 0..1
  // Filled by the perform core: the counts after the event, and whether a
  // pedal keeps a released note sounding.
  int32_t activeCount = 0;
  int32_t channelActive = 0;
  bool heldByPedal = false;
};

// An event with empty counts.
inline NMIDINoteEvent MakeNoteEvent(int32_t position, double time, int32_t channel, int32_t note,
                                    uint8_t kind, double value) {
  NMIDINoteEvent event;
  event.position = position;
  event.time = time;
  event.channel = static_cast<int8_t>(channel);
  event.note = static_cast<int8_t>(note);
  event.kind = kind;
  event.value = value;
  return event;
}
