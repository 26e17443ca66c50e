#pragma once
// What the style configuration tests share: a style over NStyle that loads
// as the textured style does (a style file of its folder named by
// "Style", read from one small definition whose fonts are a DejaVu face in
// its resources, then the settings; "Style" stored back), the GUI module of
// the painted-window tests with that style as its current one, windows that
// count their re-stylings, and colour scheme stores in the user folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "controls/PaintedWindowFixture.h"
#include "core/FakeHomeEnvironment.h"
#include "core/events/NEventQueue.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/TestFolder.h"
#include "windows/styles/NStyle.h"

class ConfigStyle : public NStyle {
public:
  void GetDescription(NStyleDescription& description) const override {
    description.kind = 1;
    description.name = NString("ConfigStyle");
  }
  void PaintControl(NWindowControl*, NDrawer&) override {}
  int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 0; }
  NSize GetElementBorder(int32_t, int32_t) override { return {}; }

  // Every style file holds the same definition; only its name is taken.
  void LoadSettings(NXmlElement& settings) override {
    Name = settings.GetAttributeText("Style", NString());
    Loaded.push_back(std::make_unique<NXmlElement>());
    Loaded.back()->Assign(settings);
    std::vector<uint8_t> bytes = Library();
    NMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    LoadResources(stream);
    NStyle::LoadSettings(settings);
  }
  // A new style of the same folder, without settings.
  std::unique_ptr<NStyleBase> Clone() const override {
    auto clone = std::make_unique<ConfigStyle>();
    clone->SetFolder(GetFolder());
    return clone;
  }
  void StoreSettings(NXmlElement& settings) const override {
    NStyle::StoreSettings(settings);
    settings.SetAttribute("Style", NVariant(Name));
  }

  NString Name;
  // Every element the style loaded, as it was given.
  std::vector<std::unique_ptr<NXmlElement>> Loaded;

private:
  static std::vector<uint8_t> Library();
};

// A top-level window of the module that counts how often the window
// manager re-styles it.
class CountingWindow : public NControl {
public:
  using NControl::NControl;
  void Restyle() override { ++restyles; }
  int32_t restyles = 0;
};

class ConfigurationTest : public PaintedWindowTest {
protected:
  void SetUp() override;
  void TearDown() override;

  static void RunPosted() { NEventQueue::ProcessQueue().ExecutePending(); }
  // The style folder holds these style files (empty: only their names count).
  void WriteStyleFiles(const std::vector<std::string>& names);
  // A scheme store of the user folder with these presets.
  static void WriteSchemes(const std::string& storeName, const std::string& presets);
  // Loads settings into the style and reads it, as the module would.
  void LoadStyle(const std::string& settingsXml);
  CountingWindow& MakeCountingWindow();

  TestFolder folder;
  ConfigStyle configStyle;
  NStyleBase* sceneStyle = nullptr;
  std::vector<std::unique_ptr<CountingWindow>> counted;
};

inline std::string Utf8(const NString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i)
    out.push_back(static_cast<char>(text.UnitAt(i)));
  return out;
}
