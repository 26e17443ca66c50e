#pragma once
// The layer of the signal generator editor's harmonics mode: one bar per
// harmonic, drawn with the mouse or a touch pointer; the editor shows the
// magnitudes in one graph and the phases in another. The values (single
// precision) and the count belong to the generator. The octave harmonics
// (numbers 1, 2, 4, 8 ...) stand out: a highlighted column behind the bar,
// a bar mixed with the highlight colour and a label ("Fundamental", "+1 oct",
// "+2 oct" ...), rendered once and kept.
//
// A left drag writes the value under the pointer (quantized to the levels
// of quantization); with Ctrl it moves the harmonic where Ctrl first took
// effect by 0.001 of the range per pixel, unquantized, and puts the pointer
// back. A right press with Ctrl alone resets the harmonic, any other opens
// the parameter menu; ResetGestureSwapped swaps the two. It takes input in
// an NGraphEditor, whose pointer, menus and help it uses. GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/NEvent.h"
#include "drawer/NGraphLayer.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "signal/generator/NSignalGenerator.h"
#include "text/NString.h"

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

class NHarmonicsGraphLayer : public NScaledGraphLayer {
public:
  static constexpr int32_t kPointers = 16;
  // The parameter menu's results.
  static constexpr int32_t kMenuDefaultValue = 1;
  static constexpr int32_t kMenuHelp = 2;
  // Range units per pixel of a Ctrl drag, times the range's span.
  static constexpr double kFineStep = 0.001;
  // Unscaled pixels between a label and the graph's top and bottom.
  static constexpr int32_t kLabelMargin = 5;

  NHarmonicsGraphLayer();
  // Frees the labels; the values and the count are not the layer's.
  ~NHarmonicsGraphLayer() override;

  // -- Replaced operations ----------------------------------------------------

  void Paint(NGraphControl& control, NDrawer& drawer) override;
  int32_t OnMouse(NGraphControl& control, NInputEvent& event) override;
  // 0 while the mouse holds no button on the layer, 6 ("pen") while it
  // does, 13 ("hollow") while it does with Ctrl; over the whole control.
  int32_t GetCursor(NGraphControl& control, NPoint point) override;

  // Writes the default value into harmonic index (one outside the count is
  // ignored), fires OnValueChanged and repaints.
  void ResetHarmonic(NGraphControl& control, int32_t index);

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

  float* values = nullptr;  // one per harmonic, the generator's
  int32_t* count = nullptr; // the generator's number of harmonics
  double minimum = 0;
  double maximum = 1;
  // What a reset writes and where bars rise from.
  double defaultValue = 0;
  // Value levels of a plain drag; 1 (or less): none.
  int32_t quantization = 1;
  int32_t barColorIndex = 1;    // "shape"
  int32_t octaveColorIndex = 4; // "blue"
  uint8_t barOpacity = 220;
  NHarmonicLabelCache labels;

  // The buttons each pointer holds on the layer (0 the mouse, 1 .. 15 touch
  // points) and the harmonic a Ctrl drag moves (-1 until one is fixed).
  struct PointerState {
    bool leftHeld = false;
    bool rightHeld = false;
    int32_t fineStep = -1;
  };
  PointerState pointers[kPointers];
  // Where the last left press was, or where the pointer was last put back;
  // control coordinates.
  NPoint pressPosition;

  // After every change of a harmonic: the layer as source, the harmonic's
  // index.
  NEvent<NGeneratorItemData> OnValueChanged;

private:
  void PaintLabel(NDrawer& drawer, int32_t index, const NRect& rect, uint32_t barColor);
  int32_t OnLeftDrag(NGraphControl& control, NInputEvent& event, NPoint point, int32_t pointer,
                     int32_t harmonic);
  int32_t OnRightButton(NGraphControl& control, NInputEvent& event, int32_t pointer,
                        int32_t harmonic);
  void ShowParameterMenu(NGraphControl& control, int32_t harmonic);
  // Writes v (in single precision) into the harmonic.
  void ApplyValue(NGraphControl& control, int32_t harmonic, double v);
  void ClearPointers();
};
