#pragma once
// The MIDI processor at the boundary to the host: decodes raw MIDI messages,
// carries the host's transport values from which event times are computed,
// and holds the output through which generated events leave the plug-in.

#include <cstdint>

#include "midi/NMIDIOutput.h"
#include "midi/NMIDIProcessorBase.h"

class NMIDIProcessor : public NMIDIProcessorBase {
public:
  static constexpr uint8_t kPlaying = 1;
  static constexpr uint8_t kPositionJumped = 2;
  static constexpr uint8_t kPlayStateChanged = 4;

  // Decodes one raw message (status, data 1, data 2; no running status) into
  // the processor's operations. True for notes, aftertouch, pitch bend and a
  // controller someone handled; false for program changes, data bytes in the
  // status position, system messages and a lock that could not be taken.
  // Audio thread; raises nothing.
  bool ProcessMIDIEvent(int32_t position, const uint8_t* bytes);

  // The base output drops everything; the owner points this at its own.
  NMIDIOutput* output = &mSilentOutput;
  // Transport of the current sub-block, filled by the owner before each block.
  double tempo = 120.0;        // beats per minute
  double songPosition = 0.0;   // quarter notes at the start of the sub-block
  double barStart = 0.0;       // quarter notes
  int64_t samplePosition = -1; // none
  int32_t timeSignatureNumerator = 4;
  int32_t timeSignatureDenominator = 4;
  double cycleStart = -1.0;   // none
  double cycleEnd = -1.0;     // none
  uint8_t transportFlags = 0; // kPlaying, kPositionJumped, kPlayStateChanged
  double sampleRate = 48000.0;

private:
  bool DecodeMessage(int32_t position, const uint8_t* bytes);
  // Control change: pairs a coarse controller 0..31 with its fine partner.
  bool DecodeController(int32_t position, double time, int32_t channel, uint8_t controller,
                        uint8_t data);

  NMIDIOutput mSilentOutput;
};
