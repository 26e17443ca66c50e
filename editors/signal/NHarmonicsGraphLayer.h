#pragma once
// The layer of the signal generator editor's harmonics mode: one bar per
// harmonic, drawn with the mouse or a touch pointer; the editor shows the
// magnitudes in one graph and the phases in another. The values (single
// precision) and the count belong to the generator. The octave harmonics
// (numbers 1, 2, 4, 8 ...) stand out: a highlighted column behind the bar,
// a bar mixed with the highlight colour and a label ("Fundamental", "+1 oct",
// "+2 oct" ...), rendered once and kept. The harmonics are edited with the
// column layer's gestures in an NGraphEditor. GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "editors/graph/NColumnGraphLayer.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "signal/generator/NSignalGenerator.h"
#include "text/strings/NString.h"

// Labels rendered once, by harmonic index: a hash table of a power-of-two
// count of buckets (32 from the first insertion), each bucket sorted by key.
class NHarmonicLabelCache {
public:
  static constexpr int32_t kFirstBuckets = 32;

  // A label mask with the text it was rendered from.
  struct Label {
    NAlphaMask mask;
    NString text;
  };

  // Null when the key has no label yet.
  Label* Find(int32_t key);
  // The key's label, a new empty one inserted in key order when missing.
  Label& FindOrAdd(int32_t key);
  int32_t Count() const { return mCount; }
  int32_t BucketCount() const { return static_cast<int32_t>(mBuckets.size()); }

private:
  struct Entry {
    int32_t key;
    std::unique_ptr<Label> label;
  };
  std::vector<Entry>& BucketOf(int32_t key);

  std::vector<std::vector<Entry>> mBuckets;
  int32_t mCount = 0;
};

class NHarmonicsGraphLayer : public NColumnGraphLayer {
public:
  // Unscaled pixels between a label and the graph's top and bottom.
  static constexpr int32_t kLabelMargin = 5;

  NHarmonicsGraphLayer();
  // Frees the labels; the values and the count are not the layer's.
  ~NHarmonicsGraphLayer() override;

  // -- Replaced operations ----------------------------------------------------

  void Paint(NGraphControl& control, NDrawer& drawer) override;

  // Writes the default value into harmonic index (one outside the count is
  // ignored), fires OnValueChanged and repaints.
  void ResetHarmonic(NGraphControl& control, int32_t index) { ResetColumn(control, index); }

  // The harmonics shown: the count held to 0 .. 256 (0 without values).
  int32_t HarmonicCount() const;

  // -- Octaves ----------------------------------------------------------------

  // Harmonic index i (number i + 1) is an octave when i + 1 is a power of 2.
  static bool IsOctave(int32_t index);
  // "Fundamental" for index 0, "+<octave> oct" for the other octaves, else
  // empty.
  static NString LabelText(int32_t index);
  // White on a dark bar, black on a bright one ((R * 19595 + G * 38469 +
  // B * 7471) >> 23 is 1), with the bar's alpha.
  static uint32_t LabelColor(uint32_t barColor);
  // The octave bars' colour: bar mixed with the highlight by its alpha
  // (a share of 70/256 at full alpha); the bar colour alone while the
  // highlight's alpha is 2 or less.
  static uint32_t OctaveBarColor(uint32_t barColor, uint32_t highlightColor);

  // -- Fields -----------------------------------------------------------------

  float* values = nullptr;      // one per harmonic, the generator's
  int32_t* count = nullptr;     // the generator's number of harmonics
  int32_t octaveColorIndex = 4; // "blue"; the bars' barColorIndex is "shape"
  NHarmonicLabelCache labels;

protected:
  int32_t ColumnCount() const override { return HarmonicCount(); }
  double ColumnValue(int32_t index) const override { return values[index]; }
  // Writes v (in single precision) into the harmonic.
  void WriteColumn(int32_t index, double v) override { values[index] = static_cast<float>(v); }

private:
  void PaintLabel(NDrawer& drawer, int32_t index, const NRect& rect, uint32_t barColor);
};
