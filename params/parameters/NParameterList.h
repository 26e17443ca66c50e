#pragma once
// A choice among named items: positions are the list's bins; stored as the
// selected item's text (the list declaration's default) or as its index.

#include <cstdint>

#include "params/parameters/NParameter.h"
#include "params/values/NValueList.h"

class NParameterList : public NParameter {
public:
  // Stores the item text instead of the index.
  static constexpr uint8_t kStoresText = 0x01;

  NParameterList() : mValue(NValueRef<int32_t>(0)) {}

  int GetKind() const override { return 3; }
  NValue* GetValueObject() override { return &mValue; }
  // The index of the position's bin; false, and no post, when it stays.
  bool SetNormalized(double position) noexcept override;
  double GetNormalized() const override {
    return NValueList::PositionOfIndex(mValue.GetIndex(), mValue.GetItemCount());
  }
  double GetDefaultNormalized() const override {
    return NValueList::PositionOfIndex(mValue.GetDefaultIndex(), mValue.GetItemCount());
  }
  int32_t GetStepCount() const override { return mValue.GetItemCount(); }
  void Validate() override { mValue.Validate(); }
  NString GetValueText() const override { return mValue.FormatValue(); }
  NString GetDisplayText(double position) const override { return mValue.GetDisplayText(position); }
  double ParseDisplayText(const NString& text) const override {
    return mValue.ParseDisplayText(text);
  }
  void Store(const NStoreContext& context, bool force) override;

  NValueList& GetValue() { return mValue; }
  const NValueList& GetValue() const { return mValue; }
  uint8_t GetOptions() const { return mOptions; }
  void SetOptions(uint8_t options) { mOptions = options; }

protected:
  // The list rule of SetNormalized without the post: true when the index
  // changed.
  bool TakeIndexOfPosition(double position);

private:
  friend void RegisterListParameter(NParameterList&, NParameterOwner*, const NString&,
                                    const NString&, const NString&, int32_t);

  // The index read from the attribute of key, as an item text with the text
  // option (-1 when no item has it); false when the attribute is absent.
  bool ReadIndex(NXmlElement& element, const NString& key, bool asText, int32_t& index);

  NValueList mValue;
  uint8_t mOptions = 0;
  int32_t mFurther = 0;
};

// Setup, then the discrete flag; the variable takes the default index and is
// validated; the default index keeps the given value (even beyond the items),
// and the list stores its item text. The item table is set before.
void RegisterListParameter(NParameterList& parameter, NParameterOwner* owner, const NString& name,
                           const NString& shortName, const NString& help, int32_t defaultIndex);
