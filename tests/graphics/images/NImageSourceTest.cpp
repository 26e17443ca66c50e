// Image sources: decoded at once or on first use by the path's extension,
// the size known before the pixels, one attempt at decoding, and the
// failure texts of the three kinds of source.

#include <gtest/gtest.h>

#include <filesystem>

#include "../../io/TestFolder.h"
#include "ImageFiles.h"
#include "graphics/images/NImageSource.h"

namespace {

NString Path(const std::string& path) {
  return NString::FromAnsi(path.c_str());
}

// Compares a source right after InitFromPath with the same source after GetBitmap, for paths with
// and without an extension.
TEST(NImageSourceTest, TheExtensionDecidesWhetherTheSourceWaits) {
  TestFolder folder;
  std::filesystem::create_directories(folder / "blue.dark");
  WriteBytes(folder / "panel.nimg", NimgOf(12, 7, 0xFF102030));
  WriteBytes(folder / "knob.png", PngOf(5, 4, 0xFF405060));
  WriteBytes(folder / "blue.dark/knob.png", PngOf(6, 3, 0xFF405060));
  struct Case {
    const char* name;
    std::string path;
    // True when InitFromPath reads just the size and leaves the pixels to the first GetBitmap;
    // Loaded is its opposite.
    bool waits;
    int32_t width;
    std::string path2; // the path the source keeps
  };
  // Without an extension ".nimg" is tried first and ".png" second, and the kept path carries the
  // extension that was found. A PNG named in full is decoded at once and keeps no path. The full
  // stop in "blue.dark" must not pass for an extension.
  const Case cases[] = {
      {"an NIMG file without extension", folder / "panel", true, 12, folder / "panel.nimg"},
      {"an NIMG file", folder / "panel.nimg", true, 12, folder / "panel.nimg"},
      {"a PNG file", folder / "knob.png", false, 5, ""},
      {"no NIMG file: the PNG at once", folder / "knob", false, 5, folder / "knob.png"},
      {"a full stop in a folder name", folder / "blue.dark/knob", false, 6,
       folder / "blue.dark/knob.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NImageSource source;
    source.InitFromPath(Path(c.path), NColorAdjustment(), false);
    EXPECT_EQ(source.Loaded, !c.waits);
    EXPECT_EQ(Utf8(source.Path), c.path2);
    EXPECT_EQ(source.Bitmap.Width, c.width);
    EXPECT_EQ(source.Bitmap.HasPixels(), !c.waits) << "the size before the pixels";
    NBitmap& bitmap = source.GetBitmap();
    // GetBitmap fills the source's own Bitmap in place and returns it, so a reference to it stays
    // good across the decoding.
    EXPECT_EQ(&bitmap, &source.Bitmap);
    EXPECT_TRUE(bitmap.HasPixels());
    EXPECT_EQ(bitmap.Width, c.width);
  }
  // With neither file present the error comes from the last attempt and so names the ".png" path.
  NImageSource missing;
  EXPECT_EQ(
      MessageOf([&] { missing.InitFromPath(Path(folder / "none"), NColorAdjustment(), false); }),
      "Could not load image \"" + (folder / "none.png") + "\".");
}

// Makes each kind of source fail in GetBitmap: a file, a block of memory and a copy of another
// source.
TEST(NImageSourceTest, AFailedDecodingIsReportedOnceByTheKindOfSource) {
  TestFolder folder;
  WriteBytes(folder / "panel.nimg", NimgOf(12, 7, 0xFF102030));
  NImageSource file;
  file.InitFromPath(Path(folder / "panel"), NColorAdjustment(), false);
  // The header was read by InitFromPath while the file existed. Removing it now makes the later
  // decoding fail although the size is known.
  std::filesystem::remove(folder / "panel.nimg");
  EXPECT_EQ(MessageOf([&] { file.GetBitmap(); }),
            "Error loading image " + (folder / "panel.nimg") + ".");
  // The first failure uses up the one attempt. A second call returns the bitmap without pixels and
  // raises nothing, so a caller that draws repeatedly is told once.
  EXPECT_EQ(MessageOf([&] { file.GetBitmap(); }), "<none>") << "never retried";
  EXPECT_FALSE(file.Bitmap.HasPixels());

  // Sources made from memory point at these bytes, so the vector has to live as long as they do.
  const Bytes damaged = Prefix(NimgOf(4, 4, 0xFF000000), 40);
  NImageSource data;
  data.Data = damaged.data();
  data.DataSize = int32_t(damaged.size());
  EXPECT_EQ(MessageOf([&] { data.GetBitmap(); }), "Error loading image from a data storage.");
  NImageSource copy;
  // A fresh base is used because "data" has already spent its attempt. The copy reports the
  // failure in its own words, not in those of the base.
  NImageSource base;
  base.Data = damaged.data();
  base.DataSize = int32_t(damaged.size());
  copy.CopyOf = &base;
  EXPECT_EQ(MessageOf([&] { copy.GetBitmap(); }), "Error loading image from a copy.");
}

// Decodes a copy first, which makes the base decode too, and then looks at both.
TEST(NImageSourceTest, AnAdjustedCopyDecodesFromItsBaseAndLeavesItAlone) {
  const Bytes block = NimgOf(3, 2, 0xFFC86432);
  NImageSource base;
  base.Data = block.data();
  base.DataSize = int32_t(block.size());
  NImageSource copy;
  copy.CopyOf = &base;
  copy.Adjustment.ColorizeEnable = true;
  copy.Adjustment.Colorize = 0; // no tint
  // Contrast 0 pulls each colour channel to the middle value 127, or 0x7F, whatever it was, while
  // alpha stays 0xFF.
  copy.Adjustment.AdjustContrast = 0;
  EXPECT_EQ(copy.GetBitmap().Pixels[5], 0xFF7F7F7Fu) << "contrast 0: every channel 127";
  // Still the block's own colour after the copy was made, so the adjustment worked on separate
  // pixels.
  EXPECT_EQ(base.GetBitmap().Pixels[5], 0xFFC86432u);
}

} // namespace
