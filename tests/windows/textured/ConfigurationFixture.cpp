/*
 * Builds a small style definition in memory for ConfigStyle to read, and makes that style the
 * module's current one for the length of a test. SetUp has to run before LoadStyle, because it
 * gives the style its folder and owner. TearDown puts the earlier style back and deletes the
 * scheme stores from the user folder, so one test's presets do not reach the next.
 */
#include "ConfigurationFixture.h"

#include "core/containers/NException.h"

namespace {

// Least significant byte first, whatever the machine's own order: 0x01020304 is appended as 04 03
// 02 01.
void AppendWord32(std::vector<uint8_t>& out, uint32_t word) {
  for (int32_t i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

std::vector<uint8_t> ConfigStyle::Library() {
  // Static, so the font is read from disk on the first call and reused by later ones.
  static const std::vector<uint8_t> font =
      ReadFile(std::string(FONT_SOURCE_FOLDER) + "/DejaVuSans.ttf");
  std::string fonts;
  for (const char* name : {"normal", "bold", "italic", "small", "large1", "large2", "large3"})
    fonts += std::string("<") + name + " id=\"font\" height=\"11\"/>";
  const std::string index = "<style><fonts>" + fonts +
                            "</fonts><resources><resource id=\"font\" "
                            "offset=\"0\" size=\"" +
                            std::to_string(font.size()) + "\"/></resources></style>";
  std::vector<uint8_t> out;
  // The two lengths follow the leading zero word in the order of the data after them: index, then
  // font.
  AppendWord32(out, 0);
  AppendWord32(out, static_cast<uint32_t>(index.size()));
  AppendWord32(out, static_cast<uint32_t>(font.size()));
  out.insert(out.end(), index.begin(), index.end());
  out.insert(out.end(), font.begin(), font.end());
  return out;
}

void ConfigurationTest::SetUp() {
  PaintedWindowTest::SetUp();
  std::filesystem::create_directories(FakeHomeEnvironment::gUser);
  configStyle.SetFolder(NString::FromAnsi((folder / "").c_str()));
  sceneStyle = module->CurrentStyle;
  module->CurrentStyle = &configStyle;
  configStyle.SetOwner(module.get());
}

void ConfigurationTest::TearDown() {
  // Events still queued run while the windows they may refer to exist; clearing the windows first
  // would leave such events without their targets.
  RunPosted();
  counted.clear();
  windows.clear();
  module->CurrentStyle = sceneStyle;
  for (const auto& entry : std::filesystem::directory_iterator(FakeHomeEnvironment::gUser))
    if (entry.path().extension() == ".presets") std::filesystem::remove(entry.path());
  PaintedWindowTest::TearDown();
}

void ConfigurationTest::WriteStyleFiles(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    std::ofstream(folder / (name + ".nstyle")) << "";
}

void ConfigurationTest::WriteSchemes(const std::string& storeName, const std::string& presets) {
  std::ofstream(FakeHomeEnvironment::gUser + "/" + storeName + ".presets")
      << "<" << storeName << "presets>" << presets << "</" << storeName << "presets>";
}

void ConfigurationTest::LoadStyle(const std::string& settingsXml) {
  std::string text = settingsXml;
  NMemoryStream stream;
  stream.Attach(reinterpret_cast<uint8_t*>(text.data()), static_cast<int64_t>(text.size()));
  NXmlElement settings;
  settings.ParseXML(stream);
  configStyle.LoadSettings(settings);
  configStyle.ReadStyle(module.get());
  // Drops the record of this initial load, so that a test finds in Loaded just the elements that
  // came after it.
  configStyle.Loaded.clear();
}

CountingWindow& ConfigurationTest::MakeCountingWindow() {
  counted.push_back(std::make_unique<CountingWindow>(root, NString("Window")));
  // The reference stays valid when more windows are added, since a growing vector moves the
  // unique_ptrs and not the windows.
  CountingWindow& window = *counted.back();
  window.autosavestate = window.movetoscreencenter = false;
  window.CreateWindow(nullptr, NString("Window"), true, {}, {}, false);
  return window;
}
