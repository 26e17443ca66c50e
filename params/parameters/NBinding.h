#pragma once
// A variable a control reads and writes through a pointer: its own value, or
// a variable of the owner's choosing that the control shares. The assigned
// flag tells that the value was written through the binding.
//
// Binding to another record b (Bind): when b points to an outside variable,
// this binding shares that variable; when b holds its own value and is
// assigned, this binding goes back to its own storage and takes b's value;
// otherwise it goes back to its own storage as it is. A record made from a
// value is therefore an assigned own value, one made from a pointer shares
// the pointed variable, and a default record leaves the receiver alone.
//
// The binding never frees an outside variable. GUI thread.

#include <cstdint>

template <class T>
class NBindingT {
public:
  // Own storage, value T{}, not assigned.
  NBindingT() = default;
  // Own storage holding value, assigned.
  explicit NBindingT(T value) : mValue(value), mAssigned(1) {}
  // Shares *outside (null: own storage, as the default record).
  explicit NBindingT(T* outside) : mInUse(outside ? outside : &mValue) {}
  NBindingT(const NBindingT&) = delete;
  NBindingT& operator=(const NBindingT&) = delete;

  T Get() const { return *mInUse; }
  // Writes through the pointer and sets the assigned flag.
  void Set(T value) {
    *mInUse = value;
    mAssigned = 1;
  }
  void SetAssigned() { mAssigned = 1; }
  bool IsAssigned() const { return mAssigned != 0; }
  bool IsShared() const { return mInUse != &mValue; }

  // -- Sharing the variable in use -------------------------------------------
  // A record sharing the variable this binding uses: binding to it makes
  // another binding follow this one.
  NBindingT<T> Share() const { return NBindingT<T>(mInUse); }

  // Rebinds by the rules above; true when the variable in use or its value
  // changed.
  bool Bind(const NBindingT& other) {
    const T* before = mInUse;
    const T old = *mInUse;
    if (other.IsShared()) {
      mInUse = other.mInUse;
    } else {
      mInUse = &mValue;
      if (other.IsAssigned()) mValue = other.mValue;
    }
    return mInUse != before || *mInUse != old;
  }

private:
  T mValue{};
  T* mInUse = &mValue;
  uint8_t mAssigned = 0;
};

using NBoolBinding = NBindingT<uint8_t>;
using NIntBinding = NBindingT<int32_t>;
using NDoubleBinding = NBindingT<double>;
