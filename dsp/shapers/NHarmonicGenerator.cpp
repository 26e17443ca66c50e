#include "dsp/shapers/NHarmonicGenerator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr int32_t kChunk = 1024;
constexpr double kPresent = 1e-8;

bool Present(double amount) {
  return std::abs(amount) > kPresent;
}

} // namespace

void NHarmonicGenerator::Process(float* buffer, int32_t n) const {
  if (n <= 0) return;
  int32_t highest = 0; // the highest harmonic from 2 to 5 that is present
  for (int32_t k = 5; k >= 2 && highest == 0; --k)
    if (Present(amounts[k - 1])) highest = k;
  if (highest == 0) {
    if (Present(amounts[0]))
      ippsMulC_32f_I(static_cast<float>(drive * amounts[0]), buffer, n);
    else
      ippsZero_32f(buffer, n);
    return;
  }
  for (int32_t done = 0; done < n; done += kChunk)
    ProcessChunk(buffer + done, std::min(n - done, kChunk), highest);
}

void NHarmonicGenerator::ProcessChunk(float* buffer, int32_t n, int32_t highest) const {
  float x[kChunk], twoX[kChunk], acc[kChunk];
  float older[kChunk], newer[kChunk]; // T_(k-2) and T_(k-1), then T_k
  const auto c = [this](int32_t k) { return static_cast<float>(amounts[k - 1]); };

  ippsMulC_32f(buffer, static_cast<float>(drive), x, n);
  ippsMulC_32f(x, c(1), acc, n); // the fundamental is not clamped
  gSimdKernels.VecClamp(x, x, n, -1.0f, 1.0f);
  ippsMulC_32f(x, 2.0f, twoX, n);

  ippsMul_32f(twoX, x, newer, n); // 2x^2 = T2 + 1
  gSimdKernels.VecMulAdd(acc, newer, n, c(2));
  ippsAddC_32f_I(-1.0f, newer, n);
  ippsCopy_32f(x, older, n);

  float* previous = older; // T_(k-2)
  float* current = newer;  // T_(k-1)
  for (int32_t k = 3; k <= highest; ++k) {
    for (int32_t i = 0; i < n; ++i) // T_k = 2x T_(k-1) - T_(k-2), over T_(k-2)
      previous[i] = twoX[i] * current[i] - previous[i];
    std::swap(previous, current);
    if (k == 4) {
      // The fourth enters as T4 - 1; T5 is built from the true T4.
      ippsAddC_32f_I(-1.0f, current, n);
      gSimdKernels.VecMulAdd(acc, current, n, c(4));
      ippsAddC_32f_I(1.0f, current, n);
    } else {
      gSimdKernels.VecMulAdd(acc, current, n, c(k));
    }
  }
  ippsCopy_32f(acc, buffer, n);
}
