#pragma once
// Where the MIDI events a processor generates leave it. The base drops them;
// the plug-in's output passes them to the host.

#include <cstdint>

class NMIDIOutput {
public:
  virtual ~NMIDIOutput() = default;

  // bytes: status, data 1, data 2, and a fourth byte that is 1 on every event
  // the framework creates. Audio thread.
  virtual void SendMIDIEvent(int32_t position, const uint8_t bytes[4]);

  // A note-on (0x90 + channel) or note-off (0x80 + channel) with the velocity
  // 0..1 scaled to 0..127 at the nearest integer.
  void SendNote(int32_t position, int32_t channel, int32_t note, double velocity, bool on);
};
