#pragma once
// The end points of a link's target range ("Value" and "MaxValue"): a
// normalised position inside the target parameter's range, shown and typed
// in the target's own texts (a frequency target's ends read as frequencies).
// Without a target the texts are percent.
//
// Threads: texts are asked from the GUI and the host's threads; each
// conversion holds the lock the link gave (the owner's), so it never sees a
// link list half replaced, and reads the target with the plug-in's registry
// held shared. The owner lock ranks after the plug-in's locks (a rebuild
// holds the registry and then resolves the owner's links), so inside it the
// registry is only tried: while it is rebuilt a conversion is busy and gives
// an empty text, or the current position for a typed one.

#include <cstdint>

#include "params/NRangeParameter.h"

class NAudioPluginBase;
class NTargetValueParameter;

class NTargetValue : public NRangeValue {
public:
  using NRangeValue::NRangeValue;

  // The parameter's conversions, so the editor's value controls show the
  // target's texts too.
  NString GetDisplayText(double position) const override;
  double ParseDisplayText(const NString& text) const override;
  NLockable* GetLock() const override;

private:
  const NTargetValueParameter& Owner() const;
};

class NTargetValueParameter : public NRangeParameterOf<NTargetValue> {
public:
  NTargetValueParameter();

  NString GetValueText() const override;
  NString GetDisplayText(double position) const override;
  double ParseDisplayText(const NString& text) const override;

  virtual NLockable* GetLock() const { return mLock; }

  // Set by the owning link: the registry and the link's index into it.
  void Bind(NAudioPluginBase* plugin, const int32_t* targetIndex) {
    mPlugin = plugin;
    mTargetIndex = targetIndex;
  }
  void SetLock(NLockable* lock) { mLock = lock; }

private:
  class TargetAccess;

  NLockable* mLock = nullptr;
  NAudioPluginBase* mPlugin = nullptr;
  const int32_t* mTargetIndex = nullptr;
};
