#pragma once
// A text of its own at one end of a ranged value's range (such as "Off"), as
// a layer over a value class: shown when the variable stands within 1e-10 of
// that end (an integer: at it), and for positions within 1e-10 of it.

#include <type_traits>

#include "params/values/NValueRef.h"
#include "text/strings/NString.h"

template <class Base>
class NMinimumText : public Base {
public:
  template <class T>
  NMinimumText(const NValueRef<T>& variable, std::type_identity_t<T> min,
               std::type_identity_t<T> max, const NString& minText)
      : Base(variable, min, max), mMinText(minText) {}

  NString FormatValue() const override {
    if (this->mVariable.Get() <= this->mMin + Base::kTolerance) return mMinText;
    return Base::FormatValue();
  }
  NString GetDisplayText(double position) const override {
    if (position <= Base::kTolerance) return mMinText;
    return Base::GetDisplayText(position);
  }

  const NString& GetMinText() const { return mMinText; }
  void SetMinText(const NString& text) { mMinText = text; }

private:
  NString mMinText;
};

template <class Base>
class NMaximumText : public Base {
public:
  NMaximumText(const NValueRef<double>& variable, double min, double max, const NString& maxText)
      : Base(variable, min, max), mMaxText(maxText) {}

  NString FormatValue() const override {
    if (this->mMax <= this->mVariable.Get() + Base::kTolerance) return mMaxText;
    return Base::FormatValue();
  }
  NString GetDisplayText(double position) const override {
    if (position + Base::kTolerance >= 1) return mMaxText;
    return Base::GetDisplayText(position);
  }

  const NString& GetMaxText() const { return mMaxText; }
  void SetMaxText(const NString& text) { mMaxText = text; }

private:
  NString mMaxText;
};
