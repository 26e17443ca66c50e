#pragma once
// The window system's drawing interface, stood in for on a machine without
// one: device contexts, DIB sections and block transfers, with the names,
// records and results the bitmap code expects of them. There is no display:
// the screen's device context (GetDC of no window) is a headless surface
// that takes every transfer and drawing and keeps nothing, and reads as
// black. Memory device contexts draw into the DIB section selected into
// them. Window device contexts come with the window stand-in.
//
// Every call reports failure by its result and sets the calling thread's
// last-error value, as the system does. GUI thread; the handle table is
// locked, so a stray call from another thread corrupts nothing.

#include <cstdint>

using BOOL = int32_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using HANDLE = void*;
using HGDIOBJ = void*;
using HBITMAP = void*;
using HDC = void*;
using HWND = void*;

constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;

constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
// The plain copy of a block transfer, the only raster operation offered.
constexpr DWORD SRCCOPY = 0x00CC0020;

struct BITMAPINFOHEADER {
  DWORD biSize;
  int32_t biWidth;
  // Negative for rows from the top, the only order offered.
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};

// The header and, for 8 bits per pixel, a colour table of biClrUsed
// entries (256 when 0) following it.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  int32_t bmType;
  int32_t bmWidth;
  int32_t bmHeight;
  int32_t bmWidthBytes;
  uint16_t bmPlanes;
  uint16_t bmBitsPixel;
  void* bmBits;
};
static_assert(sizeof(BITMAP) == 32);

struct RECT {
  int32_t left;
  int32_t top;
  int32_t right; // exclusive
  int32_t bottom;
};

// A DIB section of 32 or 8 bits per pixel (BI_RGB, one plane, rows from the
// top, each row a multiple of 4 bytes), its memory zeroed and handed back in
// bits. Any other header, a side of 0 or less, or more than 2^31 bytes
// gives null (bits null too). The device context and the file mapping are
// not used.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// A memory device context; its first selected bitmap is a stock 1 by 1 one.
// dc may be null (the screen) or any live device context.
HDC CreateCompatibleDC(HDC dc);
// The screen's device context for a null window; null for any other (window
// device contexts belong to the window stand-in).
HDC GetDC(HWND window);
// 1 when the device context was released, 0 otherwise.
int ReleaseDC(HWND window, HDC dc);
// Selects a bitmap into a memory device context and returns the bitmap it
// replaced; null for a dead handle, a device context without memory, or a
// bitmap selected into another one.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a bitmap that no device context holds, or a device context (its
// bitmap is then free again); false for anything else.
BOOL DeleteObject(HGDIOBJ object);
// Fills a BITMAP record (size bytes at most) for a bitmap; returns the bytes
// written, 0 for a dead handle or a short record.
int GetObjectW(HGDIOBJ object, int size, void* out);
// Copies width x height pixels from the source device context at (sx, sy)
// to (x, y), both clipped to their surfaces; an 8-bit source is read through
// its colour table. Only SRCCOPY; an 8-bit target is refused.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
// Inverts, by exclusive-or, every other pixel of the rectangle's border.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

DWORD GetLastError();
void SetLastError(DWORD error);
