/*
 * Builds a parameter's storage names, saves or loads its modulation under them, drives the
 * attached control and renders the parameter's values for the audio thread. Rendering takes one
 * path: GetBlock gives start and end values plus flags, PositionOf turns the values into 0..1
 * positions, the modulation moves those positions, and the value object maps them back. Without a
 * value object, positions are the values. Storage names come from the short name, so AddNamePrefix
 * preserves it before changing the displayed name.
 */
#include "params/parameters/NParameter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "io/xml/NXmlElement.h"
#include "params/parameters/NBoundControl.h"
#include "params/modulation/NParameterModulation.h"
#include "params/values/NValue.h"
#include "platform/ipp/NIppVector.h"

namespace {

bool IsBlankOrDigit(char16_t unit) {
  return unit <= 32 || (unit >= u'0' && unit <= u'9');
}

std::u16string UnitsOf(const NString& text) {
  std::u16string units;
  units.reserve(static_cast<size_t>(text.Length()));
  for (int32_t i = 0; i < text.Length(); ++i)
    units.push_back(text.UnitAt(i));
  return units;
}

NString ToText(const std::u16string& units) {
  return NString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}

// A value's curve-mapped position, limited to 0..1; without a value object
// the value is the position.
double PositionOf(NValue* value, double x) {
  return std::clamp(value ? value->Normalize(x) : x, 0.0, 1.0);
}

// The modulation a block applies: the active one while the block is
// modulated.
NParameterModulation* ModulationOf(NParameterModulation* active, const NParameterBlock& block) {
  return block.Is(NParameterBlock::kModulated) ? active : nullptr;
}

// The per-sample step of the positions over samples samples: 0 for a
// constant block. A modulated block ramps only while its value moves.
double RampStep(const NParameterBlock& block, const NParameterModulation* modulation,
                double distance, int32_t samples) {
  // Callers return early for samples <= 0, so this never divides by zero. A move of 0.5 over 100
  // samples gives 0.005; GetBlock below sets start equal to end, which gives 0 and a flat fill.
  const double step = distance / samples;
  if (std::abs(step) < 1e-10) return 0;
  return modulation && !block.Is(NParameterBlock::kRamp) ? 0 : step;
}

} // namespace

// Index -1 marks an empty slot. Only objects of kind kOwnedBinding are deleted; the others are
// merely forgotten, as they belong to someone else.
NParameter::~NParameter() {
  for (BindingSlot& slot : mBindings) {
    if (slot.index == -1) continue;
    slot.index = -1;
    if (slot.kind == kOwnedBinding) delete slot.object;
    slot.object = nullptr;
    slot.kind = 0;
  }
}

NString NParameter::GetName(bool alternative) const {
  if (alternative && (GetFlags(2) & kAlternativeName) != 0) return mAlternativeName;
  return mName;
}

// Null detaches the control. Edits and input are connected only when the binding flags ask for it,
// while refresh and the record of the parameter always follow.
void NParameter::AttachControl(NBoundControl* control) {
  mControl = control;
  if (!control) return;
  if ((GetBindingFlags() & kTakeControlEdits) != 0) control->ConnectEdits(*this);
  if ((GetBindingFlags() & kForwardControlInput) != 0) control->ConnectInput(*this);
  control->ConnectRefresh(*this);
  control->RecordParameter(*this);
}

int NParameter::UpdateControl() {
  if (!mControl) return 0;
  mControl->Enable((GetFlags(1) & kEnabled) != 0);
  return mControl->SetVisible((mParameterFlags & kVisible) != 0);
}

// With strip, and only if the parameter is strippable, blanks and digits are trimmed from the
// ends. The prefix starts with neither, so in effect only the tail shrinks. Short name "Osc 12" in
// hash form becomes "#Osc"; with both keep flags set it becomes "#Osc12".
NString NParameter::BuildStorageName(bool hashForm, bool strip) const {
  std::u16string name = hashForm ? u"#" : u"parameter";
  name += UnitsOf(mShortName);
  if (!strip || (mParameterFlags & kStrippable) == 0) return ToText(name);
  const bool keepLast = (GetFlags(2) & kStripKeepsLast) != 0;
  const bool keepSecondToLast = (GetFlags(3) & kStripKeepsSecondToLast) != 0;
  // The name holds the prefix, so it has at least one unit.
  const char16_t last = name.back();
  const char16_t secondToLast = name.size() >= 2 ? name[name.size() - 2] : 0;
  size_t first = 0;
  while (first < name.size() && IsBlankOrDigit(name[first]))
    ++first;
  size_t end = name.size();
  while (end > first && IsBlankOrDigit(name[end - 1]))
    --end;
  name = name.substr(first, end - first);
  if (keepSecondToLast && secondToLast != 0) name.push_back(secondToLast);
  if (keepLast) name.push_back(last);
  return ToText(name);
}

// Blanks inside the name go too, so "#Osc A" is stored as "#OscA". StoreModulation tries the form
// with blanks as a fallback when reading.
NString NParameter::GetStorageName(bool hashForm, bool strip) const {
  std::u16string name = UnitsOf(BuildStorageName(hashForm, strip));
  std::erase_if(name, [](char16_t unit) { return unit <= 32; });
  return ToText(name);
}

void NParameter::StoreModulation(const NStoreContext& context, bool force) {
  NParameterModulation* modulation = GetModulation();
  if (!modulation || !context.element) return;
  NXmlElement& element = *context.element;
  NString name("MOD");
  name.Append(GetStorageName(true, force));
  NXmlElement* sub = nullptr;
  if (!context.IsWriting()) {
    sub = element.FindSubItem(name);
    // Older documents may keep the blanks of the short name in element names.
    if (!sub) {
      NString withBlanks("MOD");
      withBlanks.Append(BuildStorageName(true, force));
      if (!(withBlanks == name)) sub = element.FindSubItem(withBlanks);
    }
  }
  // Reached when writing, and also when reading finds neither name: Store then runs on a new
  // element, which is dropped again if it stays empty. The element may be gone after
  // DeleteIfEmpty, so nothing may use it afterwards.
  if (!sub) sub = &element.GetOrAddSubItem(name);
  modulation->Store(context.ForElement(*sub));
  sub->DeleteIfEmpty();
}

// Active here means only switched on. ModulationFlags also asks for sources or drift, so a block
// can be unmodulated although this returns a modulation.
NParameterModulation* NParameter::GetActiveModulation() {
  NParameterModulation* modulation = GetModulation();
  return modulation && modulation->IsEnabled() ? modulation : nullptr;
}

uint8_t NParameter::ModulationFlags(const NParameterModulation* modulation) noexcept {
  if (!modulation || !modulation->IsActive()) return NParameterBlock::kModulationConstant;
  return modulation->IsConstant()
             ? NParameterBlock::kModulated | NParameterBlock::kModulationConstant
             : NParameterBlock::kModulated;
}

NParameterBlock NParameter::GetBlock() noexcept {
  NValue* value = GetValueObject();
  const double position = GetAppliedNormalized();
  const double x = value ? value->Denormalize(position) : position;
  return NParameterBlock{x, x, ModulationFlags(GetActiveModulation())};
}

// Modulation works on positions, not values, hence the round trip through the value's curve. The
// start value stands for all samples of the block.
double NParameter::ApplyModulation(NParameterModulation& modulation, double start,
                                   NModulationContext& context, int32_t samples) noexcept {
  NValue* value = GetValueObject();
  const double position = modulation.Apply(PositionOf(value, start), context, samples);
  return value ? value->Denormalize(position) : position;
}

double NParameter::GetModulatedValue(NModulationContext& context, int32_t samples) noexcept {
  const NParameterBlock block = GetBlock();
  NParameterModulation* modulation = GetActiveModulation();
  if (modulation && block.Is(NParameterBlock::kModulated))
    return ApplyModulation(*modulation, block.start, context, samples);
  return block.end;
}

// The order matters: the buffer holds positions until the last step, because ApplyBlock expects
// 0..1 positions, and only then is it mapped to values in place.
void NParameter::RenderModulatedBlock(NModulationContext& context, int32_t samples,
                                      float* values) noexcept {
  if (samples <= 0) return;
  const NParameterBlock block = GetBlock();
  NValue* value = GetValueObject();
  NParameterModulation* modulation = ModulationOf(GetActiveModulation(), block);
  const double start = PositionOf(value, block.start);
  const double step = RampStep(block, modulation, PositionOf(value, block.end) - start, samples);
  if (step != 0)
    gSimdKernels.VecRamp(values, samples, start, step);
  else
    ippsSet_32f(static_cast<float>(start), values, samples);
  if (modulation) modulation->ApplyBlock(context, values, samples);
  if (value) value->DenormalizeBlockFloat(values, samples);
}

// The same steps as RenderModulatedBlock, kept in double precision from the ramp to the final
// mapping.
void NParameter::RenderModulatedLogBlock(NModulationContext& context, int32_t samples,
                                         double* values) noexcept {
  if (samples <= 0) return;
  const NParameterBlock block = GetBlock();
  NValue* value = GetValueObject();
  NParameterModulation* modulation = ModulationOf(GetActiveModulation(), block);
  const double start = PositionOf(value, block.start);
  const double step = RampStep(block, modulation, PositionOf(value, block.end) - start, samples);
  if (step != 0)
    gSimdKernels.VecRampD(values, samples, start, step);
  else
    ippsSet_64f(start, values, samples);
  if (modulation) modulation->ApplyBlockDouble(context, values, samples);
  if (value) value->DenormalizeBlock(values, samples);
}

// The slot must be a valid index into mBindings. A replaced owned object is deleted, except when
// the same object is set again, which would otherwise leave the slot pointing at freed memory.
void NParameter::SetBinding(int slot, int32_t index, int32_t kind, NParameterBinding* object) {
  BindingSlot& entry = mBindings[slot];
  if (entry.index != -1 && entry.kind == kOwnedBinding && entry.object != object)
    delete entry.object;
  entry = BindingSlot{index, kind, object};
}

void NParameter::AddNamePrefix(const NString& prefix) {
  // Saved before the prefix is added, so the storage names built from it stay the same. Later
  // prefixes find it filled and leave it alone.
  if (mShortName.IsEmpty()) mShortName = mName;
  mName = JoinWithDash(prefix, mName);
}
