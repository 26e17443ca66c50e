#pragma once
// The optional acceptance test of a child MIDI processor: a parent forwards an
// event to the child only when the matching operation answers true.

#include <cstdint>

#include "midi/NMIDINoteEvent.h"

class NMIDIFilter {
public:
  virtual bool AcceptNote(const NMIDINoteEvent& event) = 0;
  virtual bool AcceptController(int32_t position, double time, int32_t channel, uint8_t controller,
                                double value) = 0;
  virtual bool AcceptSustain(int32_t position, double time, int32_t channel, bool down,
                             double value) = 0;
  virtual bool AcceptSostenuto(int32_t position, double time, int32_t channel, bool down,
                               double value) = 0;
  virtual bool AcceptMonoMode(int32_t position, double time, int32_t channel) = 0;
  virtual bool AcceptAftertouch(const NMIDINoteEvent& event) = 0;
  virtual bool AcceptProgramChange(int32_t position, double time, int32_t channel,
                                   uint8_t program) = 0;
  virtual bool AcceptVolume(int32_t position, double time, int32_t channel, double value) = 0;
  virtual bool AcceptPanorama(int32_t position, double time, int32_t channel, double value) = 0;
  virtual bool AcceptPitchBend(int32_t position, double time, int32_t channel, double value) = 0;

protected:
  // Filters are owned and destroyed through their own classes.
  ~NMIDIFilter() = default;
};
