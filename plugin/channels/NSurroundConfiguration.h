#pragma once
// The plug-in's per-channel settings: which channels are enabled, their
// gains, the copy of the flags the current set-up uses, and the ambisonics
// order. Storage holds up to 8 channels inline, larger counts in a
// power-of-two block.

#include <cstdint>

#include "core/containers/NArray.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlKey.h"
#include "presets/presetable/NPresetable.h"

class NSurroundConfiguration : public NPresetable {
public:
  // Every channel enabled at gain 1, the set-up copy too.
  void SetChannelCount(int32_t count);

  NSmallArray<uint8_t, 8>& GetEnabled() { return mEnabled; }
  NSmallArray<uint8_t, 8>& GetSetupEnabled() { return mSetupEnabled; }
  NSmallArray<double, 8>& GetGains() { return mGains; }
  int32_t GetEnabledCount() const { return mEnabledCount; }
  int32_t GetAmbisonicsOrder() const { return mAmbisonicsOrder; }
  int32_t GetCustomAmbisonicsChannels() const { return mCustomAmbisonicsChannels; }
  void SetAmbisonicsOrder(int32_t order) { mAmbisonicsOrder = order; }
  void SetCustomAmbisonicsChannels(int32_t count) { mCustomAmbisonicsChannels = count; }

  // Writes or reads the enables ("SurroundChannelsEnable", only when one is
  // off), the ambisonics order and custom count (unless at 0 and 10) and the
  // gains (sub-item "SurroundVolume", removed when it is left empty).
  virtual void Store(const NStoreContext& context);
  // Element i under prefix + (firstIndex + i): written unless within 1e-10
  // of defaultValue; read from a sub-item of that name (its required "value"
  // attribute), else the attribute, else defaultValue; a value read that is
  // not finite reads as defaultValue.
  static void StoreValueArray(const NStoreContext& context, double* values, int32_t count,
                              const NString& prefix, int32_t firstIndex, double defaultValue);

private:
  void StoreEnables(const NStoreContext& context);

  NSmallArray<uint8_t, 8> mEnabled;
  NSmallArray<double, 8> mGains;
  NSmallArray<uint8_t, 8> mSetupEnabled;
  int32_t mEnabledCount = 0;
  int32_t mAmbisonicsOrder = 0;
  int32_t mCustomAmbisonicsChannels = 10;
};
