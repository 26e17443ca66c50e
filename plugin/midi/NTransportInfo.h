#pragma once
// The transport of one block. A negative field means the host did not give it.

#include <cstdint>

struct NTransportInfo {
  static constexpr uint8_t kPlaying = 0x01;
  static constexpr uint8_t kPositionJumped = 0x02;
  static constexpr uint8_t kPlayStateChanged = 0x04;

  double tempo = -1.0;    // beats per minute
  double position = -1.0; // song position in quarter notes
  double barStart = -1.0; // the current bar's start in quarter notes
  int64_t samplePosition = -1;
  int32_t numerator = 4;
  int32_t denominator = 4;
  double cycleStart = -1.0; // loop start in quarter notes
  double cycleEnd = -1.0;   // loop end in quarter notes
  uint8_t flags = 0;

  // Back to the constructed values; flag bits above the low three stay.
  void Reset() {
    const uint8_t kept =
        static_cast<uint8_t>(flags & ~(kPlaying | kPositionJumped | kPlayStateChanged));
    *this = NTransportInfo();
    flags = kept;
  }
};
