/*
 * Keeps an effect's parameters: a value held in an atomic, its conversion to and from display
 * text, and a list that owns the parameters and finds them by id. After construction the value
 * changes through StoreValue alone, which admits nothing outside 0..1. The text conversions work
 * on the value they are handed and leave the stored one untouched.
 */
#include "platform/aax/AaxParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace aax {

Parameter::Parameter(std::string id, std::string name, Type type, double defaultValue,
                     Display display, std::string offText, std::string onText)
    : mId(std::move(id)), mName(std::move(name)), mType(type), mDefault(defaultValue),
      mDisplay(display), mOffText(std::move(offText)), mOnText(std::move(onText)),
      mValue(defaultValue), mSteps(type == Type::Bool ? 2 : kDefaultSteps),
      mDiscrete(type == Type::Bool) {}

bool Parameter::StoreValue(double value) {
  // NaN compares false with both bounds, so the clamp below could not catch it.
  if (std::isnan(value)) return false;
  value = std::clamp(value, 0.0, 1.0);
  if (mType == Type::Bool) value = value >= 0.5 ? 1.0 : 0.0;
  mValue.store(value);
  return true;
}

std::string Parameter::GetValueString(double value, int32_t limit) const {
  std::string text;
  if (mDisplay == Display::TwoState) {
    text = value >= 0.5 ? mOnText : mOffText;
  } else {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.3f", std::isfinite(value) ? value : 0.0);
    text = digits;
  }
  text.resize(std::min<size_t>(text.size(), static_cast<size_t>(std::max(limit, 0))));
  // The cut can fall right after the point: 0.5 with limit 2 goes from 0.500 to 0. and then to 0.
  if (mDisplay == Display::ThreeDecimals && !text.empty() && text.back() == '.') text.pop_back();
  return text;
}

double Parameter::GetValueFromString(const std::string& text) const {
  if (mDisplay == Display::TwoState) return text == mOnText ? 1.0 : 0.0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end == text.c_str() || !std::isfinite(value) ? 0.0 : value;
}

bool ParameterManager::Add(std::unique_ptr<Parameter> parameter) {
  if (!parameter) return false;
  const std::string& id = parameter->Id();
  // Find returns the first match, so a second parameter with a taken id could never be reached by
  // it.
  if (id.empty() || id.size() > static_cast<size_t>(Parameter::kMaxIdLength) || Find(id.c_str()))
    return false;
  mParameters.push_back(std::move(parameter));
  return true;
}

Parameter* ParameterManager::Find(const char* id) const {
  if (!id) return nullptr;
  for (const auto& parameter : mParameters)
    if (parameter->Id() == id) return parameter.get();
  return nullptr;
}

} // namespace aax
