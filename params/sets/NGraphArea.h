#pragma once
// One area of the equaliser graph: a named, coloured frequency range shown in
// a row of the areas layer, and an entry of the areas' list, which shows its
// caption and switches its enabled flag.

#include <cstdint>

#include "core/containers/NArray.h"
#include "params/values/NCaptionHandle.h"
#include "params/units/NValueLogFrequency.h"
#include "text/strings/NString.h"

struct NStoreContext;

class NGraphArea {
public:
  // Bit 0 of the item flags.
  static constexpr uint8_t kEnabled = 0x01;
  // Red 255, green 0, blue 0, alpha 100 (BGRA).
  static constexpr uint32_t kDefaultColor = 0x64FF0000u;

  // Enabled, "Undefined", 440 Hz to 440 Hz, row 0, height 1.
  NGraphArea() = default;
  virtual ~NGraphArea() = default;
  NGraphArea(const NGraphArea&) = delete;
  NGraphArea& operator=(const NGraphArea&) = delete;

  // Min and Max as sub-elements (each clamped into the range), then
  // "Color", "Enabled", "Row", "Height" and "Name", always written; a read
  // takes an absent colour from an empty text (opaque black) and an absent
  // "Enabled" as 1, and keeps the other fields when their keys are absent.
  void Store(const NStoreContext& context);

  // The list entry: the name centred, the flags, the state switches.
  NCaptionHandle GetCaption() const { return NCaptionHandle(name, NCaptionHandle::kCentred); }
  NString GetName() const { return name; }
  // Flag bits 0-1, then one bit per state switch (bits 2 to 5).
  uint32_t GetStateBits() const;
  uint8_t GetFlags() const { return flags; }
  void SetFlags(uint8_t value) { flags = value; }
  bool IsEnabled() const { return (flags & kEnabled) != 0; }
  uint8_t GetState(int32_t index) const { return state[index]; }
  void SetState(int32_t index, uint8_t value) { state[index] = value; }

  uint8_t flags = kEnabled;
  uint8_t state[4] = {1, 0, 0, 1};
  NString name{"Undefined"};
  NValueLogFrequency min{NValueRef<double>()};
  NValueLogFrequency max{NValueRef<double>()};
  uint32_t color = kDefaultColor;
  int32_t row = 0;
  int32_t height = 1;
};

// Writes every area into a new element named key; or, after emptying the
// list when clear is set, appends one area per sub-item named key (ignoring
// case), each read from its element.
void StoreAreaList(const NStoreContext& context, NPointerArray<NGraphArea>& areas,
                   const NString& key, bool clear);
