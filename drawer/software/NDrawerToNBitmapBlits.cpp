// The software drawer's block transfers: the dispatchers of BitBlt, PatBlt
// and AlphaMask over the kernels of NBlitKernels.h, one per blend mode.

#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NBlitKernels.h"
#include "drawer/software/NDrawerToNBitmap.h"

void NDrawerToNBitmap::BitBlt(const NRect& destination, const NBitmap& source,
                              NPoint sourcePosition, uint8_t alpha, BlendMode mode) {
  // Target is tested before the dispatch because the kernel call dereferences it.
  if (!Target) return;
  DispatchBlendMode("NDrawerToNBitmap::BitBlt", mode, [&]<BlendMode Mode>() {
    NRect block = destination;
    // The opacity travels as the top byte of a white colour: an alpha of 128 becomes 0x80ffffff.
    BitBltKernel<Mode>(*Target, block, source, sourcePosition, ModulationColor(alpha).Value());
  });
}

void NDrawerToNBitmap::PatBlt(const NRect& destination, const NBitmap& source,
                              const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  // A source without width or height has no tile to repeat, so it ends the call here.
  if (!Target || source.Width <= 0 || source.Height <= 0) return;
  DispatchBlendMode("NDrawerToNBitmap::PatBlt", mode, [&]<BlendMode Mode>() {
    NRect block = destination;
    // The destination's corner goes in apart from block, so the tiles stay anchored to the
    // caller's corner whatever part of the block is painted.
    PatBltKernel<Mode>(*Target, block, source, sourceRect, ModulationColor(alpha).Value(),
                       destination.Left, destination.Top);
  });
}

void NDrawerToNBitmap::AlphaMask(const NRect& destination, const NAlphaMask& mask,
                                 NPoint maskPosition, NColor color, BlendMode mode) {
  if (!Target) return;
  DispatchBlendMode("NDrawerToNBitmap::AlphaMask", mode, [&]<BlendMode Mode>() {
    NRect block = destination;
    // There is no separate opacity here: color goes in whole, its own alpha included.
    AlphaMaskKernel<Mode>(*Target, block, mask, maskPosition, color.Value());
  });
}
