// libFuzzer target of the parameters' stores: the bytes are loaded as a
// document, and one parameter of each class reads its stored value from the
// root, in both key forms, with and without force. Every value must end
// inside its range, and a save (as NBX) and reload must give it back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "../params/FakeModulation.h"
#include "FuzzDocument.h"
#include "io/NMemoryStream.h"
#include "io/NStoreContext.h"
#include "io/NXmlElement.h"
#include "params/NBoolParameter.h"
#include "params/NParameterDouble.h"
#include "params/NParameterInt.h"
#include "params/NParameterList.h"

namespace {

const char* const kItems[] = {"Sine", "Saw", "Square"};
const char* const* kTable = kItems;

// One parameter of each class, declared as a module would.
struct Parameters {
  NParameterInt integer{-5, 100, 0};
  NParameterList list;
  NBoolParameter flag;
  NDecibelGainParameter gain{-60.0, 12.0};
  NDecibelParameterMaxText maxText{-60.0, 0.0};
  NPercentParameter percent{0.0, 1.0};
  NTimeParameter time{0.0, 2.0};
  NParameterTimeMinTextSqrt peak;
  NParameterFrequencyMinTextLog low{20.0, 20000.0, "Off"};
  NParameterFrequencyMaxTextLog high{20.0, 20000.0, "Off"};
  NVolumeGainParameter volume{0.0, 2.0};
  NRatioParameter ratio{0.0, 20.0};

  Parameters() {
    integer.Declare(nullptr, "Voices", "Voices 2", "", 4);
    list.GetValue().SetItems(&kTable, 3);
    RegisterListParameter(list, nullptr, "Shape", "Shape", "", 1);
    RegisterSwitchParameter(flag, nullptr, "On", "On", "", true, 0, false);
    NParameterDouble* const all[] = {&gain, &maxText, &percent, &time, &peak,
                                     &low,  &high,    &volume,  &ratio};
    const char* const names[] = {"Gain 1", "Max",  "Mix", "Time", "Peak",
                                 "Low",    "High", "Vol", "Ratio"};
    for (int i = 0; i < 9; ++i) {
      all[i]->Declare(nullptr, NString::FromAnsi(names[i]), NString::FromAnsi(names[i]), "");
      all[i]->SetModulation(std::make_unique<FakeModulation>());
    }
  }
  NParameterDouble* Doubles(int i) {
    NParameterDouble* const all[] = {&gain, &maxText, &percent, &time, &peak,
                                     &low,  &high,    &volume,  &ratio};
    return all[i];
  }
  void Store(const NStoreContext& context, bool force) {
    integer.Store(context, force);
    list.Store(context, force);
    flag.Store(context, force);
    for (int i = 0; i < 9; ++i)
      Doubles(i)->Store(context, force);
  }
};

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckRanges(Parameters& p) {
  const NValueInt& integer = p.integer.GetValue();
  Check(integer.GetValue() >= integer.GetMin() && integer.GetValue() <= integer.GetMax());
  Check(p.list.GetValue().GetIndex() >= 0 && p.list.GetValue().GetIndex() < 3);
  for (int i = 0; i < 9; ++i) {
    const NValueRanged<double>& value = p.Doubles(i)->Value();
    Check(value.GetValue() >= value.GetMin() && value.GetValue() <= value.GetMax());
  }
}

// The log10 frequencies snap within 0.0001 of a bound; the others come back
// as they were (or within 1e-10 of a default that was not written).
bool Close(double a, double b) {
  return std::abs(a - b) <= 1e-4 + 1e-9 * std::abs(a);
}

void CheckSame(Parameters& a, Parameters& b) {
  Check(a.integer.GetValue().GetValue() == b.integer.GetValue().GetValue());
  Check(a.list.GetValue().GetIndex() == b.list.GetValue().GetIndex());
  Check(a.flag.GetState() == b.flag.GetState());
  for (int i = 0; i < 9; ++i)
    Check(Close(a.Doubles(i)->Value().GetValue(), b.Doubles(i)->Value().GetValue()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;

  Parameters parameters;
  for (uint32_t flags : {0u, uint32_t{NStoreContext::kHashKeys}})
    for (bool force : {false, true}) {
      parameters.Store(NStoreContext{flags, &root}, force);
      CheckRanges(parameters);
    }

  NXmlElement saved("saved");
  parameters.Store(NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &saved}, false);
  NMemoryStream bytes;
  saved.SaveNBX(bytes, true);
  bytes.Seek(0, NStream::kFromStart);
  NXmlElement reloaded;
  reloaded.Load(bytes);
  Parameters back;
  back.Store(NStoreContext{NStoreContext::kHashKeys, &reloaded}, false);
  CheckSame(parameters, back);
  return 0;
}
