#pragma once
// A product plug-in over a documents folder of its own: four multiparameters
// (the first three public), two hosted modules ("Amp" in presets, "Meter" in
// the state only) and a declared preset system "Drive" holding
// multiparameter 4 and a third module "Drv".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestText.h"
#include "io/TestFolder.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "multiparams/NMultiParameter.h"
#include "plugin/children/NPluginChildCreators.h"
#include "presets/PresetDialogScript.h"
#include "presets/PresetStoreFixture.h"

namespace presetfiles {

inline NString Text(const std::string& text) {
  return NString::FromAnsi(text.c_str());
}

// A module with one stored setting "v".
class SettingModule : public NAudioPlugin {
public:
  explicit SettingModule(const char* name) : NAudioPlugin(NString::FromAnsi(name)) {}
  void Store(const NStoreContext& context) override { context.StoreInt("v", value, 0); }
  int32_t value = 0;
};

class PresetPlugin : public NModularTemplatePlugin {
public:
  // documents is the user's documents folder; shared the one of all users
  // (the same when empty).
  explicit PresetPlugin(std::string documents, std::string shared = "", bool declared = true)
      : NModularTemplatePlugin(NPluginDescription{nullptr, NString("Test"), NString()}),
        mDocuments(std::move(documents)), mShared(shared.empty() ? mDocuments : shared) {
    NMultiParameter::InstallCreator();
    CreateMultiParameters(4);
    PluginChildCreators().multiParameter = nullptr;
    NPluginDefinition& definition = CreateDefinition();
    NXmlElement& root = definition.GetRoot();
    root.SetAttribute("publicmulti", NVariant(3));
    root.SetAttribute("company", NVariant(Text("Test Co")));
    root.SetAttribute("name", NVariant(Text("Product")));
    definition.ReadProductOptions(*this);
    definition.GetStoredModules().push_back({NString("Amp"), &amp, 1});
    definition.GetStoredModules().push_back({NString("Meter"), &meter, 0});
    if (declared) {
      NXmlElement& system = root.AddSubItem(NString("presetid"));
      system.SetAttribute("name", NVariant(Text("Drive")));
      system.SetAttribute("Modules", NVariant(Text("Drv")));
      system.GetValue() = NVariant(Text("4"));
      definition.ReadPresetSystems(4, [this](const NString&) -> NAudioPlugin& { return drive; });
    }
    UpdateABButtons();
  }

  NMultiParameter& Multi(int32_t i) {
    return static_cast<NMultiParameter&>(*GetMultiParameters()[static_cast<size_t>(i)]);
  }
  double Value(int32_t i) { return Multi(i).GetValue(); }
  void Set(int32_t i, double value) { Multi(i).LoadValue(value); }
  // A system's current folder and name in the current slot.
  const NString Folder(int32_t system = 0) { return CurrentText(true, system); }
  const NString Name(int32_t system = 0) { return CurrentText(false, system); }
  void SetFolder(const NString& folder, int32_t system = 0) {
    SetCurrentText(true, system, folder);
  }
  void SetName(const NString& name, int32_t system = 0) { SetCurrentText(false, system, name); }
  // The default system's folder and a declared system's.
  std::string SystemFolder() const { return mDocuments + "/TestCo/Product"; }
  std::string DriveFolder() const { return SystemFolder() + "/@Drive"; }

  SettingModule amp{"Amp"};
  SettingModule meter{"Meter"};
  SettingModule drive{"Drv"};

protected:
  NString GetDocumentsFolder(bool shared) override { return Text(shared ? mShared : mDocuments); }

private:
  NString CurrentText(bool folder, int32_t system) {
    return Definition().CopyPresetText(folder, Definition().GetCurrentSlot(), system);
  }
  void SetCurrentText(bool folder, int32_t system, const NString& text) {
    Definition().SetPresetText(folder, Definition().GetCurrentSlot(), system, text);
  }

  std::string mDocuments;
  std::string mShared;
};

// Writes a preset file below the folder; single quotes stand for double.
inline void WritePreset(const std::string& folder, const std::string& relative, std::string xml) {
  for (char& c : xml)
    if (c == '\'') c = '"';
  const std::filesystem::path path = std::filesystem::path(folder) / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << xml;
}

// An attribute of the document in a file.
inline std::string StoredAttribute(const std::string& path, const char* key) {
  NXmlElement root;
  root.LoadFromFile(Text(path));
  return Attribute(root, key);
}

// A preset whose first multiparameter sits at value.
inline std::string PresetAt(double value) {
  return "<preset 1='" + std::to_string(value) + "'/>";
}

} // namespace presetfiles
