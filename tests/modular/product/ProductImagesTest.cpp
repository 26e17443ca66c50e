// The product's embedded editor images and their registration by name.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/containers/NBuffer.h"
#include "graphics/embedded/NIMGHeader.h"
#include "graphics/embedded/NImageTable.h"
#include "graphics/images/NImageCache.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/ProductDefinitionBlock.h"
#include "modular/product/ProductImages.h"

namespace productimagestest {

// Checks the embedded image blocks at three stages: the headers as stored, the entries that
// registration makes in the process-wide image table, and the bitmaps that the image cache decodes
// from them. kImages is the common yardstick, matched to kProductImageBlocks by index, so a new
// image needs its row at the same place in both. Another test takes the image names out of the
// product definition and looks each one up in the table. Tests that use the table or the cache
// register the images themselves first, so they can run alone or in any order.
std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

struct Expected {
  const char* name;
  int32_t width;
  int32_t height;
  // Compared with the type field of the block's header, which also decides how the size fields are
  // checked.
  int32_t type;
};

// Registration order, with the size and encoding each header declares.
const std::vector<Expected> kImages = {
    {"A", 20, 40, 0},
    {"acboostA", 144, 88, 0},
    {"acboostB", 144, 88, 0},
    {"acboostC", 144, 88, 0},
    {"acboostD", 144, 88, 0},
    {"acboostE", 144, 88, 0},
    {"AGCa", 160, 140, 0},
    {"B", 20, 40, 0},
    {"bagmc", 220, 1250, 1},
    {"bandA", 350, 68, 1},
    {"bandB", 350, 68, 1},
    {"bandC", 350, 68, 1},
    {"bandD", 350, 68, 1},
    {"bandE", 350, 68, 1},
    {"Bypass", 80, 160, 0},
    {"copy", 70, 60, 0},
    {"COSwitch", 220, 140, 0},
    {"drytape", 145, 7395, 2},
    {"DryWetOut", 132, 132, 0},
    {"fileiconAudio", 32, 32, 0},
    {"fileiconDesktop", 32, 32, 0},
    {"fileiconDocuments", 32, 32, 0},
    {"fileiconDownloads", 32, 32, 0},
    {"fileiconFile", 32, 32, 0},
    {"fileiconFolder", 32, 32, 0},
    {"fileiconHome", 32, 32, 0},
    {"fileiconImage", 32, 32, 0},
    {"fileiconText", 32, 32, 0},
    {"graftop", 2200, 4, 1},
    {"hp", 36, 170, 0},
    {"knobBG", 130, 130, 0},
    {"knobROTA", 130, 130, 0},
    {"knobROTB", 130, 130, 0},
    {"knobROTC", 130, 130, 0},
    {"knobROTD", 130, 130, 0},
    {"knobROTE", 130, 130, 0},
    {"L", 30, 40, 0},
    {"limit", 200, 140, 0},
    {"logo", 170, 300, 1},
    {"lp", 36, 170, 0},
    {"LRSM", 150, 750, 1},
    {"meterBG", 2000, 40, 1},
    {"meterHL", 2000, 40, 1},
    {"muteA", 144, 88, 0},
    {"muteB", 144, 88, 0},
    {"muteC", 144, 88, 0},
    {"muteD", 144, 88, 0},
    {"muteE", 144, 88, 0},
    {"out", 145, 7395, 2},
    {"oversampling", 280, 290, 1},
    {"panic", 20, 40, 0},
    {"plugin", 2200, 1750, 1},
    {"PREVIEW", 2200, 1750, 1},
    {"R", 30, 40, 0},
    {"redo", 70, 60, 0},
    {"soloA", 144, 88, 0},
    {"soloB", 144, 88, 0},
    {"soloC", 144, 88, 0},
    {"soloD", 144, 88, 0},
    {"soloE", 144, 88, 0},
    {"undo", 70, 60, 0},
};

// Reads the header fields from the start of the block, through a stream attached to the embedded
// bytes.
NIMGHeader HeaderOf(const ProductImageBlock& block) {
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(block.data), block.size);
  return ReadNIMGHeaderFields(stream);
}

// Every image name the definition's controls give, and the background.
std::set<std::string> NamesTheDefinitionUses() {
  NXmlElement root;
  const EmbeddedBlock block = GetProductDefinitionBlock();
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(block.data), block.size);
  root.Load(stream);
  std::set<std::string> names = {"plugin"};
  for (const NXmlElement* c = root.GetSubItems().First(); c; c = c->Next())
    for (const char* key : {"image", "imagearc", "imagehighlight"}) {
      // A control without the attribute yields an empty name, which the next line leaves out of
      // the set. Names that several controls share count once.
      const std::string name = Utf8(c->GetAttributeText(NString::FromAnsi(key), NString()));
      if (!name.empty()) names.insert(name);
    }
  return names;
}

TEST(ProductImagesTest, EveryBlockHasItsNameSizeAndEncodingInRegistrationOrder) {
  // Fatal, because the loop uses one index for both tables.
  ASSERT_EQ(kProductImageBlockCount, int32_t(kImages.size()));
  for (int32_t i = 0; i < kProductImageBlockCount; ++i) {
    const ProductImageBlock& block = kProductImageBlocks[i];
    const Expected& expected = kImages[i];
    SCOPED_TRACE(expected.name);
    EXPECT_STREQ(block.name, expected.name);
    const NIMGHeader header = HeaderOf(block);
    EXPECT_EQ(header.width, expected.width);
    EXPECT_EQ(header.height, expected.height);
    EXPECT_EQ(header.type, expected.type);
    // What follows the header. How the size fields divide it depends on the encoding: true colour
    // puts all of it in size1, JPEG leaves size1 at 0, and JPEG with alpha splits it between size1
    // and size2.
    const int64_t payload = block.size - int64_t{NIMGHeader::kSize};
    if (header.type == kNIMGTrueColor) {
      EXPECT_EQ(header.size1, payload);
    } else if (header.type == kNIMGJpeg) {
      EXPECT_EQ(header.size1, 0);
    }
    // The remaining checks hold for the strips alone.
    if (header.type != kNIMGJpegAlpha) continue;
    // The 51-frame knob strips: one frame per 145 rows, the alpha plane
    // nearly all first-frame differences of zero.
    EXPECT_EQ(int64_t{header.size1} + header.size2, payload);
    // Frames are square, so a strip 145 wide has 145 rows per frame and 51 * 145 = 7395 rows in
    // all, the height given in kImages.
    EXPECT_EQ(header.frameRows, header.width);
    EXPECT_EQ(header.height, 51 * header.width);
    // The alpha part must stay below 2 percent of the pixel count: 145 * 7395 is 1072275 pixels,
    // which gives a limit of 21445 bytes.
    EXPECT_LT(header.size2, int64_t{header.width} * header.height * 2 / 100);
  }
}

TEST(ProductImagesTest, RegistrationEntersEveryNameOnceAndASecondCallNothing) {
  RegisterProductImages();
  NImageTable& table = GetImageTable();
  const int32_t registered = table.Count();
  // A lower bound and not an equality, because the table belongs to the process and may hold
  // images registered elsewhere.
  EXPECT_GE(registered, kProductImageBlockCount);
  for (int32_t i = 0; i < kProductImageBlockCount; ++i) {
    const ProductImageBlock& block = kProductImageBlocks[i];
    SCOPED_TRACE(block.name);
    const NImageTable::Image* image = table.Find(NString::FromAnsi(block.name));
    ASSERT_NE(image, nullptr);
    // The same pointer, not just equal bytes: the entry refers to the embedded block itself, which
    // therefore has to stay in place as long as the table is used.
    EXPECT_EQ(image->data, block.data);
    EXPECT_EQ(image->dataSize, block.size);
    EXPECT_EQ(image->bitmap.Width, kImages[i].width);
    EXPECT_EQ(image->bitmap.Height, kImages[i].height);
    EXPECT_EQ(image->bitmap.Pixels.Count(), 0) << "decoded only on first use";
  }

  // The count taken after the first call must not move, so names that are already present are not
  // entered again.
  RegisterProductImages();
  EXPECT_EQ(table.Count(), registered);
}

TEST(ProductImagesTest, EveryImageTheDefinitionNamesIsRegistered) {
  RegisterProductImages();
  const std::set<std::string> names = NamesTheDefinitionUses();
  // Of the 61 rows in kImages, 49 are used. The three in the message and nine more are not named
  // by the definition, and nine is also the number of fileicon rows.
  EXPECT_EQ(names.size(), 49u) << "all but DryWetOut, panic and PREVIEW";
  for (const std::string& name : names)
    EXPECT_NE(GetImageTable().Find(NString::FromAnsi(name.c_str())), nullptr) << name;
  // Found without case, as the controls' names are looked up.
  EXPECT_NE(GetImageTable().Find(NString::FromAnsi("KNOBbg")), nullptr);
}

// The editor's way to its images: the process's image cache finds each
// registered name and decodes it on first use to the size its header gave.
TEST(ProductImagesTest, EveryRegisteredImageDecodesToItsHeadersSize) {
  RegisterProductImages();
  for (int32_t i = 0; i < kProductImageBlockCount; ++i) {
    SCOPED_TRACE(kImages[i].name);
    NImageSource* source = GlobalImageCache().Find(NString::FromAnsi(kImages[i].name));
    ASSERT_NE(source, nullptr);
    // Read from the Bitmap field before GetBitmap is called, since that call does the decoding;
    // after it, this would no longer show that the size was known beforehand.
    EXPECT_EQ(source->Bitmap.Width, kImages[i].width) << "known before decoding";
    const NBitmap& bitmap = source->GetBitmap();
    EXPECT_EQ(bitmap.Width, kImages[i].width);
    EXPECT_EQ(bitmap.Height, kImages[i].height);
    // Size alone would not prove a decode, as the width was already right before it; the pixels
    // have to be there too, and not in palette form, whichever encoding the block has.
    EXPECT_TRUE(bitmap.HasPixels());
    EXPECT_FALSE(bitmap.PaletteMode);
  }
}

} // namespace productimagestest
