#include "midi/control/NControllerTarget.h"

#include "io/NStoreContext.h"
#include "io/NXmlElement.h"
#include "plugin/NAudioPluginBase.h"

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
  if (target->SetNormalized(v)) target->ApplyNormalized(v);
  mOwner.ChangeParameterFromMIDI(mIndex, v);
}

void NControllerTarget::SetRamped(double v) noexcept {
  NParameterBase* target = Get();
  if (!target) return;
  mOwner.SetParameterFromController(mIndex, v);
  target->SetNormalized(v);
  mOwner.ChangeParameterFromMIDI(mIndex, v);
}
