// libFuzzer target of the style settings: the bytes are loaded as a settings
// document, applied to a small style definition (a colour scheme store of
// two schemes at hand), the style read and its settings stored. Nothing may
// come out but NException, the stored settings must compare equal to the
// style, and from the second store on (a missing "ColorScheme" is stored as
// 0 once read) loading and storing them again must give them unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzStyle.h"
#include "core/containers/NException.h"
#include "io/resources/NResourceLibrary.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A definition with the eight font elements and no resources.
std::unique_ptr<NResourceLibrary> Definition() {
  auto library = std::make_unique<NResourceLibrary>();
  NXmlElement& fonts = library->AddSubItem(NString("fonts"));
  for (const char* name : {"normal", "bold", "italic", "small", "large1", "large2", "large3"})
    fonts.AddSubItem(NString::FromAnsi(name)).SetAttribute("height", NVariant(int32_t{11}));
  return library;
}

// The settings the style stores after loading settings and reading.
bool LoadAndStore(fuzzstyle::Style& style, NXmlElement& settings, NXmlElement& stored) {
  style.SetResources(Definition());
  try {
    style.LoadSettings(settings);
    fuzzstyle::HoldResize(style.GetResources());
    style.ReadStyle(nullptr);
  } catch (const NException&) {
    return false;
  }
  style.StoreSettings(stored);
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzstyle::Home home;
  NXmlElement settings;
  if (!LoadFuzzDocument(data, size, settings)) return 0;
  fuzzstyle::Style style;
  NXmlElement stored;
  if (!LoadAndStore(style, settings, stored)) return 0;
  Check(style.IsSameSettings(stored));
  fuzzstyle::Style second, third;
  NXmlElement storedAgain, storedThird;
  Check(LoadAndStore(second, stored, storedAgain));
  Check(second.IsSameSettings(storedAgain));
  Check(LoadAndStore(third, storedAgain, storedThird));
  Check(storedAgain.Compare(storedThird) == 0);
  return 0;
}
