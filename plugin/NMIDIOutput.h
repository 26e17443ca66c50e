#pragma once
// Where a plug-in's MIDI generators emit their events.

#include <cstdint>

class NMIDIOutput {
public:
  // position: sample offset in the block; event: the raw message bytes.
  // Base: nothing. Audio thread.
  virtual void SendMIDIEvent(int32_t position, const uint8_t* event) {
    (void)position;
    (void)event;
  }

protected:
  ~NMIDIOutput() = default;
};
