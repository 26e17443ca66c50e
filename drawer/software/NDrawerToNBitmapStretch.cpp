// The software drawer's scaled blits: the dispatchers of StretchBlt,
// StretchBltH and StretchBltV over the kernels of NStretchKernels.h, one per
// blend mode. StretchBlt's Copy is the bitmap's own stretched copy, which
// maps, clips and samples the same way.

#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "drawer/software/NStretchKernels.h"

void NDrawerToNBitmap::StretchBlt(const NRect& destination, const NBitmap& source,
                                  const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  if (!Target) return;
  // The runtime mode becomes the lambda's compile-time Mode, so the choice of blend is made once
  // per call and not per pixel.
  DispatchBlendMode("NDrawerToNBitmap::StretchBlt", mode, [&]<BlendMode Mode>() {
    // The blit gets a local copy, so the caller's destination rectangle stays as it was.
    NRect rect = destination;
    const float sx0 = float(sourceRect.Left), sy0 = float(sourceRect.Top);
    const float sx1 = float(sourceRect.Right), sy1 = float(sourceRect.Bottom);
    const uint32_t modulation = ModulationColor(alpha).Value();
    // The untaken branch is discarded at compile time, so no Copy version of StretchBltKernel is
    // instantiated here; both branches receive the same edges and modulation.
    if constexpr (Mode == BlendMode::Copy)
      Target->StretchCopy(rect, source, sx0, sy0, sx1, sy1, modulation, kFilterBilinear);
    else
      StretchBltKernel<Mode>(*Target, rect, source, sx0, sy0, sx1, sy1, modulation);
  });
}

void NDrawerToNBitmap::StretchBltH(const NRect& destination, const NBitmap& source,
                                   const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  // A source without columns or rows ends the call before any mode is dispatched.
  if (!Target || source.Width <= 0 || source.Height <= 0) return;
  DispatchBlendMode("NDrawerToNBitmap::StretchBltH", mode, [&]<BlendMode Mode>() {
    NRect rect = destination;
    // The left and right edges go in as floats, exact up to 16777216 (16777217 would arrive as
    // 16777216); the top and bottom stay int32.
    StretchBltHKernel<Mode>(*Target, rect, source, float(sourceRect.Left), sourceRect.Top,
                            float(sourceRect.Right), sourceRect.Bottom,
                            ModulationColor(alpha).Value());
  });
}

void NDrawerToNBitmap::StretchBltV(const NRect& destination, const NBitmap& source,
                                   const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  if (!Target || source.Width <= 0 || source.Height <= 0) return;
  DispatchBlendMode("NDrawerToNBitmap::StretchBltV", mode, [&]<BlendMode Mode>() {
    NRect rect = destination;
    // Mirrors StretchBltH: here the top and bottom edges are the floats and the columns stay
    // integers.
    StretchBltVKernel<Mode>(*Target, rect, source, sourceRect.Left, float(sourceRect.Top),
                            sourceRect.Right, float(sourceRect.Bottom),
                            ModulationColor(alpha).Value());
  });
}
