/*
 * Stores up to three things for a panel, the switch state, the collapse state and the current
 * preset, under names built from one storage name, and passes the switch and the flags on to the
 * panel control. A position change or a load sets mChanged, which stays set until TakeChanged
 * collects it.
 */
#include "params/kinds/NPanelParameter.h"

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

bool NPanelParameter::SetNormalized(double position) noexcept {
  if (!TakeState(position)) return false;
  mChanged = true;
  return true;
}

void NPanelParameter::Store(const NStoreContext& context, bool force) {
  if (SkipsStore(context)) return;
  const bool collapsible = (mPanelFlags & kCollapsible) != 0;
  if (!HasWorkingSwitch() && !collapsible && !mPresets) return;
  const NString key = GetStorageName(context, force);
  if (HasWorkingSwitch()) {
    StoreState(context, force);
    // Set after every load, even one that leaves the state as it was.
    if (!context.IsWriting()) mChanged = true;
  }
  if (collapsible) StoreCollapse(context, key);
  if (mPresets) StorePresets(context, key);
}

void NPanelParameter::StoreCollapse(const NStoreContext& context, const NString& key) {
  NString collapsedKey(key);
  collapsedKey.Append(NString("Collapsed"));
  const NXmlKey xmlKey(collapsedKey);
  const bool collapsedByDefault = (mPanelFlags & kCollapsedByDefault) != 0;
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // A missing attribute reads back as the default, so an open panel that starts collapsed has to
    // write its 0, while an open one that starts open writes nothing.
    if (mCollapsed || collapsedByDefault)
      element.SetAttribute(xmlKey, NVariant(static_cast<int8_t>(mCollapsed ? 1 : 0)));
    return;
  }
  // A preset brings parameter values, not the layout of the editor.
  if (context.IsPresetDocument()) return;
  mCollapsed =
      element.HasAttribute(xmlKey) ? element.GetAttribute().ToInt() != 0 : collapsedByDefault;
}

void NPanelParameter::StorePresets(const NStoreContext& context, const NString& key) {
  NString name(key);
  name.Append(NString("PresetManager"));
  NXmlElement& sub = context.element->GetOrAddSubItem(name);
  mPresets->StoreCurrentPresetInfo(context.ForElement(sub));
  // The sub-item may have been added just above, when reading too, so it is dropped again if
  // nothing was put into it.
  sub.DeleteIfEmpty();
}

int NPanelParameter::UpdateControl() {
  if (!mPanelControl) return 0;
  // Without a working switch the control's on state is left alone.
  if (HasWorkingSwitch()) mPanelControl->SetOn(GetState());
  mPanelControl->Enable((GetFlags(1) & kEnabled) != 0);
  return mPanelControl->SetVisible((GetParameterFlags() & kVisible) != 0);
}

void NPanelParameter::UpdateControlAndPresetButton() {
  UpdateControl();
  if (mPresets) mPresets->UpdatePresetButton();
}

void NPanelParameter::ReloadPresets() {
  if (mPresets) mPresets->Reload();
}

void NPanelParameter::AttachPanelControl(NPanelControl* control) {
  // The base binds the control too; this pointer, which does not own it, gives access to SetOn.
  // Detach has to clear both, or UpdateControl would go on using the old control.
  mPanelControl = control;
  AttachControl(control);
}

void NPanelParameter::Detach() {
  mPanelControl = nullptr;
  DetachControl();
}
