/*
 * Keeps which parameter of the owner a controller moves, and moves it. StoreName turns a saved
 * name into an index, Get checks that index against the registry at each use, and both setters go
 * through Get and end with the same report.
 */
#include "midi/control/NControllerTarget.h"

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "plugin/object/NAudioPluginBase.h"

namespace {

// Events that reach a plug-in from a container carry whatever it sent; a
// value outside 0..1 (NaN included, which gives 0) never reaches a ramp.
double Clamp01(double x) {
  if (x > 1) return 1;
  // NaN fails both comparisons and ends as 0; written as x < 0 ? 0 : x it would pass through.
  return x >= 0 ? x : 0;
}

} // namespace

void NControllerTarget::Clear() {
  mIndex = -1;
  mName = NString();
}

bool NControllerTarget::StoreName(const NStoreContext& context) {
  static const NXmlKey kKey("ParameterName");
  if (context.IsWriting()) {
    if (mName.IsEmpty()) return false;
    context.element->SetAttribute(kKey, NVariant(mName));
    return true;
  }
  context.StoreText(kKey, mName, NString());
  // mIndex keeps its former value here; the controllers' Store answers a failed read with Reset,
  // whose Clear sets it to -1.
  if (mName.IsEmpty()) return false;
  mIndex = mOwner.TranslateOldParameterName(mName);
  return true;
}

NParameterBase* NControllerTarget::Get() const {
  if (mIndex < 0 || mIndex >= mOwner.GetParameterCount()) return nullptr;
  return mOwner.GetParameterRecord(mIndex).parameter;
}

double NControllerTarget::GetNormalized() const {
  const NParameterBase* target = Get();
  return target ? target->GetNormalized() : 0.0;
}

void NControllerTarget::SetDirect(double v) noexcept {
  NParameterBase* target = Get();
  if (!target) return;
  v = Clamp01(v);
  if (target->SetNormalized(v)) target->ApplyNormalized(v);
  mOwner.ChangeParameterFromMIDI(mIndex, v);
}

void NControllerTarget::SetRamped(double v) noexcept {
  NParameterBase* target = Get();
  if (!target) return;
  v = Clamp01(v);
  // The glide is requested before SetNormalized stores the new value; no ApplyNormalized follows,
  // unlike in SetDirect.
  mOwner.SetParameterFromController(mIndex, v);
  target->SetNormalized(v);
  mOwner.ChangeParameterFromMIDI(mIndex, v);
}
