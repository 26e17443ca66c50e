#pragma once
// Pulls a detected pitch (a note number, 69 = A 440 Hz) toward the nearest
// note of a scale, with an attack (how fast the correction reaches full
// depth) and a smoothing of the deviation. Run once per block by its owner;
// allocates nothing.

#include <cstdint>

class NPitchQuantizer {
public:
  // Depth rate and smoothing length from the two speeds and the time scale.
  void UpdateCoefficients();
  // The scale note nearest x, or -1 (x below -0.5, or an empty scale).
  int32_t NearestNote(double x) const;
  // Quantizes the input note x for a block of m samples into outputNote.
  void Process(double x, int32_t m);

  double attackSpeed = 0.5;    // 0 .. 1
  double smoothingSpeed = 0.5; // 0 .. 1
  double timeScale = 0;        // samples per second
  int32_t targetNote = -1;     // the scale note last snapped to
  double inputNote = -4.0;
  double outputNote = -4.0;
  double correctionDepth = 0; // 0 .. 1
  double depthRate = 0;       // depth added per sample
  double smoothedDeviation = 0;
  double smoothingLength = 0; // samples
  bool scale[12] = {true, true, true, true, true, true,
                    true, true, true, true, true, true}; // pitch classes from C

private:
  bool InScale(int64_t note) const;
};
