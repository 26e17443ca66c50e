/*
 * Shapes one modulator's output by inversion and an optional curve, and manages that curve's
 * lifetime. The settings side creates, reserves and deletes the curve under mLock; the audio side
 * only tries the lock and passes its input on without the curve when it cannot use it. The
 * evaluator is derived from the curve and refreshed before each use.
 */
#include "params/modulation/NModulationSource.h"

#include <algorithm>

#include "core/threads/NScopedLock.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

bool RefreshCurve(NEnvelopeCurve& evaluator, const NEnvelope& envelope) noexcept {
  // The audio paths that call this are noexcept, so an exception leaving it would end the program.
  try {
    evaluator.BuildFrom(envelope);
    return true;
  } catch (...) {
    return false;
  }
}

void ReserveCurve(NEnvelopeCurve& evaluator, const NEnvelope& envelope) {
  evaluator.Reserve(std::max(envelope.PointCount(), kEnvelopePointSlotCount));
}

NModulationSource::NModulationSource(bool first) : Amount(first ? -1.0 : 0.0, 1.0) {
  NValueRanged<double>& value = Amount.GetValue();
  value.SetDefault(1.0);
  value.SetValue(1.0);
  value.UpdateRange();
  Amount.ApplyStoredValue();
}

NEnvelopeCurve* NModulationSource::PrepareCurve() noexcept {
  if (!TransformationEnabled || !mTransformation) return nullptr;
  // ReserveEvaluator normally made the evaluator already; this covers a curve that has none yet.
  if (!mCurve) {
    try {
      mCurve = std::make_unique<NEnvelopeCurve>();
    } catch (...) {
      return nullptr;
    }
  }
  return RefreshCurve(*mCurve, *mTransformation) ? mCurve.get() : nullptr;
}

double NModulationSource::Transform(double x) noexcept {
  // Inversion needs no lock and happens even when the curve is busy: 0.3 goes on as 0.7.
  if (Invert) x = 1 - x;
  if (!TransformationEnabled) return x;
  NTriedLock lock(mLock, true);
  if (!lock.Held()) return x;
  NEnvelopeCurve* curve = PrepareCurve();
  return curve ? curve->ValueAt(x) : x;
}

void NModulationSource::TransformBlock(float* dst, const float* src, int32_t n) noexcept {
  // dst is filled before the lock is tried, so each early return below leaves a complete, merely
  // unshaped block. The curve then works in place on dst.
  if (Invert)
    gSimdKernels.VecSubFrom(dst, src, n, 1.0f);
  else if (dst != src)
    std::copy(src, src + n, dst);
  if (!TransformationEnabled) return;
  NTriedLock lock(mLock, true);
  if (!lock.Held()) return;
  if (NEnvelopeCurve* curve = PrepareCurve()) curve->Evaluate(dst, dst, n);
}

void NModulationSource::EnsureTransformation() {
  NScopedLock lock(mLock, true, true);
  if (mTransformation) return;
  auto curve = std::make_unique<NEnvelope>();
  curve->Lock = &mLock;
  curve->MinY = -1;
  curve->MaxY = 1;
  curve->Reset(0, 1);
  mTransformation = std::move(curve);
  // Takes mLock again while it is held here, so the lock must allow its owner to enter twice.
  ReserveEvaluator();
}

void NModulationSource::ReserveEvaluator() {
  NScopedLock lock(mLock, true, true);
  if (!mTransformation) return;
  if (!mCurve) mCurve = std::make_unique<NEnvelopeCurve>();
  ReserveCurve(*mCurve, *mTransformation);
}

void NModulationSource::Reset() {
  Source = -1;
  Invert = false;
  Op = 0;
  Amount.FollowValue(1.0);
  RemoveTransformation();
}

void NModulationSource::RemoveTransformation() {
  // Audio may be evaluating the curve.
  NScopedLock lock(mLock, true, true);
  // Flag, curve and evaluator change under one lock, so an audio call that got the lock never sees
  // the curve half removed.
  TransformationEnabled = false;
  mTransformation.reset();
  mCurve.reset();
}
