// libFuzzer target of the alpha mask's stream form, read as a plain and as a
// compressed block. Every failure must be an NException or a refused size
// (std::bad_alloc) that leaves the mask as it was; a mask that loaded holds
// all of its coverage, and its coloured bitmap has the mask's size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/containers/NException.h"
#include "graphics/bitmap/NAlphaMask.h"

namespace {

void Load(const uint8_t* data, int32_t size, bool compressed) {
  NAlphaMask mask;
  mask.Create(2, 1);
  mask.Fill(77);
  try {
    mask.LoadFromMemory(data, size, compressed);
  } catch (const NException&) {
  } catch (const std::bad_alloc&) {
  }
  if (mask.Width == 2 && mask.Height == 1 && mask.Coverage[1] == 77) return;
  if (mask.Width < 0 || mask.Height < 0) std::abort();
  if (mask.Area() > 0 && !mask.HasCoverage()) std::abort();
  if (mask.Clip != (NRect{0, 0, mask.Width - 1, mask.Height - 1})) std::abort();
  const NBitmap* coloured = mask.GetColoredBitmap(0xFF102030u);
  if (mask.Area() > 0 && (coloured->Width != mask.Width || coloured->Height != mask.Height))
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0; // inflated, a larger block outgrows the memory limit
  Load(data, static_cast<int32_t>(size), false);
  Load(data, static_cast<int32_t>(size), true);
  return 0;
}
