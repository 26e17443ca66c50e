#pragma once
// The contract of the waveshaper's block kernels: the shape types, the record
// of fields a kernel reads, the per-channel anti-aliasing state and the kernel
// signature. Slot ShaperSelect of the kernel table hands out the kernels.

#include <cstddef>
#include <cstdint>

// The saturator's shapes; Folder1 and Folder2 run the kernels of Soft2 and
// Clip3 with the fold flag, Disabled has no kernels.
enum class ShaperType : int32_t {
  Soft1 = 0,
  Soft2 = 1,
  Soft3 = 2,
  Soft4 = 3,
  Clip1 = 4,
  Clip2 = 5,
  Clip3 = 6,
  Folder1 = 7,
  Folder2 = 8,
  Disabled = 9,
};

// The leading fields of the waveshaper, in this order; the waveshaper derives
// from it and kernels read it only. Magnitudes are relative to full scale 1.
struct NShaperRecord {
  float mix = 1.0f;           // wet amount of the mix stage
  float threshold = 0.0f;     // magnitude below which the input passes linearly
  float evenHarmonics = 0.0f; // amount of the even-harmonic term
  int32_t shapeType = 0;      // a ShaperType; no kernel reads it
  uint8_t antialiasing = 0;   // the anti-aliased kernel is installed
  uint8_t normalize = 0;      // output normalised to full scale
  float shapePeak = 1.0f;     // the shape's own contribution at full-scale input
  float outputScale = 1.0f;   // factor of the shaped magnitude and of the linear region
  float ceiling = 1.0f;       // output magnitude at and beyond full scale
  float inputScale = 1.0f;    // factor of the shape's argument
  float shapeScale = 1.0f;    // factor of the shape's raw value
  float gain = 1.0f;          // 1 / (1 - threshold), at most 1e5: the excess onto the fold's unit
};
static_assert(offsetof(NShaperRecord, shapeType) == 12 &&
                  offsetof(NShaperRecord, shapePeak) == 20 && offsetof(NShaperRecord, gain) == 40,
              "the kernels read the fields at these offsets");

// One channel's anti-aliasing history; three zeros start a stream. The direct
// kernels neither read nor write it.
struct NShaperState {
  double previousInput = 0.0;          // d, the scaled input of the last sample
  double previousAntiderivative = 0.0; // F(d) of the last sample
  double previousSlope = 0.0;          // the slope used for the last sample
};
using ShaperState = NShaperState;

// (record, state, source, destination, count): source and destination are
// the same buffer or do not overlap, with any alignment; a count of zero or
// less touches no sample and no state.
using ShaperKernel = void (*)(const NShaperRecord* record, NShaperState* state, const float* source,
                              float* destination, int32_t count);
