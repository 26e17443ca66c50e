#pragma once
// A double parameter whose texts may come from another parameter: the value
// part (NRangeValue) shows and reads its positions through a delegate when
// it has one, under an optional lock, and as percent otherwise. Links and
// controllers keep their target ranges in such parameters.
//
// Threads: the texts are asked from the GUI and the host's threads. A
// conversion that reaches itself again on its thread gets an empty text (or
// position 0); another thread waits for the lock.

#include "params/kinds/NParameterDouble.h"
#include "params/values/NValueDouble.h"

class NLockable;
class NParameterBase;

class NRangeValue : public NValueDouble {
public:
  NRangeValue(const NValueRef<double>& variable, double min, double max)
      : NValueDouble(variable, min, max) {}

  // Both through the display conversions below.
  NString GetValueText() const override;
  bool SetValueText(const NString& text) override;
  // The delegate's text for the position, else the percent text of the value
  // there. Raises "Could not acquire lock." when the lock refuses.
  NString GetDisplayText(double position) const override;
  // The delegate's position for the text, else the position of the number
  // read as percent.
  double ParseDisplayText(const NString& text) const override;

  // The parameter whose texts the value shows; none here.
  virtual NParameterBase* GetDelegate() const { return nullptr; }
  virtual NLockable* GetLock() const { return mLock; }

  void SetLock(NLockable* lock) { mLock = lock; }
  NParameterBase* GetOwner() const { return mOwner; }
  void SetOwner(NParameterBase* owner) { mOwner = owner; }

private:
  NLockable* mLock = nullptr;
  // The parameter embedding this value.
  NParameterBase* mOwner = nullptr;
};

// A double parameter over an NRangeValue-family value part V; its texts go
// through the value part. Declare is the double parameters' own.
template <class V>
class NRangeParameterOf : public NParameterDoubleT<V> {
public:
  NRangeParameterOf(double min, double max) : NParameterDoubleT<V>(min, max) {
    this->GetValue().SetOwner(this);
  }

  NString GetValueText() const override { return this->GetValue().GetValueText(); }
};

using NRangeParameter = NRangeParameterOf<NRangeValue>;
