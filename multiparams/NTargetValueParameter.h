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

#include "params/kinds/NRangeParameter.h"

class NAudioPluginBase;
class NParameterOwner;
class NTargetValueParameter;

class NTargetValue : public NRangeValue {
public:
  using NRangeValue::NRangeValue;

  // The parameter's conversions, so the editor's value controls show the
  // target's texts too.
  NString GetDisplayText(double position) const override;
  double ParseDisplayText(const NString& text) const override;
  NLockable* GetLock() const override;
  // The owning end point's link queries.
  NParameterBase* GetLinkedParameter() const;
  NParameterOwner* GetLinkOwner() const;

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
  // The registry's parameter at the link's target index: null while unbound,
  // for an index outside the registry and for the end point itself. The
  // caller holds the registry.
  NParameterBase* GetLinkedParameter() const;
  // The plug-in the link was bound to, or null.
  NParameterOwner* GetLinkOwner() const;

private:
  class TargetAccess;

  NLockable* mLock = nullptr;
  NAudioPluginBase* mPlugin = nullptr;
  const int32_t* mTargetIndex = nullptr;
};
