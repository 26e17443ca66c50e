#pragma once
// What the textured style tests share: a style resource library made of a
// definition's element items, a DejaVu face for its fonts and TGA pictures;
// style files of such libraries in a folder; and controls that stand at a
// display scale of their own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/NDataSlots.h"
#include "graphics/fonts/NFont.h"
#include "io/streams/NMemoryStream.h"
#include "io/resources/NResourceLibrary.h"
#include "io/TestFolder.h"
#include "windows/NWin32WindowData.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/StyleFixture.h"
#include "windows/textured/NTexturedStyle.h"

inline std::string TextOf(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

inline Bytes FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

// A textured style's library: every font from one DejaVu face, the control
// check box icons named, and the given element items and pictures.
inline StyleLibrary TexturedLibrary(const std::string& elements,
                                    std::vector<std::pair<std::string, Bytes>> pictures = {},
                                    const std::string& attributes = "") {
  StyleLibrary library;
  library.attributes = attributes;
  library.items = "<fonts>";
  for (const char* font :
       {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"})
    library.items += std::string("<") + font + " id=\"face\"/>";
  library.items += "</fonts><controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\"/>";
  library.items += elements;
  library.resources = std::move(pictures);
  library.resources.emplace_back("face",
                                 FileBytes(std::string(FONT_SOURCE_FOLDER) + "/DejaVuSans.ttf"));
  return library;
}

inline std::unique_ptr<NResourceLibrary> BuildLibrary(const StyleLibrary& library) {
  Bytes bytes = library.Build();
  NMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  auto built = std::make_unique<NResourceLibrary>();
  built->Load(stream);
  return built;
}

// One picture's state set: an element's "image" with a normal bitmap.
inline std::string ImageSet(const std::string& picture, const std::string& attributes = "") {
  return "<image " + attributes + "><normal><image id=\"" + picture + "\"/></normal></image>";
}

// A control at a display scale of its own: it has a native window record
// of that scale.
class ScaledControl : public StyledControl {
public:
  explicit ScaledControl(double scale) {
    StoreSlot(Slots, NWin32WindowData::kTag, NDataSlot::kOwned, new NWin32WindowData(scale, false));
  }
};

// The textured style tests: the font library for the whole suite, a display
// at scale 1 unless a test makes another, and a folder for style files.
class TexturedStyleTest : public testing::Test {
protected:
  static void SetUpTestSuite() { NFont::InitializeLibrary(); }
  static void TearDownTestSuite() { NFont::ShutdownLibrary(); }

  // Makes the display (its dpi: 96 is scale 1) before a style is read.
  void UseDisplay(UINT dpi) {
    display.reset();
    display = std::make_unique<DisplayScale>(dpi);
  }
  // The style reads library (not fixed).
  void Read(NTexturedStyle& style, const StyleLibrary& library) {
    library.LoadInto(style);
    style.ReadStyle(nullptr);
  }
  void WriteStyleFile(const std::string& fileName, const StyleLibrary& library) {
    const Bytes bytes = library.Build();
    std::ofstream(folder / fileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  NString FolderPath() const {
    return ToText(std::filesystem::path(folder / "x").parent_path().string());
  }

  std::unique_ptr<DisplayScale> display = std::make_unique<DisplayScale>(96);
  TestFolder folder;
};

// The first bitmap of a set's normal image; an empty one without any.
inline const NBitmap& NormalBitmap(const NStyleStateImages& set) {
  static const NBitmap kNone;
  const NStyleBitmapList& bitmaps = set.Images[NStyleStateImages::kNormal].Bitmaps;
  return bitmaps.empty() ? kNone : bitmaps.front()->Bitmap;
}
