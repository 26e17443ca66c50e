/*
 * Checks the bitmap against the Windows graphics system: shared pixel memory, copies made for the
 * system, handle ownership and error reporting. GetObjectW serves as the independent witness,
 * since it tells where the system keeps a bitmap's bits and how far apart its rows are. ErrorOf
 * turns a raised NException into text that can be compared. The tests need a working screen device
 * context, and where they select a bitmap into a context they take it out again before either one
 * goes away.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NDeviceContext.h"
#include "graphics/bitmap/NGdiObject.h"

namespace {

// Builds the string from the buffer's own size, so it does not depend on a closing null.
std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// Returns the message of the NException that call raises, or an empty string when it returns
// normally, in which case code is left as it was. Other exceptions pass through and fail the test.
template <class F>
std::string ErrorOf(F&& call, int32_t* code = nullptr) {
  try {
    call();
  } catch (const NException& error) {
    if (code) *code = error.GetCode();
    return Utf8(error.GetMessage());
  }
  return "";
}

// Suits bitmap handles only, as it asks for a BITMAP record. Ask right after the release, because
// the system may give the same handle value to a new object.
bool IsLive(HGDIOBJ handle) {
  BITMAP record;
  return GetObjectW(handle, sizeof record, &record) != 0;
}

// Holds zeros until a test fills it. Tests can run alone or in another order, so each one that
// needs it must fill it first.
uint32_t gPalette[256];

TEST(NBitmapSystemTest, ADirectBitmapPaintsIntoItsSystemBitmapAndKeepsItForTheSameSize) {
  NBitmap bitmap;
  bitmap.SetSizeDirect(6, 4);
  ASSERT_TRUE(bitmap.HasPixels());
  ASSERT_NE(bitmap.SystemBitmap, nullptr);
  EXPECT_EQ(bitmap.SystemBitmap->Width, 6);
  EXPECT_EQ(bitmap.SystemBitmap->Clip, (NRect{0, 0, 5, 3}));
  EXPECT_EQ(bitmap.Pixels[23], 0u) << "the system clears its memory";
  BITMAP record;
  GetObjectW(bitmap.SystemBitmap->Handle(), sizeof record, &record);
  // Both sides point at one block of memory, so what the system draws appears in Pixels without a
  // copy.
  EXPECT_EQ(record.bmBits, bitmap.Pixels.Items());

  // Kept so that the old handle can still be compared, and queried after the bitmap has let go of
  // it.
  HGDIOBJ handle = bitmap.SystemBitmap->Handle();
  bitmap.SetSizeDirect(6, 4);
  EXPECT_EQ(bitmap.SystemBitmap->Handle(), handle);
  bitmap.SetClipRect({-2, 1, 50, 2});
  EXPECT_EQ(bitmap.SystemBitmap->Clip, (NRect{-2, 1, 50, 2})) << "the request, unclamped";
  EXPECT_EQ(bitmap.Clip, (NRect{0, 1, 5, 2}));

  bitmap.SetSizeDirect(0, 0);
  EXPECT_EQ(bitmap.Width, 0);
  EXPECT_EQ(bitmap.SystemBitmap, nullptr);
  EXPECT_FALSE(IsLive(handle));
}

TEST(NBitmapSystemTest, PaletteCopiesFollowTheSystemRowsAndLeaveTheSystemBehind) {
  for (int32_t i = 0; i < 256; ++i)
    gPalette[i] = 0xFF000000u | uint32_t(i);
  NBitmap direct;
  direct.SetSizeDirectPalette(3, 2, gPalette);
  ASSERT_TRUE(direct.HasIndices());
  EXPECT_EQ(direct.PaletteColors[9], 0xFF000009u);
  for (int64_t i = 0; i < 6; ++i)
    direct.Indices[i] = uint8_t(10 + i); // rows Width bytes apart

  NBitmap copy(direct);
  EXPECT_EQ(copy.SystemBitmap, nullptr);
  EXPECT_NE(copy.Indices.Items(), direct.Indices.Items());
  EXPECT_EQ(copy.Indices[4], 14);

  NGdiObject* system = copy.GetSystemBitmap();
  BITMAP record;
  ASSERT_EQ(GetObjectW(system->Handle(), sizeof record, &record), int(sizeof record));
  // The system pads each row to a multiple of 4 bytes, while Indices keeps rows of 3 directly
  // after one another. Copying all 6 bytes in one go would shift the second row by one.
  EXPECT_EQ(record.bmWidthBytes, 4);
  const uint8_t* rows = static_cast<const uint8_t*>(record.bmBits);
  const uint8_t expected[8] = {10, 11, 12, 0, 13, 14, 15, 0};
  EXPECT_EQ(std::memcmp(rows, expected, 8), 0) << "row 1 starts at byte 4";
}

TEST(NBitmapSystemTest, TheAlphaCopyIsPremultiplied) {
  NBitmap bitmap(2, 1);
  bitmap.Pixels[0] = 0x80FF8040u;
  bitmap.Pixels[1] = 0x00FFFFFFu;
  NGdiObject* alpha = bitmap.GetSystemBitmapWithAlpha();
  BITMAP record;
  ASSERT_EQ(GetObjectW(alpha->Handle(), sizeof record, &record), int(sizeof record));
  const uint32_t* pixels = static_cast<const uint32_t*>(record.bmBits);
  // Each colour is multiplied by alpha and divided by 256: 255 x 128 gives 127 (0x7F), 128 gives
  // 64 and 64 gives 32. AlphaBlend expects colours in this form.
  EXPECT_EQ(pixels[0], 0x807F4020u);
  EXPECT_EQ(pixels[1], 0u);
  EXPECT_EQ(bitmap.Pixels[0], 0x80FF8040u) << "the bitmap stays straight";

  NBitmap empty;
  // An empty bitmap raises an error here and must leave no half-made object behind, whereas the
  // plain system bitmap below is handed out with a null handle.
  EXPECT_EQ(ErrorOf([&] { empty.GetSystemBitmapWithAlpha(); }),
            "Could not create system bitmap with alpha.");
  EXPECT_EQ(empty.SystemBitmapWithAlpha, nullptr);
  EXPECT_EQ(empty.GetSystemBitmap()->Handle(), nullptr);
}

TEST(NBitmapSystemTest, HoldersShareOneRecordAndTheLastGivesTheHandleBack) {
  // Allocated by hand so that the test decides which holder goes first. The second one must keep
  // the handle usable after the first is gone.
  NDeviceContext* first = new NDeviceContext;
  first->CreateCompatible(NDeviceContext(nullptr));
  HDC handle = first->Handle();
  ASSERT_NE(handle, nullptr);
  NDeviceContext* second = new NDeviceContext(*first);
  EXPECT_EQ(second->Record(), first->Record());
  EXPECT_EQ(second->Record()->references, 2);
  delete first;
  NBitmap bitmap;
  bitmap.SetSizeDirect(2, 2);
  second->Select(*bitmap.SystemBitmap); // the context is still alive
  // A bitmap that is still selected into a context cannot be deleted, so it comes out before the
  // context goes.
  second->Deselect(*bitmap.SystemBitmap);
  delete second;
  EXPECT_FALSE(DeleteObject(handle)) << "given back once, by the last holder";
}

TEST(NBitmapSystemTest, GdiFailuresRaiseTheirErrors) {
  NDeviceContext screen(nullptr);
  NDeviceContext memory;
  memory.CreateCompatible(screen);
  NGdiObject nothing(nullptr);
  int32_t code = -1;
  EXPECT_EQ(ErrorOf([&] { memory.Select(nothing); }), "Specified GDI object is not initialized.");
  NGdiObject unbound;
  EXPECT_EQ(ErrorOf([&] { memory.Deselect(unbound); }), "Specified GDI object is not initialized.");

  NBitmap bitmap;
  bitmap.SetSizeDirect(2, 2);
  // Windows lets bitmaps be selected into memory contexts only, so the screen has to refuse this
  // one.
  EXPECT_EQ(ErrorOf([&] { screen.Select(*bitmap.SystemBitmap); }, &code), "GDI operation error.");
  EXPECT_EQ(code, 768);
  EXPECT_EQ(ErrorOf([&] { memory.BitBlt(0, 0, 2, 2, screen, 0, 0, 0x42); }, &code),
            "GDI operation error.");
  EXPECT_EQ(ErrorOf([] { NDeviceContext window(reinterpret_cast<HWND>(0x1234)); }),
            "Could create device context for a window.");

  memory.Select(*bitmap.SystemBitmap);
  bitmap.Pixels[0] = 0xFFFFFFFFu;
  // The frame is drawn by inverting colours and leaves alpha alone: 0xFFFFFFFF becomes 0xFF000000,
  // and 0 becomes 0x00FFFFFF.
  memory.DrawFocusRect(0, 0, 1, 1);
  EXPECT_EQ(bitmap.Pixels[0], 0xFF000000u);
  EXPECT_EQ(bitmap.Pixels[3], 0x00FFFFFFu) << "(1, 1) lies on the frame's inclusive corner";
  // Paints on the real screen. Nothing is compared, but an error raised here would fail the test.
  screen.BitBlt(0, 0, 2, 2, memory, 0, 0, SRCCOPY);
  memory.Deselect(*bitmap.SystemBitmap);
}

} // namespace
