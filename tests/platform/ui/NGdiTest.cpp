/*
 * Checks bitmap sections, device contexts, block transfers and the focus frame by reading the
 * pixel memory directly. MakeSection supplies the bitmaps; a test selects them into device
 * contexts, draws, and looks at the bits pointer it got back. A bitmap belongs to one context at a
 * time and cannot be deleted while selected, which sets the order of the clean-up calls.
 */
#include "platform/ui/NGdi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

HBITMAP MakeSection(int32_t width, int32_t height, uint16_t depth, void** bits) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info = {};
  info.header = {sizeof(BITMAPINFOHEADER), width, height, 1, depth, BI_RGB, 0, 0, 0, 0, 0};
  // RGBQUAD runs blue, green, red, reserved, so every index has its own colour and a copied pixel
  // shows which index it came from.
  for (int32_t i = 0; i < 256; ++i)
    info.colours[i] = {uint8_t(i), uint8_t(255 - i), 7, 200};
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits,
                          nullptr, 0);
}

TEST(NGdiTest, DIBSectionsAreTopDownZeroedAndRefuseBadHeaders) {
  void* bits = nullptr;
  HBITMAP bitmap = MakeSection(3, -2, 8, &bits);
  ASSERT_NE(bitmap, nullptr);
  BITMAP record;
  ASSERT_EQ(GetObjectW(bitmap, sizeof record, &record), int(sizeof record));
  EXPECT_EQ(record.bmWidth, 3);
  EXPECT_EQ(record.bmHeight, 2);
  // Three 8-bit pixels are padded to a four-byte row, so the two rows take the 8 bytes compared
  // below.
  EXPECT_EQ(record.bmWidthBytes, 4);
  EXPECT_EQ(record.bmBits, bits);
  const uint8_t zeros[8] = {};
  EXPECT_EQ(std::memcmp(bits, zeros, 8), 0);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(GetObjectW(bitmap, sizeof record, &record), 0);

  struct Case {
    int32_t width, height;
    uint16_t depth;
  };
  // The last case needs 65536 * 8193 * 4 = 2147745792 bytes, just above INT32_MAX. The others have
  // a zero side, a positive height or a depth of 24.
  for (Case c :
       {Case{0, -4, 32}, Case{4, 0, 32}, Case{4, 4, 32}, Case{4, -4, 24}, Case{65536, -8193, 32}}) {
    // Starts non-null, so the null expected below shows that a refusal writes the pointer too.
    bits = &bits;
    SetLastError(0);
    EXPECT_EQ(MakeSection(c.width, c.height, c.depth, &bits), nullptr) << c.width;
    EXPECT_EQ(bits, nullptr);
    EXPECT_NE(GetLastError(), 0u);
  }
}

TEST(NGdiTest, BlockTransfersCopyBetweenSelectedSectionsClippedToBoth) {
  void* sourceBits = nullptr;
  void* targetBits = nullptr;
  HBITMAP source = MakeSection(4, -1, 8, &sourceBits);
  HBITMAP target = MakeSection(3, -2, 32, &targetBits);
  static_cast<uint8_t*>(sourceBits)[3] = 9;
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(GetDC(nullptr));
  HGDIOBJ stock = SelectObject(from, source);
  ASSERT_NE(stock, nullptr);
  ASSERT_NE(SelectObject(to, target), nullptr);
  EXPECT_EQ(SelectObject(to, source), nullptr) << "held by another device context";
  EXPECT_FALSE(DeleteObject(source)) << "still selected";

  // Target row 1 would come from source row -1, and source row 0 would land on row 2, below the
  // target. Nothing is copied, yet the call succeeds.
  EXPECT_TRUE(BitBlt(to, 1, 1, 10, 10, from, 2, -1, SRCCOPY));
  const uint32_t* pixels = static_cast<uint32_t*>(targetBits);
  EXPECT_EQ(pixels[3], 0u) << "row 1 starts after the clipped source row";
  EXPECT_EQ(pixels[4], 0u);
  // Target columns -1, 0 and 1 pair with source columns 2, 3 and 4; only 0 with 3 lies inside
  // both, and that pixel holds index 9.
  EXPECT_TRUE(BitBlt(to, -1, 0, 3, 1, from, 2, 0, SRCCOPY));
  EXPECT_EQ(pixels[0], 0xC807F609u); // index 9: blue 9, green 246, red 7, alpha 200
  EXPECT_FALSE(BitBlt(from, 0, 0, 1, 1, to, 0, 0, SRCCOPY)) << "8-bit targets are refused";
  EXPECT_FALSE(BitBlt(to, 0, 0, 1, 1, from, 0, 0, 0x00330008));
  EXPECT_TRUE(BitBlt(GetDC(nullptr), 0, 0, 5, 5, to, 0, 0, SRCCOPY)) << "the headless screen";

  // Putting the stock bitmap back releases source, which can then be deleted.
  EXPECT_EQ(SelectObject(from, stock), source);
  EXPECT_TRUE(DeleteObject(source));
  EXPECT_TRUE(DeleteObject(to)); // frees its bitmap for deletion
  EXPECT_TRUE(DeleteObject(target));
  EXPECT_TRUE(DeleteObject(from));
  EXPECT_EQ(ReleaseDC(nullptr, GetDC(nullptr)), 1);
}

TEST(NGdiTest, TheFocusFrameInvertsEveryOtherBorderPixelOnly) {
  void* bits = nullptr;
  HBITMAP bitmap = MakeSection(5, -5, 32, &bits);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  const RECT rect = {0, 0, 5, 5};
  ASSERT_TRUE(DrawFocusRect(dc, &rect));
  const uint32_t* pixels = static_cast<uint32_t*>(bits);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) {
      // The rectangle's right and bottom edges are exclusive, so 5 makes column and row 4 the last
      // ones drawn.
      const bool border = x == 0 || y == 0 || x == 4 || y == 4;
      // Inverting leaves the top byte alone: 0 becomes 0x00FFFFFF. The corner (0, 0) is inverted,
      // its neighbour (1, 0) is not.
      EXPECT_EQ(pixels[y * 5 + x], border && (x + y) % 2 == 0 ? 0x00FFFFFFu : 0u) << x << y;
    }
  EXPECT_FALSE(DrawFocusRect(bitmap, &rect));
  // The context goes first, since it still holds the bitmap.
  DeleteObject(dc);
  DeleteObject(bitmap);
}

} // namespace
