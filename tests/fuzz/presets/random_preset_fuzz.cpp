// libFuzzer target of the random setting: the bytes are a preset manager's
// store file in any form, and MakeRandomSetting makes two settings from it
// (two seeds) into a target that accepts, then into one that raises.
// Nothing may come out of the call, the loaded setting carries both marks
// and "ActivePreset"/"Edit", the result is never negative, and a target that
// raises gets 0 unless there was nothing to load.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzFiles.h"
#include "core/containers/NException.h"
#include "core/containers/NRandomState.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetDialogs.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetable.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Errors are expected here; the message box would only fill the log.
class QuietDialogs : public NPresetDialogs {
public:
  void ShowError(void*, const NString&) override {}
};

class CheckingTarget : public NPresetable {
public:
  bool LoadPresetInfo(NXmlElement& element) override {
    Check((element.GetFlags() & 3) == 3);
    NXmlElement* active = element.FindSubItem(NString("ActivePreset"));
    Check(active != nullptr && active->HasAttribute(NXmlKey("Edit")));
    if (raise) NException::Raise("Refused.");
    return true;
  }
  bool raise = false;
};

const std::string& StorePath() {
  static const std::string path =
      fuzzfiles::MakeTemporaryFolder("random_preset") + "/store.presets";
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietDialogs dialogs;
  NPresetDialogs::Install(&dialogs);
  fuzzfiles::WriteFile(StorePath(), data, size);
  for (const bool raise : {false, true}) {
    CheckingTarget target;
    target.raise = raise;
    NPresetManager manager;
    manager.SetTarget(&target, NString("random"), nullptr, NString::FromAnsi(StorePath().c_str()));
    for (const uint64_t seed : {uint64_t{size}, uint64_t{0x5DEECE66D}}) {
      NRandomState::Seed(seed);
      const int32_t result = manager.MakeRandomSetting();
      Check(result >= 0);
      // A refusal returns 0; only fewer than two presets load nothing.
      if (raise) Check(result <= 1);
    }
  }
  return 0;
}
