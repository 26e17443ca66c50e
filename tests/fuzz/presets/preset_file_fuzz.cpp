// libFuzzer target of the product's ".preset" files: the bytes are a preset
// file of the default system of a plug-in with a declared second system,
// loaded (any document form), then the declared system's current preset as
// the file named it, then both saved back and stepped. Nothing but an
// NException may come out, values stay in range, and nothing is written
// outside the systems' folders.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "multiparams/NMultiParameter.h"
#include "tests/fuzz/FuzzFiles.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Only an NException is swallowed, and the steps after the call still run. Another exception type
// leaves the target and ends the process, which libFuzzer reports as a crash.
template <class Body>
void Tolerate(Body&& body) {
  try {
    body();
  } catch (const NException&) {
  }
}

NString Text(const std::string& text) {
  return NString::FromAnsi(text.c_str());
}

// One Store serves loading and saving, as the context decides the direction. It gives the preset
// file a number and a text to carry.
class SettingModule : public NAudioPlugin {
public:
  SettingModule() : NAudioPlugin(NString("Module")) {}
  void Store(const NStoreContext& context) override {
    context.StoreInt("v", value, 0);
    context.StoreText("t", text, NString());
  }
  int32_t value = 0;
  NString text;
};

class FuzzPresetPlugin : public NModularTemplatePlugin {
public:
  // The order matters: the creator is installed before the multiparameters are created, and the
  // attributes and the "presetid" item are in the definition's root before the calls that read
  // them.
  explicit FuzzPresetPlugin(std::string documents)
      : NModularTemplatePlugin(NPluginDescription{nullptr, NString("Fuzz"), NString()}),
        mDocuments(std::move(documents)) {
    NMultiParameter::InstallCreator();
    CreateMultiParameters(4);
    NPluginDefinition& definition = CreateDefinition();
    NXmlElement& root = definition.GetRoot();
    root.SetAttribute("publicmulti", NVariant(3));
    // Company and name form the product folder below the documents folder. Fixture::system spells
    // out the same "Co/Product", so the two must change together.
    root.SetAttribute("company", NVariant(Text("Co")));
    root.SetAttribute("name", NVariant(Text("Product")));
    definition.ReadProductOptions(*this);
    // The definition holds the addresses of members of this object, so the plug-in must stay where
    // it was built.
    definition.GetStoredModules().push_back({NString("Amp"), &amp, 1});
    definition.GetStoredModules().push_back({NString("Meter"), &meter, 0});
    NXmlElement& system = root.AddSubItem(NString("presetid"));
    system.SetAttribute("name", NVariant(Text("Drive")));
    system.SetAttribute("Modules", NVariant(Text("Drv")));
    system.GetValue() = NVariant(Text("4,2"));
    // The lookup answers with the drive module whatever name it is asked for.
    definition.ReadPresetSystems(4, [this](const NString&) -> NAudioPlugin& { return drive; });
  }

  SettingModule amp;
  SettingModule meter;
  SettingModule drive;

protected:
  // Sends the product's files below the temporary folder instead of the user's documents.
  NString GetDocumentsFolder(bool) override { return Text(mDocuments); }

private:
  std::string mDocuments;
};

struct Fixture {
  Fixture() {
    base = fuzzfiles::MakeTemporaryFolder("npf");
    plugin = new FuzzPresetPlugin(base + "/docs");
    system = base + "/docs/Co/Product";
  }
  // The plug-in goes before its folder. The error code form of remove_all keeps a failed removal
  // from throwing out of the destructor.
  ~Fixture() {
    delete plugin;
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }
  std::string base;
  std::string system;
  FuzzPresetPlugin* plugin; // built once for the process
};

// Everything below base lies in the default system's folder.
void CheckNothingOutside(const Fixture& fixture) {
  for (const auto& entry : fs::recursive_directory_iterator(fixture.base)) {
    const std::string path = entry.path().string();
    // The added slash makes this a match on whole folder names: a sibling "ProductX" does not pass
    // as part of "Product".
    const bool below = path == fixture.system || path.rfind(fixture.system + "/", 0) == 0;
    // Parent folders of the system folder are allowed too: base/docs/Co passes, while
    // base/docs/Other is neither above nor below and aborts.
    const bool above = fixture.system.rfind(path + "/", 0) == 0;
    Check(below || above);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The plug-in outlives a single input, so its module settings carry over to the next. The files
  // and the default system's preset texts are set afresh below.
  static Fixture fixture;
  FuzzPresetPlugin& plugin = *fixture.plugin;
  NPluginDefinition& definition = plugin.Definition();
  const int32_t slot = definition.GetCurrentSlot();
  fs::remove_all(fixture.system);
  // This also creates the system folder itself, which the preset file needs.
  fs::create_directories(fixture.system + "/@Drive");
  fuzzfiles::WriteFile(fixture.system + "/f.preset", data, size);
  // The flag selects the folder text when true and the preset name when false. The empty folder
  // and the name "f" lead to the f.preset just written.
  definition.SetPresetText(true, slot, 0, NString());
  definition.SetPresetText(false, slot, 0, NString("f"));

  Tolerate([&] { plugin.LoadPresetFile(NString()); });
  // Comes second because the first load may have changed which preset is current for Drive.
  Tolerate([&] { plugin.LoadPresetFile(NString("Drive")); });
  for (int32_t i = 0; i < 4; ++i) {
    const double value = plugin.GetMultiParameters()[static_cast<size_t>(i)]->GetValue();
    Check(std::isfinite(value) && value >= 0 && value <= 1);
  }
  for (const char* id : {"", "Drive"}) {
    const NString system = NString::FromAnsi(id);
    const int32_t index = definition.FindPresetSystem(system);
    // Folder and name are what the loads left behind, so the input can influence where the save
    // goes; the check after the loop covers that.
    const NString folder = definition.CopyPresetText(true, slot, index);
    const NString name = definition.CopyPresetText(false, slot, index);
    Tolerate([&] { plugin.SavePresetFile(folder, name, system); });
    // Tolerated separately, so stepping is tried even when the save raised.
    Tolerate([&] { plugin.StepPreset(+1, system); });
  }
  CheckNothingOutside(fixture);
  return 0;
}
