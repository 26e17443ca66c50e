#pragma once
// The response curves of an equaliser in a graph editor: the magnitude in
// dB over the log-frequency axis from 20 Hz to 20 kHz, drawn as a filled
// area under a line. The equaliser shows two (channel 0 and 1); every band
// has one that shows that band alone, kept beside the band list by the
// layer that shows the bands.
//
// EqShapeGraph takes the response snapshot at every paint and draws
// nothing; EqShapeGraphScaled adds the mapping of the fixed frequency range
// and the equaliser's level range; EqShapeCurve draws. Every paint copies
// the equaliser's sections under its lock first and then evaluates the copy
// once per pixel column without the lock. GUI thread.

#include <cstdint>

#include "core/containers/NArray.h"
#include "drawer/NGraphLayer.h"
#include "dsp/equalizer/EqResponseSnapshot.h"

class EqBand;
class NEqualizer;

class EqShapeGraph : public NScaledGraphLayer {
public:
  EqShapeGraph() = default;
  ~EqShapeGraph() override = default;

  // Takes the snapshot; draws nothing. A layer without an equaliser keeps
  // its snapshot.
  void Paint(NGraphControl& control, NDrawer& drawer) override;
  // No mapping at this level.
  void Update(NGraphControl& control) override { (void)control; }

  // The snapshot's magnitude in dB at 10^x Hz for this curve's channel.
  double GetResponseDb(double x) const { return snapshot.GetResponseDb(x, channel); }

  NEqualizer* equalizer = nullptr;  // not owned; set by the owner
  int32_t channel = 0;              // a section counts when its flag for channel mod 2 is set
  const EqBand* soloBand = nullptr; // null: the whole equaliser; else this band alone
  EqResponseSnapshot snapshot;
};

class EqShapeGraphScaled : public EqShapeGraph {
public:
  // log10(20) .. log10(20000).
  static constexpr double kXMin = 1.3010299956639813;
  static constexpr double kXMax = 4.301029995663981;

  // The mapping of the fixed frequency range and the equaliser's level
  // range onto the editor's plot area, each following the editor's view
  // when the layer's range flag asks for it.
  void Update(NGraphControl& control) override;
  // The equaliser's level range in dB (its level axis); -24 .. 24 without
  // an equaliser.
  void GetLevelRange(double& low, double& high) const;
};

class EqShapeCurve : public EqShapeGraphScaled {
public:
  // Inside the plot area and the drawer's clip: the snapshot, one response
  // point per pixel column (clamped into the level range), the area down to
  // the baseline and the line. The drawer's clip is restored on every way
  // out; "Complex division by zero." leaves the paint.
  void Paint(NGraphControl& control, NDrawer& drawer) override;

  // The equaliser's own two curves: fill alpha 0.4, channel 0 or 1.
  void ShowEqualizer(NEqualizer& shown, int32_t curveChannel);
  // A band's curve: channel 0, fill alpha 0.3, the band alone; the creator
  // sets the equaliser.
  void ShowBand(const EqBand& band);

  float lineAlpha = 1.0f; // factor on the layer colour's alpha; 1e-10 or less: no line
  int32_t lineWidth = 2;  // design pixels
  float fillAlpha = 0.3f; // factor for the area; 1e-10 or less: no area
  double baseline = 0.0;  // dB, the level the area is filled down to

private:
  void PaintArea(NDrawer& drawer, uint32_t colour) const;
  void PaintLine(NDrawer& drawer, uint32_t colour) const;

  // One point per column, 32 inline, a 32-byte aligned block beyond.
  NArray<NDrawPoint, 32, NAlignedHeap> mPoints;
};
