#pragma once
// The font tests run in one fake home whose global "Fonts" folder holds
// copies of three DejaVu fonts, so the system font list is exactly those:
// "DejaVu Sans Book" (regular), "DejaVu Sans" (bold) and "DejaVu Serif Book".
// The font library is started for the whole program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/FakeHomeEnvironment.h"
#include "graphics/fonts/NFont.h"
#include "io/TestFolder.h"

class FontEnvironment : public FakeHomeEnvironment {
public:
  static constexpr const char* kFonts[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                           "DejaVuSerif.ttf"};

  void SetUp() override {
    FakeHomeEnvironment::SetUp();
    NFont::InitializeLibrary();
    RestoreFonts();
  }
  void TearDown() override {
    NFont::ShutdownLibrary();
    FakeHomeEnvironment::TearDown();
  }

  static std::string FontsFolder() { return gGlobal + "/Fonts"; }
  static std::string CachePath() { return gUser + "/SystemFonts11all.cache"; }
  static std::string SourceFont(const std::string& name) {
    return std::string(FONT_SOURCE_FOLDER) + "/" + name;
  }
  // The three fonts, no cache file, the list scanned anew.
  static void RestoreFonts() {
    std::filesystem::remove_all(FontsFolder());
    std::filesystem::create_directories(FontsFolder());
    for (const char* name : kFonts)
      std::filesystem::copy_file(SourceFont(name), FontsFolder() + "/" + name);
    std::filesystem::remove(CachePath());
    NFont::ReScanSystemFonts();
  }
};

// A font set for a face name at a pixel height; fails the test when it cannot.
inline void SetFont(NFont& font, const char* faceName, double height, bool bold = false,
                    bool italic = false) {
  NFontDescription description;
  description.faceName = NString::FromAnsi(faceName);
  description.bold = bold;
  description.italic = italic;
  description.acceptOtherStyle = true;
  description.height = height;
  font.Set(description);
}
