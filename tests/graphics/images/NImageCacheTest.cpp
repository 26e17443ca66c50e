// Image caches: names without case, memory images by their header, and the
// process's cache as the embedded image table.

#include <gtest/gtest.h>

#include "ImageFiles.h"
#include "graphics/embedded/NImageTable.h"
#include "graphics/images/NImageCache.h"

namespace {

// Follows one image from registration to decoding in a cache of its own, then checks that a block
// with a bad header leaves nothing behind.
TEST(NImageCacheTest, NamesAreFoundWithoutCaseAndMemoryImagesWaitWithTheirSize) {
  const Bytes block = NimgOf(9, 4, 0xFF0000FF);
  NImageCache cache;
  // The block is declared before the cache and so outlives it; its pixels are first needed at
  // GetBitmap below.
  cache.AddMemoryImage(NString::FromAnsi("knob"), block.data(), int32_t(block.size()));
  NImageSource* source = cache.Find(NString::FromAnsi("Knob"));
  ASSERT_NE(source, nullptr);
  // Adding reads the header alone: the width is known while Loaded is false and there are no
  // pixels.
  EXPECT_FALSE(source->Loaded);
  EXPECT_EQ(source->Bitmap.Width, 9);
  EXPECT_FALSE(source->Bitmap.HasPixels());
  // 9 x 4 makes 36 pixels, so index 35 is the last one and shows that the whole picture was
  // decoded.
  EXPECT_EQ(source->GetBitmap().Pixels[35], 0xFF0000FFu);
  EXPECT_EQ(cache.Find(NString::FromAnsi("knob2")), nullptr);

  // The fourth letter differs from a real NIMG block, so the header is refused at AddMemoryImage
  // and not later at decoding.
  const Bytes bad = {'N', 'I', 'M', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(MessageOf([&] {
              cache.AddMemoryImage(NString::FromAnsi("bad"), bad.data(), int32_t(bad.size()));
            }),
            "NIMG file is corrupt.");
  EXPECT_EQ(cache.Find(NString::FromAnsi("bad")), nullptr);
}

// Registers one image through the cache and one through the table, and finds each from the other
// side.
TEST(NImageCacheTest, TheGlobalCacheIsTheEmbeddedTable) {
  // Static because the process-wide table goes on pointing at these bytes after the test ends; the
  // check of image->data below shows that it keeps the pointer and no copy.
  static const Bytes block = NimgOf(6, 5, 0xFF00FF00);
  static const Bytes other = NimgOf(2, 2, 0xFF0000FF);
  GlobalImageCache().AddMemoryImage(NString::FromAnsi("cacheTestPanel"), block.data(),
                                    int32_t(block.size()));
  const NImageTable::Image* image = GetImageTable().Find(NString::FromAnsi("CACHETESTPANEL"));
  ASSERT_NE(image, nullptr) << "registered into the one table";
  EXPECT_EQ(image->data, block.data());
  // The opposite direction: an image put straight into the table has to turn up in the global
  // cache without a call to AddMemoryImage.
  GetImageTable().RegisterEmbedded(NString::FromAnsi("cacheTestOther"), other.data(),
                                   int32_t(other.size()));

  NImageSource* panel = GlobalImageCache().Find(NString::FromAnsi("cacheTestPanel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Bitmap.Width, 6);
  EXPECT_FALSE(panel->Bitmap.HasPixels()) << "decoded on first use only";
  // Another spelling returns the same source object, so one decoding serves both names.
  EXPECT_EQ(GlobalImageCache().Find(NString::FromAnsi("CacheTestPanel")), panel);
  // The last of 6 x 5 pixels.
  EXPECT_EQ(panel->GetBitmap().Pixels[29], 0xFF00FF00u);
  NImageSource* registered = GlobalImageCache().Find(NString::FromAnsi("cacheTestOther"));
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->GetBitmap().Width, 2);
}

} // namespace
