#pragma once
// A parameter link: one owner (a multiparameter, a modulator, the parameter
// lock) drives one target parameter of the plug-in, named by text, through
// a fixed chain: random substitute, shape, expression, inversion and range,
// then the write into the target in normalised values.
//
// Threads: links are built and loaded off the audio thread, under the
// owner's lock; the owner's update maps and writes on the audio thread,
// where nothing here allocates, throws or waits: there the link lock is only
// tried, and a busy one leaves the target as it was for the next block.
// The shape's search cache belongs to the update; displays evaluate the
// shape without it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "multiparams/NParameterLinkExpression.h"
#include "multiparams/NTargetValueParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/children/NPluginParamLock.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"
#include "text/strings/NString.h"

class NAudioPluginBase;
class NLockable;
struct NStoreContext;

// The plug-in core sees the parameter lock's links through NPluginParameterLink.
// Aligned to a cache line, so that what every drive reads fills one.
class alignas(64) NParameterLink : public NPluginParameterLink {
public:
  // Banks 0 to 128 of a multiparameter's link; the last is read only with
  // fraction 0.
  static constexpr int32_t kBankValues = 129;
  struct BankPart {
    double values[kBankValues];
    bool interpolate = true;
    BankPart() {
      for (double& value : values)
        value = 0.5;
    }
  };

  // withBanks: the link of a multiparameter, with every bank at 0.5.
  explicit NParameterLink(NAudioPluginBase* plugin, bool withBanks = false);
  NParameterLink(const NParameterLink&) = delete;
  NParameterLink& operator=(const NParameterLink&) = delete;
  ~NParameterLink() override;

  // The settings by the context's direction. A load without "ParameterName"
  // disables the link and reads nothing else; otherwise the target is
  // resolved and an enabled expression compiled (its NException leaves).
  void Store(const NStoreContext& context);
  // Store, then "ValueBackup" (-1: none). The modulators' form.
  void StoreWithValueBackup(const NStoreContext& context);
  // The target's registry index from the name, through the plug-in's name
  // translation; without a name the link is disabled (false). -1 when no
  // parameter matches.
  bool ResolveTarget() override;
  // Compiles the expression text unless it is the text compiled last
  // (letter case aside). The parse runs outside the link lock; the lock
  // guards the swap, unless the caller says it holds it. A failure leaves no
  // program (values pass unchanged) and leaves as NException.
  void CompileExpression(bool lockHeld);

  // The chain for a control value in 0..1 (Algorithms of the multiparameter
  // update): random substitute when random, shape, expression before or
  // after the range, inversion, the range of rangeSource. Without wait (the
  // audio thread) an expression whose lock is busy gives no value.
  std::optional<double> Map(double control, const NParameterLink& rangeSource, bool random,
                            bool wait) noexcept;
  // The modulators' chain for a bipolar control value: shape, inversion and
  // range, no expression. Audio thread.
  double MapBipolar(double control, const NParameterLink& rangeSource) noexcept;
  // The range of this link for b in -1..1 (already inverted), clamped to 0..1.
  double ApplyRange(double b) const noexcept;
  // The range rule of mode 0..4 (any other mode gives value) around value
  // with width range and end maxValue, for b in -1..1; clamped to 0..1.
  static double MapRange(int32_t mode, double value, double range, double maxValue,
                         double b) noexcept;
  // Writes value into the target; the processing side follows only when the
  // target reports a change. Nothing for a disabled link or a bad index.
  // Audio thread.
  void WriteTarget(double value) noexcept;
  // The shape for x through the update's search cache (the update's thread)
  // or without it (any other thread).
  double Shape(double x) noexcept { return mShapeCurve.ValueAt(x); }
  double ShapeWithoutCache(double x) const { return mShapeCurve.ValueAtWithoutCache(x); }
  const NEnvelopeCurve& GetShapeCurve() const { return mShapeCurve; }
  // Runs refresh(reference) for every reference of a compiled, enabled,
  // non-identity expression, under the link lock. Without wait (the audio
  // thread) a busy lock refreshes nothing and gives false.
  template <class Refresh>
  bool RefreshReferences(Refresh refresh, bool wait) noexcept;
  // Whether RefreshReferences has anything to refresh.
  bool HasReferences() const noexcept {
    return mEnabled && mExpressionEnabled && mReferenceCount.load(std::memory_order_relaxed) > 0;
  }
  // The program's value for x under the link lock; x when there is none.
  // Without wait (the audio thread) a busy lock gives no value.
  std::optional<double> EvaluateExpression(double x, bool wait) noexcept;

  // The owner binds its links to its plug-in and lock after loading.
  void Attach(NAudioPluginBase* plugin, NLockable* ownerLock);
  // The target's normalised value; 0 for a bad index.
  double GetTargetNormalized() const;
  NParameterBase* GetTarget() const;

  bool IsEnabled() const override { return mEnabled; }
  void SetEnabled(bool on) { mEnabled = on; }
  int32_t GetTargetIndex() const override { return mTargetIndex; }
  // The lock list keeps a target between Value and MaxValue.
  double GetMinimum() const override { return LoadEnd(mEnds.value); }
  double GetMaximum() const override { return LoadEnd(mEnds.maxValue); }
  const NString& GetParameterName() const { return mParameterName; }
  void SetParameterName(const NString& name) { mParameterName = name; }
  const NString& GetName() const { return mName; }
  int32_t GetRangeMode() const { return mRangeMode; }
  void SetRangeMode(int32_t mode) { mRangeMode = mode; }
  bool IsInverted() const { return mInvert; }
  void SetInverted(bool on) { mInvert = on; }
  bool UsesFirstRange() const { return mUseFirstRange; }
  void SetUseFirstRange(bool on) { mUseFirstRange = on; }
  bool IsShapeEnabled() const { return mShapeEnabled; }
  void SetShapeEnabled(bool on) { mShapeEnabled = on; }
  bool IsExpressionEnabled() const { return mExpressionEnabled; }
  void SetExpressionEnabled(bool on) { mExpressionEnabled = on; }
  bool IsExpressionAfterRange() const { return mExpressionAfterRange; }
  void SetExpressionAfterRange(bool on) { mExpressionAfterRange = on; }
  const NString& GetExpressionText() const { return mExpressionText; }
  void SetExpressionText(const NString& text) { mExpressionText = text; }
  double GetValueBackup() const { return mValueBackup; }
  void SetValueBackup(double value) { mValueBackup = value; }

  NTargetValueParameter& Value() { return mValue; }
  NTargetValueParameter& MaxValue() { return mMaxValue; }
  NPercentParameter& Range() { return mRange; }
  const NTargetValueParameter& Value() const { return mValue; }
  const NTargetValueParameter& MaxValue() const { return mMaxValue; }
  const NPercentParameter& Range() const { return mRange; }
  NEnvelope& GetShape() { return mShape; }
  // Rebuilds the shape's curve after an edit of the shape (off the audio thread).
  void RebuildShapeCurve();
  const NParameterLinkExpression& GetExpression() const { return mExpression; }
  BankPart* GetBankPart() const { return mBanks.get(); }

private:
  struct RangeEnds {
    double value = 0;
    double maxValue = 1;
    double range = 1;
  };
  // A range end as its parameter last wrote it (any thread).
  static double LoadEnd(const double& end) noexcept {
    return std::atomic_ref<double>(const_cast<double&>(end)).load(std::memory_order_relaxed);
  }
  // The parameter's value variable becomes end, keeping its value.
  static void BindEnd(NParameterDouble& parameter, double& end);
  // The link lock, waited for or only tried; owns_lock() tells which.
  std::unique_lock<std::mutex> HoldLinkLock(bool wait) const noexcept {
    std::unique_lock<std::mutex> lock(mLinkLock, std::defer_lock);
    if (wait)
      lock.lock();
    else
      (void)lock.try_lock();
    return lock;
  }
  // The reference count of the current program; under the link lock.
  void PublishReferenceCount() noexcept;
  // Keys 8 to 14 of the settings; false when a load ends before the shape.
  bool StoreFlagsAndShape(const NStoreContext& context);
  // The expression for x when it is enabled, compiled and not the identity.
  std::optional<double> ExpressionStep(double x, bool wait) noexcept;

  // What every drive reads comes first and fills the first cache line (a
  // link is some 15 KB); an expression's lock and program take the second.
  NAudioPluginBase* mPlugin;
  int32_t mTargetIndex = 0;
  int32_t mRangeMode = 4;
  bool mInvert = false;
  bool mUseFirstRange = false;
  bool mEnabled = true;
  bool mShapeEnabled = false;
  bool mExpressionEnabled = false;
  bool mExpressionAfterRange = false;
  // References of the current program, published under the link lock: a
  // drive refreshes only a program that has some.
  std::atomic<int32_t> mReferenceCount{0};
  // The variables of Value, MaxValue and Range: the three parameters read
  // and write them here, where the drive's range reads them.
  RangeEnds mEnds;
  std::unique_ptr<BankPart> mBanks;
  // Guards the compiled program, its references and its x; held for a swap,
  // a refresh or one evaluation, never for a parse. Other threads' refreshes
  // may allocate under it, so the audio thread only tries it.
  mutable std::mutex mLinkLock;
  NParameterLinkExpression mExpression;
  NString mParameterName;
  NString mName;
  NTargetValueParameter mValue;
  NTargetValueParameter mMaxValue;
  NPercentParameter mRange;
  NEnvelope mShape;
  NEnvelopeCurve mShapeCurve;
  double mValueBackup = -1;
  NString mExpressionText{"x"};
};

template <class Refresh>
bool NParameterLink::RefreshReferences(Refresh refresh, bool wait) noexcept {
  if (!HasReferences()) return true;
  const std::unique_lock<std::mutex> lock = HoldLinkLock(wait);
  if (!lock.owns_lock()) return false;
  NParameterLinkExpression::Program* program = mExpression.GetProgram();
  if (!program || program->identity) return true;
  for (NParameterLinkExpression::Reference& reference : program->references)
    reference.value = refresh(reference);
  return true;
}
