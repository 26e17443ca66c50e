// Image files by name: the reader the extension picks, TGA as the last
// resort, the one error when nothing reads, and PNG saved without losing an
// older file.

#include <gtest/gtest.h>

#include <filesystem>

#include "../../io/TestFolder.h"
#include "ImageFixtures.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NImageFile.h"
#include "graphics/images/NPngCodec.h"

namespace imagefiletest {

std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

NString Path(const std::string& path) {
  return NString::FromAnsi(path.c_str());
}

// Each case loads into a fresh bitmap, and the width tells which reader succeeded: 3 for the PNG,
// 1 for the TGA, 0 for none.
TEST(NImageFileTest, TheExtensionPicksTheReaderAndTgaComesLast) {
  TestFolder folder;
  NBitmap picture(3, 2);
  picture.Fill(0x80102030);
  NMemoryStream png;
  WritePNG(picture, png);
  const std::string pngBytes(reinterpret_cast<const char*>(png.GetData()), size_t(png.GetSize()));
  const Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20, 1, 2, 3};
  // The folder name holds a full stop while the file "knob" has no extension. A search for the
  // last full stop in the whole path would wrongly find ".dark/knob".
  std::filesystem::create_directories(folder / "blue.dark");
  struct Case {
    const char* name;
    std::string path;
    int32_t width; // 0: not loaded
  };
  // The JPEG case holds a valid PNG and still fails, so the extension and not the content picks
  // the reader, and the TGA attempt that follows cannot read it either.
  const Case cases[] = {
      {"upper-case extension", folder.Write("knob.PNG", pngBytes), 3},
      {"a TGA under any name", folder.Write("picture.bin", Text(tga)), 1},
      {"a full stop in a folder name", folder.Write("blue.dark/knob", Text(tga)), 1},
      {"a PNG named as a JPEG", folder.Write("picture.jpg", pngBytes), 0},
      {"a missing file", folder / "missing.png", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NBitmap bitmap;
    const std::string message = MessageOf([&] { LoadImageFile(bitmap, Path(c.path)); });
    // Checked before the cases part, because the bitmap has to be marked as changed after a failed
    // load as well.
    EXPECT_TRUE(bitmap.IsChanged());
    if (c.width == 0) {
      EXPECT_EQ(message, "Could not load image \"" + c.path + "\".");
      continue;
    }
    EXPECT_EQ(message, "<none>");
    EXPECT_EQ(bitmap.Width, c.width);
  }
}

// Saves and reloads one picture, then tries to save an empty one over it.
TEST(NImageFileTest, SavedPicturesLoadBackAndAFailedSaveKeepsTheOldFile) {
  TestFolder folder;
  const NString path = Path(folder / "shot.png");
  NBitmap picture(4, 4);
  picture.Fill(0xFF336699);
  SavePNG(picture, path);
  NBitmap back;
  LoadPNGFile(back, path);
  ASSERT_TRUE(back.HasPixels());
  // Index 15 is the last pixel of 4 x 4, so the check reaches the end of the picture.
  EXPECT_EQ(back.Pixels[15], 0xFF336699u);

  // The file's bytes are taken before the failing save and compared after it: an empty picture has
  // to be refused before the existing file is opened for writing or replaced.
  const std::string before = ReadFileBytes(folder / "shot.png");
  NBitmap empty;
  EXPECT_EQ(MessageOf([&] { SavePNG(empty, path); }), "Empty image cannot be saved to PNG.");
  EXPECT_EQ(ReadFileBytes(folder / "shot.png"), before);
}

} // namespace imagefiletest
