#pragma once
// The equaliser's listen cursor: while the user holds the left button (with
// Shift, or plainly in solo mode) the equaliser plays only a narrow band
// around the pointer. The pointer's X gives the frequency, 20 * 1000^x Hz
// over the editor's view, and its Y the width: the bottom of the plot
// listens narrowly, the top widely. The layer draws nothing itself; it puts
// the frequency and its note into the editor's hover text. The equaliser
// keeps the listen state (audition flag, frequency, width) and builds the
// band-pass when it next rebuilds its sections. GUI thread.

#include <cstdint>

#include "drawer/NGraphLayer.h"

class NEqualizer;
class NGraphEditor;

class EqListenLayer : public NGraphLayer {
public:
  // The bit of the band points layer's second flag byte that allows
  // rubber-band selection; listening in solo mode takes its place.
  static constexpr uint8_t kRubberBandSelection = 0x40;

  explicit EqListenLayer(NEqualizer& equalizer) : mEqualizer(equalizer) {}

  // Keeps the points layer's rubber-band bit in step with solo mode, and
  // while listening shows the frequency and its note as the hover text.
  void Paint(NGraphControl& control, NDrawer& drawer) override;
  // Left press (Shift, or solo mode) starts listening, moves follow it,
  // the release (or a loss of the focus) stops it and runs the
  // equaliser's update. 1 when used.
  int32_t OnMouse(NGraphControl& control, NInputEvent& event) override;

  // The frequency in Hz at the view fraction x: 20 Hz at 0, 20 kHz at 1.
  static double FrequencyAt(double x);

  // The band points layer's second flag byte, when the equaliser has one.
  uint8_t* pointsFlags = nullptr;

private:
  // Takes the pointer's frequency and width into the equaliser.
  int32_t Listen(NGraphControl& control, const NInputEvent& event);
  // Ends listening and runs the equaliser's update; 0 when not listening.
  int32_t Stop(NGraphEditor& editor);

  NEqualizer& mEqualizer;
};
