/*
 * Passes audio blocks to the overlapped transform under a tried lock, and forwards the resulting
 * frames and spectra to the engine if one is set.
 */
#include "dsp/spectral/NTunerAnalyzer.h"

#include "core/threads/NEntryGuard.h"
#include "core/threads/NTriedLock.h"

NTunerAnalyzer::~NTunerAnalyzer() {
  DisconnectAll();
}

bool NTunerAnalyzer::Feed(const float* samples, int32_t count) noexcept {
  if (!samples || count <= 0) return false;
  const NTriedLock held(mLock, true);
  if (!held.Held()) return false;
  NGuardedCall(
      "NTunerAnalyzer::Feed", [&] { Process(samples, count); }, [](NException&) {});
  // Also reached when a hook raised: true means the lock was obtained.
  return true;
}

void NTunerAnalyzer::OnFrame(int32_t n, float* frame) {
  if (mEngine) mEngine->OnTunerFrame(n, frame);
}

void NTunerAnalyzer::OnSpectrum(int32_t n, float* spectrum) {
  if (mEngine) mEngine->OnTunerSpectrum(n, spectrum);
}
