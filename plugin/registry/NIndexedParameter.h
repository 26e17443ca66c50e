#pragma once
// A parameter whose value lives in another object, one element of an array
// of such values (the points of a modulator's custom shape): every value
// operation is answered by the owner for the element index.

#include <cstdint>

#include "params/parameters/NParameterBase.h"

class NIndexedParameterOwner {
public:
  virtual int GetElementKind(int32_t element) const = 0;
  // Audio thread.
  virtual void ApplyElement(int32_t element, double position) noexcept = 0;
  // True when the element's value changed. Audio thread.
  virtual bool SetElement(int32_t element, double position) noexcept = 0;
  virtual double GetAppliedElement(int32_t element) const = 0;
  virtual double GetElement(int32_t element) const = 0;
  virtual void ApplyStoredElement(int32_t element) = 0;
  virtual void SetElementRampStart(int32_t element) = 0;
  virtual NString GetElementName(int32_t element) const = 0;
  virtual NString GetElementValueText(int32_t element) const = 0;
  virtual NString GetElementDisplayText(int32_t element, double position) const = 0;
  virtual double ParseElementText(int32_t element, const NString& text) const = 0;

protected:
  ~NIndexedParameterOwner() = default;
};

class NIndexedParameter : public NParameterBase {
public:
  NIndexedParameter(NIndexedParameterOwner& owner, int32_t element)
      : mElementOwner(&owner), mElement(element) {}

  int GetKind() const override { return mElementOwner->GetElementKind(mElement); }
  // The owner applies the position; then the editor is marked and the
  // notify event runs.
  void ApplyNormalized(double position) noexcept override;
  // The owner's answer; the value-changed event is posted either way.
  bool SetNormalized(double position) noexcept override;
  double GetAppliedNormalized() const override {
    return mElementOwner->GetAppliedElement(mElement);
  }
  double GetNormalized() const override { return mElementOwner->GetElement(mElement); }
  void ApplyStoredValue() override { mElementOwner->ApplyStoredElement(mElement); }
  void SetRampStart() override { mElementOwner->SetElementRampStart(mElement); }
  NString GetName(bool alternative) const override;
  NString GetValueText() const override { return mElementOwner->GetElementValueText(mElement); }
  NString GetDisplayText(double position) const override {
    return mElementOwner->GetElementDisplayText(mElement, position);
  }
  double ParseDisplayText(const NString& text) const override {
    return mElementOwner->ParseElementText(mElement, text);
  }

  int32_t GetElementIndex() const { return mElement; }

private:
  NIndexedParameterOwner* mElementOwner;
  int32_t mElement;
};
