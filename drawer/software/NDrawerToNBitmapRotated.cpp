// The software drawer's turned blit: the dispatcher of RotatedBlt over the
// kernels of NRotatedKernels.h, one per blend mode. Copy is the bitmap's own
// turned copy, which maps and samples the same way (NRotation.h).

#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "drawer/software/NRotatedKernels.h"

void NDrawerToNBitmap::RotatedBlt(const NRect& destination, const NBitmap& source,
                                  const NRect& sourceRect, float angle, uint8_t alpha,
                                  BlendMode mode) {
  if (!Target || source.Width <= 0 || source.Height <= 0) return;
  DispatchBlendMode("NDrawerToNBitmap::RotatedBlt", mode, [&]<BlendMode Mode>() {
    NRect rect = destination;
    const float sx0 = float(sourceRect.Left), sy0 = float(sourceRect.Top);
    const float sx1 = float(sourceRect.Right), sy1 = float(sourceRect.Bottom);
    const uint32_t modulation = ModulationColor(alpha).Value();
    if constexpr (Mode == BlendMode::Copy)
      Target->RotatedCopy(rect, source, sx0, sy0, sx1, sy1, angle, modulation);
    else
      RotatedBltKernel<Mode>(*Target, rect, source, sx0, sy0, sx1, sy1, angle, modulation);
  });
}
