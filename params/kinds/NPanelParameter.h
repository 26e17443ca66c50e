#pragma once
// The on/off switch that heads a panel of parameters in the editor. Beyond
// its state it remembers whether the panel is collapsed, may own the preset
// handling of the panel's own parameters, and keeps the panel control that
// shows it in step.

#include <cstdint>
#include <memory>

#include "params/parameters/NBoundControl.h"
#include "params/kinds/NParameterPlain.h"

// The presets of one panel, implemented by the preset manager. GUI thread.
class NPanelPresets {
public:
  virtual ~NPanelPresets() = default;
  // Loads the presets and the random-preset settings kept among them.
  virtual void Reload() = 0;
  virtual void UpdatePresetButton() = 0;
  // Writes or reads the current preset's identity and name.
  virtual void StoreCurrentPresetInfo(const NStoreContext& context) = 0;
};

// The control that shows a panel: a bound control with an on state.
class NPanelControl : public NBoundControl {
public:
  virtual void SetOn(bool on) = 0;
};

class NPanelParameter : public NParameterPlain {
public:
  // Panel flags: the collapse state is stored; the panel starts collapsed.
  static constexpr uint8_t kCollapsible = 0x04;
  static constexpr uint8_t kCollapsedByDefault = 0x08;

  // On at 0.5 and above (NaN reads as off); a change writes the variable,
  // sets the changed flag and posts the value-changed event. Audio thread.
  bool SetNormalized(double position) noexcept override;
  // The state, the collapse state and the current preset, each only when
  // the panel has it; the key is the storage name (written in the "#" form).
  void Store(const NStoreContext& context, bool force) override;
  // GUI thread: the control's on state follows the switch, its enabled
  // state and visibility the parameter's flags; 0 without a panel control.
  int UpdateControl() override;
  void UpdateControlAndPresetButton();
  // GUI thread: reloads the panel's presets when it has a preset handler.
  void ReloadPresets();
  void AttachPanelControl(NPanelControl* control);
  // Forgets the panel control and the control bound through the base.
  void Detach();

  uint8_t GetPanelFlags() const { return mPanelFlags; }
  void SetPanelFlags(uint8_t flags) { mPanelFlags = flags; }
  bool IsCollapsed() const { return mCollapsed; }
  void SetCollapsed(bool collapsed) { mCollapsed = collapsed; }
  bool TakeChanged() {
    const bool changed = mChanged;
    mChanged = false;
    return changed;
  }
  bool HasWorkingSwitch() const { return (GetOptions() & kMirrorState) != 0; }
  void SetPresets(std::unique_ptr<NPanelPresets> presets) { mPresets = std::move(presets); }
  NPanelPresets* GetPresets() const { return mPresets.get(); }

private:
  void StoreCollapse(const NStoreContext& context, const NString& key);
  void StorePresets(const NStoreContext& context, const NString& key);

  bool mChanged = false;
  uint8_t mPanelFlags = 0;
  bool mCollapsed = false;
  std::unique_ptr<NPanelPresets> mPresets;
  NPanelControl* mPanelControl = nullptr;
};
