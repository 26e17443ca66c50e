#pragma once
// The edit controller's parameter list: one object per host parameter with
// its info record and its normalised value, found by position or by id.
// Built and changed on the host's main thread.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/vst3/NVst3Records.h"

namespace vst3 {

class Parameter {
public:
  explicit Parameter(const ParameterInfo& info);

  const ParameterInfo& getInfo() const { return mInfo; }
  ParameterInfo& getInfo() { return mInfo; }
  // Held to 0..1; false when the value stayed.
  bool setNormalized(ParamValue value);
  ParamValue getNormalized() const { return mValue; }
  // A stepped parameter's plain value is its step, a continuous one's the
  // normalised value.
  ParamValue toPlain(ParamValue normalized) const;
  ParamValue toNormalized(ParamValue plain) const;

private:
  ParameterInfo mInfo;
  ParamValue mValue;
};

class ParameterContainer {
public:
  // Takes the info's default as the value. Throws std::bad_alloc.
  Parameter& addParameter(const ParameterInfo& info);
  int32_t getParameterCount() const { return static_cast<int32_t>(mParameters.size()); }
  // Null for a position or id not in the list.
  Parameter* getParameterByIndex(int32_t index) const;
  Parameter* getParameter(ParamID id) const;

private:
  std::vector<std::unique_ptr<Parameter>> mParameters;
  std::unordered_map<ParamID, Parameter*> mById;
};

} // namespace vst3
