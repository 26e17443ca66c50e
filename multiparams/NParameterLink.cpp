/*
 * Carries a control value to one target parameter and loads or saves the settings for doing so. A
 * load finds the target by name and compiles the expression; afterwards Map, or MapBipolar without
 * an expression, turns a control value into a target value, and WriteTarget delivers it. The range
 * may come from another link, while shape, expression and inversion are the link's own. The
 * compiled program is swapped and evaluated under the link lock, and a caller that may not wait
 * gets no value when that lock is busy.
 */
#include "multiparams/NParameterLink.h"

#include <algorithm>

#include "core/containers/NRandomState.h"
#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "plugin/object/NAudioPluginBase.h"

namespace {

double Clamp01(double x) {
  // NaN gives 0, as a value below the range.
  if (x > 1) return 1;
  return x >= 0 ? x : 0;
}

// 32 bits of the process-wide generator over 0..1; the top value gives 0.
double RandomSubstitute() {
  const uint32_t r = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  return r == 0xFFFFFFFFu ? 0.0 : r / 4294967295.0;
}

} // namespace

NParameterLink::NParameterLink(NAudioPluginBase* plugin, bool withBanks)
    : mPlugin(plugin), mRange(0.0, 1.0) {
  mValue.Declare(nullptr, NString("Value"), NString(), NString());
  mMaxValue.GetValue().SetDefault(1.0);
  mMaxValue.GetValue().SetValue(1.0);
  mMaxValue.Declare(nullptr, NString("MaxValue"), NString(), NString());
  mRange.GetValue().SetDefault(1.0);
  mRange.GetValue().SetValue(1.0);
  mRange.Declare(nullptr, NString("Range"), NString(), NString());
  // Both get the address of the target index, not its value, because the index changes whenever
  // the target is resolved again.
  mValue.Bind(plugin, &mTargetIndex);
  mMaxValue.Bind(plugin, &mTargetIndex);
  // The defaults set above carry over: BindEnd copies them into mEnds, so the maximum and the
  // range start at 1.
  BindEnd(mValue, mEnds.value);
  BindEnd(mMaxValue, mEnds.maxValue);
  BindEnd(mRange, mEnds.range);
  mShape.Reset(0.0, 1.0);
  RebuildShapeCurve();
  if (withBanks) mBanks = std::make_unique<BankPart>();
}

NParameterLink::~NParameterLink() = default;

void NParameterLink::BindEnd(NParameterDouble& parameter, double& end) {
  NValueRanged<double>& value = parameter.Value();
  // Copied before binding, since from then on the parameter reads end, and its earlier value would
  // be lost.
  end = value.GetValue();
  value.BindVariable(end);
}

void NParameterLink::RebuildShapeCurve() {
  mShapeCurve.Build(mShape, true, true);
}

void NParameterLink::Store(const NStoreContext& context) {
  const bool writing = context.IsWriting();
  context.StoreBool("ParameterEnabled", mEnabled, true);
  if (writing) {
    context.element->SetAttribute("ParameterName", NVariant(mParameterName));
  } else {
    context.StoreText("ParameterName", mParameterName, NString());
    if (mParameterName.IsEmpty()) {
      mEnabled = false;
      mTargetIndex = 0;
      return;
    }
    ResolveTarget();
  }
  context.StoreText("Name", mName, NString());
  mValue.StoreValue(context, mValue.GetShortName(), 0.5);
  mMaxValue.StoreValue(context, mMaxValue.GetShortName(), 1.0);
  mRange.StoreValue(context, mRange.GetShortName(), 1.0);
  // The range mode is always written, and reads as mode 0 when missing.
  if (writing)
    context.element->SetAttribute("FullRange", NVariant(mRangeMode));
  else
    context.StoreInt("FullRange", mRangeMode, 0);
  // False means that a load found no shape; the expression has already been compiled on that path.
  if (!StoreFlagsAndShape(context)) return;
  // Compiled last, once both the enabled flag and the text have been read.
  if (!writing && mExpressionEnabled) CompileExpression(false);
}

bool NParameterLink::StoreFlagsAndShape(const NStoreContext& context) {
  context.StoreBool("Invert", mInvert, false);
  context.StoreBool("UseFirstRange", mUseFirstRange, false);
  context.StoreBool("ParameterExpressionEnabled", mExpressionEnabled, false);
  context.StoreBool("ParameterExpressionPostProcess", mExpressionAfterRange, false);
  context.StoreText("ParameterExpression", mExpressionText, NString("x"));
  if (!context.IsWriting() && !context.element->FindSubItem(NString("Shape"))) {
    if (mExpressionEnabled) CompileExpression(false);
    return false;
  }
  context.StoreBool("ShapeEnabled", mShapeEnabled, false);
  // A disabled shape is written without a Shape element, so loading it back ends at the check
  // above.
  if (!mShapeEnabled) return true;
  NXmlElement& shape = context.element->GetOrAddSubItem(NString("Shape"));
  mShape.Store(context.ForElement(shape), false);
  if (!context.IsWriting()) RebuildShapeCurve();
  return true;
}

void NParameterLink::StoreWithValueBackup(const NStoreContext& context) {
  Store(context);
  context.StoreDouble("ValueBackup", mValueBackup, -1.0);
}

// Tells two failures apart: no name disables the link and sets index 0, while no plug-in or no
// match gives -1 and leaves the link enabled.
bool NParameterLink::ResolveTarget() {
  if (mParameterName.IsEmpty()) {
    mEnabled = false;
    mTargetIndex = 0;
    return false;
  }
  if (!mPlugin) {
    mTargetIndex = -1;
    return false;
  }
  NString found;
  mTargetIndex = mPlugin->TranslateOldParameterName(mParameterName, &found);
  // The translated name replaces the stored one, so the next save writes the current name.
  if (!found.IsEmpty()) mParameterName = found;
  return mTargetIndex >= 0;
}

void NParameterLink::CompileExpression(bool lockHeld) {
  if (mExpression.GetProgram() && EqualsNoCase(mExpression.GetCompiledText(), mExpressionText))
    return;
  // Declared before the lock, so the old program is freed after its release.
  std::unique_ptr<NParameterLinkExpression::Program> previous;
  std::unique_lock<std::mutex> lock(mLinkLock, std::defer_lock);
  try {
    // Parsing happens before the lock is taken, so an audio thread that tries the lock is refused
    // only during the short swap.
    std::unique_ptr<NParameterLinkExpression::Program> program =
        NParameterLinkExpression::Compile(mExpressionText);
    if (!lockHeld) lock.lock();
    // The program and its reference count change under the same lock, so the count matches the
    // program once the lock is free.
    previous = mExpression.Take(std::move(program), mExpressionText);
    PublishReferenceCount();
  } catch (...) {
    // No tree of an older text may stay behind.
    if (!lockHeld && !lock.owns_lock()) lock.lock();
    // With no program left, the early return above cannot apply, so the next call compiles the
    // same text again.
    previous = mExpression.Reset();
    PublishReferenceCount();
    throw;
  }
}

void NParameterLink::PublishReferenceCount() noexcept {
  const NParameterLinkExpression::Program* program = mExpression.GetProgram();
  // An identity program counts as having no references, which lets a drive skip the lock for it.
  const size_t count = program && !program->identity ? program->references.size() : 0;
  mReferenceCount.store(static_cast<int32_t>(count), std::memory_order_relaxed);
}

std::optional<double> NParameterLink::EvaluateExpression(double x, bool wait) noexcept {
  const std::unique_lock<std::mutex> lock = HoldLinkLock(wait);
  if (!lock.owns_lock()) return std::nullopt;
  NParameterLinkExpression::Program* program = mExpression.GetProgram();
  return program ? program->Evaluate(x) : x;
}

std::optional<double> NParameterLink::ExpressionStep(double x, bool wait) noexcept {
  if (!mExpressionEnabled) return x;
  return EvaluateExpression(x, wait);
}

double NParameterLink::ApplyRange(double b) const noexcept {
  return MapRange(mRangeMode, LoadEnd(mEnds.value), LoadEnd(mEnds.range), LoadEnd(mEnds.maxValue),
                  b);
}

double NParameterLink::MapRange(int32_t mode, double c, double d, double m, double b) noexcept {
  const double e = d / 2;
  const double g = (b + 1) / 2;
  double result = c;
  switch (mode) {
  case 0:
    // Swings evenly around c, limited by the nearer edge: c = 0.3 with d = 1 covers 0 to 0.6.
    result = c + b * std::min({1 - c, c, e});
    break;
  case 1:
    // Keeps the full width and shifts the centre instead: c = 0.1 with d = 0.5 moves the centre to
    // 0.25 and covers 0 to 0.5.
    result = std::max(e, std::min(1 - e, c)) + e * b;
    break;
  case 2:
    // Goes upward from c, cut at 1: c = 0.8 with d = 0.5 covers 0.8 to 1. The next mode mirrors
    // this downward, cut at 0.
    result = c + g * std::min(d, 1 - c);
    break;
  case 3:
    result = c - g * std::min(d, c);
    break;
  case 4:
    // m may lie below c, in which case a rising control lowers the result.
    result = c + g * (m - c);
    break;
  default:
    break;
  }
  return Clamp01(result);
}

std::optional<double> NParameterLink::Map(double control, const NParameterLink& rangeSource,
                                          bool random, bool wait) noexcept {
  double x = random ? RandomSubstitute() : control;
  if (mShapeEnabled) x = Shape(x);
  if (!mExpressionAfterRange) {
    const std::optional<double> expressed = ExpressionStep(x, wait);
    if (!expressed) return std::nullopt;
    // Limited before the step to b, because ApplyRange expects b within -1..1 and an expression
    // can return any number.
    x = Clamp01(*expressed);
  }
  // A control of 0.25 gives b = -0.5, or 0.5 when inverted.
  const double b = mInvert ? 1 - 2 * x : 2 * x - 1;
  const double y = rangeSource.ApplyRange(b);
  if (!mExpressionAfterRange) return y;
  const std::optional<double> expressed = ExpressionStep(y, wait);
  if (!expressed) return std::nullopt;
  return Clamp01(*expressed);
}

double NParameterLink::MapBipolar(double control, const NParameterLink& rangeSource) noexcept {
  double b = control;
  // The shape works on 0..1, so b = 0.5 enters it as 0.75 and the result is spread back to -1..1.
  if (mShapeEnabled) b = 2 * Shape(b / 2 + 0.5) - 1;
  if (mInvert) b = -b;
  return rangeSource.ApplyRange(b);
}

NParameterBase* NParameterLink::GetTarget() const {
  if (!mPlugin || mTargetIndex < 0 || mTargetIndex >= mPlugin->GetParameterCount()) return nullptr;
  return mPlugin->GetParameterRecord(mTargetIndex).parameter;
}

double NParameterLink::GetTargetNormalized() const {
  const NParameterBase* target = GetTarget();
  return target ? target->GetNormalized() : 0.0;
}

void NParameterLink::WriteTarget(double value) noexcept {
  if (!mEnabled) return;
  NParameterBase* target = GetTarget();
  if (!target || !target->SetNormalized(value)) return;
  // The target is looked up again because setting it can have changed what the index refers to;
  // the processing side is applied only if it is still the same parameter.
  if (GetTarget() == target) target->ApplyNormalized(value);
}

// Does not look up the target: a name resolved without a plug-in left index -1 and needs
// ResolveTarget after this.
void NParameterLink::Attach(NAudioPluginBase* plugin, NLockable* ownerLock) {
  mPlugin = plugin;
  mValue.Bind(plugin, &mTargetIndex);
  mMaxValue.Bind(plugin, &mTargetIndex);
  mValue.SetLock(ownerLock);
}
