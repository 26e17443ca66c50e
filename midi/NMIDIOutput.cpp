/*
 * Packs a note into a raw four-byte MIDI message and passes it to the virtual SendMIDIEvent, which
 * drops it unless a subclass overrides it.
 */
#include "midi/NMIDIOutput.h"

#include <cmath>

void NMIDIOutput::SendMIDIEvent(int32_t, const uint8_t[4]) {}

void NMIDIOutput::SendNote(int32_t position, int32_t channel, int32_t note, double velocity,
                           bool on) {
  const uint8_t bytes[4] = {static_cast<uint8_t>((on ? 0x90 : 0x80) + channel),
                            static_cast<uint8_t>(note),
                            static_cast<uint8_t>(std::lround(velocity * 127)), 1};
  SendMIDIEvent(position, bytes);
}
