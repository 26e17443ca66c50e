#pragma once
// One source slot of a parameter's modulation: which modulator, its
// inversion, how it merges into its group, its amount and its own shaping
// curve. The curve and its evaluator are guarded by the slot's lock: the
// settings replace them under it, and the audio thread only tries it (a busy
// lock passes the value unshaped for that block).

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/threads/NCriticalSection.h"
#include "core/threads/NTriedLock.h"
#include "params/kinds/NParameterDouble.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"

enum class ModulationOp : int32_t { Mul = 0, Add = 1, Sub = 2, Max = 3, Min = 4 };

class NModulationSource {
public:
  using AmountParameter = NParameterDoubleT<NValueDouble>;

  // A first slot's amount runs over -1..1, a merged slot's over 0..1.
  explicit NModulationSource(bool first);

  // Shapes a modulator output: inverted, then through the curve when enabled.
  // Audio thread.
  double Transform(double x) noexcept;
  // The same over a block; dst may be src.
  void TransformBlock(float* dst, const float* src, int32_t n) noexcept;
  // Inverted or shaped: a merged block must be copied before it is merged.
  bool Shapes() const noexcept { return Invert || TransformationEnabled; }

  // Gives the slot a curve from 0 to 1 over -1..1 when it has none.
  void EnsureTransformation();
  // Back to the empty slot: no source, Mul, amount 1, no curve.
  void Reset();
  // Deletes the curve and its evaluator and clears the flag, under the lock.
  void RemoveTransformation();
  // Makes the evaluator and holds what building it from the curve needs, so
  // that the audio thread's build allocates nothing. Settings thread, after a
  // curve was made or loaded; may throw std::bad_alloc.
  void ReserveEvaluator();
  NEnvelope* GetTransformation() { return mTransformation.get(); }
  NCriticalSection& GetLock() { return mLock; }

  double GetAmount() const noexcept { return Amount.GetProcessingValue(); }

  int32_t Source = -1;
  bool Invert = false;
  int32_t Op = 0;
  AmountParameter Amount;
  // Written under the lock by the settings, read by the audio thread.
  std::atomic<bool> TransformationEnabled{false};

private:
  // The evaluator built from the curve; null when it cannot be used now
  // (no curve, the lock busy, a failed build). Called with the lock held.
  NEnvelopeCurve* PrepareCurve() noexcept;

  NCriticalSection mLock;
  std::unique_ptr<NEnvelope> mTransformation;
  std::unique_ptr<NEnvelopeCurve> mCurve;
};

// Holds room in evaluator for envelope's points, and at least a point slot
// set's. Caller holds the envelope's lock.
void ReserveCurve(NEnvelopeCurve& evaluator, const NEnvelope& envelope);

// Builds evaluator from envelope when it changed; false when the build
// failed (the curve is then not used). Caller holds the envelope's lock.
bool RefreshCurve(NEnvelopeCurve& evaluator, const NEnvelope& envelope) noexcept;
