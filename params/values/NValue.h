#pragma once
// A value object couples one typed variable with what it takes to edit, show,
// automate and store it: range, default, steps, display format and the id it
// is stored under. It converts between the value, its texts (a storage text
// and a display text) and a position from 0 to 1, the form in which knobs,
// host automation and modulation see it.
//
// The virtual operations keep this order; each class replaces what it needs
// (params/values/NValueRanged.h holds the ranged integer and double behaviour).
// No operation throws for bad input. Value objects are not locked and not
// copied; only the block forms may run on the audio thread.

#include <cstdint>

#include "io/store/NStoreContext.h"
#include "params/values/NCaptionHandle.h"
#include "params/values/NValueTypeInfo.h"
#include "text/strings/NString.h"

class NControl;
class NXmlElement;

class NValue {
public:
  NValue() = default;
  NValue(const NValue&) = delete;
  NValue& operator=(const NValue&) = delete;
  virtual ~NValue() = default;

  // The storage text. Root: empty.
  virtual NString GetText() const;
  // Reads a storage text into the variable. Root: nothing.
  virtual void SetText(const NString& text);
  // The variable takes the default; true when it changed.
  virtual bool ResetToDefault() = 0;
  virtual bool IsDefault() const;
  // Writes the storage text under the id, unless the value is at its default;
  // reads it back, or resets to the default when the element has none.
  virtual void Store(const NStoreContext& context);
  // Reads the value's description (range, default, format, steps).
  virtual void ReadSettings(NXmlElement& element);
  virtual const NValueTypeInfo& GetTypeInfo() const = 0;
  // The display text of the current value: FormatValue.
  virtual NString GetValueText() const;
  virtual NString FormatValue() const;
  virtual NCaptionHandle GetValueCaption() const;
  // Reads a display text into the variable; true when the variable changed.
  virtual bool SetValueText(const NString& text);
  // Opens the value's tool window beside the control (GUI thread).
  virtual void OpenTool(NControl* control);
  // Brings the variable back into its range.
  virtual void Validate();
  virtual bool Step(int32_t count, int32_t acceleration);
  virtual bool StepFine(int32_t count);
  // Takes the value from a period (a tap or a measured cycle).
  virtual bool SetFromPeriod(double seconds);
  // The curve between the linear fraction of the range and the position.
  virtual double Shape(double fraction) const;
  virtual double Unshape(double position) const;
  // Unshape in place over a block. Audio thread: no allocation, no exception.
  virtual void UnshapeBlock(double* block, int32_t count) const noexcept;
  virtual void UnshapeBlockFloat(float* block, int32_t count) const noexcept;
  virtual double Normalize(double value) const;
  virtual double GetNormalized() const;
  virtual double GetQuantizedNormalized() const;
  // The variable takes the value at the position; true when it changed.
  virtual bool SetNormalized(double position);
  virtual NString GetDisplayText(double position) const;
  virtual NCaptionHandle GetDisplayCaption(double position) const;
  // The position of the value a display text names; the variable stays.
  virtual double ParseDisplayText(const NString& text) const;
  // Where bar and arc controls start filling from.
  virtual double GetNormalizedOrigin() const;
  virtual int32_t GetItemCount() const;
  virtual NCaptionHandle GetItemCaption(int32_t index) const;
  virtual void SelectItem(int32_t index);
  // Validates and derives the step sizes from the range.
  virtual void UpdateRange();
  // The value at a position. Root: 0, a value without a range has none.
  virtual double Denormalize(double position) const;
  // Positions turned into values in place. Audio thread: no allocation, no
  // exception, no virtual call per element. Root: the block stays.
  virtual void DenormalizeBlock(double* block, int32_t count) const noexcept;
  virtual void DenormalizeBlockFloat(float* block, int32_t count) const noexcept;

  const NShortString& GetId() const { return mId; }
  void SetId(const NShortString& id) { mId = id; }
  // The id takes the element's "id" attribute when it has one.
  void ReadId(NXmlElement& element);

protected:
  // Doubles closer than this are equal (defaults, end texts, positions).
  static constexpr double kTolerance = 1e-10;

  // A centred caption of text, as the value objects hand them out.
  static NCaptionHandle MakeCaption(const NString& text);
  // The units of a fine step of integers and indexes: sign(count) *
  // max(1, |count| / 4).
  static int64_t FineStepCount(int32_t count);

private:
  NShortString mId{"value"};
};
