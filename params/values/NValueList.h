#pragma once
// A choice among named items: the variable is the index of the selected item,
// the items a table of 8-bit texts owned by whoever describes the choice. The
// value reads the table through the owner's pointer every time, so the owner
// may replace it; the value never frees it.
//
// Positions cut the travel into count equal bins; index i sits at
// i / (count - 1). A list stores the text of its item, not the index. Every
// index the list reads is checked: outside the table there is no item and the
// text is empty.

#include <cstdint>

#include "params/values/NValue.h"
#include "params/values/NValueRef.h"
#include "text/strings/NString.h"

class NValueList : public NValue {
public:
  NValueList() = default;
  explicit NValueList(const NValueRef<int32_t>& variable) : mVariable(variable) {}

  NString GetText() const override;
  void SetText(const NString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override;
  // Reads only the "id".
  void ReadSettings(NXmlElement& element) override;
  const NValueTypeInfo& GetTypeInfo() const override;
  NString FormatValue() const override;
  // The first item equal to the text ignoring case; false, and nothing
  // changes, when there is none.
  bool SetValueText(const NString& text) override;
  void Validate() override;
  bool Step(int32_t count, int32_t acceleration) override;
  bool StepFine(int32_t count) override;
  double GetNormalized() const override;
  bool SetNormalized(double position) override;
  NString GetDisplayText(double position) const override;
  double ParseDisplayText(const NString& text) const override;
  int32_t GetItemCount() const override;
  NCaptionHandle GetItemCaption(int32_t index) const override;
  // No Validate: the caller gives an index inside the table.
  void SelectItem(int32_t index) override;

  // items points at the owner's pointer to its table of count texts.
  void SetItems(const char* const* const* items, int32_t count) {
    mItems = items;
    mCount = count;
  }
  void SetDefaultIndex(int32_t index) { mDefaultIndex = index; }
  int32_t GetDefaultIndex() const { return mDefaultIndex; }
  int32_t GetIndex() const { return mVariable.LoadRelaxed(); }
  // Writes the index as it is (assigned flag set); no Validate.
  void SetIndex(int32_t index) { mVariable.Set(index); }
  bool IsAssigned() const { return mVariable.assigned != 0; }
  // The value reads and writes variable from now on, marked assigned.
  void BindVariable(int32_t& variable) { mVariable.Rebind(variable, true); }

  // The item of the bin that a position falls into (ties to even).
  static int32_t IndexOfPosition(double position, int32_t count);
  static double PositionOfIndex(int32_t index, int32_t count);

protected:
  // The text of item index, or an empty text outside the table. Lists whose
  // items are not a text table replace it, with the item count.
  virtual NString ItemText(int32_t index) const;
  void SetItemCount(int32_t count) { mCount = count; }
  // The first item equal to the text ignoring case, or -1.
  virtual int32_t FindItem(const NString& text) const;
  // The variable takes index and validates; true when it changed.
  bool AssignIndex(int32_t index);

  NValueRef<int32_t> mVariable;

private:
  int32_t mCount = 0;
  int32_t mDefaultIndex = 0;
  const char* const* const* mItems = nullptr;
};
