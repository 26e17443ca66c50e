// The software drawer's sector-clipped stretch: the dispatcher of
// StretchBltArc over the kernels of NStretchArcKernels.h, one per blend mode.

#include "drawer/software/NStretchArcKernels.h"
#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NDrawerToNBitmap.h"

void NDrawerToNBitmap::StretchBltArc(const NRect& destination, const NBitmap& source,
                                     const NRect& sourceRect, double firstAngle, double secondAngle,
                                     uint8_t alpha, BlendMode mode) {
  if (!Target || source.Width <= 0 || source.Height <= 0) return;
  DispatchBlendMode("NDrawerToNBitmap::StretchBltArc", mode, [&]<BlendMode Mode>() {
    NRect rect = destination;
    StretchBltArcKernel<Mode>(*Target, rect, source, float(sourceRect.Left), float(sourceRect.Top),
                              float(sourceRect.Right), float(sourceRect.Bottom), firstAngle,
                              secondAngle, ModulationColor(alpha).Value());
  });
}
