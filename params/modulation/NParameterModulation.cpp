/*
 * Computes how far a parameter is moved by its modulators, either as one value or as a block of
 * offsets, and applies that to positions in 0..1. In each group the first slot sets a value and
 * the later slots merge into it; the groups are added, optionally shaped by the output curve,
 * scaled by the depth, and drift is added last. FindOutputs records the state of the sources once
 * per block, and the block paths work from that record. Store reads and writes the same settings
 * through one set of functions.
 */
#include "params/modulation/NParameterModulation.h"

#include <algorithm>
#include <cmath>

#include "core/threads/NScopedLock.h"
#include "core/containers/NVariant.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "params/parameters/NParameter.h"
#include "platform/ipp/NIppVector.h"
#include "text/strings/NSettingsKeywords.h"

namespace {

// Positions 0..1 span 20 Hz to 20 kHz logarithmically.
constexpr double kLn1000 = 6.907755278982137;
constexpr double kLn20 = 2.995732273553991;
// The way back from hertz, (ln f - ln 20) / ln 1000, is split into one multiplication by this
// inverse and one subtraction of the constant below.
constexpr double kInverseLn1000 = 0.14476482730108395;
constexpr double kLn20OverLn1000 = 0.4336766652213271;
// One unit of modulation moves a frequency by this many Hz.
constexpr double kHzPerUnit = 10000;

// Moves a logarithmic position by a linear number of hertz. Position 0.5 is about 632 Hz; an
// amount of 0.1 adds 1000 Hz, and 1632 Hz is position 0.637. The limits of 20 Hz and 20 kHz also
// keep the logarithm away from zero and negative input.
double AddHertz(double position, double amount) {
  double f = std::exp(position * kLn1000 + kLn20);
  f = std::min(f + amount * kHzPerUnit, 20000.0);
  return std::log(std::max(f, 20.0)) * kInverseLn1000 - kLn20OverLn1000;
}

// Each operation is blended by the amount d: 0 leaves v alone and 1 applies the operation in full.
// With v = 0.8, x = 0.5 and d = 0.5, Mul gives 0.6, Add 1.05, Sub 0.55, Max 0.8 and Min 0.65. An
// unknown op returns v unchanged.
double Merge(int32_t op, double v, double x, double d) {
  switch (static_cast<ModulationOp>(op)) {
  case ModulationOp::Mul:
    return v + d * (x * v - v);
  case ModulationOp::Add:
    return v + d * x;
  case ModulationOp::Sub:
    return v - d * x;
  case ModulationOp::Max:
    return v + d * (std::max(x, v) - v);
  case ModulationOp::Min:
    return v + d * (std::min(x, v) - v);
  }
  return v;
}

// The block form of Merge for a source that holds one value. An op outside the enum leaves the
// block as it is.
void MergeConstant(int32_t op, float* out, int32_t n, float x, float d) {
  switch (static_cast<ModulationOp>(op)) {
  case ModulationOp::Mul:
    // v + d * (x * v - v) rearranged into a single factor for v: x = 0.5 and d = 0.5 scale the
    // block by 0.75.
    gSimdKernels.VecScaleOffset(out, out, n, 1 - d + d * x, 0);
    break;
  case ModulationOp::Add:
    gSimdKernels.VecMergeAddConst(out, n, x, d);
    break;
  case ModulationOp::Sub:
    gSimdKernels.VecMergeSubConst(out, n, x, d);
    break;
  case ModulationOp::Max:
    gSimdKernels.VecMergeMaxConst(out, n, x, d);
    break;
  case ModulationOp::Min:
    gSimdKernels.VecMergeMinConst(out, n, x, d);
    break;
  }
}

// As MergeConstant, but with one source sample per output sample. x is only read, so it may be a
// render shared with other targets.
void MergeBlock(int32_t op, float* out, const float* x, int32_t n, float d) {
  switch (static_cast<ModulationOp>(op)) {
  case ModulationOp::Mul:
    gSimdKernels.VecMergeMul(out, x, n, d);
    break;
  case ModulationOp::Add:
    gSimdKernels.VecMergeAdd(out, x, n, d);
    break;
  case ModulationOp::Sub:
    gSimdKernels.VecMergeSub(out, x, n, d);
    break;
  case ModulationOp::Max:
    gSimdKernels.VecMergeMax(out, x, n, d);
    break;
  case ModulationOp::Min:
    gSimdKernels.VecMergeMin(out, x, n, d);
    break;
  }
}

void AddOffset(float* values, int32_t n, float offset) {
  ippsAddC_32f_I(offset, values, n);
}
// x * 1 + offset rounds once, as the sum does.
void AddOffset(double* values, int32_t n, float offset) {
  gSimdKernels.VecScaleOffsetD(values, values, n, 1.0, offset);
}
void AddOffsets(float* values, const float* offsets, int32_t n) {
  gSimdKernels.VecAdd(values, offsets, n);
}
void AddOffsets(double* values, const float* offsets, int32_t n) {
  gSimdKernels.VecAddToDouble(values, offsets, n);
}
// Adding 10 first makes sums down to -10 positive, so their fraction wraps upwards: -0.3 becomes
// 9.7 and then 0.7. A position of exactly 1 wraps to 0.
void Wrap(float* values, int32_t n) {
  ippsAddC_32f_I(10.0f, values, n);
  gSimdKernels.VecFrac(values, values, n);
}
void Wrap(double* values, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    values[i] += 10;
  gSimdKernels.VecFracD(values, values, n);
}
void Limit(float* values, int32_t n) {
  gSimdKernels.VecClamp(values, values, n, 0.0f, 1.0f);
}
void Limit(double* values, int32_t n) {
  gSimdKernels.VecClampD(values, values, n, 0.0, 1.0);
}
// x + offset is formed as (x + offset) * 1, exactly the sum, and limited as
// Limit limits.
void AddLimited(float* values, int32_t n, float offset) {
  gSimdKernels.VecAddMulClamp(values, values, n, offset, 1.0f, 0.0f, 1.0f);
}
void AddLimited(double* values, int32_t n, float offset) {
  AddOffset(values, n, offset);
  Limit(values, n);
}

// Into 0..1 as the clamp kernels limit: NaN gives 1.
double Limited(double position) {
  if (!(position <= 1)) return 1;
  return position < 0 ? 0 : position;
}

// Catmull-Rom through four drift points at t in 0..1.
float DriftCurve(const float* y, float t) {
  return y[1] + 0.5f * t *
                    ((y[2] - y[0]) + t * ((2 * y[0] - 5 * y[1] + 4 * y[2] - y[3]) +
                                          t * (3 * (y[1] - y[2]) + y[3] - y[0])));
}

NString Joined(const NString& name, const char* suffix) {
  NString text = name;
  text.Append(NString::FromAnsi(suffix));
  return text;
}

// Keeps a count within the fixed arrays. The 4 has to match both kGroups and kSlots, since group
// counts and slot counts pass through here.
int32_t ClampedCount(int32_t count) {
  return std::clamp(count, 0, 4);
}

} // namespace

NParameterModulation::NParameterModulation(NModulatorList& host, NParameter& target,
                                           NParameterOwner* owner)
    : mHost(host), mTarget(target) {
  // The curve carries the lock that guards it, the same one ShapeOutput tries and
  // StoreOutputTransformation holds.
  mTransformation.Lock = &mLock;
  mTransformation.MinY = -1;
  mTransformation.MaxY = 1;
  mTransformation.Reset(0, 1);
  // Room is reserved here so that the first refresh on the audio thread has it already.
  ReserveCurve(mCurve, mTransformation);
  // The target's name and this suffix form the prefix of every parameter name, as in name + " mod
  // - " + "Depth".
  mParameters.Declare(owner, Joined(target.GetName(false), " mod  - "));
  mParameters.Depth.GetValue().SetOwner(this);
}

NParameterModulation::~NParameterModulation() {
  // The depth's value holds a pointer to this object, so it is cleared before destruction goes on
  // to the members.
  mParameters.Depth.GetValue().SetOwner(nullptr);
}

bool NParameterModulation::IsDriftActive() const noexcept {
  const NModulationEnvironment& environment = mHost.GetEnvironment();
  // Drift needs the global switch on, no suppression and an amount of its own above a tiny
  // threshold; a practically zero amount thus skips the whole drift computation.
  return environment.analogDrift && environment.suppressDrift == 0 &&
         mParameters.AnalogDrift.GetProcessingValue() > 1e-8;
}

double NParameterModulation::GetDriftAmount() const noexcept {
  // The parameter's own amount scales the global one: 0.5 of a global 0.5 gives 0.25.
  return mParameters.AnalogDrift.GetProcessingValue() * mHost.GetEnvironment().driftAmount;
}

bool NParameterModulation::IsConstant() const noexcept {
  SlotOutputs outputs;
  // Drift moves from sample to sample, so it rules out a constant result whatever the sources do.
  return !IsDriftActive() && FindOutputs(outputs);
}

// Looks up each slot in use once and notes whether its source is on and constant. Returns true
// when the sources together give one value over the block. True also guarantees that every slot
// looked at has an output, and OneValueOffset relies on that.
bool NParameterModulation::FindOutputs(SlotOutputs& outputs) const noexcept {
  bool oneValue = true;
  outputs.groups = ClampedCount(GroupCount);
  for (int32_t g = 0; g < outputs.groups; ++g) {
    outputs.counts[g] = ClampedCount(SourceCount[g]);
    // The first slot is looked at even for a count of 0, because it is what gives a group its
    // value.
    const int32_t slots = std::max(outputs.counts[g], 1);
    for (int32_t s = 0; s < slots; ++s) {
      SlotOutput& slot = outputs.slots[g][s];
      slot.output = mHost.FindOutput(mParameters.Source[g][s]->Source);
      if (!slot.output) {
        oneValue = false;
        continue;
      }
      slot.on = slot.output->IsOn();
      slot.constant = slot.output->IsOutputConstant();
      // A varying source that is switched off contributes nothing, so it does not stop the result
      // from being constant.
      if (!slot.constant && (slot.on || !slot.output->HasOnOff())) oneValue = false;
    }
  }
  return oneValue;
}

// Evaluates one group as a single value standing for length samples. A slot without an output sets
// ended, which makes GetValue drop the whole result, not just this group.
double NParameterModulation::GroupValue(NModulationContext& context, int32_t group, int32_t length,
                                        bool& ended) noexcept {
  const int32_t count = ClampedCount(SourceCount[group]);
  double v = 0;
  for (int32_t s = 0; s < std::max(count, 1); ++s) {
    NModulationSource& slot = *mParameters.Source[group][s];
    NModulatorOutput* output = mHost.FindOutput(slot.Source);
    if (!output) {
      ended = true;
      return 0;
    }
    if (!output->IsOn()) {
      // The first source is what the others merge into, so switching it off silences the group; a
      // later one that is off is simply left out.
      if (s == 0) return 0;
      continue;
    }
    const double x = slot.Transform(SourceValue(context, slot.Source, *output, length));
    if (s == 0)
      v = (mParameters.UpAndDown[group] ? 2 * x - 1 : x) * slot.GetAmount();
    else
      v = Merge(slot.Op, v, x, slot.GetAmount());
  }
  return v;
}

double NParameterModulation::ShapeOutput(double sum) noexcept {
  NTriedLock lock(mLock, true);
  // Tried, not waited for: while the settings hold the lock, or if the curve cannot be built, the
  // sum passes unshaped. The block form below does the same for its whole block.
  if (!lock.Held() || !RefreshCurve(mCurve, mTransformation)) return sum;
  return mCurve.ValueAt(sum);
}

void NParameterModulation::ShapeOutput(float* out, int32_t n) noexcept {
  NTriedLock lock(mLock, true);
  if (lock.Held() && RefreshCurve(mCurve, mTransformation)) mCurve.Evaluate(out, out, n);
}

// The single-value counterpart of the block render, with the same order of steps: sum the groups,
// shape, scale by depth, add drift.
double NParameterModulation::GetValue(NModulationContext& context, int32_t length) noexcept {
  const bool active = Enabled && HasSources();
  const bool drift = IsDriftActive();
  double result = 0;
  if (active) {
    double sum = 0;
    for (int32_t g = 0; g < ClampedCount(GroupCount); ++g) {
      bool ended = false;
      sum += GroupValue(context, g, length, ended);
      if (ended) return 0;
    }
    if (TransformationEnabled) sum = ShapeOutput(sum);
    result = sum * GetDepth();
  }
  // Maps a draw in 0..1 to plus or minus the drift amount: 0.75 with an amount of 0.25 adds 0.125.
  // Each call advances the context's random state.
  if (drift) result += GetDriftAmount() * 2 * (context.Draw() - 0.5);
  return result;
}

// For callers that know only the index. Null when no modulator output stands there.
const float* NParameterModulation::GetSourceBlock(NModulationContext& context, int32_t index,
                                                  int32_t n) noexcept {
  NModulatorOutput* output = mHost.FindOutput(index);
  return output ? GetSourceBlock(context, index, *output, n) : nullptr;
}

// Returns the modulator's samples for this block, rendering them only if the context has none of
// this length yet. The buffer belongs to the slot and is shared, so callers must not write to it.
// Null means that the index has no slot or its buffer could not grow.
const float* NParameterModulation::GetSourceBlock(NModulationContext& context, int32_t index,
                                                  NModulatorOutput& output, int32_t n) noexcept {
  NModulationContext::RenderSlot* slot = context.FindSlot(index);
  if (!slot) return nullptr;
  float* buffer = context.PrepareSlot(*slot, n);
  if (!buffer) return nullptr;
  // An output that depends on its target is rendered anew for every request and overwrites the
  // same buffer, so a returned block has to be used before the same index is requested again.
  if (context.IsRendered(*slot, n) && !output.RendersPerTarget()) return buffer;
  context.MarkRendered(*slot, n);
  // A modulator inactive in this context counts as rendered zeros.
  if (slot->active)
    output.Render(context, slot->state, mTarget, buffer, n);
  else
    ippsZero_32f(buffer, n);
  return buffer;
}

// Writes one group into out. False is returned only when the first slot has no output, and the
// caller then zeroes the whole result; a first source that is off or could not be rendered makes
// just this group silent.
bool NParameterModulation::RenderGroup(NModulationContext& context, int32_t group,
                                       const SlotOutputs& outputs, float* out, int32_t n) noexcept {
  const SlotOutput* slots = outputs.slots[group];
  NModulatorOutput* output = slots[0].output;
  if (!output) return false;
  if (!slots[0].on) {
    ippsZero_32f(out, n);
    return true;
  }
  // One evaluation fills the block, which saves rendering a source that does not change.
  if (slots[0].constant) {
    std::fill_n(out, n, FirstValue(context, group, *output, n));
  } else {
    NModulationSource& first = *mParameters.Source[group][0];
    const float* block = GetSourceBlock(context, first.Source, *output, n);
    if (!block) {
      ippsZero_32f(out, n);
      return true;
    }
    ScaleFirstBlock(first, out, block, n, first.GetAmount(), mParameters.UpAndDown[group]);
  }
  // Merging ends at the first slot without an output; what was merged before it stays.
  for (int32_t s = 1; s < outputs.counts[group] && slots[s].output; ++s)
    MergeSlot(context, *mParameters.Source[group][s], slots[s], out, n);
  return true;
}

// The first slot's step from GroupValue in single precision: shape, make bipolar, apply the
// amount.
float NParameterModulation::FirstValue(NModulationContext& context, int32_t group,
                                       NModulatorOutput& output, int32_t length) noexcept {
  NModulationSource& first = *mParameters.Source[group][0];
  const double x = first.Transform(SourceValue(context, first.Source, output, length));
  return static_cast<float>((mParameters.UpAndDown[group] ? 2 * x - 1 : x) * first.GetAmount());
}

// n is how many elements of out are merged, length how many samples the value stands for. They
// differ in OneValueOffset, which merges into one float on behalf of a whole block.
void NParameterModulation::MergeValue(NModulationContext& context, NModulationSource& slot,
                                      NModulatorOutput& output, float* out, int32_t n,
                                      int32_t length) noexcept {
  const double x = slot.Transform(SourceValue(context, slot.Source, output, length));
  MergeConstant(slot.Op, out, n, static_cast<float>(x), static_cast<float>(slot.GetAmount()));
}

// The render's steps on one element, the value of each of its samples: every
// kernel works element by element. Groups sum as the render's additions do.
float NParameterModulation::OneValueOffset(NModulationContext& context, const SlotOutputs& outputs,
                                           int32_t length) noexcept {
  float sum = 0;
  for (int32_t g = 0; g < outputs.groups; ++g) {
    const SlotOutput* slots = outputs.slots[g];
    float v = 0; // a first source switched off silences its group
    if (slots[0].on) {
      // The outputs are used without a null check, so this may be called only after FindOutputs
      // returned true.
      v = FirstValue(context, g, *slots[0].output, length);
      for (int32_t s = 1; s < outputs.counts[g]; ++s)
        if (slots[s].on)
          MergeValue(context, *mParameters.Source[g][s], *slots[s].output, &v, 1, length);
    }
    // The first group is taken over as it is, just as the render writes it straight into out, and
    // only later groups are added.
    sum = g == 0 ? v : sum + v;
  }
  // The depth as the render's scale kernel forms x * depth + 0, without a
  // kernel call for one element.
  return sum * static_cast<float>(GetDepth()) + 0.0f;
}

// Shaped, the block is transformed into out and scaled there; unshaped, the
// scale reads the source's block directly (the same values as a copy first).
void NParameterModulation::ScaleFirstBlock(NModulationSource& first, float* out, const float* block,
                                           int32_t n, double amount, bool upAndDown) noexcept {
  // An amount within 1e-10 of 1 needs no multiplication; TransformBlock then does the copy into
  // out, even for an unshaped source.
  const bool scaled = upAndDown || std::abs(amount - 1) >= 1e-10;
  const float* from = block;
  if (first.Shapes() || !scaled) {
    first.TransformBlock(out, block, n);
    from = out;
  }
  // (2x - 1) * amount written as one scale and offset: amount 0.5 and x = 0.75 give 1 * 0.75 - 0.5
  // = 0.25, the same as FirstValue.
  if (upAndDown)
    gSimdKernels.VecScaleOffset(out, from, n, static_cast<float>(2 * amount),
                                static_cast<float>(-amount));
  else if (scaled)
    gSimdKernels.VecScaleOffset(out, from, n, static_cast<float>(amount), 0);
}

double NParameterModulation::SourceValue(NModulationContext& context, int32_t index,
                                         NModulatorOutput& output, int32_t length) noexcept {
  NModulationContext::RenderSlot* render = context.FindSlot(index);
  // A context without a slot for this index passes a null state to the output.
  return output.GetValue(context, render ? render->state : nullptr, mTarget, length);
}

// Merges a later slot into the group's block. If the slot is off, or no buffer can be had for it,
// the group keeps the value it has so far.
void NParameterModulation::MergeSlot(NModulationContext& context, NModulationSource& slot,
                                     const SlotOutput& source, float* out, int32_t n) noexcept {
  if (!source.on) return;
  NModulatorOutput& output = *source.output;
  if (source.constant) {
    MergeValue(context, slot, output, out, n, n);
    return;
  }
  const float* block = GetSourceBlock(context, slot.Source, output, n);
  if (!block) return;
  if (slot.Shapes()) {
    // The source's block is shared with other targets, so shaping goes to a scratch block of its
    // own. Scratch 0 may hold the group and scratch 2 the offsets at this moment, which leaves 1.
    float* shaped = context.GetScratch(1, n);
    if (!shaped) return;
    slot.TransformBlock(shaped, block, n);
    block = shaped;
  }
  MergeBlock(slot.Op, out, block, n, static_cast<float>(slot.GetAmount()));
}

// Adds a slow random curve that runs on from block to block in the state taken from the context.
// When no state can be made, the block goes without drift.
void NParameterModulation::AddDrift(NModulationContext& context, float* out, int32_t n) noexcept {
  NDriftState* state = context.NextDriftState();
  if (!state) return;
  const NModulationEnvironment& environment = mHost.GetEnvironment();
  const double jitter = GetDriftAmount();
  // Drift points per sample: speeds 0, 0.5 and 1 give 1, 4 and 16 points per second before the
  // division by the sample rate.
  const double rate = std::exp2(4 * environment.driftSpeed) / environment.sampleRate;
  // The last block may have left the phase just past 1. It is limited to 1, and the first sample
  // then moves on to the next point.
  double phase = std::clamp(state->phase, 0.0, 1.0);
  float* y = state->points;
  for (int32_t i = 0; i < n; ++i) {
    // Past the end of a segment the points move down by one and a new one is drawn. The old y[2]
    // becomes y[1], where the next segment starts, so the curve has no jump.
    if (phase >= 1) {
      phase -= std::floor(phase);
      y[0] = y[1], y[1] = y[2], y[2] = y[3];
      y[3] = static_cast<float>(context.Draw());
    }
    const float value = std::clamp(DriftCurve(y, static_cast<float>(phase)), 0.0f, 1.0f);
    // Centres 0..1 on zero: with jitter 0.25 a value of 0.9 adds 0.2, and the limits are plus and
    // minus jitter.
    out[i] += static_cast<float>(2 * jitter * (value - 0.5));
    phase += rate;
  }
  state->phase = phase;
}

// Fills out with offsets, not with modulated positions; ApplyBlock is the form that adds them to
// positions.
void NParameterModulation::RenderBlock(NModulationContext& context, float* out,
                                       int32_t n) noexcept {
  SlotOutputs outputs;
  FindOutputs(outputs);
  RenderOffsets(context, outputs, out, n, IsDriftActive());
}

// Renders all groups into out, which may be scratch 2 when called from ApplyOffsets. Drift is
// passed in so that the caller's decision and the render agree for the block.
void NParameterModulation::RenderOffsets(NModulationContext& context, const SlotOutputs& outputs,
                                         float* out, int32_t n, bool drift) noexcept {
  if (n <= 0) return;
  if (!Enabled || outputs.groups == 0) {
    ippsZero_32f(out, n);
    if (drift) AddDrift(context, out, n);
    return;
  }
  float* group = nullptr;
  for (int32_t g = 0; g < outputs.groups; ++g) {
    float* target = out;
    if (g > 0) {
      // The first group goes straight into out. Scratch 0 is requested only for a second group and
      // then reused, since each group is added to out before the next is rendered.
      group = group ? group : context.GetScratch(0, n);
      target = group;
    }
    // A group without a first output, or no room for a second group, clears the whole block and
    // leaves out the drift too, rather than returning part of the sum.
    if (!target || !RenderGroup(context, g, outputs, target, n)) {
      ippsZero_32f(out, n);
      return;
    }
    if (g > 0) gSimdKernels.VecAdd(out, group, n);
  }
  // The curve sees the plain sum, so the depth scales the shaped result. Drift comes after both
  // and is affected by neither.
  if (TransformationEnabled) ShapeOutput(out, n);
  gSimdKernels.VecScaleOffset(out, out, n, static_cast<float>(GetDepth()), 0);
  if (drift) AddDrift(context, out, n);
}

// A block whose sources all hold one value takes one offset; the output
// curve is left to the block render.
template <class T>
void NParameterModulation::ApplyOffsets(NModulationContext& context, T* values,
                                        int32_t n) noexcept {
  if (n <= 0 || !values || !Enabled) return;
  // As IsActive and IsConstant, with the drift switch read once.
  const bool drift = IsDriftActive();
  if (!HasSources() && !drift) return;
  SlotOutputs outputs;
  const bool oneValue = FindOutputs(outputs);
  // With nothing varying inside the block, one offset is computed and no block is rendered. Drift
  // or an enabled output curve takes the longer way below.
  if (!drift && !TransformationEnabled && oneValue) {
    ApplyConstantOffset(values, n, OneValueOffset(context, outputs, n));
    return;
  }
  float* offsets = context.GetScratch(2, n);
  // Without room for the offsets the values keep their unmodulated positions.
  if (!offsets) return;
  RenderOffsets(context, outputs, offsets, n, drift);
  // An offset in the frequency domain is a number of hertz, and its effect on the position depends
  // on where the position is, so each sample is converted on its own.
  if (Domain == kFrequencyDomain)
    for (int32_t i = 0; i < n; ++i)
      values[i] = static_cast<T>(AddHertz(values[i], offsets[i]));
  else
    AddOffsets(values, offsets, n);
  if (Circular) Wrap(values, n);
  // Also after wrapping: a non-finite offset wraps to NaN.
  Limit(values, n);
}

template <class T>
void NParameterModulation::ApplyConstantOffset(T* values, int32_t n, float offset) noexcept {
  // The usual case needs only a sum and a limit, which AddLimited handles together. A frequency
  // domain or wrapping has to act between the two and takes the separate steps below.
  if (Domain != kFrequencyDomain && !Circular) {
    AddLimited(values, n, offset);
    return;
  }
  if (Domain == kFrequencyDomain)
    for (int32_t i = 0; i < n; ++i)
      values[i] = static_cast<T>(AddHertz(values[i], offset));
  else
    AddOffset(values, n, offset);
  if (Circular) Wrap(values, n);
  Limit(values, n);
}

void NParameterModulation::ApplyBlock(NModulationContext& context, float* values,
                                      int32_t n) noexcept {
  ApplyOffsets(context, values, n);
}

void NParameterModulation::ApplyBlockDouble(NModulationContext& context, double* values,
                                            int32_t n) noexcept {
  ApplyOffsets(context, values, n);
}

// Applies an amount to one position by the same rules as the block forms. For position 0.9 and
// amount 0.3, a circular parameter wraps to 0.2 and any other stops at 1.
double NParameterModulation::Apply(const NParameterModulation& modulation, double position,
                                   double amount) noexcept {
  position =
      modulation.GetDomain() == kFrequencyDomain ? AddHertz(position, amount) : position + amount;
  // Lifted above zero first, so the fraction of a negative sum wraps.
  if (modulation.IsCircular()) position = (position + 10) - std::floor(position + 10);
  return Limited(position);
}

// The depth and the drift come first, then the amounts group by group, A1 to D4.
void NParameterModulation::ListParameters(NArray<NParameterBase*>& list) {
  list.Add(&mParameters.Depth);
  list.Add(&mParameters.AnalogDrift);
  for (int32_t g = 0; g < NModulationParameters::kGroups; ++g)
    for (int32_t s = 0; s < NModulationParameters::kSlots; ++s)
      list.Add(&mParameters.Slot(g, s).Amount);
}

void NParameterModulation::SetAnalogDrift(double x) {
  NModulationSettingT<NValueBipolarPercent>& drift = mParameters.AnalogDrift;
  // The default moves along with the value. Store passes this default on with "Analog", so the two
  // have to agree for an untouched parameter.
  drift.GetValue().SetDefault(x);
  drift.FollowValue(x);
}

NString NParameterModulation::GetDepthText(double x) const {
  return mParameters.Depth.GetValue().GetDisplayText(x);
}

double NParameterModulation::GetModulatedPosition() const {
  return mTarget.GetNormalized();
}

NString NParameterModulation::GetModulatedDisplayText(double position) const {
  return mTarget.GetDisplayText(position);
}

namespace {

// Forms attribute keys such as "src0" or "op3"; NumberedName does the same where a plain string is
// needed.
NXmlKey Numbered(const char* name, int32_t number) {
  NString key = NString::FromAnsi(name);
  key.Append(NString::FromInt(number, 10, 0, u' '));
  return NXmlKey(key);
}

NString NumberedName(const char* name, int32_t number) {
  NString key = NString::FromAnsi(name);
  key.Append(NString::FromInt(number, 10, 0, u' '));
  return key;
}

// Loaded counts bound the loops over the four groups of four slots.
void StoreCount(const NStoreContext& context, int32_t& count) {
  context.StoreInt(NXmlKey("Count"), count, 0);
  // A loaded 7 becomes 4 and a loaded -1 becomes 0, before the count reaches any loop.
  if (!context.IsWriting()) count = ClampedCount(count);
}

} // namespace

// Serves both directions, with the context deciding whether each call reads or writes. The counts
// come before the groups and slots they bound, so the order of these calls matters when loading.
void NParameterModulation::Store(const NStoreContext& context) {
  context.StoreBool(NXmlKey("Enabled"), Enabled, true);
  context.StoreBool(NXmlKey("Circular"), Circular, false);
  context.StoreKeyword(NXmlKey("Domain"), Domain, 0, kModulationDomainKeywords);
  NModulationDepthParameter& depth = mParameters.Depth;
  depth.StoreValue(context, NString("Depth"), depth.GetValue().GetDefault());
  NBipolarPercentParameter& drift = mParameters.AnalogDrift;
  drift.StoreValue(context, NString("Analog"), drift.GetValue().GetDefault());
  StoreCount(context, GroupCount);
  const int32_t groups = ClampedCount(GroupCount);
  // Each group has a child element of its own, "R0" to "R3", and only groups in use are visited.
  for (int32_t g = 0; g < groups; ++g)
    StoreGroup(context.ForElement(context.element->GetOrAddSubItem(NumberedName("R", g))), g);
  StoreOutputTransformation(context);
  if (context.IsWriting()) return;
  // Loading replaces the settings entirely: groups beyond the loaded count are emptied, otherwise
  // their earlier sources would return as soon as the count is raised.
  for (int32_t g = groups; g < NModulationParameters::kGroups; ++g) {
    SourceCount[g] = 0;
    for (int32_t s = 0; s < NModulationParameters::kSlots; ++s)
      mParameters.Slot(g, s).Reset();
  }
}

void NParameterModulation::StoreGroup(const NStoreContext& context, int32_t group) {
  StoreCount(context, SourceCount[group]);
  context.StoreBool(NXmlKey("UpAndDown"), mParameters.UpAndDown[group], false);
  const int32_t slots = ClampedCount(SourceCount[group]);
  for (int32_t s = 0; s < slots; ++s)
    StoreSlot(context, group, s);
  if (context.IsWriting()) return;
  // Likewise for the slots behind the loaded count of this group.
  for (int32_t s = slots; s < NModulationParameters::kSlots; ++s)
    mParameters.Slot(group, s).Reset();
}

// Stores one slot with its index appended to every key. The source is saved by the modulator's
// name and not its position, so settings still find it after the list has been reordered.
void NParameterModulation::StoreSlot(const NStoreContext& group, int32_t groupIndex,
                                     int32_t index) {
  NModulationSource& slot = mParameters.Slot(groupIndex, index);
  const NXmlKey sourceKey = Numbered("src", index);
  if (group.IsWriting()) {
    const bool listed = slot.Source >= 0 && slot.Source < mHost.Count();
    group.element->SetAttribute(sourceKey,
                                NVariant(listed ? mHost.GetName(slot.Source) : NString()));
  } else {
    // Stands in when the attribute is absent. GetAttribute takes no key and reads the attribute
    // that HasAttribute has just found, so the two calls belong together.
    NString name("Env 1");
    if (group.element->HasAttribute(sourceKey)) group.element->GetAttribute().ToText(name);
    const int32_t found = mHost.FindModulatorByName(name);
    // An unknown name still selects the first modulator, when there is one.
    slot.Source = found >= 0 ? found : (mHost.Count() > 0 ? 0 : -1);
  }
  StoreSlotTransformation(group, slot, index);
  slot.Amount.StoreValue(group, NumberedName("x", index), slot.Amount.GetValue().GetDefault());
  group.StoreKeyword(Numbered("op", index), slot.Op, 0, kModulationOpKeywords);
  group.StoreBool(Numbered("invert", index), slot.Invert, false);
}

// The group's "Enabled" is the older form, one flag for every curve of the
// group; "Enabled" + slot keeps each slot's own and is read when present.
void NParameterModulation::StoreSlotTransformation(const NStoreContext& group,
                                                   NModulationSource& slot, int32_t index) {
  NXmlElement& element = *group.element;
  const NString curveName = NumberedName("Transformation", index);
  const NXmlKey groupFlag("Enabled");
  const NXmlKey slotFlag = Numbered("Enabled", index);
  const bool writing = group.IsWriting();
  // Held to the end, so audio meets either the old curve or the fully loaded one. The slot's
  // methods called below take the same lock again from inside.
  NScopedLock lock(slot.GetLock(), true, !writing);
  if (writing) {
    NEnvelope* curve = slot.GetTransformation();
    // A slot without a curve writes neither flag nor element, and loading reads the missing
    // element as no curve.
    if (!curve) return;
    NXmlElement& curveElement = element.GetOrAddSubItem(curveName);
    bool enabled = slot.TransformationEnabled;
    group.StoreBool(groupFlag, enabled, false);
    // Set directly, so the slot's own flag is present even when false and takes precedence over
    // the group's on loading.
    element.SetAttribute(slotFlag, NVariant(enabled));
    curve->Store(group.ForElement(curveElement), false);
    return;
  }
  if (!element.HasSubItem(curveName)) {
    slot.RemoveTransformation();
    return;
  }
  // Returns the child that HasSubItem has just found, so no other lookup on this element may come
  // between them.
  NXmlElement& curveElement = element.GetSubItem();
  bool enabled = false;
  if (element.HasAttribute(slotFlag))
    group.StoreBool(slotFlag, enabled, false);
  else
    group.StoreBool(groupFlag, enabled, false);
  // The flag is set before the curve is loaded, which the held lock makes harmless: audio that
  // sees it fails to get the lock and passes its values unshaped.
  slot.TransformationEnabled = enabled;
  slot.EnsureTransformation();
  slot.GetTransformation()->Store(group.ForElement(curveElement), true);
  // Reserved again because the loaded curve may have more points than the new one
  // EnsureTransformation reserved for.
  slot.ReserveEvaluator();
}

// Under the lock throughout, so audio never builds from a curve loaded past
// its evaluator's room.
void NParameterModulation::StoreOutputTransformation(const NStoreContext& context) {
  // The flag is read or written through a local copy and assigned back afterwards, which changes
  // nothing when writing.
  bool enabled = TransformationEnabled;
  context.StoreBool(NXmlKey("TransformationEnabled"), enabled, false);
  TransformationEnabled = enabled;
  const bool writing = context.IsWriting();
  // A disabled curve is not written at all, so its shape is not kept in the settings.
  if (writing && !enabled) return;
  NScopedLock lock(mLock, true, !writing);
  if (enabled)
    mTransformation.Store(
        context.ForElement(context.element->GetOrAddSubItem(NString("Transformation"))), true);
  // Loading disabled settings, or a curve without points, puts back the initial curve from 0 to 1,
  // so the evaluator always has something to build from.
  if (!enabled || mTransformation.PointCount() == 0) mTransformation.Reset(0, 1);
  ReserveCurve(mCurve, mTransformation);
}
