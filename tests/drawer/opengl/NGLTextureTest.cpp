/*
 * Checks how NGLTexture turns bitmaps and masks into OpenGL textures: padding, reuse,
 * sub-textures, tiles and the late deletion of names. A picture holds its texture in its Texture
 * slot; the Get functions fill or refresh that slot and upload to the recorder, whose images map a
 * texture's name to the bytes it received. SetUp opens a frame and TearDown ends it, so a test
 * that ends the frame itself has to begin another. MaxTextureSize and NonPowerOfTwo are changed
 * inside the tests, after Start, which can overwrite them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "drawer/opengl/OpenGLFixture.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

class TextureTest : public OpenGLFixture {
protected:
  void SetUp() override {
    Start(drawer, false);
    drawer.BeginFrame(200, 200, 1.0, 1.0);
  }
  void TearDown() override { drawer.EndFrame(); }

  // A bitmap whose pixel (x, y) holds y * 1000 + x.
  static void Number(NBitmap& bitmap) {
    // The value names its source pixel: 199020 is row 199, column 20. This stays unique up to a
    // width of 1000.
    for (int32_t y = 0; y < bitmap.Height; ++y)
      for (int32_t x = 0; x < bitmap.Width; ++x) *bitmap.Pixel(x, y) = uint32_t(y * 1000 + x);
  }
  // Reads a pixel of four bytes from tightly packed rows, so it does not suit masks, which have
  // one byte per pixel.
  static uint32_t At(const GlRecorder::Image& image, int32_t x, int32_t y) {
    uint32_t value;
    std::memcpy(&value, image.bytes.data() + (size_t(y) * image.width + x) * 4, 4);
    return value;
  }

  // As a member of the derived class it is destroyed before the fixture releases the global
  // context and before the recorder goes.
  NDrawerOpenGL drawer;
};

TEST_F(TextureTest, ADriverWithoutAnySizeGetsEdgePaddedPowersOfTwo) {
  // The static still allows any size, so the first upload is refused; the drawer then turns the
  // static off and pads.
  gl.rejectsNonPowerOfTwo = true;
  NBitmap bitmap(300, 200);
  Number(bitmap);
  NGLTexture* texture = NGLTexture::GetForBitmap(bitmap, false);
  ASSERT_NE(texture, nullptr);
  EXPECT_FALSE(NDrawerOpenGL::NonPowerOfTwo);
  EXPECT_EQ(texture->TextureWidth, 512);
  EXPECT_EQ(texture->TextureHeight, 256);
  // The share of the texture that the picture fills: 300 / 512 and 200 / 256.
  EXPECT_DOUBLE_EQ(texture->ScaleU, 0.5859375);
  EXPECT_DOUBLE_EQ(texture->ScaleV, 0.78125);
  const GlRecorder::Image& image = gl.images.at(texture->Name);
  EXPECT_EQ(At(image, 299, 10), 10299u);
  // Columns past 299 repeat the row's last pixel and rows past 199 repeat the last row, so
  // filtering at the edge finds no foreign colour.
  EXPECT_EQ(At(image, 511, 10), 10299u);
  EXPECT_EQ(At(image, 20, 255), 199020u);
  EXPECT_EQ(At(image, 511, 255), 199299u);
  EXPECT_TRUE(gl.Has("TexParameteri(3553,10242,33071)")); // clamped
  EXPECT_EQ(gl.pendingError, unsigned(GL_NO_ERROR));
  // Tiled whole: resampled to the padded size, one tile, repeating.
  NBitmap tiled(300, 200);
  NGLTexture* repeat = NGLTexture::GetForBitmap(tiled, true);
  EXPECT_EQ(gl.images.at(repeat->Name).width, 512);
  // A repeating texture must be filled to its edges, or the padding would show between the tiles.
  EXPECT_DOUBLE_EQ(repeat->ScaleU, 1.0);
  EXPECT_TRUE(gl.Has("TexParameteri(3553,10242,10497)"));
  // Two pixels stay two.
  NBitmap tiny(2, 2);
  EXPECT_EQ(NGLTexture::GetForBitmap(tiny, false)->TextureWidth, 2);
}

TEST_F(TextureTest, MasksArePaddedToAtLeastFour) {
  NAlphaMask mask;
  mask.Create(3, 1);
  mask.Fill(200);
  NGLTexture* texture = NGLTexture::GetForAlphaMask(mask);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->TextureWidth, 4);
  EXPECT_EQ(texture->TextureHeight, 4);
  // 3 of 4 columns and 1 of 4 rows are the mask's own. The padding repeats the edge, so all 16
  // bytes are 200.
  EXPECT_DOUBLE_EQ(texture->ScaleU, 0.75);
  EXPECT_DOUBLE_EQ(texture->ScaleV, 0.25);
  EXPECT_EQ(gl.images.at(texture->Name).bytes, std::vector<uint8_t>(16, 200));
}

TEST_F(TextureTest, AnUploadIsMadeOnceUntilThePictureChangesAndAFailedOneIsRetried) {
  NBitmap bitmap(8, 8);
  NGLTexture* texture = NGLTexture::GetForBitmap(bitmap, false);
  const uint32_t name = texture->Name;
  EXPECT_EQ(NGLTexture::GetForBitmap(bitmap, false), texture);
  EXPECT_EQ(gl.Count("TexImage2D"), 1);
  bitmap.MarkChanged();
  // A changed picture is uploaded again under the name it already has.
  EXPECT_EQ(NGLTexture::GetForBitmap(bitmap, false)->Name, name);
  EXPECT_EQ(gl.Count("TexImage2D"), 2);

  // Padded uploads have no second attempt of their own.
  NDrawerOpenGL::NonPowerOfTwo = false;
  NBitmap failing(8, 8);
  gl.failingUploads = 1;
  NGLTexture* broken = NGLTexture::GetForBitmap(failing, false);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(gl.pendingError, unsigned(GL_NO_ERROR)); // read by the upload
  gl.Clear();
  // No MarkChanged is needed: a failed upload does not count as made, so the next request repeats
  // it.
  NGLTexture::GetForBitmap(failing, false);
  EXPECT_EQ(gl.Count("TexImage2D"), 1);
  EXPECT_TRUE(gl.images.count(broken->Name));
}

TEST_F(TextureTest, RegionsOfAnOversizedBitmapGetSortedSubTexturesRebuiltWithTheBitmap) {
  NDrawerOpenGL::MaxTextureSize = 64;
  NBitmap bitmap(100, 20);
  Number(bitmap);
  NRect region{70, 5, 79, 9};
  NGLTexture* sub = NGLTexture::Get(bitmap, region, false);
  ASSERT_NE(sub, nullptr);
  // Get rewrites the region to the sub-texture's own coordinates: 70 to 79 and 5 to 9 become 0 to
  // 9 and 0 to 4. Each further request therefore needs a fresh rectangle.
  EXPECT_EQ(region, (NRect{0, 0, 9, 4}));
  EXPECT_EQ(At(gl.images.at(sub->Name), 0, 0), 5070u);
  NRect again{70, 5, 79, 9};
  EXPECT_EQ(NGLTexture::Get(bitmap, again, false), sub);
  NRect before{10, 5, 19, 9};
  NGLTexture* other = NGLTexture::Get(bitmap, before, false);
  EXPECT_NE(other, sub);
  auto* main = static_cast<NGLTexture*>(bitmap.Texture.get());
  ASSERT_EQ(main->SubTextures.size(), 2u);
  // Requested second but further left, it is sorted in front.
  EXPECT_EQ(main->SubTextures[0].get(), other);
  // A change drops the sub-textures; the next request cuts the region anew.
  bitmap.MarkChanged();
  NRect third{70, 5, 79, 9};
  NGLTexture::Get(bitmap, third, false);
  EXPECT_EQ(main->SubTextures.size(), 1u);
}

TEST_F(TextureTest, ABitmapAboveTheLargestTextureDrawsInTiles) {
  NDrawerOpenGL::MaxTextureSize = 64;
  NBitmap bitmap(100, 20);
  Number(bitmap);
  gl.Clear();
  drawer.BitBlt({0, 0, 99, 19}, bitmap, {0, 0}, 255, BlendMode::AlphaBlend);
  // The 100 columns are cut at 64, which leaves 36. Corners lie half a pixel up and left, so the
  // tiles meet at 64 - 0.5 = 63.5 and the last one ends at 99.5.
  EXPECT_TRUE(gl.Has("TexImage2D(3553,6408,64,20,32993)"));
  EXPECT_TRUE(gl.Has("TexImage2D(3553,6408,36,20,32993)"));
  EXPECT_EQ(gl.Count("Begin(7)"), 2);
  EXPECT_TRUE(gl.Has("Vertex2f(63.5,-0.5)"));
  EXPECT_TRUE(gl.Has("Vertex2f(99.5,19.5)"));
  EXPECT_EQ(gl.pendingError, unsigned(GL_NO_ERROR));
}

TEST_F(TextureTest, DestroyedPicturesQueueTheirNamesForTheNextFrameFromAnyThread) {
  auto bitmap = std::make_unique<NBitmap>(100, 20);
  NDrawerOpenGL::MaxTextureSize = 64;
  NRect region{70, 5, 79, 9};
  NGLTexture::Get(*bitmap, region, false);
  const uint32_t mainName = static_cast<NGLTexture*>(bitmap->Texture.get())->Name;
  const size_t live = NGLTexture::LiveCount();
  // The thread has no current context, so the names can only be queued. The live count still drops
  // at once by two, the main texture and its one sub-texture.
  std::thread([&] { bitmap.reset(); }).join();
  EXPECT_EQ(NGLTexture::LiveCount(), live - 2);
  EXPECT_TRUE(gl.deleted.empty());
  drawer.EndFrame();
  drawer.BeginFrame(200, 200, 1.0, 1.0);
  ASSERT_EQ(gl.deleted.size(), 2u);
  EXPECT_TRUE(std::count(gl.deleted.begin(), gl.deleted.end(), mainName));
}

TEST_F(TextureTest, TheFinalReleaseEmptiesEverySlot) {
  NBitmap bitmap(8, 8);
  NAlphaMask mask;
  mask.Create(2, 2);
  mask.Fill(0);
  NGLTexture::GetForBitmap(bitmap, false);
  NGLTexture::GetForAlphaMask(mask);
  drawer.EndFrame();
  NDrawerOpenGL::ReleaseGlobalContext();
  // The pictures outlive the context, so their slots must not keep textures that belonged to it.
  EXPECT_EQ(bitmap.Texture, nullptr);
  EXPECT_EQ(mask.Texture, nullptr);
  EXPECT_EQ(NGLTexture::LiveCount(), 0u);
  EXPECT_EQ(gl.deleted.size(), 2u);
  // Opens a new frame for TearDown to end.
  Start(drawer, false);
  drawer.BeginFrame(200, 200, 1.0, 1.0);
}

} // namespace
