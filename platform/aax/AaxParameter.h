#pragma once
// The effect's parameters as the host sees them: each has a text id of at
// most 31 characters, a normalised value, a linear taper (the value is the
// position), a display and a step count; the manager keeps them in the
// order they were added. Values may be read and written from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/aax/AaxHost.h"

namespace aax {

class Parameter {
public:
  static constexpr int32_t kMaxIdLength = 31;
  static constexpr int32_t kDefaultSteps = 128;
  enum class Type { Bool, Float };
  enum class Display {
    TwoState,     // the off and on texts
    ThreeDecimals // the value with three decimals
  };

  Parameter(std::string id, std::string name, Type type, double defaultValue, Display display,
            std::string offText = {}, std::string onText = {});

  const std::string& Id() const { return mId; }
  const std::string& Name() const { return mName; }
  Type GetType() const { return mType; }
  bool IsAutomatable() const { return true; }
  double GetDefaultNormalizedValue() const { return mDefault; }
  double GetNormalizedValue() const { return mValue.load(); }
  int32_t GetNumberOfSteps() const { return mSteps; }
  bool IsDiscrete() const { return mDiscrete; }
  void SetNumberOfSteps(int32_t steps) { mSteps = steps; }
  void SetDiscrete(bool discrete) { mDiscrete = discrete; }

  // The value within 0..1 (a two-state parameter: 0 or 1); false for NaN.
  bool StoreValue(double value);
  // The display text, cut to limit characters.
  std::string GetValueString(double value, int32_t limit) const;
  // The value a display text names; 0 for no number.
  double GetValueFromString(const std::string& text) const;

private:
  std::string mId;
  std::string mName;
  Type mType;
  double mDefault;
  Display mDisplay;
  std::string mOffText;
  std::string mOnText;
  std::atomic<double> mValue;
  int32_t mSteps;
  bool mDiscrete;
};

class ParameterManager {
public:
  // False (nothing added) for an id that is empty, too long or taken.
  bool Add(std::unique_ptr<Parameter> parameter);
  // Null when none has the id.
  Parameter* Find(const char* id) const;
  int32_t Count() const { return static_cast<int32_t>(mParameters.size()); }
  Parameter& At(int32_t index) const { return *mParameters[static_cast<size_t>(index)]; }

private:
  std::vector<std::unique_ptr<Parameter>> mParameters;
};

} // namespace aax
