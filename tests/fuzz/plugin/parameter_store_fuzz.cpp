// libFuzzer target of the parameters' stores: the bytes are loaded as a
// document, and one parameter of each class reads its stored value from the
// root, in both key forms, with and without force; then the typed keys of a
// settings reader and the typed parameter stores read it. Every value must
// end inside its range (a keyword inside its list), and a save (as NBX) and
// reload must give it back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/params/FakeModulation.h"
#include "tests/fuzz/FuzzDocument.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterInt.h"
#include "params/parameters/NParameterList.h"
#include "params/kinds/NPercentParameterFloat.h"
#include "text/strings/NSettingsKeywords.h"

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
  NPercentParameterFloat single;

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
    single.Declare(nullptr, "Step 1", "Step 1", "");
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
    single.Store(context, force);
  }
};

// A settings reader with one key of each kind and the typed parameter stores.
struct Settings {
  bool on = false;
  int32_t count = 3;
  double level = 0.5;
  NString name = NString("Default");
  int32_t corner = 1;
  int32_t placement = 0;
  uint32_t colour = 0xFF000000;
  NBoolParameter bypass;
  NParameterInt voices{0, 16, 4};
  NPercentParameter mix{0.0, 1.0};

  void Store(const NStoreContext& context) {
    context.StoreBool("On", on, false);
    context.StoreInt("Count", count, 3);
    context.StoreDouble("Level", level, 0.5);
    context.StoreText("Name", name, NString("Default"));
    context.StoreKeyword("cornertype", corner, 1, kCornerTypeKeywords);
    context.StoreKeyword("alignment", placement, 0, kPlacementKeywords);
    context.StoreColor("Colour", colour, 0xFF000000);
    bypass.StoreValue(context, "Bypass", false);
    voices.StoreValue(context, "Voices", 4);
    mix.StoreValue(context, "Mix", 0.25);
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
  const NValueFloat& single = p.single.GetValue();
  Check(single.GetValue() >= single.GetMin() && single.GetValue() <= single.GetMax());
  Check(p.single.GetProcessingValue() == single.GetValue());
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
  Check(Close(a.single.GetValue().GetValue(), b.single.GetValue().GetValue()));
}

void CheckSettings(const Settings& s) {
  Check(s.corner >= 0 && s.corner < kCornerTypeKeywords.count);
  Check(s.placement >= 0 && s.placement < kPlacementKeywords.count);
  const NValueRanged<double>& mix = s.mix.GetValue();
  Check(mix.GetValue() >= 0 && mix.GetValue() <= 1);
}

// What the typed keys read back after a write: the same, or (a double) within
// the 1e-10 of a default that was not written; a text differing from its
// default only in case reads the default.
void CheckSameSettings(const Settings& a, const Settings& b) {
  Check(a.on == b.on && a.count == b.count && a.corner == b.corner && a.placement == b.placement &&
        a.colour == b.colour);
  Check(a.level == b.level || (std::isnan(a.level) && std::isnan(b.level)) ||
        std::abs(a.level - b.level) < 1e-10);
  Check(a.name.Length() == b.name.Length() &&
        a.name.CompareSubNoCase(0, b.name, 0, a.name.Length()) == 0);
  Check(a.bypass.GetState() == b.bypass.GetState());
  Check(a.voices.GetValue().GetValue() == b.voices.GetValue().GetValue());
  Check(Close(a.mix.GetValue().GetValue(), b.mix.GetValue().GetValue()));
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

  Settings settings;
  settings.Store(NStoreContext{0, &root});
  CheckSettings(settings);
  NXmlElement written("written");
  settings.Store(NStoreContext{NStoreContext::kWrite, &written});
  NMemoryStream settingsBytes;
  written.SaveNBX(settingsBytes, true);
  settingsBytes.Seek(0, NStream::kFromStart);
  NXmlElement settingsBack;
  settingsBack.Load(settingsBytes);
  Settings again;
  again.Store(NStoreContext{0, &settingsBack});
  CheckSameSettings(settings, again);
  return 0;
}
