#pragma once
// The parameter of the typed classes: display names, eight binding slots, the
// control that shows it, and the storage name under which it is written.
//
// Storage names are "#" + short name ("parameter" + short name in documents
// of the older form); stripped, the short name loses its trailing number.
// Units of code 32 or below never appear in a storage name: the binary form
// drops them from attribute names when it reads, and text XML cannot carry
// them at all, so a name with a blank would not come back.

#include <cstdint>

#include "params/parameters/NParameterBase.h"
#include "params/parameters/NParameterBlock.h"
#include "text/strings/NString.h"

class NBoundControl;
class NModulationContext;
class NModulatorList;

// An object bound to a parameter through one of its slots.
class NParameterBinding {
public:
  virtual ~NParameterBinding() = default;
};

class NParameter : public NParameterBase {
public:
  // The NParameter flag byte.
  static constexpr uint8_t kVisible = 0x02;
  static constexpr uint8_t kTopLevelSection = 0x08;
  static constexpr uint8_t kStrippable = 0x10;
  // A change asks the owning module for a reset before its next block.
  static constexpr uint8_t kResetOnChange = 0x40;
  static constexpr int kBindingSlots = 8;
  static constexpr int32_t kOwnedBinding = 2;

  NParameter() = default;
  NParameter(const NParameter&) = delete;
  NParameter& operator=(const NParameter&) = delete;
  // Deletes the objects of the slots that own theirs.
  ~NParameter() override;

  // The alternative name when asked for and enabled (third flag byte 0x20).
  NString GetName(bool alternative) const override;
  void SetAlternativeName(const NString& name) { mAlternativeName = name; }

  // The name becomes prefix " - " name (the short name keeps the name it had,
  // when it had none).
  void AddNamePrefix(const NString& prefix);

  // GUI thread.
  void DetachControl() { mControl = nullptr; }
  // Makes control the one UpdateControl drives and binds the two: with
  // kTakeControlEdits the control's edits reach SignalChange, with
  // kForwardControlInput its input events run the input event, and every
  // posted value change refreshes it; then the control records the
  // parameter. Attaching twice connects twice. Null only detaches.
  void AttachControl(NBoundControl* control);
  NBoundControl* GetControl() const { return mControl; }
  // Passes the enabled and visible flags to the bound control; its answer to
  // SetVisible, or 0 without a control.
  virtual int UpdateControl();
  virtual void RefreshControl() { UpdateControl(); }
  virtual double GetBound() const { return 1.7e308; }

  // "#" (hashForm) or "parameter", then the short name; with strip and the
  // strippable flag, without its trailing number and blanks (the units the
  // keep flags name put back).
  NString GetStorageName(bool hashForm, bool strip) const;
  // The storage name the Store of context reads or writes.
  NString GetStorageName(const NStoreContext& context, bool force) const {
    return GetStorageName(context.IsWriting() || context.UsesHashKeys(), force);
  }
  // Writes or reads the modulation in the sub-element "MOD" + the hash-form
  // storage name (stripped with force), which is removed again when it is
  // left empty. Reading falls back on the name with its blanks, as older
  // documents hold it. Nothing without modulation.
  void StoreModulation(const NStoreContext& context, bool force);

  // Gives the parameter a modulation fed by host's modulators unless it has
  // one; nothing for a parameter that cannot carry one. Control thread.
  virtual void CreateModulation(NModulatorList& host) { (void)host; }
  // The modulation object while its modulation is switched on, else null.
  NParameterModulation* GetActiveModulation();
  // The current block's start and end values and modulation flags. Base: the
  // value holds still at the processing value, modulated while the
  // modulation is active. Audio thread.
  virtual NParameterBlock GetBlock() noexcept;
  // The value processing uses over a block of samples: the processing value,
  // or, modulated in this block, the block's start value with the modulation
  // for the block added to its position. Audio thread.
  virtual double GetModulatedValue(NModulationContext& context, int32_t samples) noexcept;
  // The block's per-sample values: the positions from the block's start to
  // its end value (a ramp while the value moves), the modulation added when
  // the block is modulated, then mapped into the value's range. values holds
  // samples floats; the context holds the modulation's scratch. Audio
  // thread; allocates nothing once the context is set up.
  virtual void RenderModulatedBlock(NModulationContext& context, int32_t samples,
                                    float* values) noexcept;
  // The same in double precision, for the logarithmic ranges (frequencies)
  // whose exponential needs it: values in the parameter's own units.
  void RenderModulatedLogBlock(NModulationContext& context, int32_t samples,
                               double* values) noexcept;

  // Puts object into a slot; with kOwnedBinding the parameter deletes it.
  void SetBinding(int slot, int32_t index, int32_t kind, NParameterBinding* object);
  NParameterBinding* GetBinding(int slot) const { return mBindings[slot].object; }

  uint8_t GetParameterFlags() const { return mParameterFlags; }
  void SetParameterFlag(uint8_t bits, bool on) {
    mParameterFlags = on ? static_cast<uint8_t>(mParameterFlags | bits)
                         : static_cast<uint8_t>(mParameterFlags & ~bits);
  }
  uint16_t GetPresentationWord() const { return mPresentationWord; }
  // The label next to the parameter's control.
  const NString& GetCaption() const { return mCaption; }
  void SetCaption(const NString& caption) { mCaption = caption; }

protected:
  void SetPresentationWord(uint16_t word) { mPresentationWord = word; }
  // The flags of a block in which the value holds still: modulated while
  // modulation (the active one, or null) changes the value, and whether
  // it then gives one value over the block.
  static uint8_t ModulationFlags(const NParameterModulation* modulation) noexcept;
  // The modulated value of a block starting at start (the parameter's units).
  double ApplyModulation(NParameterModulation& modulation, double start,
                         NModulationContext& context, int32_t samples) noexcept;

private:
  struct BindingSlot {
    int32_t index = -1; // -1: empty
    int32_t kind = 0;
    NParameterBinding* object = nullptr;
  };

  // The storage name before units of code 32 or below are dropped (the form
  // older documents may hold element names in).
  NString BuildStorageName(bool hashForm, bool strip) const;

  uint8_t mParameterFlags = 0x5e;
  NString mAlternativeName;
  NString mCaption;
  BindingSlot mBindings[kBindingSlots];
  uint16_t mPresentationWord = 0;
  NBoundControl* mControl = nullptr;
};
