// libFuzzer target of the value objects' settings and stored values: the
// bytes are loaded as a document, and one value of each class reads its
// description and then its stored value from the root, then is shown, stepped
// and moved. No input may crash, and every variable must end inside its range
// (at min when min is above max).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/fuzz/FuzzDocument.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/modulation/NModulatorParameters.h"
#include "params/kinds/NOneBasedInt.h"
#include "params/sets/NPitchShiftParameters.h"
#include "params/kinds/NTempoValue.h"
#include "params/units/NValueBipolarPercent.h"
#include "params/values/NValueBool.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueDoubleMaxText.h"
#include "params/values/NValueFineStep.h"
#include "params/values/NValueFloat.h"
#include "params/units/NValueFrequency.h"
#include "params/units/NValueGain.h"
#include "params/values/NValueInt.h"
#include "params/values/NValueKeywordList.h"
#include "params/values/NValueList.h"
#include "params/units/NValueLogFrequency.h"
#include "params/units/NValueMIDINote.h"
#include "params/units/NValueModulationDepth.h"
#include "params/units/NValuePercent.h"
#include "params/units/NValuePowerOfTwo.h"
#include "params/units/NValueQuarticScale.h"
#include "params/units/NValueRatio.h"
#include "params/units/NValueTime.h"

namespace {

const char* const kItems[] = {"One", "Two", "Three"};
// SetItems is handed the address of a pointer to the table. &kItems would be a pointer to an array
// and would not convert, hence this separate named pointer.
const char* const* kTable = kItems;

// A reversed range admits a single value, its min: with min 10 and max 3, 10 passes and 5 fails.
template <class T>
bool InRange(T value, T min, T max) {
  // The NaN test is compiled for floating types only. A NaN bound compares false with everything,
  // so without this exit a value could never pass.
  if constexpr (!std::is_integral_v<T>)
    if (std::isnan(min) || std::isnan(max)) return true; // no range to be inside
  if (min > max) return value == min;
  // A NaN value between ordinary bounds fails both comparisons and so counts as out of range.
  return value >= min && value <= max;
}

// The bounds are asked from the value at the time of the check, so a range that the document
// changed is the one that counts, not the constructor's.
template <class T>
void CheckRange(const NValueRanged<T>& value) {
  if (!InRange(value.GetValue(), value.GetMin(), value.GetMax())) std::abort();
}

// An empty list must report index 0. Otherwise the index must name an item: with three items 0 to
// 2 pass, while -1 and 3 abort.
void CheckIndex(const NValueList& list) {
  const int32_t count = list.GetItemCount();
  const int32_t index = list.GetIndex();
  if (count <= 0 ? index != 0 : index < 0 || index >= count) std::abort();
}

// Every text and position path a control or host could take after a load.
void Exercise(NValue& value, NXmlElement& root) {
  // The description is read before the stored value, so the stored value meets the range or items
  // the document has just set.
  value.ReadSettings(root);
  value.Store(NStoreContext{0, &root});
  // This text is kept and used again further down, after the value has been changed by other
  // steps.
  NString text = value.GetValueText();
  value.SetValueText(text);
  value.SetText(value.GetText());
  value.GetDisplayText(value.GetNormalized());
  // The document can supply its own display text; without a "text" attribute the value's own text
  // is parsed instead.
  value.ParseDisplayText(root.GetAttributeText("text", text));
  // The results of these getters are dropped: the calls only have to return.
  value.GetQuantizedNormalized();
  value.GetNormalizedOrigin();
  // Half the count picks a middle item, 1 of 3, and gives 0 when there are no items.
  value.GetItemCaption(value.GetItemCount() / 2);
  value.Step(3, 5);
  value.StepFine(-9);
  // The parsed text goes in as a position without being limited here, so SetNormalized has to cope
  // with whatever the parser returns.
  value.SetNormalized(value.ParseDisplayText(text));
  // The last entry, 2, lies above the normalized range of 0 to 1 on purpose. The converted block
  // is not checked.
  float block[4] = {0.f, 0.3f, 1.f, 2.f};
  value.DenormalizeBlockFloat(block, 4);
  NXmlElement written("written");
  // Writing goes to a scratch element, because root is read again by the values that follow and
  // must keep the document's content.
  value.Store(NStoreContext{NStoreContext::kWrite, &written});
}

} // namespace

// All values are built anew for each input, so none carries a range or value over from the last
// one. They all read the same root, so one attribute in the document can reach many classes at
// once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;

  // The arguments are the starting value, then min and max. The document may replace the range
  // later.
  NValueInt integer(NValueRef<int32_t>(0), 0, 10);
  NValueDouble decimal(NValueRef<double>(0.5), 0, 1);
  NValuePercent percent(NValueRef<double>(0), -1, 1);
  NValueGain gain(NValueRef<double>(1), 0, 2);
  NValueRatio ratio(NValueRef<double>(4), 0, 20);
  NValueDoubleMaxText maxText(NValueRef<double>(0), -60, 0, "Off");
  NValueFineStep fineStep(NValueRef<double>(0), 0, 100);
  NValueTime time(NValueRef<double>(0.1), 0, 2);
  // Braces are needed where the argument is an empty NValueRef<double>(): with parentheses the
  // line would declare a function instead of a variable.
  NValueTimeMinText timeMinText{NValueRef<double>()};
  NValueTimeMinTextSqrt timeSqrt{NValueRef<double>()};
  NValueFrequency frequency(NValueRef<double>(1000), 20, 20000);
  NValueFrequencyMinText frequencyMinText(NValueRef<double>(20), 20, 20000, "Off");
  NValueFrequencyMaxText frequencyMaxText(NValueRef<double>(20000), 20, 20000, "Off");
  NValueBool flag{NValueRef<int8_t>()};
  NValuePowerOfTwo power(NValueRef<int32_t>(0), 0, 3);
  NValueMIDINote note(NValueRef<int32_t>(-1), -1, 127);
  NValueBipolarPercent bipolar(NValueRef<double>(0), -1, 1);
  NValueModulationDepth depth(NValueRef<double>(0.5), 0, 1);
  NValueQuarticScale quartic{NValueRef<double>()};
  NValueLogFrequency logFrequency{NValueRef<double>()};
  NValuePitch pitch(NValueRef<double>(0), -12, 12);
  NTempoValue tempo(NValueRef<double>(120), 10, 3200);
  NTempoOffValue tempoOff(NValueRef<double>(10), 10, 3200, "Off");
  NArpTempoValue arpTempo(NValueRef<double>(10), 10, 3200, "Off");
  NValuePhase phase(NValueRef<double>(0), 0, 1);
  NValueLevel level(NValueRef<double>(1), 0, 1);
  NOneBasedIntValue oneBased(NValueRef<int32_t>(0), 0, 15);
  NValueFloat single(NValueRef<float>(0.5f), -1, 1);
  NValueList list{NValueRef<int32_t>(0)};
  list.SetItems(&kTable, 3);
  NValueKeywordList detection(NValueKeywordList::TunerDetectionMethods(), NValueRef<int32_t>(0));
  NValueKeywordList analysis(NValueKeywordList::HarmonicsAnalysisMethods(), NValueRef<int32_t>(0));
  NValueKeywordList priority(NValueKeywordList::ThreadPriorities(), NValueRef<int32_t>(3));

  // The pointers to the common base let one loop handle all these classes. The quartic value is
  // not listed, as it gets its own check against fixed bounds at the end.
  NValueRanged<double>* const doubles[] = {&decimal,
                                           &percent,
                                           &gain,
                                           &ratio,
                                           &maxText,
                                           &fineStep,
                                           &time,
                                           &timeMinText,
                                           &timeSqrt,
                                           &frequency,
                                           &frequencyMinText,
                                           &frequencyMaxText,
                                           &bipolar,
                                           &depth,
                                           &logFrequency,
                                           &pitch,
                                           &tempo,
                                           &tempoOff,
                                           &arpTempo,
                                           &phase,
                                           &level};
  NValueRanged<int32_t>* const integers[] = {&integer, &power, &note, &oneBased};
  NValueList* const lists[] = {&list, &detection, &analysis, &priority};

  for (NValueRanged<double>* value : doubles) {
    Exercise(*value, root);
    // The check follows the whole exercise, so a value that left its range in an early step and
    // came back is not noticed.
    CheckRange(*value);
  }
  for (NValueRanged<int32_t>* value : integers) {
    Exercise(*value, root);
    CheckRange(*value);
  }
  // The flag and the single-precision value rest on other number types than the two arrays, so
  // they are handled one by one.
  Exercise(flag, root);
  CheckRange(flag);
  Exercise(single, root);
  CheckRange(single);
  // A tapped period of any length keeps the tempo and frequency in range.
  const double period = root.GetAttributeText("period", NString()).ToDouble();
  // Both values have already been through Exercise, so the period is applied to the ranges the
  // document left them with. The number is passed on as parsed, zero or negative included.
  tempo.SetFromPeriod(period);
  logFrequency.SetFromPeriod(period);
  CheckRange(tempo);
  CheckRange(logFrequency);
  for (NValueList* value : lists) {
    Exercise(*value, root);
    // A list is judged by its item count and not by a min and max.
    CheckIndex(*value);
  }
  // The quartic scale takes typed texts without validation, limited to 0..1.
  Exercise(quartic, root);
  // Unlike in Exercise, a missing attribute gives an empty text here, not the value's own.
  quartic.SetValueText(root.GetAttributeText("text", NString()));
  // The bounds are written out instead of asked from the value, so settings in the document cannot
  // widen them. A result of 1.5 or NaN aborts.
  if (!InRange(quartic.GetValue(), 0.0, 1.0)) std::abort();
  return 0;
}
