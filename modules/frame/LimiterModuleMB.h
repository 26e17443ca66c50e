#pragma once
// "LimiterMB": six limiter bands on the multiband base with a saturator as
// the master stage after the sum. "Slope" tilts the band thresholds across
// the spectrum and a fixed amount lowers them for the six-band layout; the
// limiter mode may compensate the summed level at the output or in the band
// thresholds. All six bands take their offsets whatever the band count, so a
// stored project keeps its levels.

#include <cstdint>
#include <memory>

#include "modules/frame/NModulePlugin.h"
#include "multiband/plugin/NAudioPluginMB.h"
#include "params/values/NValueList.h"

// The limiter mode, a setting without a parameter: "Manual", "Automatic
// output gain compensation", "Automatic threshold compensation". A text that
// names no item (or none at all) selects "Manual".
class LimiterModeValue : public NValueList {
public:
  enum Mode : int32_t { kManual = 0, kOutputCompensation = 1, kThresholdCompensation = 2 };

  LimiterModeValue();
  // The id, then "default" (default and value) and "value" (the value, and
  // the default when no "default" was given).
  void ReadSettings(NXmlElement& element) override;
  bool SetValueText(const NString& text) override;
  double ParseDisplayText(const NString& text) const override;
  // The item of a position: clamp(rint(3 x - 0.5), 0, 2).
  NString GetDisplayText(double position) const override;

  // The item a text names ignoring case, or Manual.
  static int32_t ModeOfText(const NString& text);

private:
  int32_t mMode = kManual;
};

class LimiterModuleMB : public NAudioPluginMB {
public:
  static constexpr int32_t kBandModules = 6;

  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return std::make_unique<LimiterModuleMB>(description);
  }
  explicit LimiterModuleMB(const NPluginDescription& description);

  // The six limiter bands and the saturator master, then the base's
  // parameters and "Slope".
  void CreateParameters() override;
  // The base's, then the band threshold offsets and the level compensation;
  // a band whose level moves gets a reset request. Audio thread.
  void PrepareModulation() override;
  void Store(const NStoreContext& context) override;
  // "Threshold" (any case) is the master's "Saturation - Threshold".
  bool TranslateParameterName(NString& name) override;
  // The master's meter level while it runs, else -1.
  double GetMeterLevel() override;

  // dB lowering every band for the six-band layout.
  static double BandCountOffset(int32_t bands);
  double GetBandOffset(int32_t band) const;
  double GetThresholdMultiplier() const { return mThresholdMultiplier; }
  float GetOutputCompensation() const { return mOutputCompensation; }

  LimiterModeValue mode;
  NDecibelParameter slope{-24.0, 24.0};

private:
  void UpdateOffsets(bool& changed) noexcept;
  void UpdateCompensation(bool& changed) noexcept;

  double mThresholdMultiplier = 1;
  float mOutputCompensation = 1;
};
