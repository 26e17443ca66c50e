#pragma once
// What the style targets share: a fake home whose global fonts folder holds
// one DejaVu font and whose user folder a colour scheme store, made once; a
// concrete style over NStyle with fixed element borders; and the holding of
// "Resize" to at most kMaxResize, since a larger one makes the style ask for
// pictures of that many times the pixels, which the fuzzer's allocation
// limit refuses (the style passes std::bad_alloc then).

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzFiles.h"
#include "graphics/fonts/NFont.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyle.h"

namespace fuzzstyle {

constexpr double kMaxResize = 4.0;

// The fake home, made once per process.
struct Home {
  Home() {
    namespace fs = std::filesystem;
    const std::string base = fuzzfiles::MakeTemporaryFolder("style_fuzz");
    setenv("HOME", base.c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/user").c_str(), 1);
    setenv("XDG_DATA_DIRS", (base + "/global").c_str(), 1);
    const std::string fonts = base + "/global/Vantorix/Fonts";
    fs::create_directories(fonts);
    fs::create_directories(base + "/user/Vantorix");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts + "/DejaVuSans.ttf");
    const std::string store = "<StyleSettings_Zezapresets>"
                              "<preset name=\"Light\" MainColor2=\"202020FF\"/>"
                              "<preset name=\"Dark\" MainColor0=\"000010FF\" InvertColors=\"1\"/>"
                              "</StyleSettings_Zezapresets>";
    fuzzfiles::WriteFile(base + "/user/Vantorix/StyleSettings_Zeza.presets", store.data(),
                         store.size());
    NFont::InitializeLibrary();
  }
};

class Style : public NStyle {
public:
  void GetDescription(NStyleDescription& description) const override { description.kind = 1; }
  void PaintControl(NWindowControl*, NDrawer&) override {}
  int32_t GetCaptionHeight(int32_t, int32_t captionType, bool) override {
    return captionType != 0 ? 18 : 0;
  }
  NSize GetElementBorder(int32_t, int32_t) override { return {3, 3}; }
};

// Holds the element's "Resize" to kMaxResize.
inline void HoldResize(NXmlElement& element) {
  if (element.HasAttribute("Resize") && element.GetAttribute().ToDouble() > kMaxResize)
    element.SetAttribute("Resize", NVariant(kMaxResize));
}

} // namespace fuzzstyle
