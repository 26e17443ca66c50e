#pragma once
// The curve display layer of a saturator: the transfer curve of the shape the
// module last selected (type and amount, read from its shaper's published
// values), fully wet and without the even term, over the control's
// horizontal range, as a filled curve with a line or as bars. A layer
// without its module draws nothing. GUI thread.

#include <cstdint>
#include <vector>

#include "drawer/NGraphLayer.h"
#include "dsp/shapers/NShaper.h"

class SaturatorModule;

class SaturatorCurveLayer : public NGraphLayer {
public:
  void SetModule(const SaturatorModule* module) { mModule = module; }
  const SaturatorModule* GetModule() const { return mModule; }

  // The layer's shaper takes the module's shape, fully wet, no even term.
  void RefreshShape();
  // The value-to-pixel mapping of control's rectangle and ranges.
  void Update(NGraphControl& control) override;
  void Paint(NGraphControl& control, NDrawer& drawer) override;

  const std::vector<NDrawPoint>& GetCurve() const { return mCurve; }

  float lineAlpha = 1.0f;
  int32_t lineWidth = 2;
  float fillAlpha = 0.3f;
  bool twoSided = false;
  bool adjustColor = false;
  double fillBase = 0;
  int32_t barCount = 0; // 1 or more: bars instead of the curve
  bool multiColorPen = false;
  float penAlphaFactor = 1.0f;

private:
  uint32_t LayerColor(const NDrawer& drawer) const;
  NDrawPen Pen(uint32_t color, uint32_t* gradient) const;
  void PaintCurve(const NDrawRect& rect, NDrawer& drawer, uint32_t color);
  void PaintBars(NDrawer& drawer, uint32_t color, const uint32_t* gradient);
  double ValueAt(double x);
  double PixelX(double x) const { return (x + mXOffset) * mXPixelsPerValue + mXOrigin; }
  double PixelY(double y) const { return (y + mYOffset) * mYPixelsPerValue + mYOrigin; }

  const SaturatorModule* mModule = nullptr;
  NShaper mShaper;
  NShaperState mShaperState;
  double mXOffset = 0, mXPixelsPerValue = 1, mValuesPerPixel = 1, mXOrigin = 0;
  double mYOffset = 0, mYPixelsPerValue = 1, mYOrigin = 0;
  NGraphValueRange mXRange, mYRange;
  std::vector<NDrawPoint> mCurve;
  std::vector<NDrawPoint> mLower;
};
