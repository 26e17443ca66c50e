#pragma once
// Controls of a GUI module whose window system photographs every window as
// a pattern of its pixel positions, an export over a memory stream with its
// images folder in a private folder, and controls that export a chosen help
// element.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/ControlFixture.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/TestFolder.h"
#include "markup/export/NManualExport.h"

// The colour a photographed window shows at (x, y), opaque.
inline uint32_t PatternAt(int32_t x, int32_t y) {
  return 0xFF000000u | (uint32_t(x & 0xFF) << 16) | (uint32_t(y & 0xFF) << 8) |
         uint32_t(((x >> 8) + (y >> 8) * 16) & 0xFF);
}

// Screenshots are the window's size, painted with PatternAt.
class PhotographingWindowSystem : public RecordingWindowSystem {
public:
  bool GetScreenShot(NWindowControl* control, NBitmap& bitmap) override {
    ++shots;
    bitmap.SetSize(control->GetWidth(), control->GetHeight());
    for (int32_t y = 0; y < bitmap.Height; ++y)
      for (int32_t x = 0; x < bitmap.Width; ++x) *bitmap.Pixel(x, y) = PatternAt(x, y);
    return true;
  }
  int32_t shots = 0;
};

// A control whose help element is written by exportHelp (besides its Help),
// and whose Notify runs notify.
class DocumentedControl : public NControl {
public:
  DocumentedControl(NControl* parent, const char* name)
      : NControl(parent, NString::FromAnsi(name)) {}
  void ExportHelp(NXmlElement& element) override {
    NControl::ExportHelp(element);
    if (exportHelp) exportHelp(element);
  }
  void Notify(NManualExporter& exporter) override {
    if (notify) notify(exporter);
  }
  std::function<void(NXmlElement&)> exportHelp;
  std::function<void(NManualExporter&)> notify;
};

// exportHelp of a control of type name: "controlname", "control" and the
// usage lines.
inline std::function<void(NXmlElement&)> ControlType(const char* name, const char* description,
                                                     std::vector<const char*> usage = {}) {
  return [=](NXmlElement& element) {
    element.SetAttribute(NXmlKey("controlname"), NVariant(NString::FromAnsi(name)));
    element.SetAttribute(NXmlKey("control"), NVariant(NString::FromAnsi(description)));
    for (const char* line : usage)
      element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(line));
  };
}

class ManualTest : public GuiSettingsTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<PhotographingWindowSystem>();
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    module->InitializeGui(nullptr, new FakeStyle(log), std::move(given));
    root = dynamic_cast<NControl*>(module->GetRootControl());
    ASSERT_NE(root, nullptr);
    std::filesystem::create_directory(ImagesPath());
    exporter = std::make_unique<NManualExport>(output, ToText(ImagesPath()));
  }
  void TearDown() override {
    DocumentationMode() = 0;
    exporter.reset();
    // Newest first: a sub-window names its owner until it goes.
    while (!windows.empty()) windows.pop_back();
    module.reset();
    GuiSettingsTest::TearDown();
  }

  // A shown window of the module of that size and style element.
  NControl& MakeWindow(const char* name, NSize size = {200, 100}, int32_t element = 2) {
    windows.push_back(std::make_unique<DocumentedControl>(root, name));
    NControl& window = *windows.back();
    window.Size = size;
    window.StyleElement = element;
    window.VisibleRect = window.ClientRect = {0, 0, size.Width - 1, size.Height - 1};
    return window;
  }
  // A child at pos of size, placed as the placement pass would.
  static DocumentedControl& MakeChild(NControl& parent, const char* name, NPoint pos = {},
                                      NSize size = {10, 10}, int32_t element = 7,
                                      const char* help = "") {
    auto& child = *new DocumentedControl(&parent, name);
    child.Pos = pos;
    child.Size = size;
    child.StyleElement = element;
    child.TotalPos = {parent.TotalPos.X + pos.X, parent.TotalPos.Y + pos.Y};
    child.VisibleRect = child.ClientRect = {0, 0, size.Width - 1, size.Height - 1};
    child.Help = ToText(help);
    return child;
  }
  // The window's screenshot becomes the export's.
  void Photograph(NControl& window) {
    system->GetScreenShot(&window, shot);
    exporter->Screenshot = &shot;
  }
  // What the export wrote, as UTF-8.
  std::string Written() {
    return std::string(reinterpret_cast<const char*>(output.GetData()),
                       static_cast<size_t>(output.GetSize()));
  }
  std::string ImagesPath() const { return folder / "images"; }

  std::vector<std::string> log;
  PhotographingWindowSystem* system = nullptr;
  std::unique_ptr<NWindowsModule> module;
  NControl* root = nullptr;
  std::vector<std::unique_ptr<NControl>> windows;
  TestFolder folder;
  NMemoryStream output;
  NBitmap shot;
  std::unique_ptr<NManualExport> exporter;
};
