/*
 * Answers the multiparameter interface with constants, so that value and host are the only state.
 * A test changes what an expression reads by writing the public value field, and no link update or
 * notification follows from that.
 */
#pragma once
// A multiparameter reduced to its value, for the links whose expressions
// read it through the plug-in's list of multiparameters.

#include <memory>

#include "params/kinds/NParameterDouble.h"
#include "plugin/children/NPluginLinkOwner.h"

namespace linktest {

class FakeMultiParameter : public NPluginMultiParameter {
public:
  explicit FakeMultiParameter(double value) : value(value) {}

  double GetValue() const override { return value; }
  // host starts from its own constants and is never set from value, so the two can differ.
  NParameterBase& GetHostParameter() override { return host; }

  void ResolveLinks() override {}
  int32_t GetLinkCount() const override { return 0; }
  // With a link count of 0 no index is valid, so the answer is -1 for whatever index is passed.
  int32_t GetLinkTarget(int32_t) const override { return -1; }
  void RegisterParameters(NAudioPluginBase&) override {}
  bool ClearLinks() override { return false; }
  void SetSampleRate(double) override {}
  bool IsInUse() const override { return false; }
  void StoreSettings(const NStoreContext&) override {}
  void StoreParameters(const NStoreContext&) override {}
  void ResetToDefaults() override {}
  void ClearControllerSet() override {}
  void RegisterControllers(int32_t) override {}
  bool TakesStoredValue(bool) const override { return false; }
  bool ControlsMultiParameters() const override { return false; }
  void LoadValue(double) override {}
  void RefreshStepCount() override {}
  void Update(bool, bool) override {}

  double value;
  NPercentParameter host{0.0, 1.0};
};

} // namespace linktest
