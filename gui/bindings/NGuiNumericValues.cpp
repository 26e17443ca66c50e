/*
 * Maps the type names of numeric values in a GUI description to functions that build them. A
 * creator hands a fresh variable, and a starting range where the type takes one, to Read, which
 * constructs the value, reads the element's settings into it and gives ownership to the caller.
 * The lambdas capture nothing, so calls share no state and two elements of the same type get
 * separate values.
 */
#include "gui/bindings/NGuiNumericValues.h"

#include <memory>
#include <utility>

#include "gui/descriptions/NGuiDescriptionType.h"
#include "gui/bindings/NGuiStepValue.h"
#include "gui/bindings/NValueInt16.h"
#include "gui/bindings/NValueInt64.h"
#include "gui/bindings/NValueLinearFrequency.h"
#include "params/sets/NPitchShiftParameters.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueFloat.h"
#include "params/units/NValueFrequency.h"
#include "params/values/NValueInt.h"
#include "params/units/NValueLinearTime.h"
#include "params/units/NValueLogFrequency.h"
#include "params/units/NValuePanorama.h"
#include "params/units/NValuePercent.h"
#include "params/units/NValueVolume.h"

namespace {

// Value has to derive from NValue, because the pointer to it converts to the base on return. The
// arguments reach its constructor as given, so a table row alone decides the starting range.
template <class Value, class... Arguments>
std::unique_ptr<NValue> Read(NXmlElement& element, Arguments&&... arguments) {
  auto value = std::make_unique<Value>(std::forward<Arguments>(arguments)...);
  // Must follow construction: an attribute the element lacks then leaves the starting state in
  // place. The call sees the concrete type, so "stepdouble" also reads its "step".
  value->ReadSettings(element);
  return value;
}

} // namespace

// Every variable is the value's own, given its initial value.
const NValueTypeCreator kNumericValueCreators[kNumericValueTypeCount] = {
    // "int32" shares this creator.
    {"int", [](NXmlElement& e) { return Read<NValueInt>(e, NValueRef<int32_t>(0), 0, 1); }},
    {"int64", [](NXmlElement& e) { return Read<NValueInt64>(e, NValueRef<int64_t>(0), 0, 1); }},
    {"int16", [](NXmlElement& e) { return Read<NValueInt16>(e, NValueRef<int16_t>(0), 0, 1); }},
    {"float", [](NXmlElement& e) { return Read<NValueFloat>(e, NValueRef<float>(0), 0.0f, 1.0f); }},
    {"double",
     [](NXmlElement& e) { return Read<NValueDouble>(e, NValueRef<double>(0), 0.0, 1.0); }},
    {"stepdouble",
     [](NXmlElement& e) { return Read<NGuiStepValue>(e, NValueRef<double>(0), 0.0, 1.0, 0.01); }},
    {"percents",
     [](NXmlElement& e) { return Read<NValuePercent>(e, NValueRef<double>(0), 0.0, 1.0); }},
    {"signalgeneratorshape",
     [](NXmlElement& e) { return Read<NGuiShapeValue>(e, NValueRef<double>(5)); }},
    // The variable's 0 becomes the default and is clamped to 20 Hz.
    {"frequency",
     [](NXmlElement& e) { return Read<NValueFrequency>(e, NValueRef<double>(0), 20.0, 20000.0); }},
    // 440 Hz, 20 Hz .. 20 kHz as log10.
    {"frequencylog",
     [](NXmlElement& e) { return Read<NValueLogFrequency>(e, NValueRef<double>()); }},
    {"frequencylinear",
     [](NXmlElement& e) {
       // 1000 lies inside the range, and on the linear travel it sits near the bottom, at (1000 -
       // 20) / 19980, about 0.049.
       return Read<NValueLinearFrequency>(e, NValueRef<double>(1000), 20.0, 20000.0);
     }},
    {"volume",
     [](NXmlElement& e) { return Read<NValueVolume>(e, NValueRef<double>(1), 0.0, 1.0); }},
    {"panorama", [](NXmlElement& e) { return Read<NValuePanorama>(e, NValueRef<double>(0)); }},
    {"pitch",
     [](NXmlElement& e) { return Read<NValuePitch>(e, NValueRef<double>(0), -12.0, 12.0); }},
    {"timems",
     [](NXmlElement& e) { return Read<NValueLinearTime>(e, NValueRef<double>(1), 0.0, 1.0); }},
};
