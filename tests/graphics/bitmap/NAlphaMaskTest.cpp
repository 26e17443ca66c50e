/*
 * Loads alpha masks from streams built by MaskStream and checks both the result and what a failed
 * load leaves behind. Failures come in two kinds: bad contents raise an NException, which
 * LoadError turns into its text for comparison, while impossible sizes raise std::bad_alloc and
 * are tested by calling the mask directly. The remaining tests follow the coloured bitmaps derived
 * from the coverage, which must be renewed when the mask is refilled and dropped when it is freed.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "io/streams/NMemoryStream.h"

#include "MaskStream.h"

namespace alphamasktest {

// The length is passed along, so the bytes need no terminating zero.
std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// The error LoadFromMemory raises, or "" when it loads.
std::string LoadError(NAlphaMask& mask, const std::vector<uint8_t>& bytes, bool compressed) {
  // Exceptions of other types are not caught here and fail the calling test.
  try {
    mask.LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), compressed);
  } catch (const NException& error) {
    return Utf8(error.GetMessage());
  }
  return "";
}

const std::vector<uint8_t> kSixBytes = {0, 50, 100, 150, 200, 255};

TEST(NAlphaMaskTest, TheStreamFormLoadsPlainOrCompressed) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool compressed;
  };
  // The flag allows compression but does not demand it: plain bytes load with it set as well.
  const Case cases[] = {
      {"plain", MaskStream(3, 2, kSixBytes), false},
      {"plain, read as compressed", MaskStream(3, 2, kSixBytes), true},
      {"compressed", MaskStream(3, 2, kSixBytes, true), true},
  };
  for (const Case& c : cases) {
    NAlphaMask mask;
    ASSERT_EQ(LoadError(mask, c.bytes, c.compressed), "") << c.what;
    EXPECT_EQ(mask.Width, 3) << c.what;
    EXPECT_EQ(mask.Height, 2) << c.what;
    // Right and bottom are inclusive, so a 3 x 2 mask ends at 2 and 1.
    EXPECT_EQ(mask.Clip, (NRect{0, 0, 2, 1})) << c.what;
    ASSERT_TRUE(mask.HasCoverage()) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(mask.Coverage.Items(), mask.Coverage.Items() + 6), kSixBytes)
        << c.what;
  }
}

TEST(NAlphaMaskTest, ABadStreamRaisesItsErrorAndLeavesTheMaskAsItWas) {
  const std::string invalid = "Alphamask stream content is invalid.";
  const std::string shortRead = "Could not read the required data from stream.";
  std::vector<uint8_t> wrongMagic = MaskStream(3, 2, kSixBytes);
  wrongMagic[0] = 'N';
  const std::vector<uint8_t> whole = MaskStream(3, 2, kSixBytes);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool compressed;
    std::string error;
  };
  // A stream that ends early, in the header or in the coverage, gives the short-read error; a
  // complete header with a wrong tag gives the invalid one. The 40000 x 50000 case has an area of
  // 2000000000, which still fits in 32 signed bits, so it fails for its missing bytes and not for
  // its size.
  const Case cases[] = {
      {"wrong magic", wrongMagic, false, invalid},
      {"wrong magic, compressed", MaskStream(3, 2, kSixBytes, true), false, invalid},
      {"ten bytes", std::vector<uint8_t>(whole.begin(), whole.begin() + 10), false, shortRead},
      {"three bytes", {'M', 'A', 'S'}, true, shortRead},
      {"coverage cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 1), false,
       shortRead},
      // The inflated stream fails, then the plain read of the zlib bytes.
      {"compressed, cut short", MaskStream(3, 2, {1, 2, 3}, true), true, invalid},
      {"a huge size behind a short stream", MaskStream(40000, 50000, {1, 2}), false, shortRead},
  };
  for (const Case& c : cases) {
    NAlphaMask mask;
    // The mask starts with contents of its own, so that a failed load which had already changed
    // the size or the coverage would be noticed.
    ASSERT_EQ(LoadError(mask, MaskStream(2, 1, {7, 9}), false), "");
    EXPECT_EQ(LoadError(mask, c.bytes, c.compressed), c.error) << c.what;
    EXPECT_EQ(mask.Width, 2) << c.what;
    EXPECT_EQ(mask.Height, 1) << c.what;
    EXPECT_EQ(mask.Coverage[1], 9) << c.what;
  }
}

TEST(NAlphaMaskTest, SizesThatNoMemoryHoldsAreRefusedAsAFailedAllocation) {
  NAlphaMask mask;
  EXPECT_THROW(mask.LoadFromMemory(MaskStream(-1, 4, {}).data(), 20, false), std::bad_alloc);
  // 65536 x 32768 is 2^31, one more than a signed 32-bit integer holds. The stream is only the
  // 20-byte header, so the size has to be refused before the missing coverage is read, or the
  // short-read error would come instead.
  const std::vector<uint8_t> huge = MaskStream(65536, 32768, {});
  EXPECT_THROW(mask.LoadFromMemory(huge.data(), 20, false), std::bad_alloc);
  EXPECT_THROW(mask.Create(-2, 3), std::bad_alloc);
  // An empty size is no failure; it just leaves the mask without coverage.
  mask.Create(0, 0);
  EXPECT_FALSE(mask.HasCoverage());
}

TEST(NAlphaMaskTest, TheColoredBitmapScalesTheAlphaByCoverageAndIsCachedPerColour) {
  NAlphaMask mask;
  mask.Create(3, 1);
  mask.Coverage[0] = 255;
  mask.Coverage[1] = 128;
  mask.Coverage[2] = 0;
  // Alpha is ((colour alpha + 1) x coverage) >> 8, here (256 x 128) >> 8 = 0x80 for the middle
  // pixel. The colour channels are not scaled, so red remains even where alpha is 0.
  NBitmap* red = mask.GetColoredBitmap(0xFFFF0000u);
  ASSERT_TRUE(red->HasPixels());
  EXPECT_EQ(red->Pixels[0], 0xFFFF0000u);
  EXPECT_EQ(red->Pixels[1], 0x80FF0000u);
  EXPECT_EQ(red->Pixels[2], 0x00FF0000u);
  EXPECT_EQ(mask.GetColoredBitmap(0xFFFF0000u), red);

  NBitmap* halfBlue = mask.GetColoredBitmap(0x800000FFu);
  EXPECT_EQ(halfBlue->Pixels[0], 0x800000FFu); // (129 x 255) >> 8
  EXPECT_EQ(halfBlue->Pixels[1], 0x400000FFu); // (129 x 128) >> 8

  // The same colour was asked for just before, so a bitmap still cached from the old coverage
  // would show its alpha here.
  mask.Fill(0);
  const NBitmap* cleared = mask.GetColoredBitmap(0x800000FFu);
  for (int64_t i = 0; i < 3; ++i)
    EXPECT_EQ(cleared->Pixels[i], 0x000000FFu) << i;
}

TEST(NAlphaMaskTest, FreeKeepsTheMaskFlagsAndDropsEverythingDerived) {
  NAlphaMask mask;
  mask.Create(4, 4);
  mask.Fill(9);
  mask.PixelScale = 2;
  mask.Texture = std::make_unique<NOpenGLTexture>();
  mask.Free();
  EXPECT_EQ(mask.Texture, nullptr);
  EXPECT_EQ(mask.Width, 0);
  EXPECT_EQ(mask.Clip, NRect());
  EXPECT_EQ(mask.PixelScale, 2);
  EXPECT_FALSE(mask.HasCoverage());
  // A freed mask still returns a bitmap and not null; it merely has no pixels.
  EXPECT_FALSE(mask.GetColoredBitmap(0xFFFFFFFFu)->HasPixels());
}

} // namespace alphamasktest
