#pragma once
// The switches: NBoolParameter for settings and, beside it in
// params/kinds/NParameterPlain.h, the switch of panels and buttons. Position 0.5
// and above is on.

#include <cstdint>

#include "params/parameters/NParameter.h"
#include "params/values/NValueRef.h"

// What both switches share: the bool variable with its assigned flag and
// the default.
class NSwitchParameterBase : public NParameter {
public:
  NSwitchParameterBase() = default;

  double GetNormalized() const override { return mVariable.LoadRelaxed() ? 1 : 0; }
  double GetDefaultNormalized() const override { return mDefault ? 1 : 0; }
  int32_t GetStepCount() const override { return 2; }
  NString GetValueText() const override { return OnOff(mVariable.LoadRelaxed()); }
  NString GetDisplayText(double position) const override { return OnOff(position >= 0.5); }
  // Only "0" reads as off.
  double ParseDisplayText(const NString& text) const override;

  bool GetState() const { return mVariable.LoadRelaxed(); }
  bool GetDefault() const { return mDefault; }
  bool IsAssigned() const { return mVariable.assigned != 0; }
  // Writes the variable (assigned flag set); runs no event.
  void SetState(bool state) { mVariable.Set(state); }
  // The switch reads and writes variable, which outlives the parameter.
  void BindVariable(bool& variable) { mVariable = NValueRef<bool>::Bind(variable); }
  // The same, marked assigned only when the variable is another one.
  void RebindVariable(bool& variable) { mVariable.Rebind(variable, false); }

protected:
  static NString OnOff(bool state) { return state ? NString("On") : NString("Off"); }
  // The switch rule: the state of the position; false when it stays,
  // otherwise the variable takes it and the value-changed event is posted.
  bool TakeState(double position) noexcept;
  // The switch's Store: 1 or 0 as an 8-bit integer unless at the default (or
  // with force); reads the attribute, or the default when absent. Runs no
  // event.
  void StoreState(const NStoreContext& context, bool force);
  void SetDefaultAndState(bool state) {
    mDefault = state;
    mVariable.Set(state);
  }

  NValueRef<bool> mVariable{false};
  bool mDefault = false;
};

class NBoolParameter : public NSwitchParameterBase {
public:
  int GetKind() const override { return 4; }
  // The switch rule; on a change NotifyChanged runs at once.
  bool SetNormalized(double position) noexcept override;
  void Store(const NStoreContext& context, bool force) override { StoreState(context, force); }
  // The state under key unless it equals defaultValue; read back as the
  // attribute, or defaultValue when it is missing. Runs no event.
  void StoreValue(const NStoreContext& context, const NString& key, bool defaultValue);

  uint8_t GetOptions() const { return mOptions; }
  int32_t GetOption() const { return mOption; }

private:
  friend void RegisterSwitchParameter(NBoolParameter&, NParameterOwner*, const NString&,
                                      const NString&, const NString&, bool, int32_t, bool);

  uint8_t mOptions = 0;
  int32_t mOption = 0;
  int32_t mFurther = 0;
};

void RegisterSwitchParameter(NBoolParameter& parameter, NParameterOwner* owner, const NString& name,
                             const NString& shortName, const NString& help, bool state,
                             int32_t option, bool flag);
