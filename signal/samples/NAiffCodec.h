#pragma once
// The AIFF and AIFF-C reader, and the framework's own "NAF1" format.

#include <cstdint>

class NAudioSamples;
class NStream;

class NAiffCodec {
public:
  // Reads from the stream's position; integers are signed, "sowt" data is
  // little-endian, "fl32" and "fl64" data is float. A refused file leaves
  // samples as they were.
  static void Read(NAudioSamples& samples, NStream& stream);
  // The 80-bit extended value of bytes[0..9], big-endian.
  static double ExtendedToDouble(const uint8_t* bytes);
};

class NNafCodec {
public:
  // Rates of 1 Hz to 8 MHz, as for WAV and AIFF. A refused file leaves
  // samples as they were.
  static void Read(NAudioSamples& samples, NStream& stream);
};
