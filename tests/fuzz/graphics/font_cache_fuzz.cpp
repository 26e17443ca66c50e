// libFuzzer target of the system font cache: the bytes are the cache file
// "SystemFonts11all.cache", read by a scan of a fonts folder holding one
// DejaVu font and one file that is no font; "%FONTS%" in the bytes stands
// for that folder, so seeds can name its files. Nothing may come out of the
// scan, every listed entry must be the font of the folder, and look-ups
// raise only NException.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/FuzzFiles.h"
#include "core/containers/NException.h"
#include "graphics/fonts/NFont.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The fake home, its fonts folder and the cache path, made once.
struct Home {
  Home() {
    const std::string base = fuzzfiles::MakeTemporaryFolder("font_cache_fuzz");
    setenv("HOME", base.c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/user").c_str(), 1);
    setenv("XDG_DATA_DIRS", (base + "/global").c_str(), 1);
    fonts = base + "/global/Vantorix/Fonts";
    fs::create_directories(fonts);
    fs::create_directories(base + "/user/Vantorix");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts + "/DejaVuSans.ttf");
    fuzzfiles::WriteFile(fonts + "/Broken.otf", "not a font", 10);
    cache = base + "/user/Vantorix/SystemFonts11all.cache";
    NFont::InitializeLibrary();
  }
  std::string fonts;
  std::string cache;
};

NString Text(const std::string& path) {
  return NString::FromAnsi(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Home home;
  std::string cache(reinterpret_cast<const char*>(data), size);
  for (size_t at = cache.find("%FONTS%"); at != std::string::npos;
       at = cache.find("%FONTS%", at + home.fonts.size()))
    cache.replace(at, 7, home.fonts);
  fuzzfiles::WriteFile(home.cache, cache.data(), cache.size());
  NFont::ReScanSystemFonts();
  for (const NFontFile& font : NFont::GetSystemFonts())
    Check(font.path == Text(home.fonts + "/DejaVuSans.ttf"));
  for (const char* name : {"DejaVu Sans Book", "DejaVu Sans", ""}) {
    try {
      NFontFile entry;
      NFont::FindSystemFont(NString::FromAnsi(name), true, false, true, entry);
    } catch (const NException&) {
    }
  }
  return 0;
}
